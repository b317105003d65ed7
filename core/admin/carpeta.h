#pragma once
// The card of the encrypted copy in a folder of the owner's choice (a cloud-synced
// folder, a USB stick): its states and texts, the passphrase rule and how old the
// last copy is. The host keeps the folder; the page encrypts and decrypts.

#include <optional>
#include <string>
#include <string_view>

namespace vora::admin {

// Copies in the folder: the automatic backup's name with this ending.
inline constexpr const char* kExtensionCifrada = ".vora";

// The first rule a new passphrase breaks, as its message; nothing when it will do.
std::optional<std::string> validarFrase(std::string_view frase, std::string_view repetida);

// "hace un momento", "hace 3 min", "hace 2 h", then the date and time.
std::string haceCuanto(double ms, double ahora);

struct EstadoCarpeta {
  std::optional<std::string> carpeta;  // none chosen yet
  bool clave = false;                  // the key is in memory for this run
  bool disponible = true;              // the folder exists and takes files
  bool existe = true;                  // the folder is there (it may still refuse files)
  std::optional<double> ultima;        // time of the newest copy in it
  double ahora = 0;
};

// The card's view as JSON: which form it shows and every text in it.
std::string vistaCarpeta(const EstadoCarpeta& e);

// Why the folder copies are not being made, as the shell's quiet line says it on
// every screen until they resume: "sinClave" (no passphrase typed this run),
// "noDisponible" (the folder is not there) or "noEscribe" (a write failed). Nothing
// for any other state.
std::optional<std::string> lineaCarpeta(std::string_view estado, std::string_view carpeta);

// The automatic backup's name with the folder copy's ending.
std::string nombreCifrado(double ms);

}  // namespace vora::admin
