// The monthly reports and the goals, as the screen asks for them. Caracas time.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/nucleo.h"
#include "fakes.h"
#include "respuestas.h"
#include "json/json.h"
#include "reportes/metas.h"
#include "reportes/reportes.h"
#include "time/calendario.h"
#include "tests/zona.h"

namespace vora {
namespace {

using test::MemoriaBackend;
using test::PlataformaFalsa;
using tiempo::desdeLocal;

// The moment is read as local time in the zone set by SetUp, so this is called from the test
// bodies, after the zone is fixed. The result is number text ready to splice into the JSON of an
// order or an expense.
std::string t(int anio, int mes, int dia, int hora = 10, int minuto = 0) {
  return json::numero(desdeLocal(anio, mes, dia, hora, minuto));
}

// A delivered order of `mo` labour and one part line, delivered at `cuando`, paid `pago` at `pagoTs`.
std::string orden(int id, const std::string& cuando, double mo, double precioRep, double costoRep, double pago,
                  const std::string& pagoTs, const char* metodo = "pm") {
  // Zero amounts still write their entries: a part priced 0 leaves a "Pastilla" line, and a
  // payment of 0 leaves an entry in abonos. The same moment serves as ts and entregadoTs, so only
  // the payment can fall in another month.
  return R"({"id":)" + std::to_string(id) + R"(,"ts":)" + cuando + R"(,"estado":"entregado","entregadoTs":)" + cuando +
         R"(,"mo":[{"precio":)" + json::numero(mo) + R"(}],"rep":[{"name":"Pastilla","precio":)" +
         json::numero(precioRep) + R"(,"costo":)" + json::numero(costoRep) + R"(,"qty":1}],"abonos":[{"monto":)" +
         json::numero(pago) + R"(,"metodo":")" + metodo + R"(","ts":)" + pagoTs + "}]}";
}

// Each test sets the clock and the stored records first and then calls abrir; the first and second
// tests skip it because they call the reportes functions directly.
class Reportes : public ::testing::Test {
 protected:
  // Declared before n, which is built on them, so that they are destroyed after it.
  MemoriaBackend mem;
  PlataformaFalsa pf;
  std::unique_ptr<Nucleo> n;

  // No Nucleo is built here: the tests still have their own orders and expenses to put in mem.
  void SetUp() override {
    test::fijarZona("America/Caracas");
    mem.datos["taller_cfg"] = R"({"rubro":"mecanica"})";
    mem.datos["taller_bcv"] = "100";
  }
  // May be called again in one test. It replaces the Nucleo with a new one over the same mem,
  // which is how records changed directly in mem.datos get read.
  void abrir() {
    n = std::make_unique<Nucleo>(mem, pf);
    ok("reportes/abrir");
  }
  rapidjson::Document ok(const std::string& nombre, const std::string& args = "{}") {
    return test::exito(*n, nombre, args);
  }
  // The goals are copied with m's own allocator because v, which owns the original values, ends
  // with this call.
  rapidjson::Document metas(const std::string& args) {
    auto v = ok("reportes/vista", args);
    rapidjson::Document m;
    m.CopyFrom(v["metas"], m.GetAllocator());
    return m;
  }
};

TEST_F(Reportes, VentanaQueCruzaElAnioYLimitesDeMes) {
  // The second order was delivered one minute before the window opens on 1 March 2025. Its 99
  // would turn February 2026's net from -6 into 93 if months were matched without their year.
  const Ordenes o = *json::deTexto<Ordenes>("[" + orden(1, t(2026, 1, 31, 23, 59), 10, 0, 0, 10, t(2026, 2, 1, 8)) +
                                            "," + orden(2, t(2025, 2, 28, 23, 59), 99, 0, 0, 0, t(2025, 2, 28)) + "]");
  const Gastos g = *json::deTexto<Gastos>(R"([{"ts":)" + t(2026, 2, 10) + R"(,"monto":6},{"monto":50}])");
  // Twelve months ending with the one that holds 14 February 2026, oldest first: index 0 is March
  // 2025, 10 is January and 11 is February.
  const auto meses = reportes::ventana(o, g, desdeLocal(2026, 2, 14), 12);
  ASSERT_EQ(meses.size(), 12u);
  EXPECT_EQ(meses.front().label, "Mar");  // March of the year before
  EXPECT_EQ(meses.front().inicio, desdeLocal(2025, 3, 1));
  EXPECT_EQ(meses.back().label, "Feb");
  const auto& ene = meses[10];
  // A sale belongs to the month of delivery and the money to the month of payment, so this one
  // order shows 10 of sales in January and 10 received in February.
  EXPECT_EQ(ene.ventas, 10);  // delivered at 23:59 of the last day
  EXPECT_EQ(ene.entro, 0);
  EXPECT_EQ(meses[11].entro, 10);  // paid the next morning
  EXPECT_EQ(meses[11].salio, 6);   // an expense without ts never counts
  // The net is sales less part costs and expenses: 0 - 0 - 6. The 10 received this month is no
  // part of it, since its sale was January's.
  EXPECT_EQ(meses[11].neta, -6);
}

TEST_F(Reportes, CambiosYDineroCorto) {
  // Joins the text and the direction in one string, with "ninguno" for a change that has no value.
  auto c = [](double a, double b) {
    auto x = reportes::cambio(a, b);
    return x ? x->texto + (x->sube ? " sube" : " baja") : "ninguno";
  };
  // With nothing to compare against there is no percentage, rather than a division by zero.
  EXPECT_EQ(c(10, 0), "ninguno");
  // The difference is divided by the size of the earlier figure, without its sign: (-50 + 100) /
  // 100 is +50%. Dividing by -100 would show a smaller loss as a fall.
  EXPECT_EQ(c(-50, -100), "+50% sube");
  EXPECT_EQ(c(30, 30), "+0% sube");
  EXPECT_EQ(c(75, 100), "-25% baja");
  EXPECT_EQ(c(1, 3), "-67% baja");
  // Halves go up, towards the larger number; std::round would give -3 here.
  EXPECT_EQ(reportes::redondear(-2.5), -2);
  EXPECT_EQ(reportes::redondear(2.5), 3);
  // The limit for "k" looks at the rounded amount, so 999.5 is already $1k. An exact thousand has
  // no decimal ($2k), while 1960 rounds to one and keeps it ($2.0k). The half at 1950 goes up and
  // 1949 goes down. Negative amounts are not shortened.
  const struct {
    double v;
    const char* texto;
  } km[] = {{1500, "$1.5k"},   {2000, "$2k"},   {350, "$350"},
            {999.5, "$1k"},    {0, "$0"},       {349.4, "$349"},
            {12340, "$12.3k"}, {1960, "$2.0k"}, {32608024.53, "$32608.0k"},
            {1950, "$2.0k"},   {1949, "$1.9k"}, {1622249, "$1622.2k"},
            {-5000, "$-5000"}};
  for (const auto& k : km) EXPECT_EQ(reportes::km(k.v), k.texto) << k.v;
}

TEST_F(Reportes, PantallaConSusCifrasYElCsv) {
  pf.reloj = desdeLocal(2026, 12, 15, 12);
  // December sells 150 + 30 = 180 with 20 of part costs, and November sells 40. All three orders
  // are paid in the month they were delivered.
  mem.datos["taller_ordenes"] = "[" + orden(1, t(2026, 12, 3), 100, 50, 20, 120, t(2026, 12, 3), "zelle") + "," +
                                orden(2, t(2026, 12, 14), 30, 0, 0, 30, t(2026, 12, 14), "pm") + "," +
                                orden(3, t(2026, 11, 5), 40, 0, 0, 40, t(2026, 11, 5), "efectivo") + "]";
  mem.datos["taller_gastos"] =
      R"([{"ts":)" + t(2026, 12, 2) + R"(,"monto":18.5},{"ts":)" + t(2026, 11, 2) + R"(,"monto":60}])";
  // This fixed cost enters no month's net below: December's 141.5 is reached without it.
  mem.datos["taller_gastosfijos"] = R"([{"id":1,"desc":"Alquiler","monto":60}])";
  abrir();
  auto v = ok("reportes/vista", R"({"meses":6,"meta":""})");
  EXPECT_STREQ(v["tiles"][0]["label"].GetString(), "💰 Ganancia neta (Dic)");
  EXPECT_STREQ(v["tiles"][0]["valor"].GetString(), "$141.50");            // 180 − 20 − 18.5
  EXPECT_STREQ(v["tiles"][0]["cambio"]["texto"].GetString(), "▲ +807%");  // from −20 in November
  // Money in less expenses, 120 + 30 - 18.5. The 20 of part costs is not taken off here, unlike in
  // the net.
  EXPECT_STREQ(v["tiles"][1]["valor"].GetString(), "+$131.50");
  EXPECT_STREQ(v["tiles"][2]["linea"].GetString(), "2 órdenes entregadas");
  // The month's 180 over its 2 delivered orders.
  EXPECT_STREQ(v["tiles"][3]["valor"].GetString(), "$90.00");
  // 141.5 / 180 is 78.6%, shown rounded.
  EXPECT_STREQ(v["destino"]["netaLabel"].GetString(), "Ganancia neta · margen 79%");
  EXPECT_STREQ(v["metodos"][0]["name"].GetString(), "Zelle");
  // 120 of the 150 received in December; November's cash payment does not count.
  EXPECT_STREQ(v["metodos"][0]["pct"].GetString(), "80%");
  EXPECT_STREQ(v["top"][0]["name"].GetString(), "Mano de obra (servicios)");
  EXPECT_STREQ(v["top"][1]["name"].GetString(), "Pastilla");
  EXPECT_STREQ(v["salud"]["reserva"].GetString(), "$39.00");  // (18.5 + 60) / 6 × 3, rounded
  // Only December: November lost 20, and the four empty months, at zero, are not positive.
  EXPECT_EQ(v["salud"]["mesesPositivos"].GetDouble(), 1);
  // The CSV, byte for byte: oldest month first, plain numbers, no final line feed.
  auto c = ok("reportes/csv", R"({"meses":6})");
  EXPECT_STREQ(c["nombre"].GetString(), "VORA-taller-reportes-6meses.csv");
  EXPECT_STREQ(c["texto"].GetString(),
               "Mes,Ventas USD,Costo repuestos USD,Gastos USD,Ganancia neta USD,Entro (cobrado) USD\n"
               "Jul,0,0,0,0,0\nAgo,0,0,0,0,0\nSep,0,0,0,0,0\nOct,0,0,0,0,0\nNov,40,0,60,-20,40\n"
               "Dic,180,20,18.5,141.5,150");
  // Charts: every bar inside its drawing area, at least 2 high.
  for (const char* g : {"flujo", "neta"}) {
    for (const auto& b : v[g]["barras"].GetArray()) {
      EXPECT_GE(b["h"].GetDouble(), 2) << g;
      EXPECT_GE(b["y"].GetDouble(), 0) << g;
      EXPECT_LE(b["y"].GetDouble() + b["h"].GetDouble(), v[g]["alto"].GetDouble()) << g;
    }
  }
  // The flow chart has two bars for each month, so index 10 is the first bar of the sixth month.
  EXPECT_STREQ(v["flujo"]["barras"][10]["titulo"].GetString(), "Dic · Entró $150.00");
  EXPECT_STREQ(v["flujo"]["lineas"][4]["etiqueta"].GetString(), "$168");  // 1.12 × 150
  EXPECT_EQ(v["neta"]["barras"][4]["opacidad"].GetDouble(), 0.6);
  // Counted from the end of the list, so a text drawn after this one would move the index.
  EXPECT_STREQ(v["neta"]["textos"][v["neta"]["textos"].Size() - 2]["texto"].GetString(), "$141.50");
  // Fourteen days ending today, 2 to 15 December, so index 12 is yesterday.
  EXPECT_EQ(v["diario"]["serie"]["puntos"].Size(), 14u);
  EXPECT_STREQ(v["diario"]["serie"]["puntos"][12]["titulo"].GetString(), "14/12 · $30.00");
}

// Sums in the order the figures are defined: the month's labour plus its parts,
// not order by order; a net that rounds to nothing is no loss; an amount stored as
// text counts as its number; the CSV never writes an exponent.
// The month's best sellers: the five that sold most, labour counted as one of them.
TEST_F(Reportes, LosCincoQueMasVendieron) {
  pf.reloj = desdeLocal(2026, 12, 15, 12);
  std::string rep;
  // Parts R1 to R7 sell for 10 to 70. The raw string ends in the letter R of the name, and the
  // number completes it. Labour at 45 falls between R5 and R4, so R4 is the fifth and last to
  // enter.
  for (int i = 1; i <= 7; ++i)
    rep += std::string(i > 1 ? "," : "") + R"({"name":"R)" + std::to_string(i) + R"(","precio":)" +
           std::to_string(i * 10) + R"(,"costo":1,"qty":1})";
  mem.datos["taller_ordenes"] = R"([{"id":1,"ts":)" + t(2026, 12, 3) + R"(,"estado":"entregado","entregadoTs":)" +
                                t(2026, 12, 3) + R"(,"mo":[{"precio":45}],"rep":[)" + rep + "]}]";
  abrir();
  auto v = ok("reportes/vista", R"({"meses":6,"meta":""})");
  std::vector<std::string> top;
  for (const auto& f : v["top"].GetArray()) top.emplace_back(f["name"].GetString());
  EXPECT_EQ(top, (std::vector<std::string>{"R7", "R6", "R5", "Mano de obra (servicios)", "R4"}));
}

TEST_F(Reportes, SumasEnSuOrdenYCeroSinSigno) {
  pf.reloj = desdeLocal(2026, 12, 15, 12);
  // Labour adds to 20 and parts to 49.7, which gives 69.7; less 36 of costs and 31.2 + 2.5 of
  // expenses, the net is exactly 0.
  mem.datos["taller_ordenes"] = "[" + orden(1, t(2026, 12, 3), 10, 18.9, 18, 0, t(2026, 12, 3)) + "," +
                                orden(2, t(2026, 12, 4), 10, 30.8, 18, 0, t(2026, 12, 4)) + "]";
  mem.datos["taller_gastos"] =
      R"([{"ts":)" + t(2026, 12, 2) + R"(,"monto":31.2},{"ts":)" + t(2026, 12, 5) + R"(,"monto":"2.5"}])";
  abrir();
  auto c = ok("reportes/csv", R"({"meses":6})");
  const std::string csv = c["texto"].GetString();
  // What follows the last line feed is December's row, because the text does not end in one.
  EXPECT_EQ(csv.substr(csv.rfind('\n') + 1), "Dic,69.7,36,33.7,0,0");
  auto v = ok("reportes/vista", R"({"meses":6,"meta":""})");
  EXPECT_STRNE(v["destino"]["forma"].GetString(), "perdida");
  EXPECT_STREQ(v["destino"]["neta"].GetString(), "$0.00");
  // A few cents of rounding below zero: no loss, no sign, and the CSV in plain digits.
  mem.datos["taller_gastos"] = R"([{"ts":)" + t(2026, 12, 2) + R"(,"monto":33.70000000000001}])";
  abrir();
  v = ok("reportes/vista", R"({"meses":6,"meta":""})");
  EXPECT_STRNE(v["destino"]["forma"].GetString(), "perdida");
  EXPECT_STREQ(v["tiles"][0]["valor"].GetString(), "$0.00");
  c = ok("reportes/csv", R"({"meses":6})");
  const std::string otra = c["texto"].GetString();
  // The expense is one step of a double above 33.7, so the net is -2^-47. The screen rounds it
  // away, but the CSV keeps the whole value, written out in digits.
  EXPECT_EQ(otra.substr(otra.rfind('\n') + 1), "Dic,69.7,36,33.70000000000001,-0.000000000000007105427357601002,0");
}

TEST_F(Reportes, Metas) {
  pf.reloj = desdeLocal(2026, 11, 20, 12);  // November: 30 days
  // The six-month window starts in June and leaves the March order out; the twelve-month one takes
  // it in and has (300 - 160) / 300, or 47%.
  mem.datos["taller_ordenes"] = "[" + orden(1, t(2026, 11, 3), 100, 100, 60, 0, t(2026, 11, 3)) + "," +
                                orden(2, t(2026, 3, 3), 0, 100, 100, 0, t(2026, 3, 3)) + "]";
  mem.datos["taller_gastosfijos"] = R"([{"id":1,"desc":"Alquiler","monto":300}])";
  abrir();
  auto m = metas(R"({"meses":6,"meta":"500"})");
  EXPECT_STREQ(m["campoMargen"].GetString(), "70");  // (200 − 60) / 200 over 6 months
  m = metas(R"({"meses":12,"meta":"500"})");
  EXPECT_STREQ(m["campoMargen"].GetString(), "47");  // the March order enters the window
  // A typed margin replaces the real one whatever the window, hence the same figures for 6 and 12
  // months.
  ok("reportes/margen", R"({"texto":"40"})");
  for (const char* meses : {"6", "12"}) {
    m = metas(std::string(R"({"meses":)") + meses + R"(,"meta":"500"})");
    EXPECT_STREQ(m["campoMargen"].GetString(), "40");
    // Fixed costs over margin, 300 / 0.40. The goal adds the wanted profit first: (300 + 500) /
    // 0.40 = 2000 a month, and 2000 / 30 = 66.67 a day.
    EXPECT_STREQ(m["equilibrio"].GetString(), "$750.00");
    EXPECT_STREQ(m["meta"]["mensual"].GetString(), "$2.000.00");
    EXPECT_STREQ(m["meta"]["diariaLabel"].GetString(), "Meta diaria (30 días)");
    EXPECT_STREQ(m["meta"]["diaria"].GetString(), "$66.67");
  }
  // m still holds the loop's last answer, the twelve-month one, so the real margin offered is 47%
  // and not 70%.
  EXPECT_STREQ(m["usarReal"].GetString(), "usar real (47%)");
  // Text that is no number gives the same message as zero or a negative margin. It does not fall
  // back to the real margin, as an empty text does.
  for (const char* malo : {"0", "abc", "-20"}) {
    ok("reportes/margen", std::string(R"({"texto":")") + malo + R"("})");
    m = metas(R"({"meses":6,"meta":"500"})");
    EXPECT_STREQ(m["mensaje"].GetString(), "El margen debe ser mayor que 0% para tener punto de equilibrio.") << malo;
    EXPECT_TRUE(m["meta"].IsNull());
  }
  ok("reportes/margen", R"({"texto":""})");  // cleared: back to the real margin
  m = metas(R"({"meses":6,"meta":""})");
  EXPECT_TRUE(m["usarReal"].IsNull());
  EXPECT_STREQ(m["campoMargen"].GetString(), "70");
  // Thresholds stored as numbers.
  ok("reportes/umbral", R"({"campo":"amarillo","texto":"25"})");
  ok("reportes/umbral", R"({"campo":"verde","texto":"xx"})");
  m = metas(R"({"meses":6,"meta":""})");
  // The "xx" typed for verde reads as 0, and the legend shows both thresholds as they are held.
  EXPECT_STREQ(m["leyenda"].GetString(), "Bajo 25% = 🔴 · 25–0% = 🟡 · sobre 0% = 🟢");
  EXPECT_NE(mem.datos["taller_finanzas"].find(R"("amarillo":25)"), std::string::npos);
}

TEST_F(Reportes, SinCostosFijosElEquilibrioEsCero) {
  pf.reloj = desdeLocal(2026, 11, 20, 12);
  mem.datos["taller_ordenes"] = "[" + orden(1, t(2026, 11, 3), 100, 0, 0, 0, t(2026, 11, 3)) + "]";
  abrir();
  auto m = metas(R"({"meses":6,"meta":""})");
  EXPECT_STREQ(m["equilibrio"].GetString(), "$0.00");
  // With a break-even of 0 there is nothing to divide by, so the coverage is 0 while cubierto is
  // still true, and the whole 100 counts as cushion.
  EXPECT_EQ(m["cobertura"].GetDouble(), 0);
  EXPECT_TRUE(m["cubierto"].GetBool());
  EXPECT_STREQ(m["mensaje"].GetString(), "✅ Ya cubriste tu punto de equilibrio (+$100.00 de colchón)");
}

}  // namespace
}  // namespace vora
