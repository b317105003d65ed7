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

TEST(Garantia, EnElDetalleYEnElReciboDeEntrega) {
  test::fijarZona("America/Caracas");
  test::MemoriaBackend mem;
  test::PlataformaFalsa pf;
  pf.reloj = desdeLocal(2027, 1, 10, 9);
  mem.datos["taller_cfg"] = R"({"rubro":"tecnico","garantiaDias":30})";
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

}  // namespace
}  // namespace vora
