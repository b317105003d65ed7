/*
 * Checks the first-use form from its text fields to what ends up in the store. The helpers that
 * read numbers and compose hints are called directly; starting is tried on App for refused forms
 * and through Nucleo::send for accepted ones. An accepted form either merges into the stored data
 * or, with sample data, replaces it and asks for a reload.
 */
#include <gtest/gtest.h>

#include "app/bienvenida.h"
#include "app/nucleo.h"
#include "fakes.h"
#include "json/json.h"

namespace vora {
namespace {

using test::MemoriaBackend;
using test::PlataformaFalsa;

TEST(Bienvenida, LecturasYPistaDelMargen) {
  struct Caso {
    const char* texto;
    double tarifa;  // read as the rate (default 10)
    double margen;  // read as the margin (default 30)
    const char* pista;
  };
  // A comma works as the decimal point and text after the number is ignored. Empty, unreadable or
  // zero text gives the default. The hint repeats the text as typed but prices with the margin as
  // read: "45" gives 10 × 1.45 = $14.50, while "abc" falls back to 30 and gives $13.00.
  const Caso casos[] = {
      {"12,5", 12.5, 12.5, "Con 12,5%: un repuesto que te cuesta $10 se vende en $11.25."},
      {"0", 10, 30, "Con 0%: un repuesto que te cuesta $10 se vende en $13.00."},
      {"", 10, 30, "Con 30%: un repuesto que te cuesta $10 se vende en $13.00."},
      {"45", 45, 45, "Con 45%: un repuesto que te cuesta $10 se vende en $14.50."},
      {"abc", 10, 30, "Con abc%: un repuesto que te cuesta $10 se vende en $13.00."},
      {"7.5 $", 7.5, 7.5, "Con 7.5 $%: un repuesto que te cuesta $10 se vende en $10.75."},
  };
  for (const auto& c : casos) {
    // The same text is read with two defaults, which shows that the fallback belongs to the
    // caller.
    EXPECT_EQ(leerCampoBienvenida(c.texto, 10), c.tarifa) << c.texto;
    EXPECT_EQ(leerCampoBienvenida(c.texto, 30), c.margen) << c.texto;
    EXPECT_EQ(pistaMargen(c.texto), c.pista) << c.texto;
  }
}

TEST(Bienvenida, EquiposYEjemploDeNombre) {
  EXPECT_EQ(*equiposDeRubro("tecnico"), "Se activarán los equipos: 📱 Teléfono, 💻 Computadora, 🔌 Electrodoméstico.");
  EXPECT_EQ(*equiposDeRubro("mecanica"), "Se activarán los equipos: 🚗 Vehículo, 🏍️ Moto.");
  // No trade chosen gives an empty optional, not an empty sentence.
  EXPECT_FALSE(equiposDeRubro(""));
  EXPECT_EQ(placeholderNombre("tecnico"), "Ej: TecnoFix Servicio Técnico");
  EXPECT_EQ(placeholderNombre("mixto"), "Ej: Dozezu El Rayo");
  EXPECT_EQ(placeholderNombre(""), "Ej: Dozezu El Rayo");
}

TEST(Bienvenida, SinNegocioONombreNoEmpieza) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  App app(mem, pf);
  // Taken after App is built, so only what empezar writes could make a difference.
  const auto antes = mem.datos;
  // Each form lacks one requirement: the first has no trade, the second a name made only of
  // spaces.
  for (auto f : {FormBienvenida{"", "Taller", "10", "30"}, FormBienvenida{"tecnico", "   ", "10", "30"}}) {
    EXPECT_FALSE(puedeEmpezar(f));
    EXPECT_EQ(empezar(app, f), Arranque::Nada);
  }
  EXPECT_EQ(mem.datos, antes);
}

TEST(Bienvenida, EmpezarVacioGuardaPorLasUniones) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  mem.datos["taller_perfil"] = R"({"nombre":"","rif":"J-1","tel":"","dir":"","ig":"","logo":"data:x"})";
  Nucleo n(mem, pf);
  auto r = json::parse(
      n.send("app/bienvenida/empezar", R"({"rubro":"tecnico","nombre":"  TecnoFix  ","tarifa":"12,5","margen":"0"})"));
  EXPECT_FALSE((*r)["ok"]["recargar"].GetBool());
  // Only the name changes, trimmed of its spaces; the tax number and even the logo survive the
  // merge.
  EXPECT_EQ(mem.datos["taller_perfil"],
            R"({"nombre":"TecnoFix","rif":"J-1","tel":"","dir":"","ig":"","logo":"data:x"})");
  // "12,5" is kept as 12.5, the margin "0" becomes the default 30, and garantiaDias is filled in
  // though the form never sent it.
  EXPECT_EQ(mem.datos["taller_cfg"], R"({"rubro":"tecnico","tarifaHora":12.5,"margenRep":30,"garantiaDias":30})");
  EXPECT_EQ(mem.datos["taller_ordenes"], "[]");
  EXPECT_EQ(mem.datos["taller_trabajos"], "[]");
  EXPECT_FALSE(n.app().primerUso());
}

TEST(Bienvenida, EmpezarConEjemploEscribeDirectoYPideRecargar) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  pf.reloj = 1765000000000;
  mem.datos["taller_ordenes"] = R"([{"id":99}])";
  Nucleo n(mem, pf);
  pf.reloj += 60000;  // the sample data are dated from the start, not from the click
  auto r =
      json::parse(n.send("app/bienvenida/empezar",
                         R"({"rubro":"mecanica","nombre":"El Rayo","tarifa":"","margen":"45","conEjemplo":true})"));
  EXPECT_TRUE((*r)["ok"]["recargar"].GetBool());
  auto ordenes = json::parse(mem.datos["taller_ordenes"]);
  // The order with id 99 is gone: the samples replace the list instead of joining it.
  ASSERT_EQ(ordenes->Size(), 3u);
  EXPECT_STREQ((*ordenes)[0]["nro"].GetString(), "T-0001");
  // Three days of 86400000 ms before the clock at construction; dated from the click it would be
  // 60000 ms later.
  EXPECT_EQ((*ordenes)[0]["ts"].GetDouble(), 1765000000000 - 3 * 86400000.0);
  EXPECT_EQ(json::parse(mem.datos["taller_repuestos"])->Size(), 5u);
  EXPECT_EQ(json::parse(mem.datos["taller_trabajos"])->Size(), 6u);
  // The empty rate takes its default of 10, while the typed margin of 45 stays.
  EXPECT_EQ(mem.datos["taller_cfg"], R"({"rubro":"mecanica","tarifaHora":10,"margenRep":45,"garantiaDias":30})");
  EXPECT_EQ(mem.datos["taller_perfil"], R"({"nombre":"El Rayo","rif":"","tel":"","dir":"","ig":""})");

  // The next run reads it all.
  Nucleo otra(mem, pf);
  EXPECT_EQ(otra.app().ordenes.valor().size(), 3u);
  EXPECT_FALSE(otra.app().primerUso());
}

}  // namespace
}  // namespace vora
