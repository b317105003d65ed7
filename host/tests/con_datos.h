#pragma once
// What the tests of the real program share: a data folder of their own for every
// run they start, and running the program (or one of its phases) there.

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "copias.h"

#ifndef VORA_PROGRAMA
#error "VORA_PROGRAMA names the program these tests start"
#endif

namespace vora::host::prueba {

class ConDatos {
 protected:
  QTemporaryDir datos_;

  // The backup folder of each test starts empty.
  static void vaciarCopias() { QDir(carpetaCopias()).removeRecursively(); }

  QProcessEnvironment entorno() const {
    auto e = QProcessEnvironment::systemEnvironment();
    e.insert("XDG_DATA_HOME", datos_.path() + "/data");
    e.insert("XDG_CONFIG_HOME", datos_.path() + "/config");
    e.insert("XDG_CACHE_HOME", datos_.path() + "/cache");
    return e;
  }

  // Starts the program over `datos` and waits until its error output holds `hasta`:
  // the failure to start is said, and the box that says it waits for the owner.
  void arrancaConFalloYEspera(const QString& datos, const QByteArray& hasta) {
    auto e = entorno();
    e.insert("XDG_DATA_HOME", datos);
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(VORA_PROGRAMA, {});
    QByteArray error;
    QElapsedTimer reloj;
    reloj.start();
    while (!error.contains(hasta) && reloj.elapsed() < 30000) {
      p.waitForReadyRead(200);
      error += p.readAllStandardError();
    }
    QVERIFY2(error.contains("error al iniciar VORA Dozezu: no se pudo tomar el candado "), error.constData());
    QVERIFY2(!p.waitForFinished(2000), "la caja espera a que la lean");
    p.kill();
    p.waitForFinished();
  }

  QString correr(const QString& programa, const QStringList& args, int* codigo = nullptr,
                 const QProcessEnvironment* env = nullptr) {
    QProcess p;
    p.setProcessEnvironment(env ? *env : entorno());
    p.start(programa, args);
    if (!p.waitForFinished(120000)) p.kill();
    if (codigo) *codigo = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  }
};

}  // namespace vora::host::prueba
