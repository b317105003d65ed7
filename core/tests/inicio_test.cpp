// The home screen's figures: active orders, what is owed, deliveries due and overdue.

#include "caja_comun.h"

namespace vora {
namespace {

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

// The figures kept between redraws are those worked out anew at every moment that
// moves them: a promise falling due (its very millisecond and the next), midnight
// (today's payments, "by the end of tomorrow"), the clock set back, a change.
TEST_F(Caja, LasCifrasGuardadasSonLasDeCadaMomento) {
  const double p1 = desdeLocal(2026, 12, 15, 18, 0), p2 = desdeLocal(2026, 12, 16, 10, 0);
  const std::string orden1 = R"({"id":1,"nro":"T-1","estado":"proceso","promesa":)" + json::numero(p1) +
                             R"(,"mo":[{"precio":10}],"abonos":[{"monto":4,"ts":)" + t(12, 15, 9) + "}]}";
  const std::string orden2 = R"({"id":2,"nro":"T-2","estado":"listo","promesa":)" + json::numero(p2) + "}";
  Ordenes lista = *json::deTexto<Ordenes>("[" + orden1 + "," + orden2 + "]");
  auto ids = [](const std::vector<const Orden*>& v) {
    std::vector<double> r;
    for (const Orden* o : v) r.push_back(o->id.value_or(0));
    return r;
  };
  caja::InicioGuardado guardado;
  uint64_t version = 1;
  const double momentos[] = {desdeLocal(2026, 12, 15, 9, 0),
                             p1 - 1,
                             p1,
                             p1 + 1,
                             p1 + 60000,
                             p1 - 1,
                             desdeLocal(2026, 12, 15, 23, 59) + 59999,
                             desdeLocal(2026, 12, 16, 0, 0),
                             p2,
                             p2 + 1,
                             desdeLocal(2026, 12, 15, 9, 0),
                             desdeLocal(2026, 12, 18, 0, 0)};
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    for (const double ahora : momentos) {
      const caja::Inicio& g = guardado.de(lista, version, ahora);
      const caja::Inicio nuevo = caja::inicio(lista, ahora);
      const std::string cuando = json::numero(ahora) + " vuelta " + std::to_string(vuelta);
      EXPECT_EQ(g.activas, nuevo.activas) << cuando;
      EXPECT_EQ(g.cobradoHoy, nuevo.cobradoHoy) << cuando;
      EXPECT_EQ(g.porCobrar, nuevo.porCobrar) << cuando;
      EXPECT_EQ(ids(g.vencidas), ids(nuevo.vencidas)) << cuando;
      EXPECT_EQ(ids(g.proximas), ids(nuevo.proximas)) << cuando;
      EXPECT_EQ(ids(g.listas), ids(nuevo.listas)) << cuando;
    }
    // A change to the orders (a new version) is seen at once.
    lista[0].estado = "listo";
    ++version;
  }
}

// What the page keeps with each batch for the next start: that start's first screen
// (home, locked, whatever is open now), and the moments it holds between.
TEST_F(Caja, LaPortadaEsLoQueMuestraElProximoArranque) {
  pf.reloj = desdeLocal(2026, 12, 15, 17, 0);
  mem.datos["taller_ordenes"] = R"([{"id":1,"nro":"T-1","ts":1,"estado":"listo","promesa":)" + t(12, 15, 18) +
                                R"(,"cliente":{"nombre":"Ana"},"mo":[{"precio":10}]}])";
  abrir();
  ok("app/ir", R"({"id":"ordenes"})");
  const auto p = ok("app/portada", R"({"cuantas":60})");
  EXPECT_EQ(p["desde"].GetDouble(), desdeLocal(2026, 12, 15, 0, 0));
  EXPECT_EQ(p["hasta"].GetDouble(), desdeLocal(2026, 12, 15, 18, 0));  // the promise falls due then
  abrir();                                                             // the next start, over the same store
  EXPECT_EQ(json::escribir(p["vista"]), json::escribir(ok("app/vista")));
  EXPECT_EQ(json::escribir(p["inicio"]), json::escribir(ok("caja/inicio/vista", R"({"cuantas":60})")));
  EXPECT_STREQ(p["vista"]["screen"].GetString(), "home");
}

// Between redraws the figures are kept across what leaves them as they were (a note
// typed), never across what moves them: a payment, a line, a state.
TEST_F(Caja, LoQueNoMueveLasCifrasNoLasRehaceYLoQueLasMueveSi) {
  pf.reloj = desdeLocal(2026, 12, 15, 17, 0);
  mem.datos["taller_ordenes"] =
      R"([{"id":1,"nro":"T-1","ts":1,"estado":"listo","cliente":{"nombre":"Ana"},)"
      R"("equipo":{"marca":"Ford","modelo":"Ka"},"mo":[{"id":1,"precio":10}],"abonos":[],"notas":""}])";
  abrir();
  auto v = ok("caja/inicio/vista");
  EXPECT_STREQ(v["porCobrar"].GetString(), "$10.00");
  ok("ordenes/notas", R"({"id":1,"texto":"revisar flex"})");
  EXPECT_STREQ(ok("caja/inicio/vista")["porCobrar"].GetString(), "$10.00");
  ok("ordenes/abonar", R"({"id":1,"monto":"4","metodo":"efectivo"})");
  v = ok("caja/inicio/vista");
  EXPECT_STREQ(v["porCobrar"].GetString(), "$6.00");
  EXPECT_STREQ(v["cobradoHoy"].GetString(), "$4.00");
  EXPECT_STREQ(v["listas"][0]["linea"].GetString(), "Ford Ka · saldo $6.00");
  ok("ordenes/mo/personalizado", R"({"id":1,"desc":"Flex","modo":"fijo","precio":"5"})");
  EXPECT_STREQ(ok("caja/inicio/vista")["porCobrar"].GetString(), "$11.00");
  ok("ordenes/estado", R"({"id":1,"estado":"entregado","confirmado":true})");
  EXPECT_EQ(ok("caja/inicio/vista")["activas"].GetDouble(), 0);
}

}  // namespace
}  // namespace vora
