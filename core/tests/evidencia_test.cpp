// What settles a claim later: up to six photos of the device, taken at intake and
// from the detail, and the customer's signature drawn on screen at intake and at
// delivery, printed on that moment's paper above the customer's name.

#include "historial_comun.h"

namespace vora {
namespace {

const std::string kFirma = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAA";
const std::string kTrazo = R"("largo":420,"ancho":380,"alto":90)";

std::string foto(int i) { return "data:image/jpeg;base64,/9j/foto" + std::to_string(i); }

std::string lista(int desde, int hasta) {
  std::string t = "[";
  for (int i = desde; i <= hasta; ++i) t += (i > desde ? ",\"" : "\"") + foto(i) + "\"";
  return t + "]";
}

class Evidencia : public Historial {
 protected:
  rapidjson::Document detalle(double id) { return ok("ordenes/detalle", R"({"id":)" + json::numero(id) + "}"); }
  std::vector<std::string> fotos(double id, const char* cuales = "fotos") {
    std::vector<std::string> r;
    for (const auto& f : detalle(id)["resumen"][cuales].GetArray()) r.push_back(s(f));
    return r;
  }
  rapidjson::Document recibo(const char* cual, double id) {
    return ok(std::string("documentos/") + cual, R"({"id":)" + json::numero(id) + "}");
  }
  std::vector<std::string> filas(const rapidjson::Value& r) {
    std::vector<std::string> t;
    for (const auto& b : r["bloques"].GetArray())
      for (const auto& f : b["filas"].GetArray()) t.push_back(s(f["label"]));
    return t;
  }
  bool tiene(const std::vector<std::string>& v, const std::string& t) {
    return std::find(v.begin(), v.end(), t) != v.end();
  }
};

TEST_F(Evidencia, ElIngresoGuardaHastaSeisFotosYLaFirma) {
  const double id = crear(R"(,"fotos":)" + lista(1, 3) + R"(,"firma":")" + kFirma + "\"");
  EXPECT_EQ(fotos(id), (std::vector<std::string>{foto(1), foto(2), foto(3)}));
  const auto d = detalle(id);
  EXPECT_EQ(d["resumen"]["fotosLibres"].GetDouble(), 3);
  EXPECT_EQ(s(d["resumen"]["firmas"]["ingreso"]), kFirma);
  EXPECT_EQ(s(d["resumen"]["firmas"]["entrega"]), "null");
  EXPECT_EQ(historial(id), (std::vector<std::string>{"16/12 09:00 · ✍️ El cliente firmó la recepción",
                                                     "16/12 09:00 · Orden creada"}));
  // Eight chosen at once: the first six are kept, in the order chosen; empty ones are none.
  pf.reloj += 1000;
  const double otra = crear(R"(,"fotos":["",)" + lista(1, 8).substr(1));
  EXPECT_EQ(fotos(otra), (std::vector<std::string>{foto(1), foto(2), foto(3), foto(4), foto(5), foto(6)}));
  EXPECT_EQ(detalle(otra)["resumen"]["fotosLibres"].GetDouble(), 0);
  // Each larger one stays at its photo's place, also when an empty photo was left out.
  pf.reloj += 1000;
  const double grandes = crear(R"(,"fotos":["","a","b"],"fotosGrandes":["x","A",""])");
  EXPECT_EQ(fotos(grandes), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(fotos(grandes, "grandes"), (std::vector<std::string>{"A", "null"}));
  EXPECT_EQ(fotos(id, "grandes"), (std::vector<std::string>{"null", "null", "null"}));
  // The one photo of an older caller is still the first.
  pf.reloj += 1000;
  EXPECT_EQ(fotos(crear(R"(,"foto":")" + foto(9) + "\"")), std::vector<std::string>{foto(9)});
}

TEST_F(Evidencia, ElDetalleAgregaFotosHastaSeisYQuitaUnaEquivocada) {
  const double id = crear(R"(,"foto":")" + foto(1) + "\"");
  const std::string ids = json::numero(id);
  for (int i = 2; i <= 6; ++i) {
    a(10, i);
    const std::string grande = i % 2 ? R"(,"grande":"G)" + std::to_string(i) + "\"" : "";
    EXPECT_TRUE(
        ok("ordenes/fotos/agregar", R"({"id":)" + ids + R"(,"foto":")" + foto(i) + "\"" + grande + "}").GetBool());
  }
  EXPECT_EQ(fotos(id, "grandes"), (std::vector<std::string>{"null", "null", "G3", "null", "G5", "null"}));
  EXPECT_FALSE(ok("ordenes/fotos/agregar", R"({"id":)" + ids + R"(,"foto":")" + foto(7) + "\"}").GetBool());
  EXPECT_FALSE(ok("ordenes/fotos/agregar", R"({"id":)" + ids + R"(,"foto":""})").GetBool());
  EXPECT_EQ(fotos(id).size(), 6u);
  a(11, 0);
  EXPECT_TRUE(ok("ordenes/fotos/quitar", R"({"id":)" + ids + R"(,"indice":1})").GetBool());
  EXPECT_EQ(fotos(id), (std::vector<std::string>{foto(1), foto(3), foto(4), foto(5), foto(6)}));
  EXPECT_EQ(fotos(id, "grandes"), (std::vector<std::string>{"null", "G3", "null", "G5", "null"}));
  for (const char* mal : {R"("indice":5)", R"("indice":-1)", R"("indice":"x")"})
    EXPECT_FALSE(ok("ordenes/fotos/quitar", R"({"id":)" + ids + "," + mal + "}").GetBool()) << mal;
  EXPECT_FALSE(ok("ordenes/fotos/agregar", R"({"id":12345,"foto":")" + foto(1) + "\"}").GetBool());
  const auto h = historial(id);
  EXPECT_EQ(h[0], "16/12 11:00 · 📷 Se quitó una foto del equipo");
  EXPECT_EQ(h[1], "16/12 10:06 · 📷 Foto del equipo agregada");
  EXPECT_EQ(h.size(), 7u);  // created, five added, one taken out
}

// A dot, a tick or a short dash is no signature; a name or a flourish is. An image
// past the size a pad makes is refused too.
TEST_F(Evidencia, UnaFirmaDeUnPuntoNoEsFirma) {
  struct Caso {
    const char* trazo;
    size_t bytes;
    const char* problema;
  };
  const char* corta = "La firma quedó muy corta. Pide al cliente que firme otra vez, con su nombre o su rúbrica.";
  for (const Caso& c :
       {Caso{R"("largo":0,"ancho":0,"alto":0)", 900, corta}, Caso{R"("largo":40,"ancho":40,"alto":2)", 900, corta},
        Caso{R"("largo":300,"ancho":12,"alto":12)", 900, corta},
        Caso{R"("largo":150,"ancho":60,"alto":20)", 900, nullptr},
        Caso{R"("largo":2400,"ancho":590,"alto":190)", 256 * 1024, nullptr},
        Caso{R"("largo":2400,"ancho":590,"alto":190)", 256 * 1024 + 1,
             "La firma es demasiado grande para guardarla. Bórrala y firma otra vez."}}) {
    const auto r =
        ok("ordenes/firma/revisar", std::string("{") + c.trazo + ",\"bytes\":" + std::to_string(c.bytes) + "}");
    EXPECT_EQ(s(r["problema"]), c.problema ? c.problema : "null") << c.trazo;
  }
}

TEST_F(Evidencia, LaFirmaDeLaEntregaSaleSobreElNombreDelCliente) {
  const double id = crear();
  const std::string ids = json::numero(id);
  ok("ordenes/estado", R"({"id":)" + ids + R"(,"estado":"entregado"})");
  // A paper nobody signed is as it always was; with the shop's terms it has a line to sign on.
  EXPECT_TRUE(recibo("reciboEntrega", id)["firma"].IsNull());
  EXPECT_FALSE(tiene(filas(recibo("reciboEntrega", id)), "Firma del cliente: ____________________"));
  ok("admin/perfil", R"({"campo":"condiciones","valor":"Equipos abandonados 90 días pasan al taller."})");
  EXPECT_TRUE(tiene(filas(recibo("reciboEntrega", id)), "Firma del cliente: ____________________"));
  EXPECT_TRUE(tiene(filas(recibo("reciboOrden", id)), "Firma del cliente: ____________________"));
  EXPECT_TRUE(detalle(id)["resumen"]["firmas"]["pedirIngreso"].GetBool());
  // A dot is refused and nothing is kept.
  auto r = ok("ordenes/firmar",
              R"({"id":)" + ids + R"(,"momento":"entrega","firma":")" + kFirma + R"(","largo":0,"ancho":0,"alto":0})");
  EXPECT_NE(s(r["problema"]), "null");
  EXPECT_EQ(mem.datos["taller_ordenes"].find("firmas"), std::string::npos);
  a(12, 30);
  r = ok("ordenes/firmar", R"({"id":)" + ids + R"(,"momento":"entrega","firma":")" + kFirma + "\"," + kTrazo + "}");
  EXPECT_TRUE(r["firmado"].GetBool());
  const auto entrega = recibo("reciboEntrega", id);
  EXPECT_EQ(s(entrega["firma"]["imagen"]), kFirma);
  EXPECT_EQ(s(entrega["firma"]["nombre"]), "Ana");
  EXPECT_FALSE(tiene(filas(entrega), "Firma del cliente: ____________________"));
  // The intake's paper is the intake's: not signed then, it keeps its line.
  EXPECT_TRUE(recibo("reciboOrden", id)["firma"].IsNull());
  EXPECT_TRUE(tiene(filas(recibo("reciboOrden", id)), "Firma del cliente: ____________________"));
  EXPECT_EQ(historial(id)[0], "16/12 12:30 · ✍️ El cliente firmó la entrega");
  // Another moment, or an order that is not there, signs nothing.
  EXPECT_FALSE(ok("ordenes/firmar",
                  R"({"id":)" + ids + R"(,"momento":"otro","firma":")" + kFirma + "\"," + kTrazo + "}")["firmado"]
                   .GetBool());
  EXPECT_FALSE(
      ok("ordenes/firmar", R"({"id":999,"momento":"entrega","firma":")" + kFirma + "\"," + kTrazo + "}")["firmado"]
          .GetBool());
  abrir();
  EXPECT_EQ(s(detalle(id)["resumen"]["firmas"]["entrega"]), kFirma);
}

// An order of before, without photos or signatures as members, reads as one with none.
TEST_F(Evidencia, UnaOrdenSinEsosMiembrosSeLeeComoAntes) {
  mem.datos["taller_ordenes"] =
      R"([{"id":5,"nro":"T-0005","ts":5,"estado":"recibido","cliente":{"nombre":"Luis"},"equipo":{"tipo":"telefono"}}])";
  abrir();
  const auto d = detalle(5);
  EXPECT_EQ(d["resumen"]["fotos"].Size(), 0u);
  EXPECT_EQ(d["resumen"]["fotosLibres"].GetDouble(), 6);
  EXPECT_TRUE(d["resumen"]["firmas"]["ingreso"].IsNull());
  // Without terms to sign, the detail asks for no intake signature.
  EXPECT_FALSE(d["resumen"]["firmas"]["pedirIngreso"].GetBool());
  EXPECT_TRUE(recibo("reciboOrden", 5)["firma"].IsNull());
  // An intake that took none stores nothing new.
  crear(R"(,"fotos":[")" + foto(1) + R"("])");
  EXPECT_EQ(mem.datos["taller_ordenes"].find("firmas"), std::string::npos);
  EXPECT_EQ(mem.datos["taller_ordenes"].find("fotosGrandes"), std::string::npos);
}

}  // namespace
}  // namespace vora
