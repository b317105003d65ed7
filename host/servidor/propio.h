#pragma once
// The shop's own server on this PC, for a shop that has none: a PostgreSQL cluster of
// the program's, made once from the PostgreSQL installed on the system (initdb), in the
// program's data folder. Encrypted connections only, with a certificate of its own;
// SCRAM passwords, random and strong; reachable from this PC and its local network
// only; one database and one user that owns it, nothing else. The program starts it
// at each start on this PC (pg_ctl), and it goes on serving the other PCs after the
// program closes, until this PC shuts down.

#include <QString>
#include <optional>

#include "servidor/conexion.h"

namespace vora::host::servidor {

// Where the cluster lives (its data, its certificate, its log), under `raiz`.
QString carpetaPropia(const QString& raiz);
// The PostgreSQL installed: the folder of initdb and pg_ctl (empty when none).
QString binariosDePostgres();
// Makes and starts the cluster; the data to reach it from this PC. Nothing is left of
// a cluster that could not be made whole.
std::optional<DatosServidor> crearServidorPropio(const QString& raiz, QString* error);
// Whether this PC holds the shop's own server, and starting it (nothing when it runs).
bool hayServidorPropio(const QString& raiz);
bool arrancarServidorPropio(const QString& raiz, QString* error);
// The address the other PCs reach this one by on the local network.
QString direccionEnLaRed();

}  // namespace vora::host::servidor
