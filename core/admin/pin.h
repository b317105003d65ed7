#pragma once
// The owner's PIN: what may be chosen, and how it is kept. The store holds a salted,
// slow digest ("pbkdf2-sha256$<iterations>$<salt>$<hash>", base64 parts) that the
// page computes with the engine's WebCrypto; core checks forms, rules and matches.

#include <optional>
#include <string>
#include <string_view>

namespace vora::pin {

// What we write: PBKDF2-SHA256, 600,000 rounds, 16 bytes of salt, 32 of hash.
inline constexpr int kIteraciones = 600000;
inline constexpr const char* kEsquema = "pbkdf2-sha256";

enum class Forma {
  Ninguna,  // no PIN created: absent, empty, an obvious plain PIN or unreadable text
  Plana,    // 4 to 6 digits brought back by an old backup
  Digest,
};

struct Guardado {
  Forma forma = Forma::Ninguna;
  std::string plano;    // Plana: the digits
  int iteraciones = 0;  // Digest: its parts as stored
  std::string sal;
  std::string hash;
};

// Reads the stored text. Text that is neither form counts as no PIN, so a damaged
// value never locks the owner out: the creation form shows instead.
Guardado leer(const std::optional<std::string>& texto);

// The stored text of a digest.
std::string textoDigest(int iteraciones, std::string_view sal, std::string_view hash);

// A creation or change field keeps only the digits typed, at most six.
std::string soloDigitos(std::string_view texto);

// All one digit, or one of "1234", "12345", "123456", "4321", "0000".
bool obvio(std::string_view pin);

enum class Formulario { Crear, Cambiar };

// The first rule a new PIN breaks, as its message; nothing when it may be stored.
std::optional<std::string> validar(std::string_view nuevo, std::string_view repetido, Formulario f);

// Equal texts, compared in a time that does not depend on where they differ.
bool igualesSinAtajos(std::string_view a, std::string_view b);

// The length of the bytes a base64 text holds, or nothing when it is not base64.
std::optional<size_t> bytesBase64(std::string_view t);

}  // namespace vora::pin
