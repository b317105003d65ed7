// The money of the day and the month, as the screens ask for it: expenses and fixed
// costs, the balance of a period and the daily closing, and the home figures. The
// clock is Caracas time; the day starts at local midnight while UTC is already on
// the next day.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/nucleo.h"
#include "caja/balance.h"
#include "caja/gastos.h"
#include "fakes.h"
#include "respuestas.h"
#include "json/json.h"
#include "json/registro.h"
#include "time/calendario.h"
#include "tests/zona.h"

namespace vora {
namespace {

using test::MemoriaBackend;
using test::PlataformaFalsa;
using tiempo::desdeLocal;

class Caja : public ::testing::Test {
 protected:
  MemoriaBackend mem;
  PlataformaFalsa pf;
  std::unique_ptr<Nucleo> n;

  void SetUp() override {
    test::fijarZona("America/Caracas");
    // 21:00 of 15 December in Caracas: already 01:00 of the 16th in UTC.
    pf.reloj = desdeLocal(2026, 12, 15, 21, 0);
    mem.datos["taller_cfg"] = R"({"rubro":"mecanica"})";
    mem.datos["taller_bcv"] = "100";
  }
  void abrir() { n = std::make_unique<Nucleo>(mem, pf); }
  rapidjson::Document ok(const std::string& nombre, const std::string& args = "{}") {
    return test::exito(*n, nombre, args);
  }
  static std::string t(int mes, int dia, int hora, int minuto = 0) {
    return json::numero(desdeLocal(2026, mes, dia, hora, minuto));
  }
  Gastos gastos() { return *json::deTexto<Gastos>(mem.datos["taller_gastos"]); }
};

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

TEST_F(Caja, BalanceDelDiaYDelMes) {
  mem.datos["taller_ordenes"] =
      std::string("[") +
      // Delivered last month, paid today (00:30 Caracas, 04:30 UTC): money today, no sale today.
      R"({"id":1,"ts":)" + t(11, 2, 9) + R"(,"estado":"entregado","entregadoTs":)" + t(11, 20, 9) +
      R"(,"mo":[{"precio":50}],"abonos":[{"monto":50,"metodo":"pm","ts":)" + t(12, 15, 0, 30) + "}]}," +
      // Delivered today, paid on earlier days (one at 23:30 of the 14th, already the 15th in UTC).
      R"({"id":2,"ts":)" + t(12, 10, 9) + R"(,"estado":"entregado","entregadoTs":)" + t(12, 15, 10) +
      R"(,"mo":[{"precio":20}],"rep":[{"precio":13,"costo":10,"qty":2}],)" +
      R"("abonos":[{"monto":40,"metodo":"zelle","ts":)" + t(12, 14, 23, 30) + R"(},{"monto":6,"metodo":"raro","ts":)" +
      t(12, 15, 9) + "}]}," +
      // Delivered without entregadoTs: counts by its creation time (this month, not today).
      R"({"id":3,"ts":)" + t(12, 3, 9) + R"(,"estado":"entregado","mo":[{"precio":5}]},)" +
      // Without a creation time it never counts as delivered.
      R"({"id":4,"estado":"entregado","entregadoTs":)" + t(12, 15, 8) + R"(,"mo":[{"precio":1000}]},)" +
      // In progress, owing 30.
      R"({"id":5,"ts":)" + t(12, 15, 8) + R"(,"estado":"proceso","mo":[{"precio":30}]})" + "]";
  mem.datos["taller_gastos"] = R"([{"id":1,"ts":)" + t(12, 15, 8) + R"(,"monto":4},{"id":2,"monto":99},)" +
                               R"({"id":3,"ts":)" + t(12, 1, 0) + R"(,"monto":"x"},{"id":4,"ts":)" + t(12, 2, 0) +
                               R"(,"monto":10}])";
  abrir();
  auto hoy = ok("caja/balance/vista", R"({"periodo":"hoy"})");
  EXPECT_STREQ(hoy["titulo"].GetString(), "Trabajo entregado (1 orden)");
  EXPECT_STREQ(hoy["mo"].GetString(), "$20.00");
  EXPECT_STREQ(hoy["rep"].GetString(), "$26.00");
  EXPECT_STREQ(hoy["costoRep"].GetString(), "− $20.00");
  EXPECT_STREQ(hoy["gananciaRep"].GetString(), "$6.00");
  EXPECT_STREQ(hoy["gastos"].GetString(), "− $4.00");  // without ts, never; an unreadable amount as 0
  EXPECT_STREQ(hoy["neta"].GetString(), "$22.00");
  EXPECT_STREQ(hoy["cobrado"].GetString(), "$56.00 · Bs 5.600.00");
  ASSERT_EQ(hoy["porMetodo"].Size(), 1u);  // the unknown method counts only in the total
  EXPECT_STREQ(hoy["porMetodo"][0]["name"].GetString(), "Pago Móvil");
  EXPECT_STREQ(hoy["leyendaRep"].GetString(), "⚙️ Repuestos 57%");
  EXPECT_STREQ(hoy["leyendaMO"].GetString(), "🔧 Mano de obra 43%");
  EXPECT_STREQ(hoy["pendiente"].GetString(), "$1.035.00");  // every order, whatever its state
  EXPECT_EQ(hoy["enCurso"].GetDouble(), 1);
  auto mes = ok("caja/balance/vista", R"({"periodo":"mes"})");
  EXPECT_STREQ(mes["titulo"].GetString(), "Trabajo entregado (2 órdenes)");
  EXPECT_STREQ(mes["cobrado"].GetString(), "$96.00 · Bs 9.600.00");
  EXPECT_STREQ(mes["gastos"].GetString(), "− $14.00");
  EXPECT_STREQ(mes["pendiente"].GetString(), hoy["pendiente"].GetString());
  EXPECT_STREQ(mes["resumen"]["periodo"].GetString(), "Este mes");
  EXPECT_STREQ(hoy["fecha"].GetString(), "Hoy, 15/12/2026");
  EXPECT_STREQ(mes["fecha"].GetString(), "Diciembre 2026");
}

// The kept closings, newest first, and one printed again days later with the figures
// it was generated with, whatever happened since.
TEST_F(Caja, LosCierresGuardadosSeListanYSeReimprimenComoEran) {
  mem.datos["taller_ordenes"] = R"([{"id":1,"ts":)" + t(12, 15, 9) + R"(,"estado":"entregado","mo":[{"precio":40}]}])";
  mem.datos["taller_cierres"] = R"([{"ts":)" + t(12, 14, 19) + R"(,"entregas":2,"neta":-5,"cobrado":30},{"x":1}])";
  abrir();
  pf.reloj = desdeLocal(2026, 12, 15, 18, 30);
  ok("caja/balance/cierre");
  auto l = ok("caja/balance/cierres");
  ASSERT_EQ(l.Size(), 2u);  // a record without a moment is left out
  EXPECT_STREQ(l[0]["fecha"].GetString(), "15/12/2026");
  EXPECT_STREQ(l[0]["linea"].GetString(), "1 entregadas · neta $40.00 · cobrado $0.00");
  EXPECT_STREQ(l[1]["fecha"].GetString(), "14/12/2026");
  EXPECT_TRUE(l[1]["negativa"].GetBool());
  // A week later, with the order's labour changed: the paper holds what was kept.
  mem.datos["taller_ordenes"] = R"([{"id":1,"ts":)" + t(12, 15, 9) + R"(,"estado":"entregado","mo":[{"precio":99}]}])";
  abrir();
  pf.reloj = desdeLocal(2026, 12, 22, 10, 5);
  auto r = ok("documentos/reciboCierreGuardado", R"({"i":0})");
  EXPECT_STREQ(r["titulo"].GetString(), "Cierre · 15/12/2026");
  std::string filas;
  for (const auto& f : r["bloques"][0]["filas"].GetArray())
    filas += std::string(f["label"].GetString()) + " | " + f["valor"].GetString() + "\n";
  EXPECT_EQ(filas.substr(0, filas.find("Repuestos")),
            "Día | 15/12/2026\nGenerado | 15/12/2026 18:30\nImpreso | "
            "22/12/2026 10:05\nÓrdenes entregadas | 1\nMano de obra | $40.00\n");
  EXPECT_NE(n->send("documentos/reciboCierreGuardado", R"({"i":7})").find("cierre desconocido"), std::string::npos);
}

// Printed a minute past midnight from a screen opened the day before: the paper holds
// the new day's figures, names that day and the moment it was printed.
TEST_F(Caja, ElCierreImpresoEsDelDiaEnQueSeImprime) {
  mem.datos["taller_ordenes"] = R"([{"id":1,"ts":)" + t(12, 15, 9) + R"(,"estado":"entregado","mo":[{"precio":40}]}])";
  abrir();
  pf.reloj = desdeLocal(2026, 12, 15, 23, 59);
  auto antes = ok("caja/balance/vista", R"({"periodo":"hoy"})");
  EXPECT_STREQ(antes["neta"].GetString(), "$40.00");
  pf.reloj = desdeLocal(2026, 12, 16, 0, 0, 39);
  EXPECT_NE(ok("caja/balance/desde", R"({"periodo":"hoy"})").GetDouble(), antes["desde"].GetDouble());
  auto r = ok("documentos/reciboCierre", R"({"periodo":"hoy"})");
  std::string filas;
  for (const auto& f : r["bloques"][0]["filas"].GetArray())
    filas += std::string(f["label"].GetString()) + " | " + f["valor"].GetString() + "\n";
  EXPECT_EQ(filas.substr(0, filas.find("Mano de obra")),
            "Día | 16/12/2026\nImpreso | 16/12/2026 00:00\nÓrdenes entregadas | 0\n");
}

// Which day a screen's period is, around midnight: the one it shows, when it names
// one already begun; never a day to come.
TEST_F(Caja, ElPeriodoMostradoAlrededorDeLaMedianoche) {
  const double d16 = desdeLocal(2026, 12, 16), d17 = desdeLocal(2026, 12, 17);
  const double antes = d17 - 100, despues = d17 + 100;  // 23:59:59.9 and 00:00:00.1
  const double lunes = desdeLocal(2026, 12, 21), dic = desdeLocal(2026, 12, 1);
  struct Caso {
    double ahora;
    const char* periodo;
    std::optional<double> pedido;
    double inicio, fin;  // fin: HUGE_VAL while it is the current one
  };
  const Caso casos[] = {
      {antes, "hoy", std::nullopt, d16, HUGE_VAL},
      {antes, "hoy", d16, d16, HUGE_VAL},
      {despues, "hoy", d16, d16, d17},                                  // the screen still shows the 16th
      {despues, "hoy", std::nullopt, d17, HUGE_VAL},                    // nothing named: today
      {antes, "hoy", d17, d16, HUGE_VAL},                               // a day to come is not taken
      {despues, "hoy", d16 + 3600000, d17, HUGE_VAL},                   // not a day's first moment
      {lunes + 100, "hoy", lunes - 86400000, lunes - 86400000, lunes},  // Sunday's, on Monday
      {desdeLocal(2027, 1, 1) + 100, "mes", dic, dic, desdeLocal(2027, 1, 1)},
      {desdeLocal(2027, 1, 1) + 100, "mes", std::nullopt, desdeLocal(2027, 1, 1), HUGE_VAL},
  };
  for (const auto& c : casos) {
    const double inicio = caja::inicioMostrado(c.ahora, c.periodo, c.pedido);
    EXPECT_EQ(inicio, c.inicio) << c.ahora << " " << c.periodo;
    EXPECT_EQ(caja::finDelPeriodo(inicio, c.periodo, c.ahora), c.fin) << c.ahora << " " << c.periodo;
  }
  EXPECT_EQ(caja::momentoDelCierre(d16, antes), antes);
  EXPECT_EQ(caja::momentoDelCierre(d16, despues), d17 - 1);
}

// The drawer counted at 23:59:50, the closing generated and printed two seconds past
// midnight from the screen still showing the day: all of it is that day's, under its
// date; the new day starts with no closing and its own figures.
TEST_F(Caja, LoHechoPasadaLaMedianocheEsDelDiaMostrado) {
  const double d16 = desdeLocal(2026, 12, 16), d17 = desdeLocal(2026, 12, 17);
  mem.datos["taller_ordenes"] = R"([{"id":1,"nro":"T-0001","ts":)" + t(12, 16, 9) +
                                R"(,"estado":"entregado","mo":[{"precio":40}],"abonos":[)"
                                R"({"monto":20,"metodo":"efectivo","ts":)" +
                                t(12, 16, 10) + R"(},{"monto":2.1,"metodo":"efectivo","ts":)" + t(12, 16, 11) +
                                R"(,"curBs":true,"bcv":100,"bs":210},{"monto":3,"metodo":"pm","ts":)" + t(12, 16, 12) +
                                R"(,"curBs":true,"bcv":100,"bs":300,"ref":"4455"},)"
                                R"({"monto":7,"metodo":"efectivo","ts":)" +
                                json::numero(d17 + 100) + "}]}]";
  abrir();
  pf.reloj = d17 - 10000;
  const auto visto = ok("caja/balance/vista", R"({"periodo":"hoy"})");
  EXPECT_STREQ(visto["fecha"].GetString(), "Hoy, 16/12/2026");
  const std::string dia = json::numero(visto["desde"].GetDouble());
  const std::string conteo = R"(,"contadoUsd":"20","contadoBs":"210"})";
  pf.reloj = d17 + 2000;
  ok("caja/balance/cierre", R"({"desde":)" + dia + conteo);
  auto r = ok("documentos/reciboCierre", R"({"periodo":"hoy","desde":)" + dia + conteo);
  EXPECT_STREQ(r["titulo"].GetString(), "Cierre · 16/12/2026");
  std::string papel;
  for (const auto& b : r["bloques"].GetArray())
    for (const auto& f : b["filas"].GetArray())
      papel += std::string(f["label"].GetString()) + " | " + f["valor"].GetString() + "\n";
  EXPECT_NE(papel.find("Día | 16/12/2026\n"), std::string::npos) << papel;
  EXPECT_NE(papel.find("Mano de obra | $40.00\n"), std::string::npos) << papel;
  EXPECT_NE(papel.find("4455"), std::string::npos) << papel;
  EXPECT_EQ(papel.find("sobran"), std::string::npos) << papel;  // the drawer matches the day's cash
  EXPECT_EQ(papel.find("$27.00"), std::string::npos) << papel;  // the 17th's $7 is not in it

  auto lista = json::parse(mem.datos["taller_cierres"]);
  ASSERT_EQ(lista->Size(), 1u);
  EXPECT_EQ((*lista)[0]["ts"].GetDouble(), d17 - 1);
  EXPECT_EQ((*lista)[0]["cobrado"].GetDouble(), 25.1);
  EXPECT_EQ((*lista)[0]["contadoUsd"].GetDouble(), 20);
  EXPECT_EQ((*lista)[0]["contadoBs"].GetDouble(), 210);
  EXPECT_TRUE(ok("caja/balance/abrir", R"({"desde":)" + dia + "}").GetBool());
  EXPECT_STREQ(ok("caja/balance/contado", R"({"desde":)" + dia + "}")["usd"].GetString(), "20");

  // The screen then moves on: the 17th has no closing, no count and its own money.
  EXPECT_FALSE(ok("caja/balance/abrir").GetBool());
  EXPECT_STREQ(ok("caja/balance/contado")["usd"].GetString(), "");
  const auto nuevo = ok("caja/balance/vista", R"({"periodo":"hoy"})");
  EXPECT_STREQ(nuevo["fecha"].GetString(), "Hoy, 17/12/2026");
  EXPECT_FALSE(nuevo["cerrado"].GetBool());
  EXPECT_STREQ(nuevo["cobrado"].GetString(), "$7.00 · Bs 700.00");
  const auto viejo = ok("caja/balance/vista", R"({"periodo":"hoy","desde":)" + dia + "}");
  EXPECT_STREQ(viejo["fecha"].GetString(), "Día 16/12/2026");
  EXPECT_TRUE(viejo["cerrado"].GetBool());
  EXPECT_STREQ(viejo["cierreHecho"].GetString(), "✓ Cierre del 16/12/2026 generado — actualizar");
  EXPECT_STREQ(ok("caja/balance/arqueo", R"({"desde":)" + dia + conteo)["esperado"].GetString(), "$20.00 · Bs 210.00");
  (void)d16;
}

// Each share written without decimals, the nearest whole number, an exact half up:
// $35 of labour and $5 of parts are 87.5 % and 12.5 %.
TEST_F(Caja, LaMezclaRedondeaCadaParteHaciaArribaEnLaMitad) {
  mem.datos["taller_ordenes"] = R"([{"id":1,"ts":)" + t(12, 15, 9) + R"(,"estado":"entregado","entregadoTs":)" +
                                t(12, 15, 10) + R"(,"mo":[{"precio":35}],"rep":[{"precio":5,"costo":4,"qty":1}]}])";
  abrir();
  auto v = ok("caja/balance/vista", R"({"periodo":"hoy"})");
  EXPECT_STREQ(v["leyendaMO"].GetString(), "🔧 Mano de obra 88%");
  EXPECT_STREQ(v["leyendaRep"].GetString(), "⚙️ Repuestos 13%");
}

TEST_F(Caja, SinVentasTodoEsManoDeObra) {
  abrir();
  auto v = ok("caja/balance/vista", R"({"periodo":"hoy"})");
  EXPECT_EQ(v["pctMO"].GetDouble(), 100);
  EXPECT_STREQ(v["leyendaRep"].GetString(), "⚙️ Repuestos 0%");
  EXPECT_STREQ(v["neta"].GetString(), "$0.00");
}

// The same date a year before is another day: last year's closing is not today's.
TEST_F(Caja, ElCierreDelAnioPasadoEnLaMismaFechaNoEsElDeHoy) {
  mem.datos["taller_cierres"] = R"([{"ts":)" + json::numero(desdeLocal(2025, 12, 15, 19)) + "}]";
  abrir();
  EXPECT_FALSE(ok("caja/balance/abrir").GetBool());
  EXPECT_FALSE(ok("caja/balance/vista", R"({"periodo":"hoy"})")["cerrado"].GetBool());
  ok("caja/balance/cierre");
  EXPECT_EQ(json::parse(mem.datos["taller_cierres"])->Size(), 2u);  // last year's stays beside today's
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

TEST_F(Caja, UnCierrePorDiaYCientoVeinteComoMucho) {
  std::string viejos = "[";
  for (int i = 0; i < 120; ++i)
    viejos += std::string(i ? "," : "") + R"({"ts":)" + json::numero(desdeLocal(2026, 8, 1) - i * 86400000.0) + "}";
  mem.datos["taller_cierres"] = viejos + "]";
  mem.datos["taller_ordenes"] = R"([{"id":1,"ts":)" + t(12, 15, 9) + R"(,"estado":"entregado","mo":[{"precio":10}]}])";
  abrir();
  EXPECT_FALSE(ok("caja/balance/abrir").GetBool());
  const auto programadas = pf.programadas;
  ok("caja/balance/cierre");
  EXPECT_EQ(pf.programadas, programadas);  // written straight: no backup scheduled by it
  EXPECT_TRUE(ok("caja/balance/abrir").GetBool());
  pf.reloj += 60000;
  ok("caja/balance/cierre");
  auto lista = json::parse(mem.datos["taller_cierres"]);
  ASSERT_EQ(lista->Size(), 120u);
  EXPECT_EQ((*lista)[0]["ts"].GetDouble(), pf.reloj);  // the second figures, once
  EXPECT_EQ(json::escribir((*lista)[0]).substr(json::escribir((*lista)[0]).find(",")),
            R"(,"entregas":1,"totMO":10,"totRep":0,"costoRep":0,"gastos":0,"neta":10,"cobrado":0})");
  EXPECT_EQ((*lista)[1]["ts"].GetDouble(), desdeLocal(2026, 8, 1));
  EXPECT_EQ((*lista)[119]["ts"].GetDouble(), desdeLocal(2026, 8, 1) - 118 * 86400000.0);  // the oldest gone
  // A stored value that is not a list: nothing is written.
  mem.datos["taller_cierres"] = "{roto";
  EXPECT_FALSE(ok("caja/balance/abrir").GetBool());
  ok("caja/balance/cierre");
  EXPECT_EQ(mem.datos["taller_cierres"], "{roto");
}

TEST_F(Caja, InicioConEntregasProximasYVencidas) {
  pf.reloj = desdeLocal(2026, 12, 15, 17, 0);
  auto orden = [](int id, const std::string& estado, const std::string& promesa, const std::string& tel) {
    return R"({"id":)" + std::to_string(id) + R"(,"nro":"T-)" + std::to_string(id) + R"(","ts":1,"estado":")" + estado +
           R"(","promesa":)" + promesa + R"(,"cliente":{"nombre":"Ana","tel":")" + tel +
           R"("},"equipo":{"marca":"Ford","modelo":"Ka"},"mo":[{"precio":10}]})";
  };
  mem.datos["taller_ordenes"] =
      "[" + orden(1, "proceso", t(12, 15, 18), "0414") + "," + orden(2, "listo", t(12, 16, 18), "") + "," +
      orden(3, "proceso", t(12, 17, 18), "0414") + "," + orden(4, "entregado", t(12, 1, 18), "") + "," +
      orden(5, "proceso", t(12, 14, 18), "") + "]";
  abrir();
  auto v = ok("caja/inicio/vista");
  EXPECT_FALSE(v["guia"].GetBool());
  EXPECT_EQ(v["activas"].GetDouble(), 4);
  EXPECT_STREQ(v["lineaActivas"].GetString(), "1 lista para entregar");
  EXPECT_STREQ(v["porCobrar"].GetString(), "$50.00");
  EXPECT_STREQ(v["vencidas"].GetString(), "⚠ 1 orden con la entrega vencida: T-5. Avísales o ajusta la fecha.");
  ASSERT_EQ(v["proximas"].Size(), 2u);
  EXPECT_STREQ(v["proximas"][0]["linea"].GetString(), "Ford Ka · hoy 18:00");
  EXPECT_TRUE(v["proximas"][0]["tel"].GetBool());
  EXPECT_STREQ(v["proximas"][1]["linea"].GetString(), "Ford Ka · mañana 18:00");
  EXPECT_FALSE(v["proximas"][1]["tel"].GetBool());
  EXPECT_STREQ(v["listas"][0]["linea"].GetString(), "Ford Ka · saldo $10.00");
  // After 18:00 today's promise is overdue.
  pf.reloj = desdeLocal(2026, 12, 15, 18, 1);
  v = ok("caja/inicio/vista");
  EXPECT_STREQ(v["vencidas"].GetString(), "⚠ 2 ordenes con la entrega vencida: T-1, T-5. Avísales o ajusta la fecha.");
  EXPECT_EQ(v["proximas"].Size(), 1u);
}

// A shop years in may hold thousands of overdue orders: the box names eight, says how
// many more there are, and one button opens the order list with all of them (and
// only them: delivered orders and promises still ahead stay out).
TEST_F(Caja, MuchasVencidasSeNombranOchoYElRestoEnLaLista) {
  std::string lista = "[";
  for (int i = 1; i <= 12; ++i)
    lista += R"({"id":)" + std::to_string(i) + R"(,"nro":"T-)" + std::to_string(i) + R"(","ts":)" + t(12, 1, 9) +
             R"(,"estado":"proceso","promesa":)" + t(12, 2 + i % 10, 18) + "},";
  lista += R"({"id":13,"nro":"T-13","ts":)" + t(12, 1, 9) + R"(,"estado":"entregado","promesa":)" + t(12, 2, 18) + "},";
  lista += R"({"id":14,"nro":"T-14","ts":)" + t(12, 1, 9) + R"(,"estado":"proceso","promesa":)" + t(12, 20, 18) + "}]";
  mem.datos["taller_ordenes"] = lista;
  abrir();
  auto v = ok("caja/inicio/vista");
  EXPECT_STREQ(v["vencidas"].GetString(),
               "⚠ 12 ordenes con la entrega vencida: T-1, T-2, T-3, T-4, T-5, T-6, T-7, T-8 y 4 más. Avísales o "
               "ajusta la fecha.");
  EXPECT_EQ(v["vencidasOrdenes"].Size(), 8u);
  EXPECT_STREQ(v["vencidasMas"].GetString(), "Ver las 12 vencidas");
  auto l = ok("ordenes/lista", R"({"filtro":"vencidas","query":""})");
  EXPECT_EQ(l["total"].GetDouble(), 12);
  EXPECT_STREQ(l["chips"][0]["label"].GetString(), "Vencidas");
  EXPECT_EQ(l["chips"][0]["n"].GetDouble(), 12);
  EXPECT_EQ(ok("ordenes/lista", R"({"filtro":"vencidas","query":"T-1"})")["total"].GetDouble(), 4);  // 1, 10-12
  // The clock decides, not only the list: on the 21st the promise of the 20th has passed too.
  pf.reloj = desdeLocal(2026, 12, 21, 9);
  EXPECT_EQ(ok("ordenes/lista", R"({"filtro":"vencidas","query":""})")["total"].GetDouble(), 13);
  // With eight or fewer, no button to the list.
  mem.datos["taller_ordenes"] =
      R"([{"id":1,"nro":"T-1","ts":)" + t(12, 1, 9) + R"(,"estado":"proceso","promesa":)" + t(12, 2, 18) + "}]";
  abrir();
  EXPECT_TRUE(ok("caja/inicio/vista")["vencidasMas"].IsNull());
}

TEST_F(Caja, InicioSinOrdenes) {
  mem.datos["taller_perfil"] = R"({"nombre":"El Rayo"})";
  abrir();
  auto v = ok("caja/inicio/vista");
  EXPECT_TRUE(v["guia"].GetBool());
  EXPECT_STREQ(v["saludo"].GetString(), "Hola, El Rayo 👋");
  EXPECT_STREQ(v["sub"].GetString(), "Tasa BCV: Bs 100.00 / $ · se edita en Administrador");
  EXPECT_STREQ(v["lineaActivas"].GetString(), "0 listas para entregar");
  EXPECT_STREQ(v["cobradoHoy"].GetString(), "$0.00");
  EXPECT_TRUE(v["vencidas"].IsNull());
}

// A day counted by hand: $40 and Bs 200 in cash (the bolivars without a rate of their
// own, so at today's 100), a Pago Móvil of Bs 999.60 taken at 92.47, a $5 coffee paid
// in cash. Yesterday's money, a method outside the catalogue and a fixed cost belong
// to no method. The drawer holds $32 and Bs 220.
TEST_F(Caja, ArqueoDelDiaConSuPropiaTasa) {
  mem.datos["taller_ordenes"] = R"([{"id":1,"ts":)" + t(12, 10, 9) + R"(,"estado":"reparando","mo":[{"precio":100}],
    "abonos":[{"monto":40,"metodo":"efectivo","ts":)" +
                                t(12, 15, 10) + R"(},
      {"monto":10.81,"metodo":"pm","ts":)" +
                                t(12, 15, 11) + R"(,"curBs":true,"bcv":92.47},
      {"monto":2,"metodo":"efectivo","ts":)" +
                                t(12, 15, 12) + R"(,"curBs":true},
      {"monto":5,"metodo":"zelle","ts":)" +
                                t(12, 14, 12) + R"(},
      {"monto":3,"metodo":"cripto","ts":)" +
                                t(12, 15, 12) + R"(}]}])";
  mem.datos["taller_gastos"] = R"([{"id":1,"ts":)" + t(12, 15, 13) + R"(,"desc":"Café","monto":5,"method":"efectivo"},
    {"id":2,"ts":)" + t(12, 15, 13) +
                               R"(,"desc":"Luz","monto":7,"method":"fijo","fijoId":1},
    {"id":3,"ts":)" + t(12, 14, 13) +
                               R"(,"desc":"Ayer","monto":9,"method":"efectivo"}])";
  abrir();
  auto v = ok("caja/balance/arqueo", R"({"contadoUsd":"32","contadoBs":"220"})");
  ASSERT_EQ(v["metodos"].Size(), 2u);
  EXPECT_STREQ(v["metodos"][0]["name"].GetString(), "Pago Móvil");
  EXPECT_STREQ(v["metodos"][0]["recibido"].GetString(), "Bs 999.60");
  EXPECT_TRUE(v["metodos"][0]["gastos"].IsNull());
  EXPECT_STREQ(v["metodos"][1]["name"].GetString(), "Efectivo $");
  EXPECT_STREQ(v["metodos"][1]["recibido"].GetString(), "$40.00 · Bs 200.00");
  EXPECT_STREQ(v["metodos"][1]["gastos"].GetString(), "− $5.00");
  EXPECT_STREQ(v["esperado"].GetString(), "$35.00 · Bs 200.00");
  EXPECT_STREQ(v["difUsd"]["texto"].GetString(), "faltan $3.00");
  EXPECT_EQ(v["difUsd"]["signo"].GetInt(), -1);
  EXPECT_STREQ(v["difBs"]["texto"].GetString(), "sobran Bs 20.00");
  // Typed the Venezuelan way, or not typed at all.
  struct {
    const char *usd, *bs, *difUsd, *difBs;
  } casos[] = {{"35,00", "200", "cuadra ✓", "cuadra ✓"},
               {"34,996", "199.999", "cuadra ✓", "cuadra ✓"},
               {"", "abc", nullptr, nullptr},
               {"0", "1.000", "faltan $35.00", "faltan Bs 199.00"}};
  for (const auto& c : casos) {
    auto d = ok("caja/balance/arqueo", std::string(R"({"contadoUsd":")") + c.usd + R"(","contadoBs":")" + c.bs + "\"}");
    if (c.difUsd) {
      EXPECT_STREQ(d["difUsd"]["texto"].GetString(), c.difUsd) << c.usd;
      EXPECT_STREQ(d["difBs"]["texto"].GetString(), c.difBs) << c.bs;
    } else {
      EXPECT_TRUE(d["difUsd"].IsNull() && d["difBs"].IsNull());
    }
  }

  // Generated with the count, then printed again a week later as it was.
  ok("caja/balance/cierre", R"({"contadoUsd":"32","contadoBs":"220"})");
  auto guardado = json::parse(mem.datos["taller_cierres"]);
  EXPECT_EQ((*guardado)[0]["contadoUsd"].GetDouble(), 32);
  EXPECT_EQ((*guardado)[0]["arqueo"].Size(), 2u);
  auto contado = ok("caja/balance/contado");
  EXPECT_STREQ(contado["usd"].GetString(), "32");
  EXPECT_STREQ(contado["bs"].GetString(), "220");
  auto arqueoImpreso = [](const rapidjson::Value& r) {
    std::string filas;
    for (const auto& b : r["bloques"].GetArray()) {
      if (b["cabeza"].IsNull() || std::string(b["cabeza"].GetString()) == "COBRADO POR MÉTODO") continue;
      filas += std::string(b["cabeza"].GetString()) + "\n";
      for (const auto& f : b["filas"].GetArray())
        filas += std::string(f["label"].GetString()) + " | " + f["valor"].GetString() + "\n";
    }
    return filas;
  };
  const std::string esperado =
      "ARQUEO POR MÉTODO\nPago Móvil | Bs 999.60\nEfectivo $ | $40.00\n  en Bs | Bs 200.00\n  gastos | − $5.00\n"
      "EFECTIVO EN CAJA\nEsperado $ | $35.00\nContado $ | $32.00\nDiferencia $ | faltan $3.00\n"
      "Esperado Bs | Bs 200.00\nContado Bs | Bs 220.00\nDiferencia Bs | sobran Bs 20.00\n";
  EXPECT_EQ(arqueoImpreso(ok("documentos/reciboCierre", R"({"periodo":"hoy","contadoUsd":"32","contadoBs":"220"})")),
            esperado);
  mem.datos["taller_bcv"] = "130";
  abrir();
  pf.reloj = desdeLocal(2026, 12, 22, 10, 5);
  EXPECT_EQ(arqueoImpreso(ok("documentos/reciboCierreGuardado", R"({"i":0})")), esperado);
  EXPECT_STREQ(ok("caja/balance/contado")["usd"].GetString(), "");  // today has no closing yet
  // The month prints no count: a drawer is counted day by day.
  EXPECT_EQ(arqueoImpreso(ok("documentos/reciboCierre", R"({"periodo":"mes"})")), "");
}

}  // namespace
}  // namespace vora
