/*
 * Checks the default settings and the price light. Records are compared as JSON text, so the order
 * of their fields counts as well as their values.
 */
#include <gtest/gtest.h>

#include "domain/ajustes.h"

namespace vora {
namespace {

TEST(Ajustes, ValoresPorDefecto) {
  EXPECT_EQ(json::aTexto(perfilDefecto()), R"({"nombre":"","rif":"","tel":"","dir":"","ig":""})");
  EXPECT_EQ(json::aTexto(configDefecto()), R"({"rubro":"","tarifaHora":10,"margenRep":30,"garantiaDias":30})");
  EXPECT_EQ(json::aTexto(finanzasDefecto()), R"({"margenManual":null,"semaforo":{"amarillo":20,"verde":35}})");
  // A record missing a field reads that field as its default.
  const Config c = *json::deTexto<Config>(R"({"rubro":"tecnico"})");
  EXPECT_EQ(c.tarifa(), 10);
  EXPECT_EQ(c.margen(), 30);
  EXPECT_EQ(c.garantia(), 30);
  // Defaults also fill nested objects: giving `verde` alone leaves `amarillo` at 20.
  const Finanzas f = *json::deTexto<Finanzas>(R"({"semaforo":{"verde":50}})");
  EXPECT_EQ(f.amarillo(), 20);
  EXPECT_EQ(f.verde(), 50);
}

TEST(Ajustes, SemaforoDePrecios) {
  struct Caso {
    double precio, costo, amarillo, verde;
    std::optional<NivelFz> nivel;
  };
  // The margin is a share of the price, so 100 with a cost of 80 gives 20 %, and a price of zero
  // or less has no level. Red is decided first: with limits 40 and 25, a 30 % margin is red though
  // it exceeds `verde`.
  const Caso casos[] = {
      {100, 80, 20, 35, NivelFz::Amarillo},                                       // exactly at amarillo
      {100, 65, 20, 35, NivelFz::Verde},                                          // exactly at verde
      {100, 81, 20, 35, NivelFz::Rojo},     {13, 10, 20, 35, NivelFz::Amarillo},  // a 30 % markup is a 23.08 % margin
      {0, 10, 20, 35, std::nullopt},        {-5, 1, 20, 35, std::nullopt},
      {100, 70, 40, 25, NivelFz::Rojo},  // verde below amarillo: amarillo unreachable
      {100, 50, 40, 25, NivelFz::Verde},    {100, 70, 30, 25, NivelFz::Verde},
  };
  for (const auto& c : casos) EXPECT_EQ(fzSemaforo(c.precio, c.costo, c.amarillo, c.verde), c.nivel) << c.costo;
  EXPECT_EQ(FZ_COLOR(NivelFz::Rojo), "#E5484D");
  EXPECT_EQ(FZ_TXT(NivelFz::Amarillo), "ajustado");
  EXPECT_EQ(FZ_TXT(NivelFz::Verde), "margen sano");
}

}  // namespace
}  // namespace vora
