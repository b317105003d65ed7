#pragma once
// The order list: which orders a chip and a search keep, in which order, and the
// counts on the chips. Orders are found by id; upd replaces one in place.

#include <array>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/registros.h"
#include "text/firma.h"
#include "time/plazo.h"

namespace vora::ordenes {

// Not yet delivered.
bool activa(const Orden& o);
// Promised, not delivered, and the promise has passed (so from 18:00 of its day).
bool vencida(const Orden& o, double ahora);

// What the search looks into, one text per order: the phone as stored and the other
// fields lower-cased, apart so that a query never matches across two of them.
// Kept beside the list and brought up to date order by order as orders change.
class IndiceBusqueda {
 public:
  // The texts for the list at this version; built anew when it fell behind.
  const std::vector<std::string>& textos(const Ordenes& lista, uint64_t version);
  // Each text's bits (firmaDe), beside it: valid after textos().
  const std::vector<Firma>& firmas() const { return firmas_; }
  // The same a slice at a time, while the window is idle; true once they are all there.
  bool preparar(const Ordenes& lista, uint64_t version, const Plazo& plazo);
  // The list went from version `antes` to `version` by a change of these orders only.
  void cambiaron(const Ordenes& lista, const std::vector<size_t>& posiciones, uint64_t antes, uint64_t version);
  void insertadaAlFrente(const Orden& o, uint64_t antes, uint64_t version);

 private:
  void poner(size_t i, std::string t);
  std::vector<std::string> textos_;  // the first orders' texts, all of them once done
  std::vector<Firma> firmas_;
  uint64_t version_ = UINT64_MAX;
};

// The list of the orders whose promise has passed: opened from the home screen's
// overdue box, not one of the chips.
inline constexpr const char* kVencidas = "vencidas";

// The positions in the list of the orders the chip ("activas", "todas" or a state;
// or kVencidas, at `ahora`) and the search keep, newest first; equal times keep
// their list order.
std::vector<size_t> filtrar(const Ordenes& lista, std::string_view filtro, std::string_view query, double ahora = 0);
std::vector<size_t> filtrar(const Ordenes& lista, std::string_view filtro, std::string_view query,
                            const std::vector<std::string>& indice);
// The same, walking `orden`: porFecha(lista) (no sorting per search), or the result
// of a search this one narrows, newest first as well.
// `firmas`, when given, are the index's bits (IndiceBusqueda::firmas).
std::vector<size_t> filtrar(const Ordenes& lista, std::string_view filtro, std::string_view query,
                            const std::vector<std::string>& indice, const std::vector<size_t>& orden, double ahora = 0,
                            const std::vector<Firma>* firmas = nullptr);
// The order number a search text ends with, as a scanned tag types it (onto text left
// in the box, or alone): its normal form ("t99", see texto::numeroNormal) and how the
// shop writes it ("T-0099"); nothing when the text ends with no number of the shop's
// letters.
struct NumeroBuscado {
  std::string normal, escrito;
};
std::optional<NumeroBuscado> numeroAlFinal(const Ordenes& lista, std::string_view q);

// Every position, newest first; equal times keep their list order.
std::vector<size_t> porFecha(const Ordenes& lista);

// Orders under each chip: "Activas", one per state of FLUJO, "Todas".
struct Conteos {
  size_t activas = 0;
  size_t esperando = 0;  // a quote's answer
  std::array<size_t, 6> porEstado{};
  size_t todas = 0;
};
Conteos contar(const Ordenes& lista);

// What of an order decides where the list shows it and what the chips count: its
// state, its time and the fields searched. Notes, lines and payments are not in it.
std::string claveEnLista(const Orden& o);

// The chip and search last worked out over the list, for the list of the same
// version: the list behind an open order is not filtered and sorted again per keystroke.
struct ListaCalculada {
  uint64_t version = 0;
  bool hecha = false;
  std::string filtro, query;
  std::vector<size_t> indices;
  // What does not depend on the chip or the search, kept while its own version
  // holds: a keystroke in the search box only filters again.
  uint64_t versionBase = 0;
  bool base = false;
  Conteos conteos;
  std::vector<size_t> porFecha;
};

// Where each order stands by its id: a lookup is a binary search, not a pass over
// the whole list (several a keystroke, with a hundred thousand orders).
class PosicionesPorId {
 public:
  explicit PosicionesPorId(const Ordenes& lista);
  // The positions of the orders with this id, in list order (none for an id that is
  // not a number, which equals nothing).
  std::vector<size_t> de(double id) const;

 private:
  std::vector<std::pair<double, size_t>> porId_;  // sorted by id, then position
};

}  // namespace vora::ordenes
