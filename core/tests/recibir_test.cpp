// Another PC's changes taken while this PC's screens are open: an order replaced in
// place (its payment, its notes, its customer's new name found by the search), a new order first in the list,
// a setting whole; nothing added to the history; a key taken only by reading the
// store anew says so.

#include "historial_comun.h"

namespace vora {
namespace {

class Recibir : public Historial {
 protected:
  // The order as the store keeps it, parsed, for "the other PC" to change.
  rapidjson::Document guardada(double id) {
    auto lista = *json::parse(mem.datos["taller_ordenes"]);
    rapidjson::Document d;
    for (auto& o : lista.GetArray())
      if (o["id"].GetDouble() == id) d.CopyFrom(o, d.GetAllocator());
    return d;
  }
  rapidjson::Document recibir(const std::string& args) { return ok("app/store/recibir", args); }
};

TEST_F(Recibir, UnAbonoYUnaNotaDelOtroEquipoSeVenEnSuSitio) {
  const double id = crear();
  pf.reloj += 1000;
  const double otra = crear();
  auto o = guardada(id);
  auto& al = o.GetAllocator();
  rapidjson::Value abono(rapidjson::kObjectType);
  abono.AddMember("monto", 10, al).AddMember("metodo", "efectivo", al).AddMember("ts", pf.reloj + 5000, al);
  o["abonos"].PushBack(abono, al);
  o["notas"].SetString("pantalla pedida al proveedor", al);
  o["cliente"]["nombre"].SetString("Ana Quintero", al);
  const size_t eventos = historial(id).size();
  EXPECT_FALSE(recibir(R"({"ordenes":[)" + json::escribir(o) + "]}")["recargar"].GetBool());
  const auto d = ok("ordenes/detalle", R"({"id":)" + json::numero(id) + "}");
  EXPECT_EQ(d["resumen"]["pagos"].Size(), 1u);
  EXPECT_EQ(s(d["notas"]), "pantalla pedida al proveedor");
  EXPECT_EQ(historial(id).size(), eventos);  // the other PC wrote its own entries
  auto l = ok("ordenes/lista", R"({"filtro":"activas","query":"quintero"})");
  ASSERT_EQ(l["filas"].Size(), 1u);
  // The other order, untouched, and the store holding what the other PC left.
  EXPECT_EQ(ok("ordenes/lista", R"({"filtro":"activas","query":""})")["total"].GetDouble(), 2);
  EXPECT_NE(mem.datos["taller_ordenes"].find("pantalla pedida al proveedor"), std::string::npos);
  (void)otra;
}

// The other PC's order merged with this PC's own, member by member, from the version
// both had: a payment there and notes typed here both stay; the same notes written on
// both are a conflict, the other PC's kept and both named.
TEST_F(Recibir, LoDelOtroEquipoSeFusionaConLoDeAqui) {
  const double id = crear();
  const std::string ids = json::numero(id);
  auto base = guardada(id);
  ok("ordenes/notas", R"({"id":)" + ids + R"(,"texto":"revisar flex"})");
  rapidjson::Document suyo;
  suyo.CopyFrom(base, suyo.GetAllocator());
  rapidjson::Value abono(rapidjson::kObjectType);
  abono.AddMember("monto", 15, suyo.GetAllocator()).AddMember("ts", pf.reloj + 9000, suyo.GetAllocator());
  suyo["abonos"].PushBack(abono, suyo.GetAllocator());
  auto r = recibir(R"({"fusionar":[{"base":)" + json::escribir(base) + R"(,"suyo":)" + json::escribir(suyo) + "}]}");
  EXPECT_EQ(r["choques"].Size(), 0u);
  auto d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  EXPECT_EQ(s(d["notas"]), "revisar flex");
  EXPECT_EQ(d["resumen"]["pagos"].Size(), 1u);
  // Both wrote the notes: the other's stay, and the answer names both.
  rapidjson::Document otra;
  otra.CopyFrom(suyo, otra.GetAllocator());
  otra["notas"].SetString("pedir pantalla", otra.GetAllocator());
  ok("ordenes/notas", R"({"id":)" + ids + R"(,"texto":"revisar flex y tapa"})");
  r = recibir(R"({"fusionar":[{"base":)" + json::escribir(guardada(id)) + R"(,"suyo":)" + json::escribir(otra) + "}]}");
  ASSERT_EQ(r["choques"].Size(), 0u);  // the base was already this PC's: only theirs changed
  ok("ordenes/notas", R"({"id":)" + ids + R"(,"texto":"mis notas"})");
  rapidjson::Document tercera;
  tercera.CopyFrom(otra, tercera.GetAllocator());
  tercera["notas"].SetString("sus notas", tercera.GetAllocator());
  r = recibir(R"({"fusionar":[{"base":)" + json::escribir(otra) + R"(,"suyo":)" + json::escribir(tercera) + "}]}");
  ASSERT_EQ(r["choques"].Size(), 1u);
  EXPECT_EQ(s(r["choques"][0]["ruta"]), "notas");
  EXPECT_EQ(s(r["choques"][0]["mio"]), "\"mis notas\"");
  EXPECT_EQ(s(r["choques"][0]["suyo"]), "\"sus notas\"");
  EXPECT_EQ(s(ok("ordenes/detalle", R"({"id":)" + ids + "}")["notas"]), "sus notas");
}

TEST_F(Recibir, UnaOrdenNuevaDelOtroEquipoVaPrimero) {
  crear();
  auto o = guardada(pf.reloj);
  o["id"].SetDouble(pf.reloj + 60000);
  o["ts"].SetDouble(pf.reloj + 60000);
  o["nro"].SetString("T-0009", o.GetAllocator());
  recibir(R"({"ordenes":[)" + json::escribir(o) + "]}");
  const auto l = ok("ordenes/lista", R"({"filtro":"activas","query":""})");
  ASSERT_EQ(l["filas"].Size(), 2u);
  EXPECT_EQ(s(l["filas"][0]["titulo"]).rfind("T-0009", 0), 0u) << s(l["filas"][0]["titulo"]);
}

TEST_F(Recibir, UnAjusteEnteroYLoQueSoloSeLeeDeNuevo) {
  EXPECT_FALSE(
      recibir(R"({"clave":"taller_cfg","texto":"{\"rubro\":\"celulares\",\"tarifaHora\":15,\"margenRep\":30}"})")
          ["recargar"]
              .GetBool());
  EXPECT_NE(mem.datos["taller_cfg"].find("\"tarifaHora\":15"), std::string::npos);
  // A text that does not read as the record changes nothing.
  recibir(R"({"clave":"taller_cfg","texto":"{roto"})");
  EXPECT_NE(mem.datos["taller_cfg"].find("\"tarifaHora\":15"), std::string::npos);
  // The PIN and the rate are taken in place too (no screen is read anew for them).
  EXPECT_FALSE(recibir(R"({"clave":"taller_pin","texto":"9999"})")["recargar"].GetBool());
  EXPECT_EQ(mem.datos["taller_pin"], "9999");
  EXPECT_FALSE(recibir(R"({"clave":"taller_bcv","texto":"36.5"})")["recargar"].GetBool());
  EXPECT_EQ(mem.datos["taller_bcv"], "36.5");
  EXPECT_TRUE(recibir(R"({"clave":"taller_otra","texto":"1"})")["recargar"].GetBool());
  EXPECT_FALSE(recibir(R"({"clave":"taller_theme","texto":"\"light\""})")["recargar"].GetBool());
}

// A setting both PCs changed, merged member by member from what both had: the other
// PC's rate and this PC's margin both stay; both set the rate differently, theirs is
// kept and the conflict names the key.
TEST_F(Recibir, UnAjusteDeLosDosEquiposSeFusiona) {
  const std::string base = R"({"rubro":"celulares","tarifaHora":10,"margenRep":30})";
  const auto cfg = [this](const std::string& t) {
    recibir(R"({"clave":"taller_cfg","texto":)" + json::texto(t) + "}");
  };
  const auto fusionar = [this](const std::string& b, const std::string& suyo) {
    return recibir(R"({"claves":[{"clave":"taller_cfg","base":)" + json::texto(b) + R"(,"suyo":)" + json::texto(suyo) +
                   "}]}");
  };
  cfg(R"({"rubro":"celulares","tarifaHora":10,"margenRep":45})");
  auto r = fusionar(base, R"({"rubro":"celulares","tarifaHora":15,"margenRep":30})");
  EXPECT_EQ(r["choques"].Size(), 0u);
  EXPECT_NE(mem.datos["taller_cfg"].find("\"tarifaHora\":15"), std::string::npos) << mem.datos["taller_cfg"];
  EXPECT_NE(mem.datos["taller_cfg"].find("\"margenRep\":45"), std::string::npos) << mem.datos["taller_cfg"];
  const std::string ahora = mem.datos["taller_cfg"];
  cfg(R"({"rubro":"celulares","tarifaHora":12,"margenRep":45})");
  r = fusionar(ahora, R"({"rubro":"celulares","tarifaHora":20,"margenRep":45})");
  ASSERT_EQ(r["choques"].Size(), 1u);
  EXPECT_EQ(s(r["choques"][0]["clave"]), "taller_cfg");
  EXPECT_EQ(s(r["choques"][0]["ruta"]), "tarifaHora");
  EXPECT_EQ(s(r["choques"][0]["mio"]), "12");
  EXPECT_EQ(s(r["choques"][0]["suyo"]), "20");
  EXPECT_NE(mem.datos["taller_cfg"].find("\"tarifaHora\":20"), std::string::npos);
}

// The owner picks this PC's notes over the other's: they are set, and the history
// keeps the one not kept.
TEST_F(Recibir, LoElegidoQuedaYElOtroValorVaAlHistorial) {
  const double id = crear();
  const std::string ids = json::numero(id);
  ok("app/store/elegir", R"({"orden":)" + ids + R"(,"ruta":"notas","valor":"\"mis notas\"","otro":"\"sus notas\""})");
  EXPECT_EQ(s(ok("ordenes/detalle", R"({"id":)" + ids + "}")["notas"]), "mis notas");
  const auto h = historial(id);
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h.front().substr(h.front().find(" · ") + 4),
            "🔀 Cambió en dos equipos a la vez (notas): quedó «mis notas»; el otro valor era «sus notas».");
  EXPECT_NE(n->send("app/store/elegir", R"({"orden":1,"ruta":"notas","valor":"\"x\"","otro":""})").find("error"),
            std::string::npos);
}

// With the shop's server the number comes from it, and the order's id names it too:
// two PCs' intakes of the same millisecond get different ids.
TEST_F(Recibir, ElNumeroDelServidorNombraLaOrden) {
  const double id = crear();
  const double mayor = ok("ordenes/numeroMayor", "{}").GetDouble();
  const auto a = ok("ordenes/crear", R"({"nombre":"Pedro Lugo","tel":"0414-5556677","tipo":"telefono","marca":"X",)"
                                     R"("modelo":"Y","falla":"No carga","nroServidor":42})");
  const double nuevo = a["id"].GetDouble();
  EXPECT_NE(nuevo, id);
  EXPECT_EQ(std::fmod(nuevo, 1000), 42);
  EXPECT_EQ(s(ok("ordenes/detalle", R"({"id":)" + json::numero(nuevo) + "}")["titulo"]).rfind("T-0042 · ", 0), 0u);
  EXPECT_EQ(ok("ordenes/numeroMayor", "{}").GetDouble(), std::max(42.0, mayor));
}

}  // namespace
}  // namespace vora
