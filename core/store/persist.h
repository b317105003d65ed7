#pragma once
// usePersist: one key bound to one value held in memory. The binding reads the key
// once when it is made (the initial value stands in for an absent or unreadable
// key), writes the whole value back right away, and again after every change.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "json/json.h"
#include "json/registro.h"
#include "store/store.h"

namespace vora {

// A codec turns a parsed JSON value into the bound value (nothing when it does not
// fit) and the bound value into JSON text.
template <class Codec>
class Persist {
 public:
  using Valor = typename Codec::Valor;

  Persist(Store& store, std::string key, Valor inicial) : store_(store), key_(std::move(key)) {
    const auto guardado = store_.raw(key_);
    std::optional<Valor> leido;
    if (guardado) {
      // Typed codecs copy what they keep, so they can read over a scratch buffer
      // (no copy of every string into the document); a kept document cannot.
      std::string buffer;
      std::optional<rapidjson::Document> doc;
      if constexpr (requires { Codec::kCopiaLoLeido; }) {
        buffer = *guardado;
        doc = json::parseInsitu(buffer);
        if (!doc) doc = json::parse(*guardado);  // the slower way knows the texts the fast one refuses
      } else {
        doc = json::parse(*guardado);
      }
      if (doc) leido = Codec::leer(*doc);
    }
    valor_ = leido ? std::move(*leido) : std::move(inicial);
    std::string texto = Codec::escribir(valor_);
    // Writing back the very text that is stored changes nothing but costs a full
    // rewrite of the key (megabytes for the orders) at every start: only the
    // backup timer restarts, as a successful write would do.
    if (guardado && *guardado == texto)
      store_.platform().scheduleBackup();
    else
      store_.set(key_, texto);
  }

  const Valor& valor() const { return valor_; }
  // Grows with every change of the value, so what is computed from it can tell it is stale.
  uint64_t version() const { return version_; }
  const std::string& key() const { return key_; }

  void cambiar(Valor nuevo) {
    valor_ = std::move(nuevo);
    guardar();
  }

  // Changes the value where it stands (no copy of a list of thousands) and stores
  // it; f answers whether it changed anything, and nothing is written when not.
  template <class F>
  bool modificar(F&& f) {
    if (!f(valor_)) return false;
    guardar();
    return true;
  }

 private:
  void guardar() {
    ++version_;
    store_.set(key_, Codec::escribir(valor_));
  }

  Store& store_;
  std::string key_;
  Valor valor_;
  uint64_t version_ = 0;
};

// A JSON value of one kind (a list not yet typed), kept as parsed; any other kind reads
// as the initial value, so a screen never receives a list that is not a list.
template <rapidjson::Type Tipo>
struct CodecJson {
  using Valor = rapidjson::Document;
  static std::optional<Valor> leer(rapidjson::Document& doc) {
    if (doc.GetType() != Tipo) return std::nullopt;
    return std::move(doc);
  }
  static std::string escribir(const Valor& v) { return json::escribir(v); }
};
using CodecLista = CodecJson<rapidjson::kArrayType>;

// The colour theme: "dark" or "light".
struct CodecTema {
  using Valor = std::string;
  static std::optional<Valor> leer(const rapidjson::Document& doc) {
    if (!doc.IsString()) return std::nullopt;
    std::string t = doc.GetString();
    if (t != "dark" && t != "light") return std::nullopt;
    return t;
  }
  static std::string escribir(const Valor& v) { return json::texto(v); }
};

// A typed value: a list of records (any JSON array) or a record (any JSON object).
template <class T>
struct CodecDe {
  using Valor = T;
  static constexpr bool kCopiaLoLeido = true;
  static std::optional<Valor> leer(const rapidjson::Document& doc) {
    if constexpr (json::Registro<T>) {
      if (!doc.IsObject()) return std::nullopt;
    }
    T valor{};
    if (!json::leer(doc, valor)) return std::nullopt;
    return valor;
  }
  static std::string escribir(const Valor& v) { return json::aTexto(v); }
};

// Parses a JSON text known to be valid (the defaults of the key catalogue).
rapidjson::Document documento(const char* jsonText);

}  // namespace vora
