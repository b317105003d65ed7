// The parts inventory as the screen asks for it: the form's readings and traffic
// light, the stock levels and banner, the stock steps and removals.
#include <gtest/gtest.h>

#include "app/nucleo.h"
#include "fakes.h"
#include "respuestas.h"
#include "inventario/inventario.h"
#include "json/json.h"
#include "json/registro.h"

namespace vora {
namespace {

using inventario::FormRepuesto;
using test::MemoriaBackend;
using test::PlataformaFalsa;

// Feeds the form's four texts, in the order name, cost, stock, margin, to leerNuevo and compares
// the record it gives. Stock loses its fraction ("5.7" gives 5) but may be negative, and an empty
// one counts as 0. A blank name, or a cost that is zero or not finite, gives no record at all,
// while a margin that can't be read only leaves the item without one of its own.
TEST(Inventario, LecturaDelFormulario) {
  const struct {
    FormRepuesto f;
    // Whether a record must come out. In rows where this is false, the numbers after it are
    // placeholders and are not compared.
    bool agrega;
    double costo, stock;
    std::optional<double> margen;
  } casos[] = {
      {{"Filtro", "4", "", ""}, true, 4, 0, std::nullopt},
      {{"  Pastilla ", "12,5", "5.7", "12,5"}, true, 12.5, 5, 12.5},
      {{"Correa", "3", "-3", "abc"}, true, 3, -3, std::nullopt},
      {{"Bujía", "2", "99999999999999999999", " 7.5%"}, true, 2, 1e20, 7.5},
      {{"Disco", "1e400", "1", ""}, false, 0, 0, std::nullopt},
      {{"Disco", "∞", "1", ""}, false, 0, 0, std::nullopt},
      {{"Disco", "-0", "1", ""}, false, 0, 0, std::nullopt},
      {{"   ", "5", "1", ""}, false, 0, 0, std::nullopt},
      // A margin that is not finite is no margin: the default applies, never 0 %.
      {{"Disco", "5", "1", "1e400"}, true, 5, 1, std::nullopt},
      {{"Disco", "5", "1", "Infinity"}, true, 5, 1, std::nullopt},
  };
  for (const auto& c : casos) {
    auto r = inventario::leerNuevo(c.f, 1000);
    // An ASSERT, because a mismatch must end the test here: the lines below dereference r.
    ASSERT_EQ(r.has_value(), c.agrega) << c.f.nombre << " " << c.f.costo;
    if (!r) continue;
    EXPECT_EQ(*r->costo, c.costo);
    EXPECT_EQ(*r->stock, c.stock) << c.f.stock;
    // After one dereference the margin can still be empty: the field is set, but holds no value.
    // That is how a new item says it follows the general margin.
    EXPECT_EQ(*r->margen, c.margen) << c.f.margen;
  }
}

// The chip shows profit as a share of the sale price, not the markup typed in the form, so its
// percentage is lower than the one entered. The rest pins the stock counts at which the wording
// changes and what the restocking notice counts.
TEST(Inventario, ChipNivelesYAviso) {
  const Finanzas fz = finanzasDefecto();
  // Flattens the optional chip into one string, so that text, colour and background are checked
  // together and a missing chip reads "ninguno".
  auto chip = [&](const char* costo, const char* margen) {
    auto c = inventario::chip({"x", costo, "", margen}, 30, fz);
    return c ? c->texto + " " + std::string(c->color) + " " + c->fondo : "ninguno";
  };
  // Cost 10 with a markup of 50 sells at 15, and 5 / 15 is 33%.
  EXPECT_EQ(chip("10", "50"), "33% · ajustado #E8A93B #E8A93B1f");
  // Cost 10 sells at 16, and 6 / 16 is 37.5%, shown rounded as 38%.
  EXPECT_EQ(chip("10", "60"), "38% · margen sano #2ED8A3 #2ED8A31f");
  EXPECT_EQ(chip("10", "0"), "0% · pierdes o casi #E5484D #E5484D1f");
  EXPECT_EQ(chip("10", ""), "23% · ajustado #E8A93B #E8A93B1f");  // the default markup of 30
  // Without a cost there is no price to judge, so no chip is given.
  EXPECT_EQ(chip("", "50"), "ninguno");
  EXPECT_EQ(inventario::nivel(0).texto, "agotado");
  // 3 is the last count worded as running low; from 4 on the badge just states the stock.
  EXPECT_EQ(inventario::nivel(3).texto, "quedan 3");
  EXPECT_EQ(inventario::nivel(4).texto, "stock 4");
  // One item at 0 and two at 2 make up the notice; the one at 9 is in neither count.
  Repuestos l = *json::deTexto<Repuestos>(R"([{"stock":0},{"stock":2},{"stock":2},{"stock":9}])");
  auto a = inventario::aviso(l);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->texto, "1 agotado · 2 con poco stock — conviene reponer");
  EXPECT_TRUE(a->rojo);
  // A negative stock counts as sold out, so 0 and -1 make two and the word turns plural.
  l = *json::deTexto<Repuestos>(R"([{"stock":0},{"stock":-1},{"stock":1}])");
  EXPECT_EQ(inventario::aviso(l)->texto, "2 agotados · 1 con poco stock — conviene reponer");
  l = *json::deTexto<Repuestos>(R"([{"stock":1}])");
  // Low stock alone still gives a notice, but not a red one; in the lists above it took a sold-out
  // item.
  EXPECT_FALSE(inventario::aviso(l)->rojo);
  EXPECT_FALSE(inventario::aviso(*json::deTexto<Repuestos>(R"([{"stock":4}])")));
}

// Runs the inventory commands through Nucleo over an in-memory store, in the order a user would:
// open, add, look, step the stock, remove. Each step builds on the stored list the one before it
// left, so moving one changes the expectations after it.
TEST(Inventario, PantallaCompleta) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  pf.reloj = 1765000000000;
  mem.datos["taller_cfg"] = R"({"rubro":"mecanica","margenRep":30})";
  mem.datos["taller_bcv"] = "92.47";
  mem.datos["taller_repuestos"] = R"([{"id":1,"name":"Aceite","costo":14,"stock":0,"margen":35}])";
  Nucleo n(mem, pf);
  auto ok = [&](const std::string& nombre, const std::string& args) { return test::exito(n, nombre, args); };
  ok("inventario/abrir", "{}");
  EXPECT_NE(mem.datos["taller_finanzas"].find("\"amarillo\":20"), std::string::npos);  // bound on opening
  // A refused item changes nothing.
  const std::string antes = mem.datos["taller_repuestos"];
  // A refusal comes back as a plain false result, and the stored text must stay the same byte for
  // byte.
  EXPECT_FALSE(ok("inventario/agregar", R"({"nombre":"Filtro","costo":"0","stock":"","margen":""})").GetBool());
  EXPECT_EQ(mem.datos["taller_repuestos"], antes);
  // Blank stock and margin are accepted: the item starts at 0 and uses the general 30%.
  EXPECT_TRUE(ok("inventario/agregar", R"({"nombre":"Filtro","costo":"4","stock":"","margen":""})").GetBool());
  auto v = ok("inventario/vista", R"({"nombre":"","costo":"","stock":"","margen":""})");
  EXPECT_STREQ(
      v["sub"].GetString(),
      "Precio de venta automático: costo + tu margen (30% por defecto, ajustable por pieza en Administrador).");
  // The new Filtro and the stored Aceite are both at 0. Nothing is merely low, so that half of the
  // sentence is left out.
  EXPECT_STREQ(v["aviso"]["texto"].GetString(), "2 agotados — conviene reponer");
  EXPECT_TRUE(v["chip"].IsNull());
  ASSERT_EQ(v["items"].Size(), 2u);
  EXPECT_STREQ(v["items"][0]["nombre"].GetString(), "Filtro");  // newest first
  // "(general)" marks a margin taken from margenRep in the settings; Aceite, with 35 of its own,
  // goes without it.
  EXPECT_STREQ(v["items"][0]["costo"].GetString(), "costo $4.00 · margen 30% (general) → ");
  EXPECT_STREQ(v["items"][1]["costo"].GetString(), "costo $14.00 · margen 35% → ");
  // 14 × 1.35 = 18.90, and at the stored rate of 92.47 that is 1747.683 bolivars.
  EXPECT_STREQ(v["items"][1]["vende"].GetString(), "vende $18.90");
  EXPECT_STREQ(v["items"][1]["bs"].GetString(), " (Bs 1.747.68)");
  // Stock steps: "−" at 0 keeps 0, "+" gives 1.
  const double id = v["items"][0]["id"].GetDouble();
  // The program chose this id, so it is read from the view and written back as a JSON number for
  // the next commands.
  const std::string sid = json::numero(id);
  EXPECT_FALSE(ok("inventario/stock", R"({"id":)" + sid + R"(,"d":-1})").GetBool());
  EXPECT_TRUE(ok("inventario/stock", R"({"id":)" + sid + R"(,"d":1})").GetBool());
  v = ok("inventario/vista", "{}");
  EXPECT_STREQ(v["items"][0]["badge"]["texto"].GetString(), "quedan 1");
  EXPECT_TRUE(ok("inventario/quitar", R"({"id":)" + sid + "}").GetBool());
  EXPECT_EQ(ok("inventario/vista", "{}")["items"].Size(), 1u);
}

// The typed change may carry a sign or none, spaces around the sign, a Unicode minus (U+2212) or a
// decimal comma, and words after the number are ignored. Zero, no digits, two signs or an overflow
// give an empty optional, written {} in the table.
TEST(Inventario, CantidadTecleadaParaElStock) {
  const struct {
    const char* texto;
    std::optional<double> d;
  } casos[] = {
      {"+50", 50}, {"50", 50},  {" - 3 ", -3}, {"\u22122", -2}, {"2,5", 2.5},       {"+0", {}},
      {"", {}},    {"abc", {}}, {"+-3", {}},   {"1e400", {}},   {"+5 unidades", 5},
  };
  for (const auto& c : casos) EXPECT_EQ(inventario::leerAjuste(c.texto), c.d) << c.texto;
}

// Editing and adjusting rewrite the record where it stands. Comparing the whole stored text also
// proves that the id, the order of the members and "nota", which the form doesn't send, survive
// each change.
TEST(Inventario, SeCorrigeEnSuSitio) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  mem.datos["taller_cfg"] = R"({"rubro":"mecanica","margenRep":30})";
  mem.datos["taller_repuestos"] = R"([{"id":7,"name":"Filtro","costo":6.5,"stock":1,"margen":null,"nota":"x"}])";
  Nucleo n(mem, pf);
  const auto repuestos = [&] { return mem.datos["taller_repuestos"]; };
  // Refused (blank name, no cost): nothing changes.
  for (const char* malo : {R"({"id":7,"nombre":"  ","costo":"5","stock":"1","margen":""})",
                           R"({"id":7,"nombre":"Filtro","costo":"0","stock":"1","margen":""})"}) {
    EXPECT_FALSE(test::exito(n, "inventario/editar", malo).GetBool()) << malo;
    EXPECT_EQ(repuestos(), R"([{"id":7,"name":"Filtro","costo":6.5,"stock":1,"margen":null,"nota":"x"}])");
  }
  // The name is trimmed, "7,25" is stored as the number 7.25, and the null margin becomes 40.
  EXPECT_TRUE(test::exito(n, "inventario/editar",
                          R"({"id":7,"nombre":" Filtro de aceite ","costo":"7,25","stock":"4","margen":"40"})")
                  .GetBool());
  EXPECT_EQ(repuestos(), R"([{"id":7,"name":"Filtro de aceite","costo":7.25,"stock":4,"margen":40,"nota":"x"}])");
  auto v = test::exito(n, "inventario/vista", "{}");
  // The view's "datos" hold texts ready to fill the edit form, with a period for the decimals even
  // though a comma was typed.
  EXPECT_EQ(std::string(v["items"][0]["datos"]["costo"].GetString()), "7.25");
  EXPECT_EQ(std::string(v["items"][0]["datos"]["margen"].GetString()), "40");

  // 4 + 50 gives 54. Taking 60 away would leave -6, so the stock stops at 0, yet the command still
  // answers true because something changed.
  EXPECT_TRUE(test::exito(n, "inventario/ajustar", R"({"id":7,"cantidad":"+50"})").GetBool());
  EXPECT_TRUE(test::exito(n, "inventario/ajustar", R"({"id":7,"cantidad":"-60"})").GetBool());
  EXPECT_FALSE(test::exito(n, "inventario/ajustar", R"({"id":7,"cantidad":"muchos"})").GetBool());
  // No item has id 8, so this is refused like the unreadable quantity before it.
  EXPECT_FALSE(test::exito(n, "inventario/ajustar", R"({"id":8,"cantidad":"+1"})").GetBool());
  EXPECT_EQ(repuestos(), R"([{"id":7,"name":"Filtro de aceite","costo":7.25,"stock":0,"margen":40,"nota":"x"}])");
}

}  // namespace
}  // namespace vora
