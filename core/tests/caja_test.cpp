// The balance of a day and a month, the daily closing and the count of the drawer, as
// the screens ask for them, around midnight too.

#include "caja_comun.h"

namespace vora {
namespace {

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
