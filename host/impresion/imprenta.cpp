#include "imprenta.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtConcurrent/QtConcurrentRun>

#include "ajustes.h"
#include "cola.h"

namespace vora::host::impresion {

namespace {

const char* clave(Tipo t) { return t == Tipo::Etiqueta ? "impresion/etiquetas" : "impresion/recibos"; }

std::optional<Tipo> tipoDe(const QString& t) {
  if (t == "recibo") return Tipo::Recibo;
  if (t == "etiqueta") return Tipo::Etiqueta;
  return std::nullopt;
}

// The engine lays a page out upright: a paper wider than long is a turned page.
QPageLayout disposicion(const Hoja& h) {
  const bool apaisada = h.medida.ancho > h.medida.alto;
  const QSizeF erguida(std::min(h.medida.ancho, h.medida.alto), std::max(h.medida.ancho, h.medida.alto));
  const QPageSize tam(erguida, QPageSize::Millimeter, {}, QPageSize::ExactMatch);
  const QMarginsF m(h.margenes.izq, h.margenes.arriba, h.margenes.der, h.margenes.abajo);
  QPageLayout l(tam, apaisada ? QPageLayout::Landscape : QPageLayout::Portrait, {}, QPageLayout::Millimeter);
  l.setMode(QPageLayout::StandardMode);
  l.setMinimumMargins({});
  l.setMargins(m);
  return l;
}

// A listed paper the owner picked in the dialog: the one of that size, either way round.
const PapelListado* papelDeTamano(const Capacidades& c, QSizeF mm) {
  for (const auto& p : c.papeles) {
    const bool derecho = qAbs(p.medida.ancho - mm.width()) < 1 && qAbs(p.medida.alto - mm.height()) < 1;
    const bool girado = qAbs(p.medida.ancho - mm.height()) < 1 && qAbs(p.medida.alto - mm.width()) < 1;
    if (derecho || girado) return &p;
  }
  return nullptr;
}

}  // namespace

Imprenta::Imprenta(QWebEngineView* vista, QWidget* ventana) : QObject(ventana), vista_(vista), ventana_(ventana) {}

// A job still being handed to the print system is finished before the window goes.
Imprenta::~Imprenta() { envios_.waitForFinished(); }

QString Imprenta::elegida(Tipo t) { return ajustesDelPrograma()->value(clave(t)).toString(); }

QJsonObject Imprenta::vista() const {
  QString predeterminada;
  const QStringList nombres = impresoras(&predeterminada);
  return {{"impresoras", QJsonArray::fromStringList(nombres)},
          {"predeterminada", predeterminada},
          {"recibos", elegida(Tipo::Recibo)},
          {"etiquetas", elegida(Tipo::Etiqueta)}};
}

bool Imprenta::elegir(const QString& tipo, const QString& impresora) {
  const auto t = tipoDe(tipo);
  if (!t || (!impresora.isEmpty() && !impresoras().contains(impresora))) return false;
  auto ajustes = ajustesDelPrograma();
  if (impresora.isEmpty())
    ajustes->remove(clave(*t));
  else
    ajustes->setValue(clave(*t), impresora);
  ajustes->sync();
  return ajustes->status() == QSettings::NoError;
}

void Imprenta::imprimir(const QJsonObject& args, Responder fin) {
  Pedido p;
  p.args = args;
  p.fin = std::move(fin);
  p.tipo = tipoDe(args.value("tipo").toString()).value_or(Tipo::Recibo);
  p.papel = {args.value("ancho").toDouble(), args.value("alto").toDouble()};
  p.largo = args.value("largo").toDouble();
  p.titulo = args.value("titulo").toString(QStringLiteral("VORA Dozezu"));
  if (!(p.papel.ancho > 0 && p.papel.ancho < 1000) || !(p.papel.alto >= 0 && p.papel.alto < 1000) ||
      !(p.largo >= 0 && p.largo < 100000)) {
    p.fin(Respuesta::falla("papel invalido"));
    return;
  }
  cola_.push_back(std::move(p));
  siguiente();
}

void Imprenta::siguiente() {
  if (actual_ || cola_.empty()) return;
  actual_ = std::move(cola_.front());
  cola_.pop_front();
  // Tests with no printer at all take the paper as a file.
  const QString prueba = qEnvironmentVariable("VORA_IMPRIMIR_PDF");
  if (!prueba.isEmpty()) return aArchivo(prueba);
  const QString impresora = actual_->args.value("elegir").toBool() ? QString() : elegida(actual_->tipo);
  if (impresora.isEmpty()) return dialogo(elegida(actual_->tipo));
  directo(impresora);
}

void Imprenta::directo(const QString& impresora) {
  if (!impresoras().contains(impresora))
    return fallo(QString("La impresora «%1» no está conectada o ya no está en el sistema.").arg(impresora));
  if (!hayCups()) {
    // Without CUPS the job goes through Qt, at the printer's own resolution.
    return trasDialogo(std::make_shared<QPrinter>(QPrinterInfo::printerInfo(impresora), QPrinter::HighResolution));
  }
  QString error;
  const auto c = capacidades(impresora, &error);
  if (!c) return fallo(error);
  enCola(impresora, hojaPara(*c, actual_->papel, actual_->largo), 1);
}

void Imprenta::dialogo(const QString& impresora) {
  auto qp = std::make_shared<QPrinter>(QPrinter::HighResolution);
  if (!impresora.isEmpty()) qp->setPrinterName(impresora);
  qp->setDocName(actual_->titulo);
  // What the dialog shows at first; it may reset it to the printer's own paper, so the
  // paper is laid out again once it closes.
  qp->setPageLayout(disposicion(hojaExacta(actual_->papel, actual_->largo)));
  auto* d = new QPrintDialog(qp.get(), ventana_);
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  d->setWindowTitle("Imprimir");
  connect(d, &QDialog::finished, this, [this, qp](int r) {
    if (r != QDialog::Accepted) return terminar("cancelado");
    trasDialogo(qp);
  });
  d->open();
}

void Imprenta::trasDialogo(std::shared_ptr<QPrinter> qp) {
  const QString impresora = qp->printerName();
  if (qp->outputFormat() == QPrinter::PdfFormat && !qp->outputFileName().isEmpty())
    return aArchivo(qp->outputFileName());
  if (!hayCups()) {
    // Qt draws the engine's pages into the printer, at its resolution, on the paper's size.
    qp->setFullPage(true);
    qp->setPageLayout(disposicion(hojaExacta(actual_->papel, actual_->largo)));
    auto conexion = std::make_shared<QMetaObject::Connection>();
    *conexion = connect(vista_, &QWebEngineView::printFinished, this, [this, conexion, impresora, qp](bool ok) {
      disconnect(*conexion);
      (void)qp;  // kept alive until the engine is done with it
      if (ok)
        terminar("impreso", impresora);
      else
        fallo(QString("La impresora «%1» no aceptó el trabajo.").arg(impresora));
    });
    vista_->print(qp.get());
    return;
  }
  QString error;
  const auto c = capacidades(impresora, &error);
  if (!c) return fallo(error);
  Hoja hoja = hojaPara(*c, actual_->papel, actual_->largo);
  // A paper the owner chose in the dialog's properties on purpose (neither the one the
  // program proposed nor the printer's own, which the dialog resets to) is the paper
  // the job goes on.
  const QSizeF enDialogo = qp->pageLayout().pageSize().size(QPageSize::Millimeter);
  const QSizeF propio = QPrinterInfo::printerInfo(impresora).defaultPageSize().size(QPageSize::Millimeter);
  const QSizeF propuesta(std::min(hoja.medida.ancho, hoja.medida.alto), std::max(hoja.medida.ancho, hoja.medida.alto));
  auto igual = [](QSizeF a, QSizeF b) { return qAbs(a.width() - b.width()) < 1 && qAbs(a.height() - b.height()) < 1; };
  const PapelListado* puesto = papelDeTamano(*c, enDialogo);
  if (puesto && !igual(enDialogo, propio) && !igual(enDialogo, propuesta))
    hoja = {puesto->clave, puesto->medida, puesto->margenes};
  enCola(impresora, hoja, qp->copyCount());
}

void Imprenta::conPdf(const Hoja& hoja, std::function<void(const QByteArray&)> hacer) {
  QPointer<Imprenta> yo(this);
  vista_->page()->printToPdf(
      [yo, hacer = std::move(hacer)](const QByteArray& pdf) {
        if (yo) hacer(pdf);
      },
      disposicion(hoja));
}

void Imprenta::aArchivo(const QString& ruta) {
  conPdf(hojaExacta(actual_->papel, actual_->largo), [this, ruta](const QByteArray& pdf) {
    QSaveFile f(ruta);
    if (pdf.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size() || !f.commit())
      return fallo(QString("No se pudo guardar el PDF en «%1».").arg(ruta));
    terminar("impreso", "archivo");
  });
}

void Imprenta::enCola(const QString& impresora, const Hoja& hoja, int copias) {
  const QString titulo = actual_->titulo;
  conPdf(hoja, [this, impresora, hoja, copias, titulo](const QByteArray& pdf) {
    if (pdf.isEmpty()) return fallo("No se pudo preparar la página para imprimir.");
    // Handed over aside: a queue on another machine may take its time to answer.
    QPointer<Imprenta> yo(this);
    envios_.addFuture(QtConcurrent::run([yo, impresora, hoja, copias, titulo, pdf] {
      QTemporaryFile archivo;
      Envio e;
      if (!archivo.open() || archivo.write(pdf) != pdf.size() || !archivo.flush())
        e.error = "No se pudo preparar el trabajo de impresión.";
      else
        e = enviar(impresora, archivo.fileName(), titulo, hoja, copias);
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [yo, e, impresora] {
            if (!yo) return;
            if (e.ok)
              yo->terminar("impreso", impresora);
            else
              yo->fallo(e.error);
          },
          Qt::QueuedConnection);
    }));
  });
}

void Imprenta::fallo(const QString& mensaje) {
  // One sentence, and the dialog offered: the paper is still in the print area.
  auto* caja = new QMessageBox(QMessageBox::Warning, "Imprimir", mensaje, QMessageBox::NoButton, ventana_);
  caja->setAttribute(Qt::WA_DeleteOnClose);
  caja->setTextFormat(Qt::PlainText);
  caja->setInformativeText("¿Elegir otra impresora?");
  auto* otra = caja->addButton("Elegir impresora…", QMessageBox::AcceptRole);
  caja->addButton("Cancelar", QMessageBox::RejectRole);
  caja->setDefaultButton(otra);
  connect(caja, &QMessageBox::finished, this, [this, caja, otra, mensaje](int) {
    if (caja->clickedButton() == otra) return dialogo({});
    terminar("error", {}, mensaje);
  });
  caja->open();
}

void Imprenta::terminar(const QString& estado, const QString& impresora, const QString& mensaje) {
  if (!actual_) return;
  Responder fin = std::move(actual_->fin);
  actual_.reset();
  QJsonObject r{{"estado", estado}};
  if (!impresora.isEmpty()) r.insert("impresora", impresora);
  if (!mensaje.isEmpty()) r.insert("mensaje", mensaje);
  fin(Respuesta::exito(r));
  QTimer::singleShot(0, this, &Imprenta::siguiente);
}

}  // namespace vora::host::impresion
