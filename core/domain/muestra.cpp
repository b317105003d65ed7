/*
 * Builds a small workshop to start from: a labour catalogue, an inventory and three orders in
 * different states. The small helpers fill the fields that records of a kind share, and the three
 * public functions add the rest. Order times are offsets from the T passed in, so the orders look
 * recent whenever they are loaded. Nothing is kept between calls: each one returns new lists.
 * Order lines repeat catalogue names and prices by hand, so a change in one place must be made in
 * the other too.
 */
#include "domain/muestra.h"

namespace vora {

namespace {

// 24 × 60 × 60 × 1000: milliseconds, so T must be in milliseconds as well.
constexpr double kDia = 86400000;
constexpr double kHora = 3600000;

Trabajo trabajo(double id, const char* name, double precio) {
  Trabajo t;
  t.id = id;
  t.name = name;
  t.precio = precio;
  return t;
}

// A margin of std::nullopt is stored as a present null, not as an absent field; either way the
// default margin applies.
Repuesto repuesto(double id, const char* name, double costo, double stock, Nulable<double> margen) {
  Repuesto r;
  r.id = id;
  r.name = name;
  r.costo = costo;
  r.stock = stock;
  r.margen = margen;
  return r;
}

// The id is fixed at 1, which is enough while an order has a single labour line; a second one in
// the same order would need its own.
LineaMO lineaFija(const char* desc, double precio) {
  LineaMO l;
  l.id = 1;
  l.desc = desc;
  l.modo = "fijo";
  l.horas = 0;
  l.precio = precio;
  return l;
}

// cliente and equipo must be given a value before -> can reach their fields, and ORDENES_INIT
// relies on that for equipo. The line lists, payments and promise stay absent until the caller
// sets them.
Orden orden(double id, const char* nro, double ts, const char* estado, const char* nombre, const char* tel) {
  Orden o;
  o.id = id;
  o.nro = nro;
  o.ts = ts;
  o.estado = estado;
  o.cliente = Cliente{};
  o.cliente->nombre = nombre;
  o.cliente->tel = tel;
  o.equipo = Equipo{};
  return o;
}

}  // namespace

Trabajos TRABAJOS_INIT() {
  return {
      trabajo(1, "Cambio de aceite y filtro", 12),
      trabajo(2, "Frenos delanteros (mano de obra)", 20),
      trabajo(3, "Scanner / diagnóstico computarizado", 10),
      trabajo(4, "Cambio de pantalla (teléfono)", 15),
      trabajo(5, "Cambio de pin de carga", 10),
      trabajo(6, "Mantenimiento de laptop (limpieza + pasta)", 15),
  };
}

Repuestos REPUESTOS_INIT() {
  return {
      repuesto(1, "Aceite 15W40 (litro)", 6.5, 12, std::nullopt),
      repuesto(2, "Filtro de aceite universal", 4, 6, std::nullopt),
      repuesto(3, "Pastillas de freno (juego)", 14, 4, 35),
      repuesto(4, "Pantalla iPhone 11 (genérica)", 22, 2, 40),
      repuesto(5, "Pin de carga tipo C", 2.5, 10, std::nullopt),
  };
}

Ordenes ORDENES_INIT(double T) {
  Orden a = orden(1, "T-0001", T - 3 * kDia, "listo", "Andrés Muestra", "04141234567");
  a.equipo->tipo = "vehiculo";
  a.equipo->marca = "Toyota";
  a.equipo->modelo = "Corolla 2009";
  a.equipo->serial = "AB123CD";
  a.equipo->km = "186.500";
  a.equipo->falla = "Ruido al frenar y vibración en el volante";
  a.promesa = Nulable<double>(T + kDia);
  a.mo = {lineaFija("Frenos delanteros (mano de obra)", 20)};
  LineaRep pastillas;
  pastillas.id = 1;
  pastillas.name = "Pastillas de freno (juego)";
  pastillas.costo = 14;
  pastillas.margen = 35;
  // Written out, not computed: 14 plus 35% is 18.9, so it must follow costo and margen. With 20 of
  // labour the order comes to 38.9, and the payment of 15 below leaves 23.9 owed.
  pastillas.precio = 18.9;
  pastillas.qty = 1;
  a.rep = {pastillas};
  Abono pago;
  pago.monto = 15;
  pago.metodo = "pm";
  pago.ts = T - 2 * kDia;
  a.abonos = {pago};
  a.notas = "Cliente aprobó presupuesto por WhatsApp.";
  a.fotos = std::vector<std::string>{};

  Orden b = orden(2, "T-0002", T - kDia, "repuesto", "Carla Muestra", "04249876543");
  b.equipo->tipo = "telefono";
  b.equipo->marca = "Samsung";
  b.equipo->modelo = "A54";
  b.equipo->serial = "356789...";
  b.equipo->clave = "2580";
  b.equipo->falla = "Pantalla rota, táctil no responde";
  b.promesa = Nulable<double>(T + 3 * kDia);
  b.mo = {lineaFija("Cambio de pantalla (teléfono)", 15)};
  b.rep = std::vector<LineaRep>{};
  b.abonos = std::vector<Abono>{};
  b.notas = "Se pidió pantalla al proveedor, llega el jueves.";
  b.fotos = std::vector<std::string>{};

  // The only sample order without a promised day: promesa stays absent, and promesaDe returns
  // nothing for it.
  Orden c = orden(3, "T-0003", T - 6 * kHora, "diagnostico", "Tomás Muestra", "04127770011");
  c.equipo->tipo = "computo";
  c.equipo->marca = "HP";
  c.equipo->modelo = "Pavilion 15";
  c.equipo->serial = "5CD1...";
  c.equipo->falla = "Se apaga sola a los minutos de encender";
  c.mo = {lineaFija("Scanner / diagnóstico computarizado", 10)};
  c.rep = std::vector<LineaRep>{};
  c.abonos = std::vector<Abono>{};
  c.notas = std::string();
  c.fotos = std::vector<std::string>{};

  return {a, b, c};
}

}  // namespace vora
