#pragma once
// Which sheet a paper of the program goes on: a receipt roll as long as its content,
// or a label of its own size, mapped onto what the printer takes. Plain sizes in
// millimetres, so the rule is tested without a printer.

#include <string>
#include <vector>

namespace vora::host::impresion {

struct Medida {
  double ancho = 0;  // across the feed
  double alto = 0;   // along it
};

struct Margenes {
  double izq = 0, arriba = 0, der = 0, abajo = 0;
};

// A paper the printer lists, as it feeds it, with what it cannot print on.
struct PapelListado {
  std::string clave;  // the print system's name for it ("custom_80x297mm_80x297mm", "na_letter_8.5x11in")
  Medida medida;
  Margenes margenes;
};

struct Capacidades {
  std::vector<PapelListado> papeles;
  // A size of the program's own, between these (zero: the printer takes none).
  Medida libreMinimo, libreMaximo;
  bool libre() const { return libreMaximo.ancho > 0 && libreMaximo.alto > 0; }
};

// The sheet a job goes on and the page the engine lays out on it.
struct Hoja {
  std::string medio;  // what the job asks for: "Custom.76x120mm" or a listed paper's clave
  Medida medida;      // the page, upright as it leaves the printer
  Margenes margenes;  // the printer's, kept clear of content
};

// The program's paper: `ancho` across; `alto` its fixed length (a label) or 0 for a
// roll, which is as long as `largo`, the content's own length.
Hoja hojaPara(const Capacidades& c, Medida papel, double largo);

// The page of a paper printed to a file: the paper itself, no margins.
Hoja hojaExacta(Medida papel, double largo);

// "Custom.76x120.5mm": a size of the program's own, as the print system reads it.
std::string medioLibre(Medida m);

}  // namespace vora::host::impresion
