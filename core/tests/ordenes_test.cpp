/*
 * Checks the work-order rules directly, without a store or a core. Lists are read from JSON text
 * and passed to the functions that filter, count, gather earlier customers and number a new order;
 * single orders go through the due-date and state rules. Times are in milliseconds and dates
 * depend on the local zone, so the fixture sets the zone before each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "json/registro.h"
#include "ordenes/detalle.h"
#include "ordenes/ingreso.h"
#include "ordenes/lista.h"
#include "time/calendario.h"
#include "tests/zona.h"

namespace vora::ordenes {
namespace {

class Ordenes_ : public ::testing::Test {
 protected:
  // Runs before each test, so a test that switches zones does not leave its last one to the next.
  void SetUp() override { test::fijarZona("America/Caracas"); }
};

// EXPECT is used because ASSERT only works in a function returning void; a text that cannot be
// read is reported and then treated as an empty list.
Ordenes leer(const char* texto) {
  auto l = json::deTexto<Ordenes>(texto);
  EXPECT_TRUE(l.has_value());
  return l.value_or(Ordenes{});
}

// Orders 3 and 4 share a timestamp to show how ties are sorted. Order 4 lacks phone, type and
// serial, so searching must cope with absent fields, and its name has two blanks in the middle.
const char* kLista = R"J([
 {"id":1,"nro":"T-0001","ts":100,"estado":"recibido","cliente":{"nombre":"Ana Pérez","tel":"0414-1234567"},
  "equipo":{"tipo":"vehiculo","marca":"Toyota","modelo":"Corolla 2009","serial":"AB123CD"}},
 {"id":2,"nro":"T-0002","ts":300,"estado":"entregado","cliente":{"nombre":"Luis Ñáñez","tel":"04241112233"},
  "equipo":{"tipo":"telefono","marca":"Samsung","modelo":"A54","serial":"IMEI-99"}},
 {"id":3,"nro":"T-0003","ts":200,"estado":"listo","cliente":{"nombre":"Carla Muestra","tel":""},
  "equipo":{"tipo":"computo","marca":"Dell","modelo":"Inspiron"}},
 {"id":4,"nro":"T-0004","ts":200,"estado":"recibido","cliente":{"nombre":"José  Gil"},
  "equipo":{"marca":"LG","modelo":"Nevera"}}
])J";

// filtrar returns positions in the list, not orders; this turns them into ids, which are easier to
// compare. Each order named must have an id.
std::vector<double> ids(const Ordenes& l, const std::vector<size_t>& is) {
  std::vector<double> out;
  for (size_t i : is) out.push_back(*l[i].id);
  return out;
}

TEST_F(Ordenes_, FiltroYBusqueda) {
  const Ordenes l = leer(kLista);
  struct Caso {
    const char* filtro;
    const char* query;
    std::vector<double> esperado;
  } casos[] = {
      {"activas", "", {3, 4, 1}},  // newest first, equal ts in list order
      {"todas", "", {2, 3, 4, 1}},
      {"entregado", "", {2}},
      {"listo", "", {3}},
      {"diagnostico", "", {}},
      {"todas", "corolla", {1}},         // model lower-cased
      {"todas", "toyota corolla", {1}},  // brand, blank, model
      {"todas", "TOYOTA", {1}},          // the query is lower-cased too
      {"todas", "04141234567", {1}},     // a phone by its digits, whatever its dashes
      {"todas", "0414-123", {1}},
      {"todas", "ñáñez", {2}},
      {"todas", "nanez", {2}},  // accents ignored, and "n"
                                // finds ñ
      {"todas", "t-000", {2, 3, 4, 1}},
      {"todas", "imei", {2}},          // serial lower-cased
      {"todas", "   ", {2, 3, 4, 1}},  // blanks only: no search
      {"todas", " gil", {4}},          // a leading blank matches only after a blank
      {"todas", " corolla", {1}},
      {"todas", " toyota", {1}},  // blanks around the words do not matter
      {"activas", "samsung", {}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ids(l, filtrar(l, c.filtro, c.query)), c.esperado) << c.filtro << " / '" << c.query << "'";
}

TEST_F(Ordenes_, ConteosSobreTodasLasOrdenes) {
  // An empty list must still give zeroed counters for each state, not leftover values.
  const Conteos vacio = contar({});
  EXPECT_EQ(vacio.activas, 0u);
  EXPECT_EQ(vacio.todas, 0u);
  for (size_t n : vacio.porEstado) EXPECT_EQ(n, 0u);

  const Conteos c = contar(leer(kLista));
  // Active means not delivered: four orders less the one "entregado".
  EXPECT_EQ(c.activas, 3u);
  EXPECT_EQ(c.todas, 4u);
  EXPECT_EQ(c.porEstado[0], 2u);  // recibido
  EXPECT_EQ(c.porEstado[4], 1u);  // listo
  EXPECT_EQ(c.porEstado[5], 1u);  // entregado
}

// The limit itself is still on time; one millisecond later is overdue. A delivered order is not
// overdue however late it is, nor is one without a promised date.
TEST_F(Ordenes_, VencidaDesdeLas18DelDiaPrometido) {
  Orden o;
  o.estado = "recibido";
  const double p = tiempo::desdeLocal(2026, 12, 5, 18);
  o.promesa.emplace(p);
  EXPECT_FALSE(vencida(o, tiempo::desdeLocal(2026, 12, 5, 17, 59, 59)));
  EXPECT_FALSE(vencida(o, p));
  EXPECT_TRUE(vencida(o, p + 1));
  o.estado = "entregado";
  EXPECT_FALSE(vencida(o, p + 1));
  o.estado = "listo";
  // Puts a null inside the field instead of removing the field, the form an order saved without a
  // date has.
  o.promesa.emplace(std::nullopt);
  EXPECT_FALSE(vencida(o, p + 1));
}

TEST_F(Ordenes_, ClientesAnterioresConSusEquipos) {
  const Ordenes l = leer(R"J([
   {"ts":50,"cliente":{"nombre":"Ana P","tel":"0414-1234567"},"equipo":{"tipo":"telefono","marca":"samsung","modelo":"a54 ","serial":"","clave":"","km":""}},
   {"ts":90,"cliente":{"nombre":"Ana Pérez","tel":"0414-1234567"},"equipo":{"tipo":"telefono","marca":"Samsung","modelo":"A54","clave":"2580"}},
   {"ts":70,"cliente":{"nombre":"Ana Vieja","tel":"0414-1234567"},"equipo":{"tipo":"","marca":"Xiaomi","modelo":"Note 8"}},
   {"ts":80,"cliente":{"nombre":"  Beto  ","tel":""},"equipo":{"marca":"","modelo":"","serial":""}},
   {"ts":60,"cliente":{"nombre":"","tel":""},"equipo":{"marca":"Nada"}},
   {"ts":40,"cliente":{"nombre":"Beto","tel":""},"equipo":{"tipo":"vehiculo","marca":"Ford","modelo":"Fiesta","km":"100"}}
  ])J");
  // Six orders give two customers: three share a phone, two share the name Beto once trimmed, and
  // one has neither name nor phone.
  const auto prev = clientesPrev(l);
  ASSERT_EQ(prev.size(), 2u);
  // One customer per phone, with the data of the newest order.
  EXPECT_EQ(prev[0].nombre, "Ana Pérez");
  EXPECT_EQ(prev[0].ts, 90);
  ASSERT_EQ(prev[0].equipos.size(), 2u);
  // The same device in other letter case counts once per order; newest first.
  EXPECT_EQ(prev[0].equipos[0].marca, "samsung");  // kept as first seen
  // The orders at 50 and 90 count as one device: letter case and the blank after "a54 " are
  // ignored, and an empty serial equals a missing one.
  EXPECT_EQ(prev[0].equipos[0].veces, 2);
  EXPECT_EQ(prev[0].equipos[0].ts, 90);
  EXPECT_EQ(prev[0].equipos[0].clave, "2580");  // taken from the newer order
  EXPECT_EQ(prev[0].equipos[1].marca, "Xiaomi");
  // An empty type is filled in as "otro".
  EXPECT_EQ(prev[0].equipos[1].tipo, "otro");
  // Without a phone the trimmed name is the key ("  Beto  " and "Beto" are one
  // customer, showing the newer order's name); an empty device is skipped; the
  // order without name or phone makes no customer.
  EXPECT_EQ(prev[1].nombre, "  Beto  ");
  EXPECT_EQ(prev[1].ts, 80);
  ASSERT_EQ(prev[1].equipos.size(), 1u);
  // The newer Beto order has an empty device, so this one comes from the older order at 40.
  EXPECT_EQ(prev[1].equipos[0].marca, "Ford");
  EXPECT_EQ(prev[1].equipos[0].km, "100");
}

TEST_F(Ordenes_, SugerenciasPorNombreOTelefono) {
  std::vector<ClientePrev> prev;
  // Eight customers with phones 0414-000 to 0414-007 at positions 0 to 7; the nameless one added
  // next sits at position 8.
  for (int i = 0; i < 8; ++i)
    prev.push_back({"Cliente " + std::to_string(i), "0414-00" + std::to_string(i), 0, {}, {}});
  prev.push_back({"", "0212-5550000", 0, {}, {}});
  // The query is trimmed and its case ignored, so eight names match and the limit cuts them to
  // six.
  EXPECT_EQ(sugerencias(prev, "  CLIENTE ").size(), 6u);             // at most six
  EXPECT_EQ(sugerencias(prev, "0414-003"), std::vector<size_t>{3});  // digits in the name field find a phone
  EXPECT_EQ(sugerencias(prev, "0212"), std::vector<size_t>{8});
  // A blank query suggests nobody, instead of matching everyone.
  EXPECT_TRUE(sugerencias(prev, "   ").empty());

  ClientePrev c{"Ana", "0414", 0, {}, {}};
  EXPECT_EQ(lineaSugerencia(c), "0414");
  c.equipos.push_back({"telefono", "", "A54", "", "", "", 0, 1});
  // With one device the line names it, and an empty brand leaves no stray blank; from two on, only
  // their number is shown.
  EXPECT_EQ(lineaSugerencia(c), "0414 · A54");
  c.equipos.push_back({"telefono", "LG", "K10", "", "", "", 0, 1});
  EXPECT_EQ(lineaSugerencia(c), "0414 · 2 equipos");
  // With neither phone nor device there is still a line to show.
  EXPECT_EQ(lineaSugerencia({"Beto", "", 0, {}, {}}), "cliente anterior");
}

// Only digits count: eleven starting with 0, or twelve starting with 58. Length alone is not
// enough, since "0414-12345678" and "59 414 1234567" also have twelve digits and fail. An empty or
// blank field passes, because the phone is optional.
TEST_F(Ordenes_, ChequeoDelTelefono) {
  struct Caso {
    const char* tel;
    bool valido;
  } casos[] = {{"0414-1234567", true},
               {"+58 414 1234567", true},
               {"414123456", false},
               {"", true},
               {"   ", true},
               {"04141234567 ", true},
               {"4141234567", false},
               {"584141234567", true},
               {"0414-12345678", false},
               {"59 414 1234567", false}};
  for (const auto& c : casos) EXPECT_EQ(telefonoValido(c.tel), c.valido) << c.tel;
}

TEST_F(Ordenes_, FormularioCompleto) {
  FormIngreso f;
  f.nombre = "Ana";
  f.falla = "No enciende";
  EXPECT_FALSE(completo(f));  // brand and model both empty
  // Either brand or model is enough, together with a name and a fault.
  f.modelo = "  A54 ";
  EXPECT_TRUE(completo(f));
  f.nombre = "   ";
  EXPECT_FALSE(completo(f));
}

TEST_F(Ordenes_, NuevaOrdenNumeradaTrasLaMayor) {
  // The next number follows the highest one, not the count: three orders, but 12 + 1 gives T-0013.
  // "X" has no number and is passed over.
  const Ordenes l = leer(R"J([{"nro":"T-0007"},{"nro":"T-0012"},{"nro":"X"}])J");
  FormIngreso f;
  f.nombre = " Ana ";
  f.tel = " 0414-1234567 ";
  f.tipo = "telefono";
  f.marca = "Samsung ";
  f.modelo = "A54";
  f.km = "100";  // stored even when the type does not ask for it
  f.falla = " Pantalla rota ";
  f.promesa = "2026-12-20";
  f.foto = "data:image/jpeg;base64,AAAA";
  const double ahora = 1765900000000;
  const Orden o = nuevaOrden(f, l, ahora);
  // Comparing the whole text also fixes the key order, the trimmed values and the empty fields
  // that must still be written. The promise is 18:00 in Caracas, 22:00 UTC, on the chosen day.
  EXPECT_EQ(
      json::aTexto(o),
      R"J({"id":1765900000000,"nro":"T-0013","ts":1765900000000,"estado":"recibido",)J"
      R"J("cliente":{"nombre":"Ana","tel":"0414-1234567"},)J"
      R"J("equipo":{"tipo":"telefono","marca":"Samsung","modelo":"A54","serial":"","km":"100","clave":"","falla":"Pantalla rota"},)J"
      R"J("promesa":1797804000000,"mo":[],"rep":[],"abonos":[],"notas":"","fotos":["data:image/jpeg;base64,AAAA"],)J"
      R"J("historial":[{"ts":1765900000000,"tipo":"creada"}]})J");
  EXPECT_EQ(*promesaDe(o), tiempo::desdeLocal(2026, 12, 20, 18));

  f.promesa.reset();
  f.foto.reset();
  // With no earlier orders the numbering starts at 1.
  const Orden sin = nuevaOrden(f, {}, ahora);
  EXPECT_EQ(*sin.nro, "T-0001");
  EXPECT_FALSE(promesaDe(sin));
  // Without a date or photo the keys stay, holding null and an empty list.
  EXPECT_NE(json::aTexto(sin).find(R"("promesa":null)"), std::string::npos);
  EXPECT_NE(json::aTexto(sin).find(R"("fotos":[])"), std::string::npos);
}

// A date becomes 18:00 local time and must read back as the same day. In Pago Pago, eleven hours
// behind UTC, that moment is already 05:00 of the next day in UTC, so a conversion that skipped
// the local zone would shift the date.
TEST_F(Ordenes_, FechaPrometidaIdaYVuelta) {
  for (const char* tz : {"America/Caracas", "Asia/Tokyo", "Pacific/Kiritimati", "Pacific/Pago_Pago", "UTC"}) {
    test::fijarZona(tz);
    for (const char* f : {"2026-12-20", "2026-01-01", "2028-02-29", "2026-12-31"}) {
      auto p = promesaDeFecha(f);
      ASSERT_TRUE(p) << f;
      EXPECT_EQ(tiempo::local(*p).hora, 18) << tz;
      EXPECT_EQ(fechaDePromesa(*p), f) << tz;
    }
    // Refused are days and months that do not exist, another field order, trailing text and parts
    // without their leading zero.
    for (const char* malo : {"", "2026-02-30", "2026-13-01", "20-12-2026", "2026-12-20x", "2026-1-5"})
      EXPECT_FALSE(promesaDeFecha(malo)) << malo;
  }
}

TEST_F(Ordenes_, MovimientosDeEstado) {
  Orden o;
  o.estado = "listo";
  setEstado(o, "entregado", 1000);
  EXPECT_EQ(*o.estado, "entregado");
  EXPECT_EQ(*o.entregadoTs, 1000);
  setEstado(o, "recibido", 2000);  // back to the first step: the stamp stays
  EXPECT_EQ(*o.estado, "recibido");
  EXPECT_EQ(*o.entregadoTs, 1000);
  // Both calls write the delivery time, the second one even though the state is already
  // "entregado".
  setEstado(o, "entregado", 3000);
  setEstado(o, "entregado", 4000);  // delivering again moves it
  EXPECT_EQ(*o.entregadoTs, 4000);
  // Positions count from 0 in the same order as the porEstado counters, where "listo" is also 4;
  // an unknown state gives -1, which must not be used as an index.
  EXPECT_EQ(posicion("listo"), 4);
  EXPECT_EQ(posicion("perdido"), -1);
}

}  // namespace
}  // namespace vora::ordenes
