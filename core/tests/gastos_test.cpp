// Expenses and the fixed monthly costs, as the screen asks for them.

#include "caja_comun.h"

namespace vora {
namespace {

TEST_F(Caja, LecturaDelMonto) {
  for (const char* m : {"1e400", "∞", "-5", "0", "abc", "", "-0"}) EXPECT_FALSE(caja::puedeAgregar("Luz", m)) << m;
  EXPECT_FALSE(caja::puedeAgregar("  ", "5"));
  EXPECT_TRUE(caja::puedeAgregar("Luz", "12,5"));
  EXPECT_EQ(caja::leerCosto("12,50"), 12.5);  // the comma is the decimal point, as in every amount field
  EXPECT_EQ(caja::mesKey(desdeLocal(2026, 3, 1)), "2026-3");
  EXPECT_EQ(caja::mesKey(desdeLocal(2026, 12, 31, 23, 59)), "2026-12");
}

TEST_F(Caja, GastosFijosDelMes) {
  mem.datos["taller_gastos"] = R"([{"id":1,"ts":)" + t(11, 30, 23, 59) + R"(,"desc":"Viejo","monto":7,"method":"pm"}])";
  abrir();
  ok("caja/gastos/abrir");
  for (const char* f : {R"({"desc":"Alquiler","monto":"300"})", R"({"desc":"Luz","monto":"40"})",
                        R"({"desc":"Sueldo","monto":"200"})"}) {
    EXPECT_TRUE(ok("caja/gastos/fijo/agregar", f).GetBool());
    pf.reloj += 1000;  // each made at its own moment, as a person types them
  }
  auto v = ok("caja/gastos/vista");
  EXPECT_STREQ(v["fijos"]["total"].GetString(), "Total: $540.00/mes");
  EXPECT_STREQ(v["fijos"]["pendientes"].GetString(), "Registrar los 3 fijo(s) pendiente(s) de este mes · $540.00");
  EXPECT_EQ(v["mes"].Size(), 0u);  // the last day of November does not count
  EXPECT_STREQ(v["totalMes"].GetString(), "Total: $0.00");

  EXPECT_TRUE(ok("caja/gastos/fijo/registrarTodos").GetBool());
  EXPECT_FALSE(ok("caja/gastos/fijo/registrarTodos").GetBool());
  const Gastos g = gastos();
  ASSERT_EQ(g.size(), 4u);
  EXPECT_NE(*g[0].id, *g[1].id);
  EXPECT_NE(*g[1].id, *g[2].id);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(*g[i].method, "fijo");
    EXPECT_EQ(*g[i].mesKey, "2026-12");
  }
  v = ok("caja/gastos/vista");
  EXPECT_TRUE(v["fijos"]["pendientes"].IsNull());
  EXPECT_TRUE(v["fijos"]["todos"].GetBool());
  EXPECT_STREQ(v["mes"][0]["linea"].GetString(), "15 dic · Gasto fijo");
  EXPECT_STREQ(v["mes"][0]["emoji"].GetString(), "📌");
  EXPECT_STREQ(v["mes"][0]["monto"].GetString(), "-$200.00");

  // Deleting a registered one makes it pending again; a second register adds it once.
  const std::string id = json::numero(*g[0].id), fijo = json::numero(*g[0].fijoId);
  EXPECT_TRUE(ok("caja/gastos/quitar", R"({"id":)" + id + R"(,"confirmado":true})").GetBool());
  v = ok("caja/gastos/vista");
  EXPECT_STREQ(v["fijos"]["pendientes"].GetString(), "Registrar los 1 fijo(s) pendiente(s) de este mes · $200.00");
  EXPECT_TRUE(ok("caja/gastos/fijo/registrar", R"({"id":)" + fijo + "}").GetBool());
  EXPECT_FALSE(ok("caja/gastos/fijo/registrar", R"({"id":)" + fijo + "}").GetBool());
  // The removed registration cannot come back beside the new one: a month has one.
  EXPECT_FALSE(ok("caja/gastos/recuperar", R"({"id":)" + id + "}").GetBool());
  // Removing a fixed cost keeps what was registered from it.
  EXPECT_TRUE(ok("caja/gastos/fijo/quitar", R"({"id":)" + fijo + "}").GetBool());
  EXPECT_EQ(ok("caja/gastos/vista")["mes"].Size(), 3u);
  // A one-off expense, with its method.
  EXPECT_FALSE(ok("caja/gastos/agregar", R"({"desc":"Bolsas","monto":"1e400","metodo":"efectivo"})").GetBool());
  EXPECT_TRUE(ok("caja/gastos/agregar", R"({"desc":" Bolsas ","monto":"2.5","metodo":"zelle"})").GetBool());
  v = ok("caja/gastos/vista");
  EXPECT_STREQ(v["mes"][0]["desc"].GetString(), "Bolsas");
  EXPECT_STREQ(v["mes"][0]["icono"].GetString(), "banknote");
  EXPECT_STREQ(v["mes"][0]["linea"].GetString(), "15 dic · Zelle");
  EXPECT_STREQ(v["totalMes"].GetString(), "Total: $542.50");
}

// An expense removed asks first, then waits under the list until the day ends: it
// comes back where it stood; the next day it is gone for good.
TEST_F(Caja, UnGastoBorradoPreguntaYSeRecuperaEseDia) {
  abrir();
  ASSERT_TRUE(ok("caja/gastos/agregar", R"({"desc":"Bolsas","monto":"2.5","metodo":"efectivo"})").GetBool());
  pf.reloj += 1000;
  ASSERT_TRUE(ok("caja/gastos/agregar", R"({"desc":"Café","monto":"1","metodo":"efectivo"})").GetBool());
  auto v = ok("caja/gastos/vista", "{}");
  const double bolsas = v["mes"][1]["id"].GetDouble();
  const std::string id = R"({"id":)" + json::numero(bolsas);
  const std::string antes = mem.datos["taller_gastos"];
  auto p = ok("caja/gastos/quitar", id + "}");
  EXPECT_STREQ(p["pregunta"].GetString(),
               "¿Borrar el gasto \"Bolsas\" de $2.50? Podrás recuperarlo hoy, debajo de la lista.");
  EXPECT_EQ(mem.datos["taller_gastos"], antes);  // asking changes nothing
  EXPECT_TRUE(ok("caja/gastos/quitar", id + R"(,"confirmado":true})").GetBool());
  v = ok("caja/gastos/vista", "{}");
  ASSERT_EQ(v["mes"].Size(), 1u);
  ASSERT_EQ(v["borrados"].Size(), 1u);
  EXPECT_STREQ(v["borrados"][0]["desc"].GetString(), "Bolsas");
  EXPECT_TRUE(ok("caja/gastos/recuperar", id + "}").GetBool());
  v = ok("caja/gastos/vista", "{}");
  ASSERT_EQ(v["mes"].Size(), 2u);
  EXPECT_STREQ(v["mes"][1]["desc"].GetString(), "Bolsas");  // in its place, by its moment
  EXPECT_EQ(v["borrados"].Size(), 0u);
  EXPECT_EQ(mem.datos["taller_gastos"], antes);
  // Removed again, and the day ends: nothing to recover the next morning.
  ok("caja/gastos/quitar", id + R"(,"confirmado":true})");
  pf.reloj = desdeLocal(2026, 12, 16, 8, 0);
  EXPECT_EQ(ok("caja/gastos/vista", "{}")["borrados"].Size(), 0u);
  EXPECT_FALSE(ok("caja/gastos/recuperar", id + "}").GetBool());
}

// A fixed cost registered in November is still to register in December.
TEST_F(Caja, UnFijoDelMesPasadoEstaPendienteEsteMes) {
  mem.datos["taller_gastosfijos"] = R"([{"id":7,"desc":"Alquiler","monto":300}])";
  mem.datos["taller_gastos"] = R"([{"id":1,"ts":)" + t(11, 2, 9) +
                               R"(,"desc":"Alquiler","monto":300,"method":"fijo","fijoId":7,"mesKey":"2026-11"}])";
  abrir();
  EXPECT_STREQ(ok("caja/gastos/vista")["fijos"]["pendientes"].GetString(),
               "Registrar los 1 fijo(s) pendiente(s) de este mes · $300.00");
}

}  // namespace
}  // namespace vora
