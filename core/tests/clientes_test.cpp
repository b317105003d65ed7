// The customers, as the screen asks for them: entries built from the orders, the
// search, the card's devices and history, and the edit and merge.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/nucleo.h"
#include "clientes/clientes.h"
#include "clientes/documento.h"
#include "fakes.h"
#include "respuestas.h"
#include "json/json.h"
#include "json/registro.h"
#include "time/calendario.h"
#include "tests/zona.h"

namespace vora {
namespace {

using test::MemoriaBackend;
using test::PlataformaFalsa;

class Clientes : public ::testing::Test {
 protected:
  MemoriaBackend mem;
  PlataformaFalsa pf;
  // Declared last so that it is destroyed before the backend and the platform it was built over.
  std::unique_ptr<Nucleo> n;

  void SetUp() override {
    test::fijarZona("America/Caracas");
    mem.datos["taller_cfg"] = R"({"rubro":"mecanica"})";
  }
  // Orders newest first, as the list stores them; ts counts days of March 2026.
  void ordenes(const std::string& lista) {
    mem.datos["taller_ordenes"] = lista;
    n = std::make_unique<Nucleo>(mem, pf);
  }
  static std::string orden(int id, const std::string& cliente, const std::string& equipo, int dia,
                           const std::string& extra = "") {
    return R"({"id":)" + std::to_string(id) + R"(,"nro":"T-)" + std::to_string(id) + R"(","ts":)" +
           json::numero(tiempo::desdeLocal(2026, 3, dia, 9)) + R"(,"estado":"listo","cliente":)" + cliente +
           R"(,"equipo":)" + equipo + extra + "}";
  }
  rapidjson::Document ok(const std::string& nombre, const std::string& args) { return test::exito(*n, nombre, args); }
  std::vector<std::string> nombres(const std::string& busqueda = "") {
    std::vector<std::string> out;
    // The answer kept while its rows are read: a loop over a temporary's rows would
    // read freed memory.
    const auto lista = ok("clientes/lista", R"({"busqueda":)" + json::texto(busqueda) + "}");
    for (const auto& f : lista["filas"].GetArray())
      out.push_back(std::string(f["nombre"].GetString()) + "|" + f["linea"].GetString() + "|" +
                    (f["debe"].IsNull() ? "solvente" : f["debe"].GetString()));
    return out;
  }
  Ordenes guardadas() { return *json::deTexto<Ordenes>(mem.datos["taller_ordenes"]); }
};

TEST_F(Clientes, ClavesExactasYBusqueda) {
  const std::string e = R"({"tipo":"telefono","marca":"LG","modelo":"K10"})";
  // Orders 3 and 1 share the phone exactly as stored, so they form one customer under the newer
  // name, "Ana B"; "Ana Vieja" never shows. Order 2 has the same digits without the dash and stays
  // apart.
  ordenes("[" + orden(5, R"({"nombre":"cliente uno","tel":""})", e, 5) + "," +
          orden(4, R"({"nombre":"Cliente Uno","tel":""})", e, 4) + "," +
          orden(3, R"({"nombre":"Ana B","tel":"0414-1234567"})", e, 3, R"(,"mo":[{"precio":23.9}])") + "," +
          orden(2, R"({"nombre":"Ana","tel":"04141234567"})", e, 3, R"(,"mo":[{"precio":5}],"abonos":[{"monto":5}])") +
          "," + orden(1, R"({"nombre":"Ana Vieja","tel":"0414-1234567"})", e, 1) + "]");
  // Phones as stored: two customers; names case-sensitive: two more. Ties on the
  // last date keep their first appearance.
  EXPECT_EQ(nombres(), (std::vector<std::string>{
                           "cliente uno|sin teléfono · 1 orden · última: 5/3/2026|solvente",
                           "Cliente Uno|sin teléfono · 1 orden · última: 4/3/2026|solvente",
                           "Ana B|0414-1234567 · 2 ordenes · última: 3/3/2026|23.90",
                           "Ana|04141234567 · 1 orden · última: 3/3/2026|solvente",
                       }));
  EXPECT_EQ(nombres("uno").size(), 2u);
  // Found as people type: a phone by its digits whatever its separators, a name
  // whatever the blanks around it (more than the text as typed would find).
  EXPECT_EQ(nombres("0414-").size(), 2u);
  EXPECT_EQ(nombres(" ANA").size(), 2u);
  // The digits typed are 584141234567, yet both customers stored with 0414 are found: the country
  // code matches in place of the leading zero.
  EXPECT_EQ(nombres("+58 414 123 4567").size(), 2u);
  EXPECT_EQ(nombres("ana b").size(), 1u);
  // Blanks alone filter nothing, so the four customers come back.
  EXPECT_EQ(nombres("   ").size(), 4u);
  // A page of the list, with the count of all that pass.
  auto pagina = ok("clientes/lista", R"({"busqueda":"","desde":1,"cuantos":2})");
  // desde counts from zero: starting at 1 skips "cliente uno", and the total stays at 4 though the
  // page holds two rows.
  EXPECT_EQ(pagina["total"].GetDouble(), 4);
  ASSERT_EQ(pagina["filas"].Size(), 2u);
  EXPECT_STREQ(pagina["filas"][0]["nombre"].GetString(), "Cliente Uno");
}

// The key is the name trimmed: blanks typed around it make no second customer.
TEST_F(Clientes, BlancosAlrededorDelNombreNoHacenOtroCliente) {
  const std::string e = R"({"tipo":"telefono","marca":"LG","modelo":"K10"})";
  ordenes("[" + orden(2, R"({"nombre":" Ana ","tel":""})", e, 5) + "," +
          orden(1, R"({"nombre":"Ana","tel":""})", e, 4) + "]");
  const auto filas = nombres();
  ASSERT_EQ(filas.size(), 1u) << filas[1];
  EXPECT_NE(filas[0].find("2 ordenes"), std::string::npos) << filas[0];
}

TEST_F(Clientes, FichaConEquiposEHistorial) {
  // Orders 3 and 1 carry the same plate, differing in case and outer blanks; order 2 has an empty
  // device.
  ordenes(
      "[" +
      orden(
          3, R"({"nombre":"Ana","tel":"0414"})",
          R"({"tipo":"vehiculo","marca":"toyota","modelo":"corolla","serial":" ab123cd ","km":"1200","falla":"Frenos"})",
          9, R"(,"mo":[{"precio":23.9}])") +
      "," + orden(2, R"({"nombre":"Ana","tel":"0414"})", R"({"tipo":"","marca":"","modelo":"","serial":""})", 8) + "," +
      orden(1, R"({"nombre":"Ana","tel":"0414"})",
            R"({"tipo":"vehiculo","marca":"Toyota","modelo":"Corolla","serial":"AB123CD","km":"900"})", 5,
            R"(,"estado":"raro","mo":[{"precio":10}],"abonos":[{"monto":10}])") +
      "]");
  auto f = ok("clientes/ficha", R"({"clave":"0414","busqueda":""})");
  EXPECT_STREQ(f["sub"].GetString(), "0414 · 3 trabajos");
  // 23.90 from order 3 plus 10 from order 1; the 10 is paid, which leaves 23.90 owing.
  EXPECT_STREQ(f["facturado"].GetString(), "33.90");
  EXPECT_STREQ(f["saldo"].GetString(), "23.90");
  ASSERT_EQ(f["equipos"].Size(), 1u);  // one device written two ways; the empty one adds none
  // Title, plate and km come from the newest order of the device, as stored: hence the lower case,
  // the blanks kept around the plate, and 1200 rather than 900.
  EXPECT_STREQ(f["equipos"][0]["titulo"].GetString(), "toyota corolla");
  EXPECT_STREQ(f["equipos"][0]["linea"].GetString(), "Placa:  ab123cd  · km: 1200 · 2 trabajos");
  ASSERT_EQ(f["historial"].Size(), 3u);
  EXPECT_STREQ(f["historial"][0]["linea"].GetString(), "toyota corolla · Frenos");
  EXPECT_STREQ(f["historial"][0]["fecha"].GetString(), "9 mar 2026");
  EXPECT_STREQ(f["historial"][0]["debe"].GetString(), "23.90");
  // With no brand or model to show, the line falls back to a generic word.
  EXPECT_STREQ(f["historial"][1]["linea"].GetString(), "Equipo");
  // A state outside the known ones is shown by its own text.
  EXPECT_STREQ(f["historial"][2]["estado"]["label"].GetString(), "raro");
  EXPECT_TRUE(f["historial"][2]["debe"].IsNull());
  EXPECT_TRUE(ok("clientes/ficha", R"({"clave":"nadie"})").IsNull());
}

TEST_F(Clientes, EditarUneYReclavea) {
  const std::string e = R"({"tipo":"telefono","marca":"LG"})";
  // The same person with the phone written two ways, so two customers until the edit below joins
  // them.
  ordenes("[" + orden(2, R"({"nombre":"Ana","tel":"0414-1234567"})", e, 2) + "," +
          orden(1, R"({"nombre":"Ana","tel":"04141234567"})", e, 1) + "]");
  auto r = ok("clientes/editar", R"({"clave":"0414-1234567","nombre":"  ","tel":""})");
  EXPECT_STREQ(r["alerta"].GetString(), "El nombre no puede estar vacío.");
  r = ok("clientes/editar", R"({"clave":"0414-1234567","nombre":"Ana","tel":"0414123456"})");
  EXPECT_STREQ(r["pregunta"].GetString(), "El teléfono no parece válido (ej. 0414-1234567). ¿Guardar de todos modos?");
  EXPECT_EQ(guardadas()[0].cliente->tel, "0414-1234567");  // nothing changed yet
  // Taken after the refused edits, so the difference counts the writes of the next one alone.
  const int antes = mem.escrituras;
  // The new phone is already the key of the other customer, so saving it joins both under the
  // trimmed name.
  r = ok("clientes/editar", R"({"clave":"0414-1234567","nombre":" Ana María ","tel":"04141234567"})");
  EXPECT_STREQ(r["clave"].GetString(), "04141234567");
  EXPECT_EQ(mem.escrituras - antes, 1);  // one write of the list
  EXPECT_EQ(nombres(), (std::vector<std::string>{"Ana María|04141234567 · 2 ordenes · última: 2/3/2026|solvente"}));
  // Without a phone the customer is keyed by the name.
  r = ok("clientes/editar", R"({"clave":"04141234567","nombre":"Ana María","tel":""})");
  EXPECT_STREQ(r["clave"].GetString(), "Ana María");
  // Index 1 is the order that came from the other customer: once joined, it follows later edits
  // too.
  EXPECT_EQ(guardadas()[1].cliente->tel, "");
}

// Calls the check directly, with no Nucleo. An empty phone raises no question because it is
// optional; 0414123456 does, being one digit short.
TEST_F(Clientes, PreguntaDelTelefono) {
  const struct {
    const char* tel;
    bool pregunta;
  } casos[] = {{"0414-1234567", false}, {"+58 414 1234567", false},
               {"0414123456", true},    {"584141234567", false},
               {"abc", true},           {"", false}};
  for (const auto& c : casos) EXPECT_EQ(clientes::revisarEdicion("Ana", c.tel).telefonoDudoso, c.pregunta) << c.tel;
}

TEST_F(Clientes, FusionarEnUnoSinTelefono) {
  const std::string e = R"({"tipo":"telefono","marca":"LG"})";
  ordenes("[" + orden(3, R"({"nombre":"Beto","tel":""})", e, 3) + "," +
          orden(2, R"({"nombre":"Roberto","tel":"0412-5555555"})", e, 2) + "," +
          orden(1, R"({"nombre":"Carla","tel":"0416"})", e, 1) + "]");
  // "o" matches both Beto and Roberto, but the customer being merged into is never offered as a
  // candidate.
  auto c = ok("clientes/candidatos", R"({"clave":"Beto","busqueda":"o"})");
  ASSERT_EQ(c.Size(), 1u);  // the list as the search leaves it, without Beto
  EXPECT_STREQ(c[0]["texto"].GetString(), "Roberto · 0412-5555555");
  EXPECT_STREQ(c[0]["pregunta"].GetString(),
               "¿Fusionar \"Roberto\" con \"Beto\"? Sus órdenes pasan a este cliente y no se pueden separar después.");
  // clave is the customer that stays and otra the one absorbed, whose orders take the name and
  // phone of the first.
  EXPECT_TRUE(ok("clientes/fusionar", R"({"clave":"Beto","otra":"0412-5555555"})").GetBool());
  const Ordenes o = guardadas();
  EXPECT_EQ(o[1].cliente->nombre, "Beto");
  EXPECT_EQ(o[1].cliente->tel, "");  // the selected customer has none: the merged orders lose theirs
  EXPECT_EQ(o[2].cliente->nombre, "Carla");
  EXPECT_EQ(ok("clientes/ficha", R"({"clave":"Beto"})")["sub"], "sin teléfono · 2 trabajos");
}

}  // namespace
}  // namespace vora

namespace vora {
namespace {

// A RIF's check digit: the letter's value and the eight digits by 3 2 7 6 5 4 3 2,
// modulo 11, in "00987654321". A RIF that does not check is said, never refused.
TEST(Documento, ElDigitoDelRif) {
  EXPECT_EQ(clientes::digitoRif('G', "20000110"), '0');
  // Every remainder of the sum (type value + digits × 3 2 7 6 5 4 3 2) by 11, read
  // in "00987654321": V is 4, so the last digit alone (weight 2) walks through them.
  const std::pair<const char*, char> restos[] = {
      {"00000000", '7'}, {"00000001", '5'}, {"00000002", '3'}, {"00000003", '1'}, {"00000004", '0'}, {"00000005", '8'},
      {"00000006", '6'}, {"00000007", '4'}, {"00000008", '2'}, {"00000009", '0'}, {"00000030", '9'},
  };
  for (auto [ocho, digito] : restos) EXPECT_EQ(clientes::digitoRif('V', ocho), digito) << ocho;
  for (auto [letra, digito] : {std::pair{'E', '3'}, {'J', '0'}, {'P', '6'}, {'G', '2'}})
    EXPECT_EQ(clientes::digitoRif(letra, "00000000"), digito) << letra;
  EXPECT_EQ(clientes::digitoRif('X', "20000110"), std::nullopt);
  EXPECT_EQ(clientes::digitoRif('J', "1234567"), std::nullopt);
  struct Caso {
    const char* texto;
    bool avisa;
  };
  const Caso casos[] = {
      {"G-20000110-0", false}, {"g200001100", false},   {"G 20000110 0", false}, {"G-20000110-1", true},
      {"J-12345678-9", true},  {"V-12345678", false},   {"12345678", false},     {"", false},
      {"X-12345678-9", false}, {"J-1234567A-9", false}, {"E-8", false},
  };
  for (const auto& c : casos) EXPECT_EQ(clientes::avisoRif(c.texto).has_value(), c.avisa) << c.texto;
  EXPECT_EQ(*clientes::avisoRif("G-20000110-1"),
            "El último dígito de este RIF no corresponde (debería ser 0). Revísalo; se guarda tal como lo escribiste.");
}

}  // namespace
}  // namespace vora
