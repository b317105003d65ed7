// A real PostgreSQL server for the tests that drive whole programs: made and started
// like the other tests' (postgres_de_prueba.h), with the shop's database. It writes one
// line, {"codigo": the connection code, "otraBase": a code for a database of another
// program, "malaClave": a code with a wrong password}, then does what each line on its
// input says ("detener", "arrancar", "certificado") and answers "listo" ("nueva": a
// database of its own for the next test, answered with its code); its input
// closed, it stops the server and ends. With "--sembrar DIR" it seeds a PC's store instead.

#include <libpq-fe.h>
#include <sys/select.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "postgres_de_prueba.h"
#include "ventana_de_prueba.h"
#include "servidor/codigo.h"

using namespace vora::host;

namespace {
std::mutex salida;  // a line at a time, from the listener too
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // A PC's store with a shop set up (PIN 2468) and one order, for a program to start on.
  if (argc == 3 && std::string(argv[1]) == "--sembrar")
    return prueba::sembrar(QString::fromLocal8Bit(argv[2]), "2468") ? 0 : 1;
  prueba::PostgresDePrueba pg;
  QString error;
  if (!pg.iniciar(&error) || !pg.crearBase("taller", "taller", "clave-del-taller") ||
      !pg.crearBase("ajena", "ajena", "clave-ajena") ||
      !pg.comoAdministrador("ajena", "CREATE TABLE public.facturas (id int)")) {
    std::fprintf(stderr, "no se pudo iniciar: %s\n", qPrintable(error));
    return 1;
  }
  // The other program's table belongs to the user that would write there.
  pg.comoAdministrador("ajena", "ALTER TABLE public.facturas OWNER TO ajena");
  const QJsonObject linea{{"codigo", servidor::codigoDeConexion(pg.datos("taller", "taller", "clave-del-taller"))},
                          {"otraBase", servidor::codigoDeConexion(pg.datos("ajena", "ajena", "clave-ajena"))},
                          {"malaClave", servidor::codigoDeConexion(pg.datos("taller", "taller", "otra-clave"))},
                          {"puerto", pg.puerto()}};
  std::cout << QJsonDocument(linea).toJson(QJsonDocument::Compact).toStdString() << std::endl;
  std::string orden;
  int bases = 0;
  while (std::getline(std::cin, orden)) {
    bool bien = false;
    if (orden == "detener") bien = pg.detener();
    if (orden == "arrancar") bien = pg.arrancar();
    if (orden == "certificado") bien = pg.cambiarCertificado();
    // From now on a line "aviso MS" (the moment, in milliseconds since the epoch) for
    // each batch a PC commits to that database ("escuchar CODE").
    if (orden.rfind("escuchar ", 0) == 0) {
      const auto d = servidor::datosDeCodigo(QString::fromStdString(orden.substr(9)));
      if (d) {
        std::thread([d = *d, dir = pg.carpeta()] {
          servidor::Conexion c;
          QString sinEscucha;
          if (!c.abrir(d, dir + "/escucha", &sinEscucha) || !c.ejecutar("LISTEN vora").ok) return;
          for (;;) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(PQsocket(c.pg()), &fds);
            if (select(PQsocket(c.pg()) + 1, &fds, nullptr, nullptr, nullptr) < 0 || !PQconsumeInput(c.pg())) return;
            while (PGnotify* n = PQnotifies(c.pg())) {
              const std::lock_guard<std::mutex> cerrado(salida);
              std::cout << "aviso " << QDateTime::currentMSecsSinceEpoch() << std::endl;
              PQfreemem(n);
            }
          }
        }).detach();
        bien = true;
      }
    }
    // A database of its own for the next test: its code.
    if (orden == "nueva") {
      const QString n = QString("taller%1").arg(++bases);
      if (pg.crearBase(n, n, "clave-" + n)) {
        const std::lock_guard<std::mutex> cerrado(salida);
        std::cout << servidor::codigoDeConexion(pg.datos(n, n, "clave-" + n)).toStdString() << std::endl;
        continue;
      }
    }
    const std::lock_guard<std::mutex> cerrado(salida);
    std::cout << (bien ? "listo" : "falló") << std::endl;
  }
  pg.detener();
  return 0;
}
