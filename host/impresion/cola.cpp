/*
 * Lists the system's printers through Qt and, when built with VORA_CUPS, asks a queue for its
 * paper and hands it a PDF file. A caller reads a queue's capacidades, picks a Hoja from them and
 * passes that to enviar, whose medio names the paper in the job. Failures come back as one Spanish
 * sentence rather than an exception. Without VORA_CUPS the same functions exist but refuse, so
 * callers check hayCups() first.
 */
#include "cola.h"

#include <QPrinterInfo>

#ifdef VORA_CUPS
#include <cups/cups.h>
#endif

namespace vora::host::impresion {

QStringList impresoras(QString* predeterminada) {
  if (predeterminada) *predeterminada = QPrinterInfo::defaultPrinterName();
  return QPrinterInfo::availablePrinterNames();
}

#ifdef VORA_CUPS

bool hayCups() { return true; }

namespace {

// CUPS measures paper in hundredths of a millimetre.
double mm(int centesimas) { return centesimas / 100.0; }

// Reads the last error CUPS recorded for the calling thread, so call it right after the failed
// request, on the same thread and before another CUPS call.
QString porQueNo(const QString& impresora) {
  switch (cupsLastError()) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
      return "El sistema de impresión no responde.";
    case IPP_STATUS_ERROR_NOT_FOUND:
      return QString("La impresora «%1» ya no está en el sistema.").arg(impresora);
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return QString("La impresora «%1» no está aceptando trabajos.").arg(impresora);
    default:
      return QString("La impresora «%1» no aceptó el trabajo (%2).")
          .arg(impresora, QString::fromUtf8(cupsLastErrorString()));
  }
}

// Owns what CUPS allocated for one query, so each early return frees it; either pointer may still
// be null.
struct Destino {
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
  ~Destino() {
    if (info) cupsFreeDestInfo(info);
    if (dest) cupsFreeDests(1, dest);
  }
};

}  // namespace

std::optional<Capacidades> capacidades(const QString& impresora, QString* error) {
  Destino d;
  const QByteArray nombre = impresora.toUtf8();
  d.dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nombre.constData(), nullptr);
  if (!d.dest) {
    // A lookup that finds nothing can leave the status at OK, which porQueNo would report as a
    // refused job; both cases therefore read as a missing printer.
    if (error)
      *error = cupsLastError() == IPP_STATUS_OK || cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND
                   ? QString("La impresora «%1» ya no está en el sistema.").arg(impresora)
                   : porQueNo(impresora);
    return std::nullopt;
  }
  d.info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, d.dest);
  if (!d.info) {
    if (error) *error = porQueNo(impresora);
    return std::nullopt;
  }
  Capacidades c;
  const int n = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, d.dest, d.info, 0);
  for (int i = 0; i < n; ++i) {
    cups_size_t s{};
    // An unreadable size is skipped, so papeles may hold fewer than n entries.
    if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, d.dest, d.info, i, 0, &s)) continue;
    c.papeles.push_back({s.media, {mm(s.width), mm(s.length)}, {mm(s.left), mm(s.top), mm(s.right), mm(s.bottom)}});
  }
  // A size of one's own shows as the range's two ends: custom_min_… and custom_max_….
  if (ipp_attribute_t* a = cupsFindDestSupported(CUPS_HTTP_DEFAULT, d.dest, d.info, CUPS_MEDIA)) {
    // "custom_max_80x3000mm" parses to 8000 by 300000 hundredths, stored as 80 by 3000 mm. With no
    // such entry libreMaximo stays zero and libre() is false.
    for (int i = 0; i < ippGetCount(a); ++i) {
      const char* m = ippGetString(a, i, nullptr);
      const pwg_media_t* p = m ? pwgMediaForPWG(m) : nullptr;
      if (!p) continue;
      const QByteArray texto(m);
      if (texto.startsWith("custom_min_")) c.libreMinimo = {mm(p->width), mm(p->length)};
      if (texto.startsWith("custom_max_")) c.libreMaximo = {mm(p->width), mm(p->length)};
    }
  }
  return c;
}

Envio enviar(const QString& impresora, const QString& ruta, const QString& titulo, const Hoja& hoja, int copias) {
  const QByteArray nombre = impresora.toUtf8(), archivo = ruta.toUtf8(), tit = titulo.toUtf8();
  // Zero or negative copies become 1.
  const QByteArray medio = QByteArray::fromStdString(hoja.medio), n = QByteArray::number(std::max(1, copias));
  cups_option_t* opciones = nullptr;
  int cuantas = 0;
  // The page is already the paper's own size: nothing is to scale it or turn it.
  cuantas = cupsAddOption(CUPS_MEDIA, medio.constData(), cuantas, &opciones);
  cuantas = cupsAddOption("print-scaling", "none", cuantas, &opciones);
  cuantas = cupsAddOption("fit-to-page", "false", cuantas, &opciones);
  cuantas = cupsAddOption(CUPS_COPIES, n.constData(), cuantas, &opciones);
  Envio e;
  e.trabajo = cupsPrintFile(nombre.constData(), archivo.constData(), tit.constData(), cuantas, opciones);
  cupsFreeOptions(cuantas, opciones);
  // CUPS numbers jobs from 1 and returns 0 on failure.
  e.ok = e.trabajo > 0;
  if (!e.ok) e.error = porQueNo(impresora);
  return e;
}

#else

bool hayCups() { return false; }

std::optional<Capacidades> capacidades(const QString& impresora, QString* error) {
  if (error) *error = QString("La impresora «%1» no se puede consultar.").arg(impresora);
  return std::nullopt;
}

Envio enviar(const QString&, const QString&, const QString&, const Hoja&, int) {
  return {false, 0, "Este sistema imprime por el diálogo."};
}

#endif

}  // namespace vora::host::impresion
