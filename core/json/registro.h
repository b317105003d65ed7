#pragma once
// Typed records over JSON objects. A record lists its fields once (campos());
// from that list it is read tolerantly and written back without losing anything:
// every field is optional (absent stays absent), members it does not know, or
// cannot read as their kind, are kept as JSON text, and the members are written
// in the order they were read. Fields the program adds go after them, in the
// order of the list.

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "json/json.h"
#include "json/lector.h"

namespace vora::json {

// A member kept as it came.
struct Crudo {
  std::string nombre;
  std::string texto;  // its value as JSON text
};

// How a record stood when read: unknown members and the order of all members.
// Nearly every record comes whole, in the order of the list and with nothing
// unknown: then only `leidos` is used. The rest lives behind one pointer, made
// when first needed, so a record of 100,000 orders' worth pays 16 bytes for it,
// not 48 (an order holds a dozen records).
class Forma {
 public:
  Forma() = default;
  Forma(const Forma& o) : leidos(o.leidos), resto_(o.resto_ ? std::make_unique<Resto>(*o.resto_) : nullptr) {}
  Forma(Forma&&) noexcept = default;
  Forma& operator=(const Forma& o) {
    if (this != &o) {
      leidos = o.leidos;
      resto_ = o.resto_ ? std::make_unique<Resto>(*o.resto_) : nullptr;
    }
    return *this;
  }
  Forma& operator=(Forma&&) noexcept = default;

  // The whole value, when it was not an object at all: written back as it came,
  // so one damaged element never costs the rest of its list.
  const std::optional<std::string>& crudo() const { return resto_ ? resto_->crudo : kSinResto.crudo; }
  const std::vector<Crudo>& extra() const { return resto_ ? resto_->extra : kSinResto.extra; }
  // >= 0: field index; < 0: extra[-k - 1]. Empty while the members came in the
  // order of the list and none unknown (then `leidos` says which came).
  const std::vector<int16_t>& orden() const { return resto_ ? resto_->orden : kSinResto.orden; }

  void ponerCrudo(std::string texto) { resto().crudo = std::move(texto); }
  void agregarExtra(Crudo c) { resto().extra.push_back(std::move(c)); }
  void agregarOrden(int16_t k) { resto().orden.push_back(k); }

  // Which fields came, one bit each, while they came in the order of the list.
  uint64_t leidos = 0;

 private:
  struct Resto {
    std::optional<std::string> crudo;
    std::vector<Crudo> extra;
    std::vector<int16_t> orden;
  };
  static inline const Resto kSinResto{};
  Resto& resto() {
    if (!resto_) resto_ = std::make_unique<Resto>();
    return *resto_;
  }
  std::unique_ptr<Resto> resto_;
};

// A value that may be JSON null: the outer optional of a field says whether the
// member is there, this one whether it holds null.
template <class T>
using Nulable = std::optional<T>;

template <class R, class T>
struct Campo {
  std::string_view nombre;
  std::optional<T> R::*miembro;
  // A number field with bounds: a value beyond ±limite is not read as the field's
  // kind (it is kept as it came, like any member of another kind). 0: no bounds.
  double limite = 0;
};

template <class R, class T>
constexpr Campo<R, T> campo(std::string_view nombre, std::optional<T> R::*miembro) {
  return {nombre, miembro};
}
template <class R, class T>
constexpr Campo<R, T> campoAcotado(std::string_view nombre, std::optional<T> R::*miembro, double limite) {
  return {nombre, miembro, limite};
}

template <class R>
concept Registro = requires(R r) {
  R::campos();
  r.forma;
};

// ---- reading --------------------------------------------------------------

inline bool leer(const rapidjson::Value& v, double& out) {
  if (!v.IsNumber()) return false;
  out = v.GetDouble();
  return true;
}
inline bool leer(const rapidjson::Value& v, std::string& out) {
  if (!v.IsString()) return false;
  out.assign(v.GetString(), v.GetStringLength());
  return true;
}
inline bool leer(const rapidjson::Value& v, bool& out) {
  if (!v.IsBool()) return false;
  out = v.GetBool();
  return true;
}
template <class T>
bool leer(const rapidjson::Value& v, std::optional<T>& out) {
  if (v.IsNull()) {
    out.reset();
    return true;
  }
  T valor{};
  if (!leer(v, valor)) return false;
  out = std::move(valor);
  return true;
}
template <class T>
bool leer(const rapidjson::Value& v, std::vector<T>& out);
template <Registro R>
bool leer(const rapidjson::Value& v, R& r);

template <class T>
bool leer(const rapidjson::Value& v, std::vector<T>& out) {
  if (!v.IsArray()) return false;
  out.clear();
  out.reserve(v.Size());
  for (const auto& e : v.GetArray()) {
    // Read in place: a move of each order would cost as much as its reading.
    // On a failure the caller drops the whole list.
    if (!leer(e, out.emplace_back())) return false;
  }
  return true;
}

namespace detalle {

inline bool dentro(double v, double limite) { return v >= -limite && v <= limite; }  // false for NaN
inline bool dentro(const std::optional<double>& v, double limite) { return !v || dentro(*v, limite); }

// Reads the value of member `nombre` from v (a document's value, or a Lector at it)
// into its field; answers the field's index, or -1 when unknown or not of its kind.
template <class R, size_t I = 0, class Fuente>
int leerMiembro(R& r, std::string_view nombre, Fuente& v) {
  constexpr auto cs = R::campos();
  if constexpr (I == std::tuple_size_v<decltype(cs)>) {
    return -1;
  } else {
    constexpr auto c = std::get<I>(cs);
    if (c.nombre != nombre) return leerMiembro<R, I + 1>(r, nombre, v);
    typename std::remove_reference_t<decltype(r.*(c.miembro))>::value_type valor{};
    if (!leer(v, valor)) return -1;
    if constexpr (c.limite > 0) {
      if (!dentro(valor, c.limite)) return -1;
    }
    r.*(c.miembro) = std::move(valor);
    return static_cast<int>(I);
  }
}

// Where the members stood as they were read, kept in Forma.
class OrdenLeido {
 public:
  explicit OrdenLeido(Forma& f) : f_(f) {}
  // The member just read: field i, or (i < 0) the one just added to extra.
  void anotar(int i) {
    if (enLista_ && i > ultimo_) {
      f_.leidos |= uint64_t{1} << i;
      ultimo_ = i;
      return;
    }
    if (enLista_) {  // from here on the order is kept member by member
      enLista_ = false;
      for (uint64_t b = f_.leidos; b; b &= b - 1) f_.agregarOrden(static_cast<int16_t>(std::countr_zero(b)));
      f_.leidos = 0;
    }
    f_.agregarOrden(static_cast<int16_t>(i >= 0 ? i : -static_cast<int>(f_.extra().size())));
  }

 private:
  Forma& f_;
  bool enLista_ = true;  // so far, every member known and after the one before
  int ultimo_ = -1;
};

}  // namespace detalle

template <Registro R>
bool leer(const rapidjson::Value& v, R& r) {
  if (!v.IsObject()) {
    r.forma.ponerCrudo(escribir(v));
    return true;
  }
  static_assert(std::tuple_size_v<decltype(R::campos())> <= 64, "Forma::leidos has a bit per field");
  detalle::OrdenLeido orden(r.forma);
  for (const auto& m : v.GetObject()) {
    std::string_view nombre(m.name.GetString(), m.name.GetStringLength());
    const int i = detalle::leerMiembro(r, nombre, m.value);
    if (i < 0) r.forma.agregarExtra({std::string(nombre), escribir(m.value)});
    orden.anotar(i);
  }
  return true;
}

// ---- reading in one pass -----------------------------------------------------
// The same rules over a Lector: what a member of the wrong kind or an unknown one
// holds is read again as a document, to be kept as the page would write it.

inline bool leer(Lector& l, double& out) {
  const char c = l.siguiente();
  return (c == '-' || (c >= '0' && c <= '9')) && l.numero(out);
}
inline bool leer(Lector& l, std::string& out) { return l.siguiente() == '"' && l.texto(out); }
inline bool leer(Lector& l, bool& out) {
  const char c = l.siguiente();
  return (c == 't' || c == 'f') && l.verdad(out);
}
template <class T>
bool leer(Lector& l, std::optional<T>& out) {
  if (l.siguiente() == 'n') {
    out.reset();
    return l.nulo();
  }
  // Read where it will stay: no record moved out of a temporary.
  out.emplace();
  if (leer(l, *out)) return true;
  out.reset();
  return false;
}
template <class T>
bool leer(Lector& l, std::vector<T>& out);
template <Registro R>
bool leer(Lector& l, R& r);

template <class T>
bool leer(Lector& l, std::vector<T>& out) {
  if (l.siguiente() != '[' || !l.abrir()) return false;
  out.clear();
  for (bool primero = true; l.otro(primero, ']'); primero = false)
    if (!leer(l, out.emplace_back())) return false;  // the caller drops the whole list
  return !l.roto();
}

template <class T>
inline constexpr bool esVectorDeRegistros = false;
template <class E, class A>
inline constexpr bool esVectorDeRegistros<std::vector<E, A>> = Registro<E>;

// A whole text that is one long list (the orders of years): once its first elements
// tell how long one is, room for all of them is taken at once, so the list is not
// moved again and again as it grows (a tenth more than the guess, since the newest
// come first and are the longest). `leido` bytes of the list's `largo` hold the
// elements read so far; called before each element.
template <class T>
void reservarLista(std::vector<T>& out, size_t leido, size_t largo) {
  constexpr size_t kMuestra = 64;
  if (out.size() != kMuestra || largo <= (size_t{1} << 20)) return;
  const size_t porElemento = std::max<size_t>(1, leido / kMuestra);
  out.reserve(kMuestra + (largo - leido) / porElemento * 11 / 10);
}

template <class T>
bool leerListaEntera(Lector& l, std::vector<T>& out) {
  if (l.siguiente() != '[' || !l.abrir()) return false;
  out.clear();
  const size_t inicio = l.pos();
  for (bool primero = true; l.otro(primero, ']'); primero = false) {
    reservarLista(out, l.pos() - inicio, l.largo() - inicio);
    if (!leer(l, out.emplace_back())) return false;
  }
  return !l.roto();
}

template <Registro R>
bool leer(Lector& l, R& r) {
  const size_t inicio = l.pos();
  if (l.siguiente() != '{') {  // not an object: kept whole, as it came
    if (!l.saltar()) return false;
    r.forma.ponerCrudo(l.normalizado(inicio));
    return !l.roto();
  }
  static_assert(std::tuple_size_v<decltype(R::campos())> <= 64, "Forma::leidos has a bit per field");
  l.abrir();
  detalle::OrdenLeido orden(r.forma);
  std::string propio;
  for (bool primero = true; l.otro(primero, '}'); primero = false) {
    std::string_view nombre;
    if (!l.nombre(nombre, propio) || !l.dosPuntos()) return false;
    const size_t valor = l.pos();
    const int i = detalle::leerMiembro(r, nombre, l);
    if (l.roto()) return false;
    if (i < 0) {  // unknown, or not of its field's kind: passed over again, kept as text
      l.volver(valor);
      if (!l.saltar()) return false;
      r.forma.agregarExtra({std::string(nombre), l.normalizado(valor)});
    }
    orden.anotar(i);
  }
  return !l.roto();
}

// ---- writing --------------------------------------------------------------

inline void escribirValor(Salida& out, double v) { numero(v, out); }
inline void escribirValor(Salida& out, const std::string& v) { texto(v, out); }
inline void escribirValor(Salida& out, bool v) { out += v ? "true" : "false"; }
template <class T>
void escribirValor(Salida& out, const std::optional<T>& v) {
  if (v)
    escribirValor(out, *v);
  else
    out += "null";
}
template <class T>
void escribirValor(Salida& out, const std::vector<T>& v);
template <Registro R>
void escribirValor(Salida& out, const R& r);

template <class T>
void escribirValor(Salida& out, const std::vector<T>& v) {
  out += '[';
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ',';
    escribirValor(out, v[i]);
  }
  out += ']';
}

namespace detalle {

// Writes field I of r, when it holds a value, after a comma unless it is the first.
template <size_t I, class R>
void escribirMiembro(Salida& out, const R& r, bool& primero) {
  constexpr auto c = std::get<I>(R::campos());
  const auto& valor = r.*(c.miembro);
  if (!valor) return;
  // ,"name": in one piece (field names need no escaping)
  const size_t k = c.nombre.size();
  char* d = out.sitio(k + 4);
  size_t i = 0;
  if (!primero) d[i++] = ',';
  primero = false;
  d[i++] = '"';
  Salida::copiar(d + i, c.nombre.data(), k);
  d[i + k] = '"';
  d[i + k + 1] = ':';
  out.avanzar(i + k + 2);
  escribirValor(out, *valor);
}

template <class R, size_t... I>
void escribirCampo(Salida& out, const R& r, size_t i, bool& primero, std::index_sequence<I...>) {
  ((I == i ? escribirMiembro<I>(out, r, primero) : void()), ...);
}

// Writes the fields that hold a value, in the order of the list.
template <class R, size_t... I>
void escribirEnOrden(Salida& out, const R& r, bool& primero, std::index_sequence<I...>) {
  (escribirMiembro<I>(out, r, primero), ...);
}

// A bit for each field that holds a value.
template <class R, size_t... I>
uint64_t presentes(const R& r, std::index_sequence<I...>) {
  constexpr auto cs = R::campos();
  return ((static_cast<uint64_t>((r.*(std::get<I>(cs).miembro)).has_value()) << I) | ...);
}

// The index of the field of that name that holds a value, or -1.
template <class R, size_t... I>
int campoConValor(const R& r, std::string_view nombre, std::index_sequence<I...>) {
  constexpr auto cs = R::campos();
  int i = -1;
  ((std::get<I>(cs).nombre == nombre && (r.*(std::get<I>(cs).miembro)).has_value() ? (i = static_cast<int>(I)) : 0),
   ...);
  return i;
}

}  // namespace detalle

template <Registro R>
void escribirValor(Salida& out, const R& r) {
  constexpr size_t N = std::tuple_size_v<decltype(R::campos())>;
  constexpr auto indices = std::make_index_sequence<N>();
  if (r.forma.crudo()) {
    out += *r.forma.crudo();
    return;
  }
  std::array<bool, N> escrito{};
  bool primero = true;
  out += '{';
  if (r.forma.orden().empty()) {
    // Read in the order of the list, none unknown: when the program added none
    // since, that order is the list's.
    if (detalle::presentes(r, indices) == r.forma.leidos) {
      detalle::escribirEnOrden(out, r, primero, indices);
      out += '}';
      return;
    }
    for (uint64_t b = r.forma.leidos; b; b &= b - 1) {
      const auto i = static_cast<size_t>(std::countr_zero(b));
      escrito[i] = true;
      detalle::escribirCampo(out, r, i, primero, indices);
    }
  }
  for (int16_t k : r.forma.orden()) {
    if (k >= 0) {
      auto i = static_cast<size_t>(k);
      if (i >= N || escrito[i]) continue;
      escrito[i] = true;
      detalle::escribirCampo(out, r, i, primero, indices);
    } else {
      const Crudo& x = r.forma.extra()[static_cast<size_t>(-k - 1)];
      // A member kept because it was unreadable gives way, in its place, to the
      // value the program set since.
      if (int i = detalle::campoConValor(r, x.nombre, indices); i >= 0) {
        if (!escrito[static_cast<size_t>(i)]) {
          escrito[static_cast<size_t>(i)] = true;
          detalle::escribirCampo(out, r, static_cast<size_t>(i), primero, indices);
        }
        continue;
      }
      if (!primero) out += ',';
      primero = false;
      texto(x.nombre, out);
      out += ':';
      out += x.texto;
    }
  }
  for (size_t i = 0; i < N; ++i)
    if (!escrito[i]) detalle::escribirCampo(out, r, i, primero, indices);
  out += '}';
}

// A whole value as JSON text.
// `previsto` spares regrowing a text of megabytes: the size last written, say.
template <class T>
std::string aTexto(const T& v, size_t previsto = 0) {
  std::string texto;
  {
    Salida out(texto);
    out.reserve(previsto);
    escribirValor(out, v);
  }
  return texto;
}

// Reads a whole JSON text into a value in one pass; nothing when the text is not
// one that pass reads (the document's way then decides).
template <class T>
std::optional<T> deTextoDeUnaPasada(std::string_view t) {
  Lector l(t);
  T valor{};
  if constexpr (Registro<T>) {
    if (l.siguiente() != '{') return std::nullopt;
  }
  bool leido = false;
  if constexpr (esVectorDeRegistros<T>)
    leido = leerListaEntera(l, valor);
  else
    leido = leer(l, valor);
  if (!leido || l.roto() || !l.alFinal()) return std::nullopt;
  return valor;
}

// The same through a document: every text, and the reference for the one pass.
template <class T>
std::optional<T> deTextoComoDocumento(std::string_view t) {
  std::string buffer(t);
  auto doc = parseInsitu(buffer);
  if (!doc) doc = parse(t);  // the slower way knows the texts the fast one refuses
  if (!doc) return std::nullopt;
  T valor{};
  if (!leer(*doc, valor)) return std::nullopt;
  return valor;
}

// Reads a whole JSON text into a value; nothing when the text or its shape does not fit.
template <class T>
std::optional<T> deTexto(std::string_view t) {
  if (auto v = deTextoDeUnaPasada<T>(t)) return v;
  return deTextoComoDocumento<T>(t);
}

}  // namespace vora::json

namespace vora {
// Records throughout core declare their fields with these.
using json::campo;
using json::Nulable;
}  // namespace vora
