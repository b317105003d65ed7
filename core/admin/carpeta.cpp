/*
 * Words the states of the encrypted folder copy and builds its card, working only from the values
 * passed in: nothing here touches the folder, the clock or the store. vistaCarpeta turns one
 * EstadoCarpeta into JSON and asks haceCuanto for the age of the last copy. lineaCarpeta words the
 * same troubles for the line outside the card, keyed by a state name. The passphrase check and the
 * file name stand apart and share no state with the card.
 */
#include "admin/carpeta.h"

#include <cmath>

#include "json/json.h"
#include "store/copias.h"
#include "time/calendario.h"

namespace vora::admin {

namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so "ñ", two bytes long,
// counts as one.
size_t caracteres(std::string_view t) {
  size_t n = 0;
  for (unsigned char c : t) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::optional<std::string> validarFrase(std::string_view frase, std::string_view repetida) {
  // Length goes first: a short pair that also differs gets the length message.
  if (caracteres(frase) < 8) return "La contraseña debe tener al menos 8 caracteres.";
  if (frase != repetida) return "Las dos contraseñas no coinciden.";
  return std::nullopt;
}

std::string haceCuanto(double ms, double ahora) {
  // Whole minutes, rounded down. A time ahead of the clock gives a negative count and reads as
  // "hace un momento".
  const double min = std::floor((ahora - ms) / 60000);
  if (min < 1) return "hace un momento";
  if (min < 60) return "hace " + json::numero(min) + " min";
  // 119 minutes give "hace 1 h"; from 1440 on the date is shown.
  if (min < 24 * 60) return "hace " + json::numero(std::floor(min / 60)) + " h";
  return "el " + tiempo::diaMesAnio(ms) + " a las " + tiempo::hora(ms);
}

std::optional<std::string> lineaCarpeta(std::string_view estado, std::string_view carpeta) {
  if (estado == "sinClave")
    return "Las copias cifradas están en pausa: escribe su contraseña en Administrador → Copia de seguridad.";
  if (estado == "noDisponible")
    return "No encuentro la carpeta de las copias cifradas (" + std::string(carpeta) +
           "). ¿Está conectada la memoria USB? Las copias de este equipo siguen.";
  if (estado == "noEscribe")
    return "No se pudo escribir la copia cifrada en su carpeta; se intentará otra vez con el próximo cambio.";
  return std::nullopt;
}

std::string vistaCarpeta(const EstadoCarpeta& e) {
  using json::texto;
  std::string o = "{";
  if (!e.carpeta) {
    o += "\"forma\":\"elegir\"";
    o += ",\"texto\":" + texto(
                             "Guarda además una copia cifrada en una carpeta que tú elijas: una carpeta de Google "
                             "Drive, Dropbox o OneDrive en esta PC, o un pendrive.");
    return o + "}";
  }
  o += "\"forma\":" + texto(e.clave ? "activa" : "clave");
  o += ",\"carpeta\":" + texto(*e.carpeta);
  if (!e.clave)
    o += ",\"texto\":" + texto(
                             "Escribe la contraseña de las copias para seguir copiando en esta carpeta. "
                             "Se pide una vez cada vez que abres el programa.");
  // A folder that is not there holds no copies that can be seen: said as missing,
  // never as empty.
  const std::string falla =
      e.existe ? "No se puede escribir en la carpeta " + *e.carpeta + ". Revisa que no sea de solo lectura."
               : "No encuentro la carpeta " + *e.carpeta + ". ¿Está conectada la memoria USB?";
  // A known last copy wins even when the folder is unavailable; the trouble then shows only in
  // "aviso". Without one, an unavailable folder gives its failure text, and only an available
  // folder is said to have no copies yet.
  o += ",\"ultima\":" + texto(e.ultima        ? "Última copia: " + haceCuanto(*e.ultima, e.ahora) + "."
                              : !e.disponible ? falla
                                              : std::string("Todavía no hay copias en esta carpeta."));
  o += ",\"aviso\":";
  o += e.disponible ? "null"
                    : texto(
                          "⚠️ No se encuentra la carpeta o no se puede escribir en ella (¿se desconectó el "
                          "pendrive?). Las copias en este equipo se siguen guardando.");
  return o + "}";
}

std::string nombreCifrado(double ms) { return copias::kPrefijo + copias::backupStamp(ms) + kExtensionCifrada; }

}  // namespace vora::admin
