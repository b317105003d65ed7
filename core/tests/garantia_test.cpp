// The work's warranty: from the day of delivery, the shop's days of it, the last one
// included; on the order's detail and on the delivery's paper.

#include <gtest/gtest.h>

#include "app/nucleo.h"
#include "documentos/recibos.h"
#include "fakes.h"
#include "json/json.h"
#include "ordenes/garantia.h"
#include "time/calendario.h"
#include "tests/zona.h"

namespace vora {
namespace {

using tiempo::desdeLocal;

Orden entregada(double cuando) {
  Orden o;
  o.estado = "entregado";
  o.entregadoTs = cuando;
  return o;
}

TEST(Garantia, DesdeElDiaDeLaEntregaElUltimoIncluido) {
  test::fijarZona("America/Caracas");
  const double entrega = desdeLocal(2027, 1, 4, 17, 30);
  struct Caso {
    double ahora;
    double dias;
    const char* linea;  // "" for none
  } casos[] = {
      {desdeLocal(2027, 1, 4, 18), 30, "En garantía hasta 3/2/2027"},
      {desdeLocal(2027, 2, 3, 23, 59), 30, "En garantía hasta 3/2/2027"},  // its last day, whole
      {desdeLocal(2027, 2, 4, 0, 0, 1), 30, "Garantía vencida el 3/2/2027"},
      {desdeLocal(2027, 1, 4, 18), 90, "En garantía hasta 4/4/2027"},  // across months of every length
      {desdeLocal(2027, 1, 4, 18), 0, ""},                             // a shop that gives none
      {desdeLocal(2027, 1, 4, 18), -5, ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ordenes::lineaGarantia(entregada(entrega), c.dias, c.ahora).value_or(""), c.linea) << c.dias;
  // Not delivered, or delivered before the program kept the moment: nothing is said.
  Orden abierta = entregada(entrega);
  abierta.estado = "listo";
  EXPECT_FALSE(ordenes::lineaGarantia(abierta, 30, entrega));
  Orden vieja;
  vieja.estado = "entregado";
  EXPECT_FALSE(ordenes::lineaGarantia(vieja, 30, entrega));
}

// A shop that gives 30 days of warranty, on 10 January 2027 at 9:00 in Caracas.
class GarantiaEnElTaller : public ::testing::Test {
 protected:
  test::MemoriaBackend mem;
  test::PlataformaFalsa pf;
  void SetUp() override {
    test::fijarZona("America/Caracas");
    pf.reloj = desdeLocal(2027, 1, 10, 9);
    mem.datos["taller_cfg"] = R"({"rubro":"tecnico","garantiaDias":30})";
  }
};

TEST_F(GarantiaEnElTaller, EnElDetalleYEnElReciboDeEntrega) {
  mem.datos["taller_ordenes"] =
      R"([{"id":1,"nro":"T-0001","ts":1,"estado":"entregado","entregadoTs":)" +
      json::numero(desdeLocal(2027, 1, 4, 17)) +
      R"(,"cliente":{"nombre":"Ana","tel":""},"mo":[{"precio":20}]},)"
      R"({"id":2,"nro":"T-0002","ts":1,"estado":"listo","cliente":{"nombre":"Beto","tel":""}}])";
  Nucleo n(mem, pf);
  const auto detalle = [&](int id) {
    return *json::parse(n.send("ordenes/detalle", R"({"id":)" + std::to_string(id) + "}"));
  };
  EXPECT_STREQ(detalle(1)["ok"]["resumen"]["garantia"].GetString(), "En garantía hasta 3/2/2027");
  EXPECT_TRUE(detalle(2)["ok"]["resumen"]["garantia"].IsNull());
  const std::string recibo = n.send("documentos/reciboEntrega", R"({"id":1})");
  EXPECT_NE(recibo.find(R"("Garantía hasta")"), std::string::npos) << recibo;
  EXPECT_NE(recibo.find(R"("3/2/2027")"), std::string::npos) << recibo;
}

// The device came back: a claim from the delivered order opens a new order for the
// same customer and device, charged nothing, linked both ways and in both stories;
// once the warranty is over it asks first; the month's report counts the claims
// beside the deliveries.
TEST_F(GarantiaEnElTaller, ElReclamoAbreUnaOrdenEnlazadaYSeCuentaEnElMes) {
  const std::string entrega = json::numero(desdeLocal(2027, 1, 4, 17));
  mem.datos["taller_ordenes"] =
      R"([{"id":1,"nro":"T-0041","ts":1,"estado":"entregado","entregadoTs":)" + entrega +
      R"(,"cliente":{"nombre":"Ana","tel":"0414-1234567"},"equipo":{"tipo":"telefono","marca":"Moto","modelo":"G9",)"
      R"("serial":"3569","falla":"No carga","estadoFisico":"Rayón","recibidoCon":["Cargador"]},"mo":[{"precio":20}]},)"
      R"({"id":2,"nro":"T-0042","ts":1,"estado":"entregado","entregadoTs":)" +
      json::numero(desdeLocal(2026, 11, 1, 17)) +
      R"(,"cliente":{"nombre":"Beto"},"mo":[{"precio":5}]},)"
      R"({"id":3,"nro":"T-0043","ts":1,"estado":"listo","cliente":{"nombre":"Caro"}}])";
  Nucleo n(mem, pf);
  auto ok = [&](const std::string& nombre, const std::string& args) {
    auto d = *json::parse(n.send(nombre, args));
    EXPECT_TRUE(d.HasMember("ok")) << nombre << " " << n.send(nombre, args);
    rapidjson::Document r;
    r.CopyFrom(d.HasMember("ok") ? d["ok"] : d, r.GetAllocator());
    return r;
  };
  const auto r = ok("ordenes/garantia/reclamo", R"({"id":1})");
  ASSERT_TRUE(r.HasMember("abrir"));
  const double nuevo = r["abrir"].GetDouble();
  const auto claim = ok("ordenes/detalle", R"({"id":)" + json::numero(nuevo) + "}");
  EXPECT_STREQ(claim["titulo"].GetString(), "T-0044 · Ana");
  EXPECT_STREQ(claim["resumen"]["reclamos"].GetString(), "Garantía de T-0041");
  EXPECT_STREQ(claim["resumen"]["falla"].GetString(), "Reclamo de garantía de T-0041");
  EXPECT_TRUE(claim["resumen"]["estadoFisico"].IsNull());  // asked anew, as what came with it
  EXPECT_TRUE(claim["resumen"]["recibidoCon"].IsNull());
  EXPECT_STREQ(claim["total"].GetString(), "0.00");
  EXPECT_TRUE(claim["sinCargos"].GetBool());
  EXPECT_STREQ(ok("ordenes/detalle", R"({"id":1})")["resumen"]["reclamos"].GetString(), "Reclamo de garantía: T-0044");
  const auto historia = [&](double id) {
    std::string t;
    for (const auto& e :
         ok("ordenes/historial", R"({"id":)" + json::numero(id) + R"(,"cuantos":50})")["eventos"].GetArray())
      t += std::string(e["texto"].GetString()) + "\n";
    return t;
  };
  EXPECT_NE(historia(nuevo).find("Reclamo de garantía de T-0041"), std::string::npos) << historia(nuevo);
  EXPECT_NE(historia(1).find("Se abrió el reclamo de garantía T-0044"), std::string::npos) << historia(1);
  // Out of warranty: asked, and opened only when confirmed.
  const auto p = ok("ordenes/garantia/reclamo", R"({"id":2})");
  EXPECT_STREQ(p["pregunta"].GetString(),
               "La garantía de T-0042 venció el 1/12/2026. ¿Abrir el reclamo de todos modos?");
  EXPECT_TRUE(ok("ordenes/garantia/reclamo", R"({"id":2,"confirmado":true})").HasMember("abrir"));
  // Only from a delivered order, and one that is still there.
  EXPECT_NE(n.send("ordenes/garantia/reclamo", R"({"id":3})").find("error"), std::string::npos);
  EXPECT_NE(n.send("ordenes/garantia/reclamo", R"({"id":99})").find("orden desconocida"), std::string::npos);
  // The month: 2 claims, 1 delivery in January.
  EXPECT_STREQ(ok("reportes/vista", R"({"meses":6,"meta":""})")["garantias"].GetString(),
               "🛡️ 2 reclamos de garantía en Ene · 200% de las entregas");
  // Both survive a restart, linked as they were.
  Nucleo otra(mem, pf);
  EXPECT_NE(otra.send("ordenes/detalle", R"({"id":1})").find("Reclamo de garantía: T-0044"), std::string::npos);
}

}  // namespace
}  // namespace vora
