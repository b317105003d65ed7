#pragma once
// The one writer of the backup and export files, for the page's core and for the
// host alike: the head with its moment, every "taller_" key with its text escaped
// as JSON.stringify escapes it, then the tail, handed out in parts of about a
// megabyte so that a file of hundreds of megabytes is never held whole.
//
//   {"app":"taller","ver":1,"ts":…,"data":{"taller_…":"…",…}}      an automatic backup
//   {\n  "app": "VORA Dozezu",\n  "fecha": "…",\n  "data": {\n    "taller_…": "…"…\n  }\n}   an export

#include <functional>
#include <string>
#include <string_view>

namespace vora::copias {

enum class Formato {
  copia,        // without spaces; the moment is a number of milliseconds
  exportacion,  // two-space indented; the moment is ISO text in UTC
};

class Escritor {
 public:
  // Takes each part; false stops the writing (a full disk).
  using Sumidero = std::function<bool(std::string_view)>;
  static constexpr size_t kParte = 1 << 20;

  // `marca` is the moment as the file states it: "1765900000000" or "2026-12-16T15:00:00.000Z".
  Escritor(Formato formato, std::string_view marca, Sumidero sumidero);
  // The next key, the keys in byte order; its text follows in as many parts as come.
  void clave(std::string_view clave);
  // A part of the key's text: a character cut between two parts is written whole.
  void texto(std::string_view parte);
  // Closes the file. False when the sink refused a part (nothing more reached it).
  bool terminar();

 private:
  void soltar(bool siempre);
  void escapar(std::string_view parte);

  Formato formato_;
  Sumidero sumidero_;
  std::string parte_, retenido_;
  size_t claves_ = 0;
  bool ok_ = true;
};

}  // namespace vora::copias
