// The shop's own server, made by the program on this PC from the PostgreSQL the system
// has: it serves the shop's data encrypted, to a PC that joins with the code, refuses a
// connection without encryption and one from outside the local network, keeps the
// administrator's password nowhere, and starts again after it was stopped. A cluster is
// never run by root: run as root, the test becomes the "postgres" user first.

#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "servidor/almacen_servidor.h"
#include "servidor/codigo.h"
#include "servidor/propio.h"

using namespace vora::host;

class ServidorPropioTest : public QObject {
  Q_OBJECT
  QTemporaryDir raiz_;

  void detener() {
    QProcess::execute(servidor::binariosDePostgres() + "/pg_ctl",
                      {"-D", servidor::carpetaPropia(raiz_.path()) + "/datos", "-w", "-m", "fast", "stop"});
  }

 private slots:
  void cleanupTestCase() { detener(); }

  void seCreaSirveYVuelveAArrancar() {
    QString error;
    const auto d = servidor::crearServidorPropio(raiz_.path(), &error);
    QVERIFY2(d, qPrintable(error));
    QVERIFY(servidor::hayServidorPropio(raiz_.path()));
    QVERIFY(d->clave.size() >= 30);
    // This PC moves its data in; another joins with the code and reads them back.
    servidor::AlmacenServidor a, b;
    QVERIFY2(a.abrir(*d, raiz_.path() + "/pc-a", &error), qPrintable(error));
    QVERIFY(a.cargar(&error));
    const QByteArray ordenes = R"([{"id":1,"nro":"T-0001","notas":"¡listo! 🛠️"}])";
    QVERIFY(a.aplicar({{"taller_ordenes", ordenes}}).ok);
    const auto unido = servidor::datosDeCodigo(servidor::codigoDeConexion(*d));
    QVERIFY(unido);
    QVERIFY2(b.abrir(*unido, raiz_.path() + "/pc-b", &error), qPrintable(error));
    QCOMPARE(b.cargar(&error)->at("taller_ordenes"), ordenes);

    // Without encryption, or with a wrong password, nothing.
    const QByteArray sinCifrar = QString("host=127.0.0.1 port=%1 dbname=taller user=taller password=%2 sslmode=disable")
                                     .arg(d->puerto)
                                     .arg(d->clave)
                                     .toUtf8();
    PGconn* pg = PQconnectdb(sinCifrar.constData());
    QVERIFY(PQstatus(pg) != CONNECTION_OK);
    PQfinish(pg);
    auto mala = *d;
    mala.clave = "otra";
    servidor::Conexion c;
    QVERIFY(!c.abrir(mala, raiz_.path() + "/pc-c", &error));
    QVERIFY(error.contains("no aceptó el usuario o la contraseña"));

    // From this PC and its own network only, encrypted: every line that lets in says so.
    QFile hba(servidor::carpetaPropia(raiz_.path()) + "/datos/pg_hba.conf");
    QVERIFY(hba.open(QIODevice::ReadOnly));
    for (const QByteArray& linea : hba.readAll().split('\n')) {
      const QList<QByteArray> campos = linea.simplified().split(' ');
      if (campos.size() < 4 || campos[0] == "local") continue;
      QVERIFY2(campos[0] == "hostssl" || campos.last() == "reject", linea.constData());
      if (campos[0] == "hostssl")
        QVERIFY2(campos[3] == "samenet" || campos[3].startsWith("127.") || campos[3] == "::1/128", linea.constData());
    }
    // The administrator's password is nowhere in the folder.
    QDirIterator todo(servidor::carpetaPropia(raiz_.path()), QDir::Files, QDirIterator::Subdirectories);
    while (todo.hasNext()) {
      QFile f(todo.next());
      if (f.size() > (1 << 20) || !f.open(QIODevice::ReadOnly)) continue;
      QVERIFY2(!f.readAll().contains(d->clave.toUtf8()), qPrintable(f.fileName()));
    }

    // Stopped (this PC was shut down): the program starts it again, and it serves.
    detener();
    QVERIFY2(servidor::arrancarServidorPropio(raiz_.path(), &error), qPrintable(error));
    QVERIFY(servidor::arrancarServidorPropio(raiz_.path(), &error));  // running: nothing to do
    servidor::AlmacenServidor otraVez;
    QVERIFY2(otraVez.abrir(*d, raiz_.path() + "/pc-a", &error), qPrintable(error));
    QCOMPARE(otraVez.cargar(&error)->at("taller_ordenes"), ordenes);
    // Made once: a second time is refused.
    QVERIFY(!servidor::crearServidorPropio(raiz_.path(), &error));
  }
};

int main(int argc, char** argv) {
  if (geteuid() == 0) {
    const passwd* p = getpwnam("postgres");
    if (!p || setgid(p->pw_gid) != 0 || setuid(p->pw_uid) != 0) return 1;
    setenv("HOME", "/tmp", 1);
  }
  QCoreApplication app(argc, argv);
  ServidorPropioTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "servidor_propio_test.moc"
