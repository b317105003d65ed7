#pragma once
// A print system of the test's own: cupsd on a socket in a temporary folder, with
// queues whose device is a file, so a test reads what the printer would receive.
// Started and stopped by the test; the machine's own print system is never touched.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vora::host::prueba {

class CupsDePrueba {
 public:
  CupsDePrueba() = default;
  ~CupsDePrueba();
  CupsDePrueba(const CupsDePrueba&) = delete;
  CupsDePrueba& operator=(const CupsDePrueba&) = delete;

  // Starts cupsd and waits until it answers; false (and why) when it cannot.
  bool iniciar(QString* error);
  void detener();
  // What CUPS_SERVER names for a program to reach it.
  QString servidor() const { return dir_.path() + "/cups.sock"; }

  // A queue on the PPD (a file of host/tests/ppd) writing to salida(nombre).
  bool cola(const QString& nombre, const QString& ppd, bool predeterminada = false);
  // The queue stops taking jobs, as a printer switched off at the counter.
  bool rechazar(const QString& nombre);
  QString salida(const QString& nombre) const { return dir_.path() + "/salida/" + nombre + ".pdf"; }
  // How many jobs the queue has finished so far.
  int hechos(const QString& nombre) const;
  // Waits until the queue has no job left and its file is there (or `ms` pass).
  bool esperarTrabajo(const QString& nombre, int ms = 60000) const;

 private:
  bool orden(const QString& programa, const QStringList& args, QString* salida = nullptr) const;
  QTemporaryDir dir_;
  QProcess cupsd_;
};

// A PDF read back as a person checks a printed page.
struct PaginaImpresa {
  int paginas = 0;
  double anchoPt = 0, altoPt = 0;  // the first page's
  QString texto;                   // pdftotext
  int imagenes = 0;
  int ppiMinimo = 0;  // the lowest resolution of any image in it (0: none)
};
PaginaImpresa leerPdf(const QString& ruta);
// What a code reader reads off the first page rendered at `ppp` dots per inch.
QString leerCodigo(const QString& ruta, int ppp);

}  // namespace vora::host::prueba
