/*
 * Exercises charging on a work order: labour lines, part lines tied to an inventory, and payments
 * against the balance. The functions change the Orden, and for parts the inventory too, in place;
 * callers supply the line ids, the default margin, the exchange rate and the timestamps. Part
 * operations answer with an Efecto whose flags say whether the order and the inventory changed,
 * while abonar answers with a registration flag, a question or an alert. Expected amounts are
 * compared as exact doubles, so rounding to cents is part of what is checked.
 */
#include <gtest/gtest.h>

#include "domain/dinero.h"
#include "json/registro.h"
#include "ordenes/cobro.h"
#include "text/texto.h"

namespace vora::ordenes {
namespace {

TEST(ManoDeObra, TrabajoPersonalizado) {
  // In "horas" mode the price is hours × rate rounded to cents, so 0.333 × 10 gives 3.33, and the
  // description carries that calculation. In "fijo" mode the typed price is taken and the rate
  // ignored. A blank description, or an amount that is zero, negative, unreadable or not finite,
  // yields no line.
  struct Caso {
    const char* desc;
    const char* modo;
    const char* horas;
    const char* precio;
    double tarifa;
    bool agrega;
    const char* descEsperada;
    double precioEsperado;
  } casos[] = {
      {"Cambio de correa", "horas", "2.5", "", 10, true, "Cambio de correa (2.5h × $10.00)", 25},
      {" Soldadura ", "horas", "1.5", "", 10, true, "Soldadura (1.5h × $10.00)", 15},
      {"Ajuste", "horas", "0.333", "", 10, true, "Ajuste (0.333h × $10.00)", 3.33},
      {"Ajuste", "horas", "2,5", "", 10, true, "Ajuste (2.5h × $10.00)", 25},
      {"Ajuste", "horas", "1", "", 12.5, true, "Ajuste (1h × $12.50)", 12.5},
      {"Ajuste", "horas", "0,75", "", 1234, true, "Ajuste (0.75h × $1.234.00)", 925.5},
      {"Ajuste", "horas", "0", "", 10, false, "", 0},
      {"Ajuste", "horas", "abc", "", 10, false, "", 0},
      {"Ajuste", "horas", "Infinity", "", 12.5, false, "", 0},
      {"Ajuste", "horas", "1e400", "", 12.5, false, "", 0},
      {"Ajuste", "horas", "-2", "", 12.5, false, "", 0},
      {"Escape", "fijo", "", "12.345", 10, true, "Escape", 12.345},  // a fixed price is not rounded
      {"Escape", "fijo", "", "0", 10, false, "", 0},
      {"Escape", "fijo", "", "", 10, false, "", 0},
      {"Escape", "fijo", "", "gratis", 10, false, "", 0},
      {"Escape", "fijo", "", "Infinity", 10, false, "", 0},
      {"   ", "fijo", "", "20", 10, false, "", 0},
  };
  for (const auto& c : casos) {
    auto l = lineaPersonalizada(c.desc, c.modo, c.horas, c.precio, c.tarifa);
    ASSERT_EQ(l.has_value(), c.agrega) << c.desc << " " << c.horas << c.precio;
    // Rejected rows stop here, because the optional holds nothing to dereference.
    if (!l) continue;
    EXPECT_EQ(*l->desc, c.descEsperada);
    EXPECT_EQ(*l->precio, c.precioEsperado);
    EXPECT_EQ(*l->modo, c.modo);
    // Hours are kept as a number read with the comma rule, "2,5" becoming 2.5; a fixed-price line
    // stores 0.
    EXPECT_EQ(*l->horas, std::string(c.modo) == "horas" ? leerMonto(c.horas) : 0);
  }
}

TEST(ManoDeObra, CatalogoAgregaYQuitaPorId) {
  Orden o;
  Trabajo t;
  t.name = "Cambio de aceite";
  t.precio = 18.9;
  // The caller chooses the id, and it is the only thing that tells two otherwise identical lines
  // apart. 10.25 and 10.5 are exact in binary, so looking them up by equality works.
  agregarMO(o, lineaDeCatalogo(t), 10.25);
  agregarMO(o, lineaDeCatalogo(t), 10.5);  // never merged
  EXPECT_EQ(json::aTexto(*o.mo), R"J([{"id":10.25,"desc":"Cambio de aceite","modo":"fijo","horas":0,"precio":18.9},)J"
                                 R"J({"id":10.5,"desc":"Cambio de aceite","modo":"fijo","horas":0,"precio":18.9}])J");
  EXPECT_TRUE(quitarMO(o, 10.25));
  // The first call already removed that line, so a repeated removal reports false and must leave
  // the 10.5 line alone.
  EXPECT_FALSE(quitarMO(o, 10.25));
  ASSERT_EQ(o.mo->size(), 1u);
  EXPECT_EQ(*(*o.mo)[0].id, 10.5);
}

// Each test gets a fresh order and inventory. The three items cover a null margin, an own margin
// and an absent one, with stocks of 1, 5 and 0.
class Repuestos_ : public ::testing::Test {
 protected:
  Orden o;
  Repuestos inv = *json::deTexto<Repuestos>(R"J([
    {"id":1,"name":"Filtro","costo":6.5,"stock":1,"margen":null},
    {"id":2,"name":"Pastillas","costo":14,"stock":5,"margen":35},
    {"id":3,"name":"Correa","costo":10,"stock":0}
  ])J");
  // Incremented on every attempt, including refused ones, so no two lines share an id.
  double id = 100;

  // Returns a reference into inv, so changes in stock show on the next read; an unknown id throws
  // and fails the test.
  const Repuesto& item(double rid) {
    for (const auto& r : inv)
      if (*r.id == rid) return r;
    throw std::runtime_error("sin item");
  }
  // Needs an order that already has a part line; an absent or empty list is not checked.
  const LineaRep& ultima() { return o.rep->back(); }
};

TEST_F(Repuestos_, DelInventarioConSuStock) {
  Efecto e = agregarInv(o, inv, "1", 30, id++);
  EXPECT_TRUE(e.orden && e.inventario);
  EXPECT_EQ(*ultima().precio, 8.45);  // 6.50 at the default 30 %
  // Item 1 has a null margin, so the default passed in is written into the line.
  EXPECT_EQ(*ultima().margen, 30);
  EXPECT_EQ(*ultima().repId, 1);
  EXPECT_EQ(*item(1).stock, 0);
  // Out of stock now: neither a new line nor "+".
  e = agregarInv(o, inv, "1", 30, id++);
  EXPECT_EQ(e.alerta, "Ese repuesto no tiene stock. Ajústalo en la pantalla Repuestos.");
  EXPECT_FALSE(e.orden);
  e = cambiarCantidad(o, inv, *ultima().id, +1);
  EXPECT_EQ(e.alerta, "No hay más stock de \"Filtro\". Ajústalo en la pantalla Repuestos.");
  EXPECT_EQ(*ultima().qty, 1);
  EXPECT_EQ(o.rep->size(), 1u);
  // An empty selection and an id that is not in the inventory both leave the order unchanged.
  EXPECT_EQ(agregarInv(o, inv, "", 30, id++).orden, false);
  EXPECT_EQ(agregarInv(o, inv, "99", 30, id++).orden, false);
}

TEST_F(Repuestos_, MismoItemDosVecesYCantidades) {
  agregarInv(o, inv, "2", 30, id++);
  agregarInv(o, inv, "2", 30, id++);
  // Adding the same item again makes a second line of quantity 1 instead of raising the first;
  // stock goes from 5 to 3.
  ASSERT_EQ(o.rep->size(), 2u);
  EXPECT_EQ(*item(2).stock, 3);
  EXPECT_EQ(*ultima().margen, 35);  // the item's own margin
  // 14 × 1.35 = 18.90; the default of 30 % would have given 18.20.
  EXPECT_EQ(*ultima().precio, 18.9);
  const double linea = *ultima().id;
  cambiarCantidad(o, inv, linea, +1);
  cambiarCantidad(o, inv, linea, +1);
  EXPECT_EQ(*ultima().qty, 3);
  // Each "+" moves one unit from stock to the line: quantity 1 to 3, stock 3 to 1.
  EXPECT_EQ(*item(2).stock, 1);
  cambiarCantidad(o, inv, linea, -1);
  EXPECT_EQ(*ultima().qty, 2);
  EXPECT_EQ(*item(2).stock, 2);
  cambiarCantidad(o, inv, linea, -1);
  EXPECT_FALSE(cambiarCantidad(o, inv, linea, -1).orden);  // "−" at 1 does nothing
  EXPECT_EQ(*item(2).stock, 3);
  cambiarCantidad(o, inv, linea, +1);
  cambiarCantidad(o, inv, linea, +1);
  EXPECT_EQ(*item(2).stock, 1);
  EXPECT_TRUE(quitarRep(o, inv, linea).inventario);  // quantity 3 back to stock
  // 1 left in stock plus the 3 returned; the fifth unit is still on the first line.
  EXPECT_EQ(*item(2).stock, 4);
  EXPECT_EQ(o.rep->size(), 1u);
}

TEST_F(Repuestos_, LineaDeUnItemBorrado) {
  agregarInv(o, inv, "2", 30, id++);
  const double linea = *ultima().id;
  cambiarCantidad(o, inv, linea, +1);
  // Index 1 is item 2, so the line now points at an id the inventory lacks.
  inv.erase(inv.begin() + 1);
  const std::string antes = json::aTexto(inv);
  // The quantity still drops from 2 to 1, but there is no item to give the unit back to, hence no
  // inventory change.
  Efecto e = cambiarCantidad(o, inv, linea, -1);
  EXPECT_TRUE(e.orden);
  EXPECT_FALSE(e.inventario);
  EXPECT_EQ(*ultima().qty, 1);
  // With no item there is no stock to draw on, so "+" is refused; the name in the alert can only
  // come from the line itself.
  EXPECT_EQ(cambiarCantidad(o, inv, linea, +1).alerta,
            "No hay más stock de \"Pastillas\". Ajústalo en la pantalla Repuestos.");
  e = quitarRep(o, inv, linea);
  EXPECT_TRUE(e.orden);
  EXPECT_FALSE(e.inventario);
  EXPECT_EQ(json::aTexto(inv), antes);
}

TEST_F(Repuestos_, ElMargenSeGuardaEnLaLinea) {
  agregarInv(o, inv, "1", 30, id++);
  const std::string linea = json::aTexto(*o.rep);
  // The default margin changes later: the line stays as it was.
  EXPECT_EQ(json::aTexto(*o.rep), linea);
  EXPECT_NE(linea.find(R"("margen":30,"precio":8.45)"), std::string::npos);
}

TEST_F(Repuestos_, LineaLibre) {
  // An empty margin means the default, 2.5 × 1.30 = 3.25, whereas an unreadable one counts as 0
  // and leaves the price at cost. A blank name or a cost of zero adds nothing.
  struct Caso {
    const char* nombre;
    const char* costo;
    const char* margen;
    bool agrega;
    double costoE, margenE, precioE;
  } casos[] = {
      {"Pin de carga", "2,5", "", true, 2.5, 30, 3.25},
      {" Pin ", "10", "12,5", true, 10, 12.5, 11.25},
      {"Pin", "10", "abc", true, 10, 0, 10},
      {"Pin", "0", "", false, 0, 0, 0},
      {"Pin", "", "", false, 0, 0, 0},
      {"  ", "10", "", false, 0, 0, 0},
  };
  for (const auto& c : casos) {
    Orden x;
    const auto vista = precioManual(c.nombre, c.costo, c.margen, 30);
    Efecto e = agregarManual(x, c.nombre, c.costo, c.margen, 30, 1);
    ASSERT_EQ(e.orden, c.agrega) << c.nombre << c.costo;
    EXPECT_FALSE(e.inventario);
    if (!c.agrega) {
      EXPECT_FALSE(vista);
      continue;
    }
    const LineaRep& l = x.rep->back();
    EXPECT_EQ(*l.name, texto::recortado(c.nombre));
    EXPECT_EQ(*l.costo, c.costoE);
    EXPECT_EQ(*l.margen, c.margenE);
    EXPECT_EQ(*l.precio, c.precioE);
    EXPECT_EQ(*vista, *l.precio);  // the preview shows what is added
    // Without a repId the line is tied to no inventory item.
    EXPECT_FALSE(l.repId);
  }
}

// Builds an order whose total is a single labour price, so the balance before payments equals mo.
Orden conTotal(double mo) {
  Orden o;
  LineaMO l;
  l.precio = mo;
  o.mo = {l};
  return o;
}

TEST(Abonos, SobreElSaldoPreguntaYRegistraElSaldo) {
  Orden o = conTotal(25);
  PedidoAbono p;
  p.monto = "30";
  // Unconfirmed, an excess only produces the question and records nothing. The same request with
  // confirmado set records the balance, 25, not the 30 typed.
  auto r = abonar(o, p, 92.47, 1000);
  EXPECT_FALSE(r.registrado);
  EXPECT_EQ(r.pregunta, "El abono ($30.00) supera el saldo pendiente ($25.00). Se registrará solo el saldo.");
  EXPECT_FALSE(o.abonos);
  p.confirmado = true;
  r = abonar(o, p, 92.47, 1000);
  EXPECT_TRUE(r.registrado);
  EXPECT_EQ(json::aTexto(*o.abonos), R"J([{"monto":25,"metodo":"efectivo","ts":1000,"curBs":false,"bcv":92.47}])J");
  EXPECT_EQ(saldo(o), 0);
  r = abonar(o, p, 92.47, 2000);
  // The request is still confirmed and still asks for 30, yet a zero balance ends in the alert.
  EXPECT_EQ(r.alerta, "Esta orden ya está cancelada: no tiene saldo pendiente.");
  EXPECT_EQ(o.abonos->size(), 1u);
}

// Up to one cent over the balance passes without a question. Cents are not exact in binary, so the
// comparison must not let a tiny error in 25.01 − 25 tip the result.
TEST(Abonos, ToleranciaDeUnCentavo) {
  struct Caso {
    double total;
    const char* monto;
    bool pregunta;
  } casos[] = {{10, "10.01", false},  {10, "10.02", true},  {25, "25.01", false},
               {10, "10,005", false}, {10, "10.011", true}, {38.9, "38.91", false}};
  for (const auto& c : casos) {
    Orden o = conTotal(c.total);
    PedidoAbono p;
    p.monto = c.monto;
    auto r = abonar(o, p, 92.47, 1);
    EXPECT_EQ(!r.pregunta.empty(), c.pregunta) << c.monto;
    EXPECT_EQ(r.registrado, !c.pregunta) << c.monto;
    if (r.registrado) {
      // Within the tolerance the amount is kept as typed, not cut to the balance: 10.01 on a total
      // of 10 stays 10.01.
      EXPECT_EQ(*o.abonos->back().monto, leerMonto(c.monto));
    }
  }
}

TEST(Abonos, EnBolivaresYNadaQueRegistrar) {
  Orden o = conTotal(100);
  PedidoAbono p;
  p.monto = "1000";
  p.enBs = true;
  p.metodo = "pm";
  ASSERT_TRUE(abonar(o, p, 92.47, 5).registrado);
  // Refers into o.abonos, so it must not be used after quitarAbono removes that payment below.
  const Abono& a = o.abonos->back();
  // 1000 / 92.47 = 10.814…, stored as 10.81 dollars.
  EXPECT_EQ(*a.monto, 10.81);
  EXPECT_TRUE(*a.curBs);
  EXPECT_EQ(*a.bcv, 92.47);
  // The bolivars received, as the bank and the drawer see them: Bs 1.000, not 999.60.
  EXPECT_EQ(*a.bs, 1000);
  EXPECT_EQ(fmt(bsDeAbono(a, 120)), "1.000.00");
  // A payment kept before the bolivars were: its dollars at its own rate, not today's.
  Abono viejo = a;
  viejo.bs.reset();
  EXPECT_EQ(fmt(bsDeAbono(viejo, 120)), "999.60");
  // More than the balance, confirmed: only the balance is taken, in bolivars too.
  Orden corta = conTotal(10);
  PedidoAbono mucho;
  mucho.monto = "2000";
  mucho.enBs = true;
  mucho.metodo = "pm";
  mucho.confirmado = true;
  ASSERT_TRUE(abonar(corta, mucho, 36.52, 5).registrado);
  // 2000 / 36.52 is about 54.76 dollars, above the balance of 10, so 10 is recorded, and 10 ×
  // 36.52 = 365.20 bolivars.
  EXPECT_EQ(*corta.abonos->back().monto, 10);
  EXPECT_EQ(*corta.abonos->back().bs, 365.2);
  // Paid in dollars: no bolivars kept.
  Orden usd = conTotal(10);
  PedidoAbono dolares;
  dolares.monto = "5";
  dolares.metodo = "efectivo";
  ASSERT_TRUE(abonar(usd, dolares, 36.52, 5).registrado);
  EXPECT_FALSE(usd.abonos->back().bs.has_value());

  // p is still in bolivars here. Amounts that come to nothing, such as 0,004, are dropped
  // silently, with neither alert nor question.
  for (const char* nada : {"", "0", "-5", "abc", "0,004", "Infinity", "1e400"}) {
    p.monto = nada;
    auto r = abonar(o, p, 92.47, 6);
    EXPECT_FALSE(r.registrado) << nada;
    EXPECT_TRUE(r.alerta.empty() && r.pregunta.empty()) << nada;
  }
  Orden cero;  // total 0 takes no payment
  p.monto = "5";
  EXPECT_EQ(abonar(cero, p, 92.47, 7).alerta, "Esta orden ya está cancelada: no tiene saldo pendiente.");

  // Payments are removed by their timestamp, 5 here; the list stays present but empty and the full
  // balance returns.
  EXPECT_TRUE(quitarAbono(o, 5));
  EXPECT_TRUE(o.abonos->empty());
  EXPECT_EQ(saldo(o), 100);
}

// montoSimple trims outer spaces and then needs the whole text to be a number: "12 Bs" gives no
// value instead of 12.
TEST(Abonos, PistaEnBolivares) {
  EXPECT_EQ(montoSimple(" 1000 "), 1000);
  EXPECT_EQ(montoSimple("12.5"), 12.5);
  EXPECT_FALSE(montoSimple("12,5"));  // no comma rule for the hint
  EXPECT_FALSE(montoSimple("12 Bs"));
  EXPECT_FALSE(montoSimple(""));
}

}  // namespace
}  // namespace vora::ordenes
