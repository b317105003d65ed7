#include <QApplication>

#include "arranque.h"
#include "esquema.h"
#include "identidad.h"
#include "ventana.h"

int main(int argc, char* argv[]) {
  using namespace vora::host;
  instalarManejoDeFallos();
  registrarEsquema();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // The identifier names the per-user data folder (QStandardPaths::AppDataLocation).
  QApplication::setApplicationName(kIdentificador);
  QApplication::setApplicationVersion(kVersion);
  QApplication::setWindowIcon(icono());

  Ventana ventana(kPerfilWeb);
  QObject::connect(&ventana, &Ventana::falloAlIniciar, &app, [](const QString& descripcion) {
    informarFallo(descripcion);
    QCoreApplication::exit(1);
  });
  ventana.show();
  return app.exec();
}
