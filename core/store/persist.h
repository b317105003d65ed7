#pragma once
// usePersist: one key bound to one value held in memory. The binding reads the key
// once when it is made (the initial value stands in for an absent or unreadable
// key), writes the whole value back right away, and again after every change.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>
#include <optional>
#include <string>
#include <utility>

#include "json/json.h"
#include "json/registro.h"
#include "store/store.h"
#include "store/trozos.h"
#include "time/plazo.h"

namespace vora {

template <class T>
inline constexpr bool esVector = false;
template <class E, class A>
inline constexpr bool esVector<std::vector<E, A>> = true;

// A codec of a list written element by element.
template <class C>
concept CodecDeLista = esVector<typename C::Valor> && requires(json::Salida& o, const typename C::Valor& v) {
  C::escribirElemento(o, v[0]);
};

// A codec turns a parsed JSON value into the bound value (nothing when it does not
// fit) and the bound value into JSON text.
template <class Codec>
class Persist {
 public:
  using Valor = typename Codec::Valor;

  // `previo`: the value already read from the stored text while it arrived (the
  // orders, app/lectura_previa.h), or nothing; it must read as the text reads.
  using Previo = std::function<std::optional<Valor>(std::string_view texto)>;
  Persist(Store& store, std::string key, Valor inicial, const Previo& previo = {})
      : store_(store), key_(std::move(key)) {
    auto guardado = store_.rawTrozos(key_);
    std::optional<Valor> leido;
    if (guardado) {
      // Typed codecs copy what they keep, so they can read over a scratch buffer
      // (no copy of every string into the document); a kept document cannot. A
      // text whose pieces lie in one run (the host's dump at start) is read where it is.
      std::string buffer;
      const std::optional<std::string_view> junto = guardado->contiguo();
      if (!junto) buffer = guardado->entero();
      const std::string_view texto = junto ? *junto : std::string_view(buffer);
      std::optional<rapidjson::Document> doc;
      if constexpr (requires { Codec::kCopiaLoLeido; }) {
        if (previo) leido = previo(texto);
        if (!leido) leido = Codec::leerDeUnaPasada(texto);  // the texts programs write, without a document
        if (!leido) {
          if (junto) buffer = *junto;  // the document's way writes over its buffer
          doc = json::parseInsitu(buffer);
          if (!doc) doc = json::parse(guardado->entero());  // the slower way knows the texts the fast one refuses
        }
      } else {
        doc = json::parse(texto);
      }
      if (doc) leido = Codec::leer(*doc);
    }
    if constexpr (CodecDeLista<Codec>) {
      if (leido) {
        // A list read from its text starts with that text as it is (its pieces
        // shared with the store): writing megabytes back only to compare them would
        // delay every start. Where each element stands in it is worked out at the
        // first change.
        valor_ = std::move(*leido);
        texto_ = std::move(*guardado);
        store_.platform().scheduleBackup();
        return;
      }
    }
    valor_ = leido ? std::move(*leido) : std::move(inicial);
    escribirTodo();
    // Writing back the very text that is stored changes nothing but costs a full
    // rewrite of the key (megabytes for the orders) at every start: only the
    // backup timer restarts, as a successful write would do.
    if (guardado && *guardado == texto_)
      store_.platform().scheduleBackup();
    else
      store_.set(key_, texto_);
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

  // Lists read at start: works out where each element stands, so that the first
  // change costs no more than the next ones. The page asks for it in slices of its
  // idle time; true once it is done.
  bool preparar(const Plazo& plazo = Plazo::sinLimite()) {
    if constexpr (CodecDeLista<Codec>) {
      if (tramos_.size() == valor_.size() && !midiendo_ && !escribiendo_) return true;
      // A text in one run (the host's dump) is only measured, never written out.
      if (!escribiendo_) {
        if (const auto junto = texto_.contiguo()) {
          if (!midiendo_) {
            tramos_.resize(valor_.size());
            midiendo_.emplace();
          }
          const Medida m = medir(*junto, plazo);
          if (m == Medida::sigue) return false;
          midiendo_.reset();
          if (m == Medida::igual) return true;
        }
      }
      if (!escribiendo_ && !plazo.limitado()) {
        escribirTodo();  // all at once: in one buffer, without a copy per slice
        return true;
      }
      return seguirEscribiendo(plazo);
    }
    return true;
  }

  // For lists: f changes some elements where they stand (none added or removed)
  // and answers their positions; only those are written anew, the rest of the
  // stored text is kept as it was. A keystroke in one order of thousands costs
  // one order's writing, not the whole list's.
  template <class F>
  bool modificarElementos(F&& f) requires CodecDeLista<Codec> {
    preparar();  // where each element stands, found before any changes (once per run)
    const size_t n = valor_.size();
    std::vector<size_t> cambiados = f(valor_);
    if (cambiados.empty()) return false;
    if (valor_.size() != n) {
      guardar();
      return true;
    }
    std::sort(cambiados.begin(), cambiados.end());
    cambiados.erase(std::unique(cambiados.begin(), cambiados.end()), cambiados.end());
    // Each changed element's text replaces its old stretch in place, front to back;
    // the pieces of the text it does not touch stay shared with the store's copy.
    std::vector<long long> crece(cambiados.size());
    std::string elemento;
    long long antes = 0;  // what the elements already rewritten grew by
    for (size_t k = 0; k < cambiados.size(); ++k) {
      const auto [a, b] = tramos_[cambiados[k]];
      elemento.clear();
      {
        json::Salida out(elemento);
        Codec::escribirElemento(out, valor_[cambiados[k]]);
      }
      texto_.empalmar(static_cast<size_t>(static_cast<long long>(a) + antes),
                      static_cast<size_t>(static_cast<long long>(b) + antes), elemento);
      crece[k] = static_cast<long long>(elemento.size()) - static_cast<long long>(b - a);
      antes += crece[k];
    }
    // Every element moves by what the changed ones before it grew or shrank.
    long long corrimiento = 0;
    for (size_t i = 0, k = 0; i < n; ++i) {
      auto& [a, b] = tramos_[i];
      a = static_cast<size_t>(static_cast<long long>(a) + corrimiento);
      if (k < cambiados.size() && cambiados[k] == i) corrimiento += crece[k++];
      b = static_cast<size_t>(static_cast<long long>(b) + corrimiento);
    }
    ++version_;
    store_.set(key_, texto_);
    return true;
  }

 private:
  void guardar() {
    ++version_;
    escribirTodo();
    store_.set(key_, texto_);
  }

  // The whole text; for lists also where each element stands in it.
  void escribirTodo() {
    if constexpr (CodecDeLista<Codec>) {
      midiendo_.reset();
      escribiendo_.reset();
      std::string texto;
      tramos_.resize(valor_.size());
      {
        json::Salida out(texto);
        out.reserve(texto_.size());
        out += '[';
        size_t i = 0;
        escribirElementos(out, 0, i, Plazo::sinLimite());
        out += ']';
      }
      quedarseCon(texto);
    } else {
      texto_ = Trozos(Codec::escribir(valor_));
    }
  }

  // Elements from the i-th on, until the slice ends, with where each stands (`base`
  // is what was written before `out`).
  void escribirElementos(json::Salida& out, size_t base, size_t& i, const Plazo& plazo) requires CodecDeLista<Codec> {
    while (i < valor_.size()) {
      if (i) out += ',';
      tramos_[i].first = base + out.size();
      Codec::escribirElemento(out, valor_[i]);
      tramos_[i].second = base + out.size();
      if (++i < valor_.size() && plazo.agotado()) return;
    }
  }

  // The whole writing in slices, for a text that cannot be measured where it is.
  bool seguirEscribiendo(const Plazo& plazo) requires CodecDeLista<Codec> {
    if (!escribiendo_) {
      escribiendo_.emplace();
      escribiendo_->texto.reserve(texto_.size() + 2);
      escribiendo_->texto += '[';
      tramos_.resize(valor_.size());
    }
    Escritura& e = *escribiendo_;
    std::string trozo;
    {
      json::Salida out(trozo);
      escribirElementos(out, e.texto.size(), e.i, plazo);
    }
    e.texto += trozo;
    if (e.i < valor_.size()) return false;
    e.texto += ']';
    quedarseCon(e.texto);
    escribiendo_.reset();
    return true;
  }

  // Written again as it was (the first change after a start): the pieces stay
  // those the store holds too, so finding what changed for the host stays cheap.
  void quedarseCon(const std::string& texto) {
    if (!(texto_ == texto)) texto_ = Trozos(texto);
  }

  // Where each element stands in `guardado`, when it is exactly what writing the
  // list would give. Compared element by element, from where the last slice
  // stopped: the whole list is never written out (megabytes that would stay as
  // core's memory for good). On the first difference the positions are left to the
  // whole writing.
  enum class Medida { sigue, igual, difiere };
  Medida medir(std::string_view guardado, const Plazo& plazo) requires CodecDeLista<Codec> {
    if (guardado.size() < 2 || guardado.front() != '[' || guardado.back() != ']') return Medida::difiere;
    auto& [i, pos] = *midiendo_;
    std::string elemento;
    while (i < valor_.size()) {
      if (i && (pos >= guardado.size() || guardado[pos++] != ',')) return Medida::difiere;
      elemento.clear();
      {
        json::Salida out(elemento);
        Codec::escribirElemento(out, valor_[i]);
      }
      if (guardado.substr(pos, elemento.size()) != elemento) return Medida::difiere;
      tramos_[i] = {pos, pos + elemento.size()};
      pos += elemento.size();
      if (++i < valor_.size() && plazo.agotado()) return Medida::sigue;
    }
    return pos + 1 == guardado.size() ? Medida::igual : Medida::difiere;
  }

  Store& store_;
  std::string key_;
  Valor valor_;
  uint64_t version_ = 0;
  Trozos texto_;                                   // as last written
  std::vector<std::pair<size_t, size_t>> tramos_;  // lists: each element's [start, end) in texto_
  struct Medicion {
    size_t i = 0;    // elements measured so far
    size_t pos = 1;  // where the next one stands (past its comma)
  };
  std::optional<Medicion> midiendo_;  // lists: a measuring of texto_ halfway through
  struct Escritura {
    std::string texto;  // written so far
    size_t i = 0;       // elements in it
  };
  std::optional<Escritura> escribiendo_;  // lists: a writing of the whole text halfway through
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
  static std::optional<Valor> leerDeUnaPasada(std::string_view texto) { return json::deTextoDeUnaPasada<T>(texto); }
  static std::string escribir(const Valor& v) { return json::aTexto(v); }
  // Lists are written element by element (see Persist::modificarElementos).
  template <class E>
  static void escribirElemento(json::Salida& out, const E& e) requires esVector<T> {
    json::escribirValor(out, e);
  }
};

// Parses a JSON text known to be valid (the defaults of the key catalogue).
rapidjson::Document documento(const char* jsonText);

}  // namespace vora
