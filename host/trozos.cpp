#include "trozos.h"

namespace vora::host::trozos {

std::vector<qsizetype> partir(qsizetype largo) {
  if (largo <= 0) return {};
  const qsizetype n = (largo + kMaximo - 1) / kMaximo, base = largo / n, resto = largo % n;
  std::vector<qsizetype> r(static_cast<size_t>(n), base);
  for (qsizetype i = 0; i < resto; ++i) ++r[static_cast<size_t>(i)];
  return r;
}

Plan planear(const std::vector<qsizetype>& largos, qsizetype prefijo, qsizetype sufijo, qsizetype largoNuevo) {
  const size_t n = largos.size();
  qsizetype largoViejo = 0;
  for (qsizetype l : largos) largoViejo += l;
  Plan p;
  if (n == 0) {
    p.nuevos = partir(largoNuevo);
    return p;
  }
  // The first piece that holds the first changed byte (the last piece when the
  // change is at the very end), and every piece up to the last changed byte.
  const qsizetype finCambio = largoViejo - sufijo;
  qsizetype inicio = 0;
  size_t i = 0;
  while (i + 1 < n && inicio + largos[i] <= prefijo) inicio += largos[i++];
  qsizetype finViejo = inicio + largos[i];
  size_t j = i + 1;
  while (j < n && finViejo < finCambio) finViejo += largos[j++];
  qsizetype largo = finViejo - inicio + (largoNuevo - largoViejo);
  // Crumbs join a neighbour: the next piece first, else the one before.
  while (largo < kMinimo && (j < n || i > 0)) {
    if (j < n) {
      largo += largos[j++];
    } else {
      inicio -= largos[--i];
      largo += largos[i];
    }
  }
  p.primero = i;
  p.fin = j;
  p.desde = inicio;
  p.nuevos = partir(largo);
  return p;
}

}  // namespace vora::host::trozos
