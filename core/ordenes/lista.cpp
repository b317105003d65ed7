/*
 * Turns each order into one searchable text, keeps those texts beside the list, and picks the
 * positions that pass both a chip and a query. textoBusqueda feeds the index as well as
 * claveEnLista, so a field added there changes both. IndiceBusqueda holds texts and bits in
 * parallel vectors tied to a list version, and an update is accepted only if the index stood at
 * the version before it. The filtrar overloads end in the longest one, which walks positions
 * already sorted newest first, usually from porFecha. Results are positions, not copies, so they
 * hold only while the list keeps its order.
 */
#include "ordenes/lista.h"

#include <algorithm>
#include <cmath>

#include "domain/catalogos.h"
#include "ordenes/aprobacion.h"
#include "text/busqueda.h"
#include "text/texto.h"

namespace vora::ordenes {

// An order with no state counts as active, since only "entregado" takes it out.
bool activa(const Orden& o) { return o.estado.value_or("") != "entregado"; }

bool vencida(const Orden& o, double ahora) {
  auto p = promesaDe(o);
  // Strictly later: at the very millisecond of the promise the order is not yet overdue, and one
  // without a promise never is.
  return p && activa(o) && ahora > *p;
}

namespace {

// One buffer for every field of every order: a search over thousands of orders
// allocates nothing.
constexpr char kSeparador = '\x01';

// Each order's fields as the search reads them (see text/busqueda.h).
std::string textoBusqueda(const Orden& o) {
  const Cliente& c = clienteDe(o);
  const Equipo& e = equipoDe(o);
  texto::TextoBuscable t;
  t.telefono(textoDe(c.tel))
      .numeroDeOrden(textoDe(o.nro))
      .campo(textoDe(c.nombre))
      .codigo(textoDe(e.serial))
      .campo(std::string(textoDe(e.marca)) + " " + std::string(textoDe(e.modelo)));
  if (!textoDe(o.tecnico).empty()) t.campo(textoDe(o.tecnico));  // only when named: older texts stay as they were
  return t.fin();
}

bool coincidePorCampo(const Orden& o, std::string_view s) {
  const Cliente& c = clienteDe(o);
  const Equipo& e = equipoDe(o);
  if (texto::contiene(textoDe(c.tel), s)) return true;
  for (const auto* campo : {&o.nro, &c.nombre, &e.serial, &o.tecnico})
    if (texto::contiene(texto::minusculas(textoDe(*campo)), s)) return true;
  // Brand and model are joined by a space, as in textoBusqueda, so a query running from one into
  // the other can still match.
  return texto::contiene(texto::minusculas(std::string(textoDe(e.marca)) + " " + std::string(textoDe(e.modelo))), s);
}

// The clock matters only to kVencidas. Text that is none of the named chips is compared with the
// state itself, so an unknown one keeps nothing unless an order has that very state.
bool pasaChip(const Orden& o, std::string_view filtro, double ahora) {
  if (filtro == "activas") return activa(o);
  if (filtro == "todas") return true;
  if (filtro == kVencidas) return vencida(o, ahora);
  if (filtro == kEsperando) return esperaAprobacion(o);
  return o.estado.value_or("") == filtro;
}

}  // namespace

const std::vector<std::string>& IndiceBusqueda::textos(const Ordenes& lista, uint64_t version) {
  preparar(lista, version, Plazo::sinLimite());
  return textos_;
}

bool IndiceBusqueda::preparar(const Ordenes& lista, uint64_t version, const Plazo& plazo) {
  // The number of texts built is also the place to resume, so a slice cut short goes on from there
  // while the version holds. A new version, or a list shorter than the texts, starts from nothing.
  if (version_ != version || textos_.size() > lista.size()) {
    textos_.clear();
    firmas_.clear();
    version_ = version;
  }
  textos_.reserve(lista.size());
  firmas_.reserve(lista.size());
  while (textos_.size() < lista.size()) {
    poner(textos_.size(), textoBusqueda(lista[textos_.size()]));
    // The time is checked after each text, so even a spent slice moves on by one. With three
    // orders and no time left, the calls answer false, false, true.
    if (textos_.size() < lista.size() && plazo.agotado()) return false;
  }
  return true;
}

// Texts built so far stay right for the orders they are for; the rest come later.
void IndiceBusqueda::cambiaron(const Ordenes& lista, const std::vector<size_t>& posiciones, uint64_t antes,
                               uint64_t version) {
  // A partly built index is updated too: positions past its end are skipped below, because
  // preparar will read those orders as they are by then.
  if (version_ != antes || textos_.size() > lista.size()) return;  // stale already: built anew when next needed
  for (size_t i : posiciones)
    if (i < textos_.size()) poner(i, textoBusqueda(lista[i]));
  version_ = version;
}

void IndiceBusqueda::insertadaAlFrente(const Orden& o, uint64_t antes, uint64_t version) {
  // Also right for a partly built index: texts for the first k orders become texts for the first k
  // + 1. Without the insertion every later text would sit beside the wrong order.
  if (version_ != antes) return;
  std::string t = textoBusqueda(o);
  firmas_.insert(firmas_.begin(), firmaDe(t));
  textos_.insert(textos_.begin(), std::move(t));
  version_ = version;
}

// The text at `i` (or the next one, at the end) and its bits.
void IndiceBusqueda::poner(size_t i, std::string t) {
  // Worked out before the text is moved away. Callers keep `i` at or below the size, and both
  // vectors grow together, so a text and its bits share one position.
  const Firma f = firmaDe(t);
  if (i == textos_.size()) {
    textos_.push_back(std::move(t));
    firmas_.push_back(f);
  } else {
    textos_[i] = std::move(t);
    firmas_[i] = f;
  }
}

// Reads backwards from the end: digits, then at most one hyphen or space, then the shop's letters.
// With "T" in use, "juan T-99" gives the digits "99", skips the hyphen, finds "t" and answers
// "t99" and "T-0099".
std::optional<NumeroBuscado> numeroAlFinal(const Ordenes& lista, std::string_view q) {
  const std::string f = texto::plegado(texto::recortar(q));
  size_t fin = f.size(), i = fin;
  while (i > 0 && f[i - 1] >= '0' && f[i - 1] <= '9') --i;
  // No digits at the end, or more than nine, is not taken for an order number.
  if (i == fin || fin - i > 9) return std::nullopt;
  const std::string cifras = f.substr(i);
  size_t antes = i;
  if (antes > 0 && (f[antes - 1] == '-' || f[antes - 1] == ' ')) --antes;
  // The letters the shop's numbers start with ("T" of "T-0042").
  std::vector<std::string> prefijos;
  for (const auto& o : lista) {
    const std::string n = texto::numeroNormal(textoDe(o.nro));
    size_t k = 0;
    while (k < n.size() && n[k] >= 'a' && n[k] <= 'z') ++k;
    if (k > 0 && std::find(prefijos.begin(), prefijos.end(), n.substr(0, k)) == prefijos.end())
      prefijos.push_back(n.substr(0, k));
  }
  // When no order's number starts with letters, as in an empty list, "t" is assumed.
  if (prefijos.empty()) prefijos.push_back("t");
  for (const auto& p : prefijos) {
    // Bare digits stop here: with nothing before them there is no room for the letters.
    if (antes < p.size() || f.compare(antes - p.size(), p.size(), p) != 0) continue;
    NumeroBuscado r;
    r.normal = texto::numeroNormal(p + cifras);
    // Pads to four digits and never cuts: "99" becomes "0099", while "12345" stays whole.
    std::string relleno = cifras.size() < 4 ? std::string(4 - cifras.size(), '0') + cifras : cifras;
    std::string letras = p;
    for (char& c : letras) c = static_cast<char>(c - 'a' + 'A');
    r.escrito = letras + "-" + relleno;
    return r;
  }
  return std::nullopt;
}

std::vector<size_t> filtrar(const Ordenes& lista, std::string_view filtro, std::string_view query, double ahora) {
  std::vector<std::string> indice;
  // A blank query leaves the index empty, which is fine because the filter reads it only when
  // searching.
  if (!texto::recortar(query).empty())
    for (const auto& o : lista) indice.push_back(textoBusqueda(o));
  return filtrar(lista, filtro, query, indice, porFecha(lista), ahora);
}

std::vector<size_t> porFecha(const Ordenes& lista) {
  std::vector<size_t> out(lista.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = i;
  std::stable_sort(out.begin(), out.end(),
                   [&](size_t a, size_t b) { return lista[a].ts.value_or(0) > lista[b].ts.value_or(0); });
  return out;
}

std::vector<size_t> filtrar(const Ordenes& lista, std::string_view filtro, std::string_view query,
                            const std::vector<std::string>& indice) {
  return filtrar(lista, filtro, query, indice, porFecha(lista), 0);
}

std::vector<size_t> filtrar(const Ordenes& lista, std::string_view filtro, std::string_view query,
                            const std::vector<std::string>& indice, const std::vector<size_t>& orden, double ahora,
                            const std::vector<Firma>* firmas) {
  // When searching, `indice` and any `firmas` must reach every position in `orden`; for a blank
  // query neither is read.
  const bool buscando = !texto::recortar(query).empty();
  const std::string s = texto::minusculas(query);
  const texto::Consulta consulta(query);
  // A query holding the separator could match across two fields: it is checked field by field.
  const bool porCampo = s.find(kSeparador) != std::string::npos;
  // Walking the orders newest first keeps the result in that order: what a stable
  // sort of the kept ones by time would give.
  std::vector<size_t> out;
  out.reserve(orden.size());
  for (size_t i : orden) {
    if (!pasaChip(lista[i], filtro, ahora)) continue;
    if (buscando && !(porCampo ? coincidePorCampo(lista[i], s)
                      : firmas ? consulta.coincide(indice[i], (*firmas)[i])
                               : consulta.coincide(indice[i])))
      continue;
    out.push_back(i);
  }
  return out;
}

std::string claveEnLista(const Orden& o) {
  std::string k = o.estado.value_or("");
  k += kSeparador;
  const double ts = o.ts.value_or(0);
  // The raw bytes of the time, not its decimal text, so that the smallest change alters the key.
  // The key is meant for comparing, not for showing.
  k.append(reinterpret_cast<const char*>(&ts), sizeof ts);
  k += kSeparador;
  k += textoBusqueda(o);
  k += kSeparador;
  if (esperaAprobacion(o)) k += kEsperando;
  return k;
}

Conteos contar(const Ordenes& lista) {
  Conteos c;
  c.todas = lista.size();
  for (const auto& o : lista) {
    if (activa(o)) ++c.activas;
    if (esperaAprobacion(o)) ++c.esperando;
    // The counts follow FLUJO's order and need it to fit porEstado's six places. An order whose
    // state is not in FLUJO still counts under `todas` and `activas`.
    for (size_t k = 0; k < FLUJO.size(); ++k)
      if (o.estado.value_or("") == FLUJO[k]) ++c.porEstado[k];
  }
  return c;
}

PosicionesPorId::PosicionesPorId(const Ordenes& lista) {
  porId_.reserve(lista.size());
  for (size_t i = 0; i < lista.size(); ++i)
    if (lista[i].id && !std::isnan(*lista[i].id)) porId_.emplace_back(*lista[i].id, i);
  std::sort(porId_.begin(), porId_.end());  // -0 and 0 sort as equals, as they compare
}

std::vector<size_t> PosicionesPorId::de(double id) const {
  std::vector<size_t> out;
  if (std::isnan(id)) return out;
  // Compares ids alone, so the 0 paired with the wanted id plays no part. Ids 7, 3, 7 are stored
  // as (3,1), (7,0), (7,2), and looking up 7 gives positions 0 and 2.
  const auto primero = [](const std::pair<double, size_t>& a, const std::pair<double, size_t>& b) {
    return a.first < b.first;
  };
  const auto [desde, hasta] = std::equal_range(porId_.begin(), porId_.end(), std::pair<double, size_t>{id, 0}, primero);
  for (auto it = desde; it != hasta; ++it) out.push_back(it->second);  // equal ids: by position
  return out;
}

}  // namespace vora::ordenes
