// A real PostgreSQL server for the tests that drive whole programs: made and started
// like the other tests' (postgres_de_prueba.h), with the shop's database. It writes one
// line, {"codigo": the connection code, "otraBase": a code for a database of another
// program, "malaClave": a code with a wrong password}, then does what each line on its
// input says ("detener", "arrancar", "certificado") and answers "listo" ("nueva": a
// database of its own for the next test, answered with its code); its input
// closed, it stops the server and ends. With "--sembrar DIR" it seeds a PC's store instead.

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <iostream>
#include <string>

#include "postgres_de_prueba.h"
#include "ventana_de_prueba.h"
#include "servidor/codigo.h"

using namespace vora::host;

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
    // A database of its own for the next test: its code.
    if (orden == "nueva") {
      const QString n = QString("taller%1").arg(++bases);
      if (pg.crearBase(n, n, "clave-" + n)) {
        std::cout << servidor::codigoDeConexion(pg.datos(n, n, "clave-" + n)).toStdString() << std::endl;
        continue;
      }
    }
    std::cout << (bien ? "listo" : "falló") << std::endl;
  }
  pg.detener();
  return 0;
}
