// A quote's answer: the WhatsApp message that carries the quote leaves the order
// waiting; "Aprobó" / "No aprobó" record the answer, with its time and amount, in
// the order's history; the list shows the orders waiting while there are any.

#include "historial_comun.h"

namespace vora {
namespace {

class Aprobacion : public Historial {
 protected:
  rapidjson::Document detalle(double id) { return ok("ordenes/detalle", R"({"id":)" + json::numero(id) + "}"); }
  std::string linea(double id) {
    auto d = detalle(id);
    return d["resumen"]["aprobacion"].IsNull() ? "null" : s(d["resumen"]["aprobacion"]["linea"]);
  }
  double esperando() {
    auto l = ok("ordenes/lista", R"({"filtro":"esperando","query":""})");
    return l["total"].GetDouble();
  }
  bool chip() {
    auto l = ok("ordenes/lista", R"({"filtro":"activas","query":""})");
    for (const auto& c : l["chips"].GetArray())
      if (s(c["key"]) == "esperando") return true;
    return false;
  }
  void whatsapp(const std::string& ids) { ok("ordenes/anotar", R"({"id":)" + ids + R"(,"que":"whatsapp"})"); }
};

TEST_F(Aprobacion, DelEnvioALaRespuestaConSuMontoYSuHora) {
  const double id = crear();
  const std::string ids = json::numero(id);
  EXPECT_EQ(linea(id), "null");
  EXPECT_FALSE(chip());  // the list as it always was while nobody waits
  ok("ordenes/mo/personalizado", R"({"id":)" + ids + R"(,"desc":"Pantalla","modo":"fijo","precio":"38.9"})");
  a(10, 32);
  whatsapp(ids);
  EXPECT_EQ(linea(id), "Esperando aprobación del presupuesto de $38.90 (enviado el 16/12/2026 10:32)");
  EXPECT_TRUE(detalle(id)["resumen"]["aprobacion"]["esperando"].GetBool());
  EXPECT_EQ(esperando(), 1);
  EXPECT_TRUE(chip());
  a(10, 40);
  ok("ordenes/aprobacion", R"({"id":)" + ids + R"(,"aprobo":true})");
  EXPECT_EQ(linea(id), "Presupuesto aprobado: $38.90 · 16/12/2026 10:40");
  EXPECT_EQ(esperando(), 0);
  EXPECT_FALSE(chip());
  // The same quote sent again (a reminder) is still the approved one; a larger one waits anew.
  whatsapp(ids);
  EXPECT_EQ(linea(id), "Presupuesto aprobado: $38.90 · 16/12/2026 10:40");
  ok("ordenes/mo/personalizado", R"({"id":)" + ids + R"(,"desc":"Flex","modo":"fijo","precio":"10"})");
  a(11, 0);
  whatsapp(ids);
  EXPECT_EQ(linea(id), "Esperando aprobación del presupuesto de $48.90 (enviado el 16/12/2026 11:00)");
  a(11, 5);
  ok("ordenes/aprobacion", R"({"id":)" + ids + R"(,"aprobo":false})");
  EXPECT_EQ(linea(id), "Presupuesto no aprobado · 16/12/2026 11:05");
  const auto h = historial(id);
  auto tiene = [&](const std::string& t) { return std::find(h.begin(), h.end(), t) != h.end(); };
  EXPECT_TRUE(tiene("16/12 10:32 · WhatsApp enviado: aviso de \"Recibido\"")) << h[0];
  EXPECT_TRUE(tiene("16/12 10:40 · El cliente aprobó el presupuesto: $38.90"));
  EXPECT_TRUE(tiene("16/12 11:05 · El cliente no aprobó el presupuesto de $48.90"));
  // Survives a restart as it was stored.
  abrir();
  EXPECT_EQ(linea(id), "Presupuesto no aprobado · 16/12/2026 11:05");
}

// A message without the quote (nothing charged yet, or the order ready, waiting for
// a part or delivered) asks for no answer, and the order's stored text gets nothing new.
TEST_F(Aprobacion, SinPresupuestoNoSeEspera) {
  const double id = crear();
  const std::string ids = json::numero(id);
  whatsapp(ids);
  EXPECT_EQ(linea(id), "null");
  ok("ordenes/mo/personalizado", R"({"id":)" + ids + R"(,"desc":"Pantalla","modo":"fijo","precio":"20"})");
  for (const char* estado : {"repuesto", "listo"}) {
    ok("ordenes/estado", R"({"id":)" + ids + R"(,"estado":")" + estado + R"("})");
    whatsapp(ids);
    EXPECT_EQ(linea(id), "null") << estado;
  }
  EXPECT_EQ(mem.datos["taller_ordenes"].find("aprobacion"), std::string::npos);
}

}  // namespace
}  // namespace vora
