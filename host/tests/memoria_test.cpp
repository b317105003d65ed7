// The host's memory in the real window: what a burst of requests that never complete
// took goes back to the system once their pieces are dropped.

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "esquema.h"
#include "identidad.h"
#include "puente.h"
#include "ventana.h"
#include "ventana_de_prueba.h"

using namespace vora::host;
using namespace vora::host::prueba;

namespace {

qint64 residente() {
  QFile f("/proc/self/statm");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return f.readAll().split(' ').value(1).toLongLong() * 4096;
}

int fase(int argc, char* argv[]) {
  ProgramaEnVentana programa(argc, argv);
  Ventana& ventana = programa.ventana();
  auto* v = programa.vista();
  esperarJs(v, "document.querySelector('[data-screen]')?.dataset.screen ?? ''");
  // Kept while they come, however slowly a busy machine hands them over.
  ventana.puente()->vidaDePartes(3600000);
  const qint64 antes = residente();
  // The first pieces of 8,000 requests, 50,000 characters each (a page that sent the
  // start of its texts and never their requests), handed to the window's bridge as the
  // channel hands them: small blocks that the allocator keeps for itself once freed,
  // unless told to give them back. The window goes on drawing meanwhile.
  const QString pieza(50000, 'x');
  for (int i = 0; i < 8000; ++i) {
    ventana.puente()->parte("suelto" + QString::number(i), pieza + QString::number(i));
    if (i % 500 == 0) QCoreApplication::processEvents();
  }
  const qint64 pico = residente();
  // Then they are old: the next piece that comes (a whole request) has them dropped.
  ventana.puente()->vidaDePartes(1);
  QTest::qWait(5);
  ventana.puente()->parte("fin", "{");
  ventana.puente()->pedir("fin", "folder_state", "}");
  while (ventana.puente()->enPartes() > 0) QTest::qWait(20);
  std::printf("antes=%lld pico=%lld despues=%lld quedan=%lld\n", antes >> 20, pico >> 20, residente() >> 20,
              ventana.puente()->enPartes());
  std::fflush(stdout);
  ventana.close();
  return 0;
}

}  // namespace

class MemoriaTest : public QObject {
  Q_OBJECT

 private slots:
  void lasPiezasSoltadasDevuelvenSuMemoria() {
    QTemporaryDir d;
    auto e = QProcessEnvironment::systemEnvironment();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    e.insert("XDG_CONFIG_HOME", d.path() + "/config");
    QVERIFY(sembrar(d.path() + "/data"));
    const QString salida = correrFase("partes", e);
    const QStringList linea = salida.section("antes=", 1).section('\n', 0, 0).split(' ');
    QVERIFY2(linea.size() == 4, qPrintable(salida));
    const qint64 antes = linea[0].toLongLong(), pico = linea[1].section('=', 1).toLongLong(),
                 despues = linea[2].section('=', 1).toLongLong();
    std::printf("memoria del programa (MB): antes %lld, con las piezas %lld, soltadas %lld\n", antes, pico, despues);
    QCOMPARE(linea[3], QString("quedan=0"));
    QVERIFY2(pico > antes + 500, qPrintable(salida));  // the burst did take its memory
    QVERIFY2(despues < antes + 150, qPrintable(salida));
  }
};

int main(int argc, char* argv[]) {
  if (argc == 3 && QString(argv[1]) == "--fase") return fase(argc, argv);
  QCoreApplication app(argc, argv);
  MemoriaTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "memoria_test.moc"
