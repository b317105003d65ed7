#include <QApplication>
#include <QStandardPaths>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>

#include "arranque.h"
#include "dialogos.h"
#include "esquema.h"
#include "identidad.h"
#include "instancia.h"
#include "sistema.h"
#include "ventana.h"

int main(int argc, char* argv[]) {
  using namespace vora::host;
  instalarManejoDeFallos();
  registrarEsquema();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // The identifier names the per-user data folder (QStandardPaths::AppLocalDataLocation:
  // ~/.local/share on Linux, %LOCALAPPDATA% on Windows, never the roaming profile).
  QApplication::setApplicationName(kIdentificador);
  QApplication::setApplicationVersion(kVersion);
  QApplication::setWindowIcon(icono());
  hablarEspanol(app);

  // Before the store is opened: a second start must not touch it.
  InstanciaUnica instancia(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
  bool alcanzada = false;
  QString fallo;
  if (!instancia.tomar(&alcanzada, &fallo)) {
    if (!fallo.isEmpty()) {
      mostrarFallo(fallo);
      return 1;
    }
    if (!alcanzada) avisar(nullptr, "VORA Dozezu ya está abierto.");
    return 0;
  }

  Ventana ventana(kPerfilWeb);
  QObject::connect(&instancia, &InstanciaUnica::traerAlFrente, &ventana, &Ventana::traerAlFrente);
  QObject::connect(&ventana, &Ventana::falloAlIniciar, &app, [](const QString& descripcion) {
    mostrarFallo(descripcion);
    QCoreApplication::exit(1);
  });
  ventana.mostrar();
  const int salida = app.exec();
  vora::sistema::finListo();  // closed and stored: a system waiting on us may end us
  // Every store write is on the disk by now. A worker still stuck (a read the system
  // never answers) must not keep the program from ending: the thread pool would wait
  // for it for ever at exit.
  if (!QThreadPool::globalInstance()->waitForDone(5000)) {
    std::fflush(nullptr);
    std::_Exit(salida);
  }
  return salida;
}
