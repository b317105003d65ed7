// The rate's day: which business day's rate is in force, when the one in use is
// behind, the 400 days kept, and what the home screen, the payments tab and the
// administration say of it.
#include <gtest/gtest.h>

#include "app/nucleo.h"
#include "domain/tasa.h"
#include "fakes.h"
#include "json/json.h"
#include "store/claves.h"
#include "tests/respuestas.h"
#include "tests/zona.h"
#include "time/calendario.h"

namespace vora {
namespace {

TEST(Tasa, DiaHabilYAtraso) {
  struct Caso {
    const char* hoy;
    const char* habil;  // whose rate is in force
    const char* fechaTasa;
    bool atrasada;
  };
  const Caso casos[] = {
      {"2027-01-08", "2027-01-08", "2027-01-08", false},  // Friday, its own
      {"2027-01-09", "2027-01-08", "2027-01-08", false},  // Saturday keeps Friday's
      {"2027-01-10", "2027-01-08", "2027-01-08", false},  // Sunday too
      {"2027-01-11", "2027-01-11", "2027-01-08", true},   // Monday wants Monday's
      {"2027-01-12", "2027-01-12", "2027-01-11", true},   // Tuesday with Monday's
      {"2027-01-13", "2027-01-13", "2027-01-13", false},
      {"2027-01-10", "2027-01-08", "2027-01-07", true},   // Thursday's on a Sunday
      {"2027-01-04", "2027-01-04", "2027-01-06", false},  // set ahead (a clock moved back)
      {"2027-01-03", "2027-01-01", "2026-12-31", true},   // across a new year
      {"2028-03-05", "2028-03-03", "2028-03-03", false},  // a Sunday in a leap year
  };
  for (const auto& c : casos) {
    EXPECT_EQ(tasa::ultimoDiaHabil(c.hoy), c.habil) << c.hoy;
    EXPECT_EQ(tasa::atrasada(std::string(c.fechaTasa), c.hoy), c.atrasada) << c.hoy << " " << c.fechaTasa;
  }
  EXPECT_TRUE(tasa::atrasada(std::nullopt, "2027-01-08"));  // nobody knows its day
  EXPECT_EQ(tasa::fechaCorta("2027-01-03"), "3/1/2027");
  EXPECT_EQ(tasa::fechaCorta("2026-12-31"), "31/12/2026");
}

TEST(Tasa, CuatrocientosDiasUnaPorDia) {
  std::vector<tasa::Dia> h = {{"2027-01-04", 36.4}, {"2027-01-01", 36.1}, {"2025-11-30", 30}, {"2025-11-29", 29}};
  // 2025-11-30 is 400 days before 2027-01-04: kept; the day before it is let go.
  EXPECT_EQ(tasa::conTasa(h, "2027-01-04", 36.52),
            R"([{"fecha":"2027-01-04","tasa":36.52},{"fecha":"2027-01-01","tasa":36.1},)"
            R"({"fecha":"2025-11-30","tasa":30}])");
  // What is not a date and a rate is left out when read.
  const auto leido =
      tasa::historial(std::string(R"([{"fecha":"2027-01-04","tasa":36.5},{"fecha":"2027-02-30","tasa":1},)"
                                  R"({"fecha":"ayer","tasa":2},{"fecha":"2027-01-02","tasa":-1},7,)"
                                  R"({"fecha":"2027-01-01","tasa":1e300}])"));
  ASSERT_EQ(leido.size(), 1u);
  EXPECT_EQ(leido[0].fecha, "2027-01-04");
  EXPECT_TRUE(tasa::historial(std::string("{roto")).empty());
}

class TasaEnPantalla : public ::testing::Test {
 protected:
  test::MemoriaBackend mem;
  test::PlataformaFalsa pf;
  std::unique_ptr<Nucleo> n;
  void SetUp() override {
    test::fijarZona("America/Caracas");
    mem.datos["taller_cfg"] = R"({"rubro":"celulares"})";
    mem.datos["taller_pin"] = "1212";
  }
  void abrir(double reloj) {
    pf.reloj = reloj;
    n = std::make_unique<Nucleo>(mem, pf);
    test::exito(*n, "admin/pin/entrar", R"({"pin":"1212"})");
  }
  std::string lineaInicio() { return test::exito(*n, "caja/inicio/vista")["tasa"]["texto"].GetString(); }
};

TEST_F(TasaEnPantalla, GuardarLaFechaYAvisarCuandoSeAtrasa) {
  // Saved on Friday 8 January 2027 at 23:59; still Friday's on Sunday, behind on Monday.
  abrir(tiempo::desdeLocal(2027, 1, 8, 23, 59));
  EXPECT_EQ(test::exito(*n, "admin/tasa/guardar", R"({"texto":"36,52"})")["guardada"].GetBool(), true);
  EXPECT_EQ(mem.datos[claves::kBcv], "36.52");
  EXPECT_EQ(mem.datos[claves::kTasas], R"([{"fecha":"2027-01-08","tasa":36.52}])");
  EXPECT_EQ(lineaInicio(), "Tasa BCV del 8/1/2027: Bs 36.52");

  abrir(tiempo::desdeLocal(2027, 1, 10, 20, 0));
  EXPECT_EQ(lineaInicio(), "Tasa BCV del 8/1/2027: Bs 36.52");
  EXPECT_FALSE(test::exito(*n, "caja/inicio/vista")["tasa"]["atrasada"].GetBool());

  abrir(tiempo::desdeLocal(2027, 1, 11, 0, 0, 1));
  EXPECT_EQ(lineaInicio(), "Tasa BCV del 8/1/2027: Bs 36.52 · ¿sigue vigente? Actualízala");
  // The payments tab of an order says the same.
  const double id =
      test::exito(
          *n, "ordenes/crear",
          R"({"nombre":"Ana","tel":"04141234567","tipo":"telefono","marca":"Samsung","falla":"No enciende"})")["id"]
          .GetDouble();
  auto d = test::exito(*n, "ordenes/detalle", R"({"id":)" + json::numero(id) + "}");
  EXPECT_TRUE(d["pagos"]["tasa"]["atrasada"].GetBool());
  EXPECT_STREQ(d["pagos"]["tasa"]["texto"].GetString(),
               "Tasa BCV del 8/1/2027: Bs 36.52 · ¿sigue vigente? Actualízala");
  // The same rate may be confirmed for the new day.
  EXPECT_EQ(test::exito(*n, "admin/tasa/estado", R"({"texto":"36.52"})"), json::parse("\"guardar\"").value());
  test::exito(*n, "admin/tasa/guardar", R"({"texto":"36.52"})");
  EXPECT_EQ(lineaInicio(), "Tasa BCV del 11/1/2027: Bs 36.52");
  EXPECT_EQ(test::exito(*n, "admin/tasa/estado", R"({"texto":"36.52"})"), json::parse("\"sinCambios\"").value());

  // Monday's second rate replaces Monday's first; the administration lists them.
  test::exito(*n, "admin/tasa/guardar", R"({"texto":"36.9"})");
  auto a = test::exito(*n, "admin/vista");
  ASSERT_EQ(a["tasas"].Size(), 2u);
  EXPECT_STREQ(a["tasas"][0]["fecha"].GetString(), "11/1/2027");
  EXPECT_STREQ(a["tasas"][0]["tasa"].GetString(), "36.90");
  EXPECT_STREQ(a["tasas"][1]["fecha"].GetString(), "8/1/2027");
  EXPECT_STREQ(a["tasa"]["texto"].GetString(), "Tasa BCV del 11/1/2027: Bs 36.90");
}

TEST_F(TasaEnPantalla, UnaTasaSinFechaSeAvisa) {
  // A store from before the days were kept: the rate is there, its day is not.
  mem.datos[claves::kBcv] = "40";
  abrir(tiempo::desdeLocal(2027, 1, 6, 9, 0));
  EXPECT_EQ(lineaInicio(), "Tasa BCV sin fecha: Bs 40.00 · ¿sigue vigente? Actualízala");
  // A record whose newest day holds another rate (set by an older program since) dates nothing.
  mem.datos[claves::kTasas] = R"([{"fecha":"2027-01-06","tasa":39}])";
  abrir(tiempo::desdeLocal(2027, 1, 6, 9, 0));
  EXPECT_TRUE(test::exito(*n, "caja/inicio/vista")["tasa"]["atrasada"].GetBool());
}

}  // namespace
}  // namespace vora
