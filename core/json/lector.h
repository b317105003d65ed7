#pragma once
// A reader that walks a JSON text once, front to back, for the typed records
// (json/registro.h): no document is built in between, and strings go straight
// into the records. It reads only the texts programs write; on anything else
// (a lone surrogate, a number rapidjson would misread, bad syntax) it stops and
// says so, and the caller reads that text the document's way, whose rules are
// the reference.

#include <cstddef>
#include <string>
#include <string_view>

namespace vora::json {

// Deeper nesting is refused: readers and writers recurse.
inline constexpr int kProfundidadMax = 512;

// A number literal no program writes and rapidjson misreads.
bool literalRechazable(std::string_view literal);

class Lector {
 public:
  explicit Lector(std::string_view texto) : t_(texto) {}

  // True once the text turned out not to be one this reader reads: what was read
  // is to be thrown away.
  bool roto() const { return roto_; }
  bool romper() {
    roto_ = true;
    return false;
  }

  // The first byte of the next value, after blanks: '{', '[', '"', 't', 'f', 'n',
  // '-' or a digit; 0 at the end.
  char siguiente() {
    blancos();
    return i_ < t_.size() ? t_[i_] : '\0';
  }
  size_t pos() const { return i_; }
  size_t largo() const { return t_.size(); }
  void volver(size_t pos) { i_ = pos; }

  // A text that arrives in parts: the same text, longer now (what was read stays).
  void extender(std::string_view texto) { t_ = texto; }
  // Where a value starts, to go back to it whole (depth included) when it turned
  // out to be cut short, not broken.
  struct Marca {
    size_t pos = 0;
    int nivel = 0;
  };
  Marca marca() const { return {i_, nivel_}; }
  void volverA(Marca m) {
    i_ = m.pos;
    nivel_ = m.nivel;
    roto_ = false;
  }

  bool numero(double& out);
  bool texto(std::string& out);
  // A member name: a view into the text, or into `propio` when it had escapes.
  bool nombre(std::string_view& out, std::string& propio);
  bool verdad(bool& out);
  bool nulo();

  // Opens an object or a list (the next byte must be '{' or '[').
  bool abrir();
  // Whether another member or element follows, past the comma; false at the
  // closing bracket (consumed) and when broken. A member's name and colon are
  // read by the caller (nombre, then dosPuntos).
  bool otro(bool primero, char cierre);
  bool dosPuntos();
  // Passes over one value of any kind, checking it as the document's reader would.
  bool saltar();
  // Only blanks remain.
  bool alFinal() {
    blancos();
    return i_ == t_.size();
  }
  // The value between `desde` and here, written the way the page writes it.
  std::string normalizado(size_t desde);

 private:
  void blancos() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t')) ++i_;
  }
  bool cerrar();
  // Decodes a string with escapes from i_ (just past the quote) into out.
  bool decodificar(std::string& out);

  std::string_view t_;
  size_t i_ = 0;
  int nivel_ = 0;
  bool roto_ = false;
};

}  // namespace vora::json
