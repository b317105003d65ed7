#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "time/calendario.h"

namespace vora::tiempo {
namespace {

class Calendario : public ::testing::Test {
 protected:
  // Caracas: UTC-4 all year.
  void SetUp() override {
    setenv("TZ", "America/Caracas", 1);
    tzset();
  }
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

}  // namespace
}  // namespace vora::tiempo
