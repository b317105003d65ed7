#pragma once
// The connection code the first PC shows and the other PC pastes to join: everything
// the connection needs (address, port, database, user, password and the server's
// certificate) in one text, so nobody copies a password or types SQL. It begins with
// "VORA1-" and ends with a check, so a code cut short or mistyped is refused whole
// instead of joining with half of it. It holds the password: shown only to the owner,
// never logged.

#include <QString>
#include <optional>

#include "servidor/conexion.h"

namespace vora::host::servidor {

QString codigoDeConexion(const DatosServidor& d);
// The data of a pasted code (spaces and line breaks the paste brought ignored); nothing
// when it is not a whole code of this program.
std::optional<DatosServidor> datosDeCodigo(const QString& codigo);

}  // namespace vora::host::servidor
