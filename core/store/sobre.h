#pragma once
// The envelope of a copy in the owner's folder, as the page and the host write it:
// {"formato":"vora-copia-cifrada","version":1,"kdf":{"nombre":"PBKDF2-SHA256",
// "iteraciones":…,"sal":…},"cifrado":{"nombre":"AES-256-GCM","iv":…},
// "compresion":"gzip"|null,"datos":…} (salt, iv and data in base64). One reading of
// it for both: what may be opened, and with how many rounds.

#include <optional>
#include <string>
#include <string_view>

namespace vora::copias {

// The rounds a stored key derivation may ask for (a PIN's digest, an envelope's
// key): what a sane writer uses, no more than would freeze the check for minutes.
inline constexpr int kIteracionesMin = 100000;
inline constexpr int kIteracionesMax = 10000000;

struct Sobre {
  int iteraciones = 0;
  std::string sal, iv, datos;  // base64, as written
  bool gzip = false;
};

// Nothing when the text is not an envelope of ours, or asks for what we never write.
std::optional<Sobre> leerSobre(std::string_view texto);

}  // namespace vora::copias
