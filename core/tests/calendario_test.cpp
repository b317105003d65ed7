#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <tuple>

#include "time/calendario.h"
#include "tests/zona.h"

namespace vora::tiempo {
namespace {

class Calendario : public ::testing::Test {
 protected:
  // Caracas: UTC-4 all year.
  void SetUp() override { test::fijarZona("America/Caracas"); }
};

TEST_F(Calendario, FormatosEnEspanol) {
  const double t = desdeLocal(2026, 3, 5, 9, 7);
  EXPECT_EQ(fechaCorta(t), "5/3/2026");
  EXPECT_EQ(diaMes(t), "5 mar");
  EXPECT_EQ(diaDeMes(t), "5 de marzo");
  EXPECT_EQ(diaMesAnio(t), "5 mar 2026");
  EXPECT_EQ(dia2Mes(t), "05 mar");
  EXPECT_EQ(hora(t), "09:07");
  EXPECT_EQ(diaMes(desdeLocal(2026, 9, 5)), "5 sept");
  EXPECT_EQ(diaMes(desdeLocal(2026, 12, 5)), "5 dic");
  EXPECT_EQ(hora(desdeLocal(2026, 12, 5, 23, 59)), "23:59");
}

TEST_F(Calendario, DiasYMesesLocales) {
  const double t = desdeLocal(2026, 12, 31, 22, 30);  // already 1 January in UTC
  EXPECT_EQ(t, 1798770600000);
  EXPECT_EQ(inicioDia(t), desdeLocal(2026, 12, 31));
  EXPECT_EQ(inicioMes(t), desdeLocal(2026, 12, 1));
  EXPECT_EQ(a18h(t), desdeLocal(2026, 12, 31, 18));
  EXPECT_EQ(a18h(desdeLocal(2026, 3, 5, 0, 0)), desdeLocal(2026, 3, 5, 18));
  EXPECT_TRUE(mismoDia(t, desdeLocal(2026, 12, 31, 0, 0)));
  EXPECT_FALSE(mismoDia(t, desdeLocal(2027, 1, 1)));
  EXPECT_EQ(desdeLocal(2026, 1, 32), desdeLocal(2026, 2, 1));
}

// One instant in each zone the program is tested in: the local parts, the way back,
// and the UTC parts (which no zone changes) agree on every system.
TEST(CalendarioEnCadaZona, PartesLocalesYUtc) {
  struct Caso {
    const char* zona;
    Fecha esperada;
  };
  const double instante = 1772714096000;  // 2026-03-05 12:34:56 UTC
  for (const Caso& c : {Caso{"America/Caracas", {2026, 3, 5, 8, 34, 56}}, Caso{"Asia/Tokyo", {2026, 3, 5, 21, 34, 56}},
                        Caso{"Pacific/Kiritimati", {2026, 3, 6, 2, 34, 56}},
                        Caso{"Pacific/Pago_Pago", {2026, 3, 5, 1, 34, 56}}, Caso{"UTC", {2026, 3, 5, 12, 34, 56}}}) {
    test::fijarZona(c.zona);
    const Fecha f = local(instante + 999);  // a part of a second rounds down, never up
    const Fecha& e = c.esperada;
    EXPECT_EQ(std::tie(f.anio, f.mes, f.dia, f.hora, f.minuto, f.segundo),
              std::tie(e.anio, e.mes, e.dia, e.hora, e.minuto, e.segundo))
        << c.zona;
    EXPECT_EQ(desdeLocal(e.anio, e.mes, e.dia, e.hora, e.minuto, e.segundo), instante) << c.zona;
    const std::tm u = partesUtc(static_cast<std::time_t>(instante / 1000));
    EXPECT_EQ(std::tie(u.tm_year, u.tm_mon, u.tm_mday, u.tm_hour, u.tm_min, u.tm_sec),
              std::make_tuple(126, 2, 5, 12, 34, 56))
        << c.zona;
  }
  test::fijarZona("America/Caracas");
}

}  // namespace
}  // namespace vora::tiempo
