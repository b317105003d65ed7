#include "store/escritor.h"

#include <algorithm>

#include "json/json.h"
#include "json/salida.h"

namespace vora::copias {

namespace {

// How many bytes at the end of a part may be the start of a surrogate written in
// three-byte form (0xED …), alone or as the first of a pair: they wait for the next
// part, so that a pair cut between two parts is still one character.
size_t incompletoAlFinal(std::string_view p) {
  const size_t n = p.size();
  // The longest such end counts: a high surrogate followed by the cut start of its pair.
  for (size_t atras = std::min<size_t>(5, n); atras >= 1; --atras) {
    const size_t i = n - atras;
    if (static_cast<unsigned char>(p[i]) != 0xED) continue;
    if (atras < 3) return atras;                                              // the three bytes themselves are cut
    if ((static_cast<unsigned char>(p[i + 1]) & 0xF0) == 0xA0) return atras;  // a high one, its pair perhaps next
  }
  return 0;
}

}  // namespace

Escritor::Escritor(Formato formato, std::string_view marca, Sumidero sumidero)
    : formato_(formato), sumidero_(std::move(sumidero)) {
  parte_.reserve(kParte + kParte / 4);
  if (formato_ == Formato::copia) {
    parte_ += "{\"app\":\"taller\",\"ver\":1,\"ts\":";
    parte_ += marca;
    parte_ += ",\"data\":";
  } else {
    parte_ += "{\n  \"app\": \"VORA Dozezu\",\n  \"fecha\": ";
    parte_ += json::texto(marca);
    parte_ += ",\n  \"data\": ";
  }
}

void Escritor::clave(std::string_view clave) {
  if (claves_) {
    escapar(retenido_);
    retenido_.clear();
    parte_ += "\",";
  } else {
    parte_ += '{';
  }
  ++claves_;
  parte_ += formato_ == Formato::copia ? "" : "\n    ";
  parte_ += json::texto(clave);
  parte_ += formato_ == Formato::copia ? ":\"" : ": \"";
}

void Escritor::escapar(std::string_view parte) {
  json::Salida o(parte_);
  json::contenido(parte, o);
}

void Escritor::texto(std::string_view parte) {
  for (size_t d = 0; d < parte.size() && ok_; d += kParte) {
    std::string_view trozo = parte.substr(d, kParte);
    std::string junto;  // rarely: only after a part that ended inside a surrogate
    if (!retenido_.empty()) {
      junto = std::move(retenido_);
      junto.append(trozo);
      trozo = junto;
    }
    const size_t espera = incompletoAlFinal(trozo);
    escapar(trozo.substr(0, trozo.size() - espera));
    retenido_.assign(trozo.substr(trozo.size() - espera));
    soltar(false);
  }
}

bool Escritor::terminar() {
  if (claves_) {
    escapar(retenido_);
    retenido_.clear();
    parte_ += formato_ == Formato::copia ? "\"}" : "\"\n  }";
  } else {
    parte_ += "{}";
  }
  parte_ += formato_ == Formato::copia ? "}" : "\n}";
  soltar(true);
  return ok_;
}

void Escritor::soltar(bool siempre) {
  if (ok_ && (siempre || parte_.size() >= kParte)) {
    ok_ = sumidero_(parte_);
    parte_.clear();
  }
}

}  // namespace vora::copias
