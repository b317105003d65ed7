#include "app/lectura_previa.h"

#include <algorithm>
#include <string>

#include "json/registro.h"
#include "store/claves.h"

namespace vora {

namespace {

size_t largoEn(const char* p) {
  return static_cast<unsigned char>(p[0]) | static_cast<size_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<size_t>(static_cast<unsigned char>(p[2])) << 16 |
         static_cast<size_t>(static_cast<unsigned char>(p[3])) << 24;
}

}  // namespace

void LecturaPrevia::avanzar(const char* base, size_t total, size_t llegados) {
  if (base_ == nullptr) {
    base_ = base;
    total_ = total;
  }
  if (base != base_ || total != total_ || llegados > total_) {
    fallida_ = true;  // another dump: this reading is not its
    return;
  }
  if (fallida_ || terminada_) return;
  // The dump (host/almacen.h): one byte, then each key's length, key, value's length, value.
  while (!texto_) {
    if (cabecera_ + 4 > llegados) return;
    const size_t nk = largoEn(base_ + cabecera_);
    if (cabecera_ + 8 + nk > llegados) return;
    const std::string_view clave(base_ + cabecera_ + 4, nk);
    const size_t nv = largoEn(base_ + cabecera_ + 4 + nk);
    const size_t valor = cabecera_ + 8 + nk;
    if (valor + nv > total_) {
      fallida_ = true;
      return;
    }
    if (clave == claves::kOrdenes)
      texto_ = std::string_view(base_ + valor, nv);
    else
      cabecera_ = valor + nv;
    if (!texto_ && cabecera_ >= total_) {
      terminada_ = true;  // no orders in this store
      return;
    }
  }
  leerOrdenes(llegados);
}

// The list's elements that came whole, as json::deTextoDeUnaPasada reads them.
void LecturaPrevia::leerOrdenes(size_t llegados) {
  const size_t desde = static_cast<size_t>(texto_->data() - base_);
  const size_t hay = std::min(texto_->size(), llegados > desde ? llegados - desde : 0);
  const bool entero = hay == texto_->size();
  if (hay == 0) return;
  if (!lector_) {
    lector_.emplace(texto_->substr(0, hay));
    if (lector_->siguiente() != '[') {
      fallida_ = lector_->siguiente() != '\0' || entero;
      if (!fallida_) lector_.reset();
      return;
    }
    lector_->abrir();
  }
  json::Lector& l = *lector_;
  l.extender(texto_->substr(0, hay));
  for (;;) {
    const json::Lector::Marca antes = l.marca();
    if (!l.otro(primero_, ']')) {
      // Closed or broken: judged once all of it came.
      if (!entero) {
        l.volverA(antes);
        return;
      }
      fallida_ = l.roto() || !l.alFinal();
      terminada_ = !fallida_;
      return;
    }
    json::reservarLista(ordenes_, l.pos(), texto_->size());
    // An element that reaches where the text stops so far may be cut short (a number
    // that goes on): it is read again whole once more of the text came.
    const bool leida = json::leer(l, ordenes_.emplace_back());
    if (!leida || l.roto() || (!entero && l.pos() >= hay)) {
      ordenes_.pop_back();
      if (entero) {
        fallida_ = true;
        return;
      }
      l.volverA(antes);
      return;
    }
    primero_ = false;
  }
}

std::optional<Ordenes> LecturaPrevia::tomar(std::string_view texto) {
  std::optional<Ordenes> r;
  if (terminada_ && !fallida_ && texto_ && texto.data() == texto_->data() && texto.size() == texto_->size())
    r = std::move(ordenes_);
  *this = LecturaPrevia();
  return r;
}

LecturaPrevia& lecturaPrevia() {
  static LecturaPrevia l;
  return l;
}

}  // namespace vora
