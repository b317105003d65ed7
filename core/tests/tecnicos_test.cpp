// Who works on each order: a short list kept in the administration, one name per
// order, shown in the list and the detail, found by the search, in the history and
// counted per month in the reports.

#include "historial_comun.h"
#include "ordenes/tecnicos.h"

namespace vora {
namespace {

TEST(Tecnicos, LaListaSeLlenaUnaVezPorNombre) {
  Config c;
  struct Caso {
    const char* nombre;
    bool entra;
  } casos[] = {
      {"  Ana  ", true}, {"ana", false}, {"Ána", false},  // the same name, whatever its capitals and accents
      {"", false},       {"   ", false}, {"Luis", true}, {"Un nombre larguísimo de más de cuarenta letras", false},
  };
  for (const auto& k : casos) EXPECT_EQ(ordenes::agregarTecnico(c, k.nombre), k.entra) << k.nombre;
  EXPECT_EQ(*c.tecnicos, (std::vector<std::string>{"Ana", "Luis"}));
  for (int i = 0; i < 30; ++i) ordenes::agregarTecnico(c, "T" + std::to_string(i));
  EXPECT_EQ(c.tecnicos->size(), ordenes::kTecnicosMax);
  EXPECT_TRUE(ordenes::quitarTecnico(c, 0));
  EXPECT_FALSE(ordenes::quitarTecnico(c, 99));
  EXPECT_EQ(c.tecnicos->front(), "Luis");
  // A refused name leaves settings that had no list without one.
  Config vacia;
  EXPECT_FALSE(ordenes::agregarTecnico(vacia, ""));
  EXPECT_FALSE(vacia.tecnicos);
}

TEST_F(Historial, ElTecnicoDeCadaOrden) {
  const double id = crear();
  const std::string ids = json::numero(id);
  // A shop that keeps no list sees nothing new.
  EXPECT_TRUE(ok("ordenes/detalle", R"({"id":)" + ids + "}")["tecnico"].IsNull());
  EXPECT_EQ(mem.datos["taller_cfg"].find("tecnicos"), std::string::npos);
  ok("admin/tecnicos/agregar", R"({"nombre":"Ana"})");
  ok("admin/tecnicos/agregar", R"({"nombre":"Luis"})");
  EXPECT_EQ(ok("admin/vista", "{}")["tecnicos"].Size(), 2u);
  // Only a name of the list.
  EXPECT_FALSE(ok("ordenes/tecnico", R"({"id":)" + ids + R"(,"nombre":"Pedro"})").GetBool());
  a(10, 0);
  EXPECT_TRUE(ok("ordenes/tecnico", R"({"id":)" + ids + R"(,"nombre":"Luis"})").GetBool());
  auto d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  EXPECT_STREQ(d["tecnico"]["actual"].GetString(), "Luis");
  // Shown in the list and found by the search.
  auto l = ok("ordenes/lista", R"({"filtro":"todas","query":"luis"})");
  ASSERT_EQ(l["total"].GetDouble(), 1);
  EXPECT_STREQ(l["filas"][0]["tecnico"].GetString(), "Luis");
  EXPECT_EQ(ok("ordenes/lista", R"({"filtro":"todas","query":"ana lu"})")["total"].GetDouble(),
            1);  // Ana, the customer
  // Taken off the list: the order keeps it, and it stays among its choices.
  ok("admin/tecnicos/quitar", R"({"i":1})");
  d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  EXPECT_STREQ(d["tecnico"]["actual"].GetString(), "Luis");
  EXPECT_EQ(d["tecnico"]["opciones"].Size(), 2u);
  a(11, 0);
  EXPECT_TRUE(ok("ordenes/tecnico", R"({"id":)" + ids + R"(,"nombre":""})").GetBool());
  const auto h = historial(id);
  EXPECT_NE(std::find(h.begin(), h.end(), "16/12 10:00 · Técnico: Luis"), h.end()) << h[0];
  EXPECT_NE(std::find(h.begin(), h.end(), "16/12 11:00 · Se quitó el técnico (Luis)"), h.end()) << h[0];
}

TEST_F(Historial, LasEntregasDelMesPorTecnico) {
  ok("admin/tecnicos/agregar", R"({"nombre":"Ana"})");
  ok("admin/tecnicos/agregar", R"({"nombre":"Luis"})");
  EXPECT_TRUE(ok("reportes/vista", R"({"meses":6,"meta":""})")["tecnicos"].IsNull());
  for (const char* t : {"Luis", "Ana", "Luis", ""}) {
    const std::string ids = json::numero(crear());
    ok("ordenes/mo/personalizado", R"({"id":)" + ids + R"(,"desc":"Pantalla","modo":"fijo","precio":"10"})");
    ok("ordenes/tecnico", R"({"id":)" + ids + R"(,"nombre":")" + t + R"("})");
    ok("ordenes/estado", R"({"id":)" + ids + R"(,"estado":"entregado","confirmado":true})");
    pf.reloj += 1000;
  }
  EXPECT_STREQ(ok("reportes/vista", R"({"meses":6,"meta":""})")["tecnicos"].GetString(),
               "👷 Entregas por técnico en Dic: Luis 2 · Ana 1");
}

}  // namespace
}  // namespace vora
