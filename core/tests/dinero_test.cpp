/*
 * Pins down the money rules through tables of input and expected result: how amounts are printed,
 * read from typed text, rounded, marked up, summed per order and converted between dollars and
 * bolivars. The order tests build their data from JSON text, so absent members reach the totals
 * just as a stored order would bring them. Doubles are compared exactly, not within a tolerance,
 * so a change in where rounding happens shows up as a failure. In most tables the input is also
 * the failure message, which tells the rows apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "domain/dinero.h"
#include "domain/muestra.h"
#include "json/registro.h"

namespace vora {
namespace {

// Dereferences the parse result unchecked, so each literal passed in must be valid JSON for an
// order.
Orden orden(const char* json) { return *json::deTexto<Orden>(json); }

TEST(Fmt, EjemplosDelNegocio) {
  struct Caso {
    double v;
    const char* texto;
  };
  // The point separates thousands and decimals alike. Rounding goes by the exact binary value,
  // halves away from zero. The long figure ends in 680 because doubles of that size lie 16 apart,
  // and the nearest to ...678 is ...680.
  const Caso casos[] = {
      {0, "0.00"},
      {5, "5.00"},
      {18.9, "18.90"},
      {92.47, "92.47"},
      {1234567.891, "1.234.567.89"},
      {-1500, "-1.500.00"},
      {0.1 + 0.2, "0.30"},
      {1234.5, "1.234.50"},
      {1000000, "1.000.000.00"},
      {999.999, "1.000.00"},
      {0.125, "0.13"},  // exact tie: away from zero
      {-0.125, "-0.13"},
      {0.375, "0.38"},
      {1.005, "1.00"},  // the double lies below 1.005
      {2.675, "2.67"},
      {-0.001, "0.00"},  // rounds to nothing: no sign (toFixed would write "-0.00")
      {-1.4210854715202004e-14, "0.00"},
      {-0.005, "-0.01"},
      {-0.0, "0.00"},
      {std::nan(""), "0.00"},
      {1e21, "1.000.000.000.000.000.000.000.00"},  // never an exponent on a screen
      {123456789012345678.0, "123.456.789.012.345.680.00"},
      {std::numeric_limits<double>::infinity(), "0.00"},  // no figure: never "Infinity"
      {-std::numeric_limits<double>::infinity(), "0.00"},
  };
  for (const auto& c : casos) EXPECT_EQ(fmt(c.v), c.texto) << c.texto;
}

TEST(Fmt, CualquierValorVacioEsCero) {
  struct Caso {
    const char* json;
    const char* texto;
  };
  // A JSON string counts only when the whole of it, blanks aside, is a number: "12abc" gives 0
  // here, while leerMonto below accepts "4.5kg" as 4.5.
  const Caso casos[] = {{"null", "0.00"},      {"false", "0.00"},   {"\"\"", "0.00"},
                        {"\"12.5\"", "12.50"}, {"\" 7 \"", "7.00"}, {"\"abc\"", "0.00"},
                        {"\"12abc\"", "0.00"}, {"[]", "0.00"},      {"1234.5", "1.234.50"}};
  for (const auto& c : casos) EXPECT_EQ(fmt(*json::parse(c.json)), c.texto) << c.json;
}

TEST(LeerMonto, ComoSeEscribeEnLosCampos) {
  struct Caso {
    const char* texto;
    double v;
  };
  // A comma works as the decimal point, and reading stops at the first character that cannot
  // extend the number. So "1.234,56" gives 1.234, because the second separator ends it, and "1e"
  // gives 1. Leading blanks are skipped, the no-break space (C2 A0) included, but "$7" starts with
  // no number and gives 0. The limit of 1e12 is itself accepted; one hundredth more gives 0.
  const Caso casos[] = {
      {"12,5", 12.5},
      {"7 $", 7},
      {"0,75", 0.75},
      {"abc", 0},
      {"", 0},
      {"-3", -3},
      {"1.234,56", 1.234},
      {"2,5", 2.5},
      {"  4.5kg", 4.5},
      {"1,2,3", 1.2},
      {".5", 0.5},
      {"1e3", 1000},
      {"1e", 1},
      {"$7", 0},
      {"+8", 8},
      {"\xC2\xA0"
       "9",
       9},
      {"-", 0},
      {"5.", 5},
      // Not finite: no amount at all.
      {"Infinity", 0},
      {"-Infinity", 0},
      {"1e400", 0},
      {"-1e400", 0},
      {"∞", 0},
      // Beyond a trillion: no amount either.
      {"1e308", 0},
      {"1000000000000", 1e12},
      {"1000000000000,01", 0},
      {"-1e13", 0},
  };
  for (const auto& c : casos) EXPECT_EQ(leerMonto(c.texto), c.v) << c.texto;
  EXPECT_EQ(leerDecimal("1e308"), 0);
  EXPECT_EQ(fmt(1e308).find('e'), std::string::npos);
}

TEST(AvisoMonto, MilesConPuntoYDecimalesConComa) {
  struct Caso {
    const char* texto;
    bool conComa;
    const char* moneda;
    const char* aviso;  // nullptr: none
  };
  // A warning is due when the amount read differs from what the text seems to say. A point
  // followed by exactly three digits looks like thousands, so "5.000" warns while "5.00", "5.0000"
  // and ".500" do not. With conComa false the comma ends the number: "12,5" would be read as 12
  // and warns, but "12,0" loses nothing and stays quiet.
  const Caso casos[] = {
      {"5.000", true, "Bs", "Se leerá como Bs 5.00. Si son 5000, escribe 5000 (sin puntos)."},
      {"1.234,56", true, "Bs", "Se leerá como Bs 1.23. Si son 1234,56, escribe 1234,56 (sin puntos)."},
      {"12.500.000", true, "Bs", "Se leerá como Bs 12.50. Si son 12500000, escribe 12500000 (sin puntos)."},
      {"1.234,56", false, "$", "Se leerá como $1.23. Si son 1234,56, escribe 1234.56 (sin puntos)."},
      {"12,5", false, "$", "Se leerá como $12.00. Para decimales usa punto: 12.5."},
      {"0,75", false, "$", "Se leerá como $0.00. Para decimales usa punto: 0.75."},
      // Read as they look: nothing to say.
      {"12,5", true, "$", nullptr},
      {"5000", true, "Bs", nullptr},
      {"5.5", true, "Bs", nullptr},
      {"5.00", true, "Bs", nullptr},
      {"5.0000", true, "Bs", nullptr},
      {"12,0", false, "$", nullptr},
      {"", true, "$", nullptr},
      {".500", true, "$", nullptr},
  };
  for (const auto& c : casos) {
    const auto a = avisoMonto(c.texto, c.conComa, c.moneda);
    // The "(nada)" fallback turns a missing warning into a readable mismatch instead of
    // dereferencing an empty optional.
    if (c.aviso)
      EXPECT_EQ(a.value_or("(nada)"), c.aviso) << c.texto;
    else
      EXPECT_FALSE(a) << c.texto << ": " << *a;
  }
}

// Halves go up, towards positive infinity, unlike fmt: -0.125 becomes -0.12 here, but fmt prints
// it as "-0.13".
TEST(Redondear2, MitadesHaciaArriba) {
  EXPECT_EQ(redondear2(1.005), 1);  // 100.49999… as a double
  EXPECT_EQ(redondear2(18.9), 18.9);
  EXPECT_EQ(redondear2(0.125), 0.13);
  EXPECT_EQ(redondear2(-0.125), -0.12);
  EXPECT_EQ(redondear2(1000 / 92.47), 10.81);
  EXPECT_EQ(redondear2(0.1 + 0.2), 0.3);
}

// The arguments are the cost, the part's own margin in percent and the shop's margin, used when
// the part has none: 14 at 35 gives 14 × 1.35 = 18.9, and 10 with no margin takes 30 and gives 13.
TEST(PrecioRep, MargenPropioODelTaller) {
  EXPECT_EQ(precioRep(14, 35, 30), 18.9);
  EXPECT_EQ(precioRep(10, std::nullopt, 30), 13);
  EXPECT_EQ(precioRep(6.5, std::nullopt, 30), 8.45);
  EXPECT_EQ(precioRep(2.5, std::nullopt, 30), 3.25);
  EXPECT_EQ(precioRep(22, 40, 30), 30.8);
  EXPECT_EQ(precioRep(10, 0, 30), 10);  // a margin of 0 is a margin
  // A negative margin is applied as it stands and sells below cost.
  EXPECT_EQ(precioRep(10, -10, 30), 9);
}

TEST(Totales, ListasAusentesYCantidades) {
  const Orden vacia = orden(R"({"id":1})");
  EXPECT_EQ(ordTotal(vacia), 0);
  EXPECT_EQ(abonado(vacia), 0);
  EXPECT_EQ(saldo(vacia), 0);

  // Each list holds entries with members left out, which must add 0 rather than spoil the sum.
  const Orden o = orden(R"({"mo":[{"precio":10},{"desc":"sin precio"},{"precio":2.5,"horas":3}],
    "rep":[{"precio":3,"costo":2},{"precio":4,"costo":1,"qty":0},{"precio":5,"costo":3,"qty":2},{"costo":9}],
    "abonos":[{"monto":5},{"metodo":"pm"}]})");
  EXPECT_EQ(moTotal(o), 12.5);  // hours are never multiplied here
  // 3 + 4 + 5 × 2, and the part without a price adds nothing.
  EXPECT_EQ(repTotal(o), 17);   // qty absent or 0 counts once
  // 2 + 1 + 3 × 2 + 9: the part without a price still costs.
  EXPECT_EQ(repCosto(o), 18);
  EXPECT_EQ(ordTotal(o), 29.5);
  // 17 sold less 18 of cost; a loss keeps its sign, unlike saldo, which stops at 0.
  EXPECT_EQ(gananciaRep(o), -1);
  EXPECT_EQ(abonado(o), 5);
  EXPECT_EQ(saldo(o), 24.5);
}

TEST(Totales, SaldoRedondeadoYNuncaNegativo) {
  // The rounding matters for the exact comparison: a plain subtraction or sum of doubles may leave
  // a tail, as 0.1 + 0.2 does two lines below.
  EXPECT_EQ(saldo(orden(R"({"mo":[{"precio":38.9}],"abonos":[{"monto":15}]})")), 23.9);
  EXPECT_EQ(saldo(orden(R"({"mo":[{"precio":38.9}],"abonos":[{"monto":40}]})")), 0);
  EXPECT_EQ(saldo(orden(R"({"mo":[{"precio":0.1},{"precio":0.2}]})")), 0.3);
  EXPECT_EQ(saldo(orden(R"({"mo":[{"precio":10}],"abonos":[{"monto":9.996}]})")), 0);  // below half a cent
}

TEST(Totales, DatosDeEjemplo) {
  const Ordenes m = ORDENES_INIT(1765000000000);
  EXPECT_EQ(ordTotal(m[0]), 38.9);
  EXPECT_EQ(saldo(m[0]), 23.9);
  EXPECT_EQ(fmt(saldo(m[0])), "23.90");
  EXPECT_EQ(ordTotal(m[1]), 15);
  EXPECT_EQ(saldo(m[1]), 15);
  EXPECT_EQ(ordTotal(m[2]), 10);
  EXPECT_EQ(abonado(m[2]), 0);
}

TEST(Bolivares, ConversionesALaTasa) {
  // 1000 / 92.47 is 10.814..., rounded to cents.
  EXPECT_EQ(deBs(1000, 92.47), 10.81);
  EXPECT_EQ(fmt(aBs(10, 92.47)), "924.70");
  const Abono conTasa = *json::deTexto<Abono>(R"({"monto":10.81,"curBs":true,"bcv":92.47})");
  const Abono sinTasa = *json::deTexto<Abono>(R"({"monto":10})");
  // A payment that stored its own rate keeps it, whatever rate is passed in: 92.47 applies, not
  // 100. The expected value is the bare product, so the result must not be rounded.
  EXPECT_EQ(bsDeAbono(conTasa, 100), 10.81 * 92.47);
  EXPECT_EQ(bsDeAbono(sinTasa, 100), 1000);
}

TEST(NextNro, SigueAlMasAlto) {
  struct Caso {
    const char* ordenes;
    const char* nro;
  };
  // The next number is the highest found plus one, padded to at least four digits and free to grow
  // past them. Digits are read up to the first other character, so "T-12b" counts as 12; a text
  // without a number counts as none.
  const Caso casos[] = {
      {"[]", "T-0001"},
      {R"([{"nro":"T-0001"},{"nro":"T-0007"}])", "T-0008"},
      {R"([{"nro":"basura"}])", "T-0001"},
      {R"([{"nro":""},{}])", "T-0001"},
      {R"([{"nro":"T-12b"}])", "T-0013"},
      {R"([{"nro":"T-9999"}])", "T-10000"},
      {R"([{"nro":"T-0003-x"},{"nro":"X-0002"}])", "T-0004"},
  };
  for (const auto& c : casos) EXPECT_EQ(nextNro(*json::deTexto<Ordenes>(c.ordenes)), c.nro) << c.ordenes;
}

}  // namespace
}  // namespace vora
