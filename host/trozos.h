#pragma once
// How a long value lies on the disk: in pieces of at most kMaximo bytes, one row
// each, so that a change rewrites the pieces it touches and not the megabytes
// around them. This only plans; the store writes.

#include <QtGlobal>
#include <vector>

namespace vora::host::trozos {

inline constexpr qsizetype kMaximo = 64 * 1024;
// A piece left smaller than this after a change takes in a neighbour, so that a
// value edited for years does not end up as thousands of crumbs.
inline constexpr qsizetype kMinimo = 8 * 1024;

// Lengths of the pieces of a text of `largo` bytes: as few as fit, of even size.
std::vector<qsizetype> partir(qsizetype largo);

// Which old pieces a change rewrites: [primero, fin) of the old ones give way to
// pieces of the lengths in `nuevos`, which start at byte `desde` of the new text.
struct Plan {
  size_t primero = 0, fin = 0;
  qsizetype desde = 0;
  std::vector<qsizetype> nuevos;
};

// The old text had pieces of `largos`; the new one is `largoNuevo` bytes long and
// shares its first `prefijo` and its last `sufijo` bytes with the old one
// (prefijo + sufijo never past either text's length).
Plan planear(const std::vector<qsizetype>& largos, qsizetype prefijo, qsizetype sufijo, qsizetype largoNuevo);

}  // namespace vora::host::trozos
