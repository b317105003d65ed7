#pragma once
// The three printed documents as row models: a header from the business profile,
// a title, blocks of label-and-value rows separated by rules, and a footer line.
// The page draws them in the 76 mm receipt column; nothing here is stored.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "caja/arqueo.h"
#include "domain/ajustes.h"
#include "domain/registros.h"

namespace vora::documentos {

// The line a customer signs on by hand, on a paper not signed on screen.
inline constexpr const char* kLineaDeFirma = "Firma del cliente: ____________________";

struct FilaRecibo {
  std::string label;
  std::optional<std::string> valor;  // none: the label alone on its line
  bool negrita = false;
  bool grande = false;  // 14 px
};

enum class Regla { Ninguna, Guiones, Solida };

struct Bloque {
  Regla regla = Regla::Ninguna;
  int arriba = 0, abajo = 0;          // px around the rule
  double tam = 12;                    // type size of the block's rows
  std::optional<std::string> cabeza;  // a bold 11 px heading inside the block
  std::vector<FilaRecibo> filas;
};

struct Recibo {
  std::string nombre;                    // business name, or "VORA Dozezu"
  std::string logo, rif, dir, contacto;  // each empty when not set
  std::string titulo, pie;
  std::vector<Bloque> bloques;
  // A code to scan under the blocks (a wa.me address) and the line under it; empty: none.
  std::string qr, qrPie;
  // The customer's signature above their name; empty: not signed (the paper may
  // then carry a line to sign on, among its blocks).
  std::string firma, firmante;
};

// The small tag stuck on a device at the bench: the order number large, whose it is,
// what it is, when it came and when it is promised, and a code of the number (the
// order list's search opens the order when a reader types it).
struct Etiqueta {
  std::string nro, cliente, tel, equipo;
  std::string codigo;             // plate or serial, with its label ("Placa: AB123CD"); may be empty
  std::string recibido, promesa;  // "Recibido 14/12/2026", "Entrega 16/12/2026"; promesa may be empty
  std::string fechas;             // both on the small label's one line: "Rec. 14/12 · Ent. 16/12"
  std::string qr;                 // what the code holds: the order number
};

// The closing summary printed by the daily closing.
struct ResumenCierre {
  std::string periodo;
  // The period's first moment and the moment of printing (0: not given): the paper
  // names its day and when it was printed, so a closing kept in a drawer means
  // something the next day.
  double desde = 0, impreso = 0;
  double generado = 0;  // a kept closing: when it was generated
  double entregas = 0, totMO = 0, totRep = 0, costoRep = 0, gastos = 0, neta = 0, cobrado = 0;
  std::vector<std::pair<std::string, double>> porMetodo;
  std::optional<caja::Arqueo> arqueo;  // a day's closing: the cash count under the money
  // The period's payments that carry a bank reference, to match against the bank:
  // "Pago Móvil · T-0012" and "Ref. 123456 · $10.81".
  std::vector<std::pair<std::string, std::string>> referencias;
};

// The payments received in [desde, hasta) that carry a reference, in the order they were received.
std::vector<std::pair<std::string, std::string>> referenciasDePagos(const Ordenes& lista, double desde, double hasta);

Recibo ReciboOrden(const Orden& o, const Perfil& perfil, double tasa);
Recibo ReciboEntrega(const Orden& o, const Perfil& perfil, double tasa, double garantiaDias, double ahora);
Recibo ReciboCierreTaller(const ResumenCierre& r, const Perfil& perfil);

Etiqueta etiquetaDe(const Orden& o);

// The receipt as JSON for the page.
std::string aJson(const Recibo& r);
std::string aJson(const Etiqueta& e);

}  // namespace vora::documentos
