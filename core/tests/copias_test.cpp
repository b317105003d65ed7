#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/nucleo.h"
#include "fakes.h"
#include "json/json.h"
#include "store/copia_ahora.h"
#include "store/copias.h"
#include "time/calendario.h"
#include "tests/zona.h"

namespace vora {
namespace {

using test::MemoriaBackend;
using test::PlataformaFalsa;

class Copias : public ::testing::Test {
 protected:
  void SetUp() override { test::fijarZona("America/Caracas"); }
};

TEST_F(Copias, ArchivoYNombre) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  Store store(mem, pf);
  mem.datos = {{"taller_theme", "\"dark\""},
               {"taller_pin", "pbkdf2$x"},
               {"otra_app", "no"},
               {"taller_ordenes", "[{\"a\":\"b\"}]"}};
  const double t = tiempo::desdeLocal(2027, 1, 31, 14, 25, 30);
  EXPECT_EQ(copias::nombreCopia(t), "vora-taller-20270131-142530.json");
  EXPECT_EQ(
      copias::textoCopia(copias::snapshotData(store), t),
      R"({"app":"taller","ver":1,"ts":1801419930000,"data":{"taller_ordenes":"[{\"a\":\"b\"}]","taller_pin":"pbkdf2$x","taller_theme":"\"dark\""}})");
  // A refused write travels in the backup instead of the stored text.
  auto conNuevo = copias::snapshotData(store, std::pair<std::string, std::string>{"taller_gastos", "[1]"});
  EXPECT_EQ(conNuevo[0], (std::pair<std::string, std::string>{"taller_gastos", "[1]"}));
  EXPECT_EQ(copias::listadas({copias::nombreCopia(t)})[0].etiqueta, "31/01/2027 14:25");
}

// The backup of this moment, as the page takes it: the name of this second, and the
// file with the program's keys, a refused write standing in for its stored text.
TEST_F(Copias, LaCopiaDeEsteMomento) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  pf.reloj = tiempo::desdeLocal(2027, 1, 31, 14, 25, 30);
  mem.datos = {{"taller_theme", "\"dark\""}, {"otra_app", "no"}};
  Nucleo n(mem, pf);
  const std::pair<std::string, std::string> rechazada{"taller_gastos", "[1]"};
  const std::string c = copiaAhora(n.app(), rechazada);
  const size_t corte = c.find('\n');
  ASSERT_NE(corte, std::string::npos);
  const std::string nombre = c.substr(0, corte), texto = c.substr(corte + 1);
  EXPECT_EQ(nombre, "vora-taller-20270131-142530.json");
  auto doc = json::parse(texto);
  ASSERT_TRUE(doc && doc->IsObject()) << texto;
  const auto& data = (*doc)["data"];
  EXPECT_EQ(std::string(data["taller_gastos"].GetString()), "[1]");
  EXPECT_EQ(std::string(data["taller_theme"].GetString()), "\"dark\"");
  EXPECT_FALSE(data.HasMember("otra_app"));
  EXPECT_EQ(copiaAhora(n.app()).find(R"("taller_gastos":"[1]")"), std::string::npos);
  // Written into the one buffer after the name, the file is the very one the plain writer gives.
  EXPECT_EQ(texto, copias::textoCopia(copias::snapshotData(n.app().store(), rechazada), pf.reloj));
}

TEST_F(Copias, PodaYListaSoloLasPropias) {
  std::vector<std::string> quince;
  for (int i = 1; i <= 15; ++i)
    quince.push_back("vora-taller-202701" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "-120000.json");
  EXPECT_TRUE(copias::aPodar(quince).empty());
  auto dieciseis = quince;
  dieciseis.insert(dieciseis.begin() + 3, "vora-taller-20261231-235959.json");
  dieciseis.push_back("Foto.jpg");
  dieciseis.push_back("a-vora-taller-1.json");
  EXPECT_EQ(copias::aPodar(dieciseis), std::vector<std::string>{"vora-taller-20261231-235959.json"});

  // A clock set back: fifteen copies named in the future, then one written now. It
  // stays; the oldest of the future ones goes instead.
  std::vector<std::string> futuras;
  for (int i = 1; i <= 15; ++i)
    futuras.push_back("vora-taller-203001" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "-120000.json");
  auto conHoy = futuras;
  conHoy.push_back("vora-taller-20261215-100000.json");
  EXPECT_EQ(copias::aPodar(conHoy, "vora-taller-20261215-100000.json"),
            std::vector<std::string>{"vora-taller-20300101-120000.json"});
  // Written in the same second as a copy already there: still one name, kept.
  EXPECT_TRUE(copias::aPodar(quince, quince.back()).empty());

  auto lista = copias::listadas(dieciseis);
  ASSERT_EQ(lista.size(), 8u);
  EXPECT_EQ(lista[0].nombre, "vora-taller-20270115-120000.json");
  EXPECT_EQ(lista[7].nombre, "vora-taller-20270108-120000.json");
  EXPECT_EQ(copias::listadas({"vora-taller-manual.json"})[0].etiqueta, "vora-taller-manual.json");
}

TEST_F(Copias, PlanesDeRestauracionEImportacion) {
  struct Caso {
    const char* texto;
    bool valido;
    size_t claves;
  };
  const Caso casos[] = {
      {R"({"app":"taller","ver":1,"ts":1,"data":{"taller_ordenes":"[]","taller_theme":"\"light\""}})", true, 2},
      {R"({"data":{"otra":"x","taller_x":5}})", true, 0},  // nothing to write: still a success
      {R"({"data":{}})", true, 0},
      {R"({"data":7})", false, 0},
      {R"({"data":"taller_ordenes"})", false, 0},
      {R"({"data":null})", false, 0},
      {R"({"app":"taller"})", false, 0},
      {"[1,2]", false, 0},
      {"no es json", false, 0},
      {R"({"data":{"taller_ordenes":"[]")", false, 0},      // cut short
      {"{\"data\":{\"taller_x\":\"\xff\xfe\"}}", true, 1},  // bytes that are not UTF-8 go through as they are
      {R"({"data":{"taller_x":"1"},"n":1e999})", false, 0},
      // A control character in a key (a NUL above all) would make a row that reads as another key.
      {R"({"data":{"taller_theme\u0000x":"\"dark\"","taller_a\nb":"1","taller_a\u007fb":"1","taller_ok":"1"}})", true,
       1},
  };
  for (const auto& c : casos) {
    auto plan = copias::planDeRestauracion(c.texto);
    EXPECT_EQ(plan.has_value(), c.valido) << c.texto;
    if (plan) {
      EXPECT_EQ(plan->size(), c.claves) << c.texto;
    }
  }
  // Deep nesting is refused without recursing.
  std::string hondo = "{\"data\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_FALSE(copias::planDeRestauracion(hondo));
}

TEST_F(Copias, ArchivosMalformadosNoEscribenNada) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  mem.datos["taller_ordenes"] = R"([{"id":1}])";
  Nucleo n(mem, pf);
  const auto antes = mem.datos;
  const std::string grande(50 * 1024 * 1024, 'a');
  const std::string malos[] = {
      "",
      "no es json",
      R"({"data":{"taller_ordenes":"[]")",                                       // cut short
      "{\"data\":" + std::string(100000, '[') + std::string(100000, ']') + "}",  // nesting
      "{\"data\":{\"taller_x\":\"" + grande,                                     // 50 MB, never closed
      R"({"data":{"taller_x":"1"},"n":1e99999})",                                // a number beyond doubles
      R"({"data":[{"taller_x":"1"}]})",
  };
  for (const auto& t : malos) {
    rapidjson::Document args;
    args.SetObject();
    args.AddMember("texto", rapidjson::StringRef(t.data(), t.size()), args.GetAllocator());
    const std::string a = json::escribir(args);
    EXPECT_NE(n.send("copias/importar", a).find("\"error\""), std::string::npos) << t.substr(0, 40);
    EXPECT_NE(n.send("copias/restaurar", a).find("\"error\""), std::string::npos) << t.substr(0, 40);
    EXPECT_EQ(mem.datos, antes) << t.substr(0, 40);
  }
  // A 50 MB file that is a backup is simply a large backup.
  auto plan = copias::planDeRestauracion("{\"data\":{\"taller_x\":\"" + grande + "\"}}");
  ASSERT_TRUE(plan);
  EXPECT_EQ((*plan)[0].second.size(), grande.size());
}

// Without a host, the engine's storage may fill up halfway through a file: what was
// written goes back, and the store ends exactly as it was.
TEST_F(Copias, UnaImportacionQueNoCabeNoDejaNada) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  mem.datos = {{"taller_cfg", "{}"}, {"taller_ordenes", "[1]"}};
  Nucleo n(mem, pf);
  const auto antes = mem.datos;
  mem.capacidad = 200;
  const std::string archivo =
      R"({"data":{"taller_a":"nueva","taller_cfg":"{\"x\":1}","taller_z":")" + std::string(300, 'z') + "\"}}";
  rapidjson::Document args;
  args.SetObject();
  args.AddMember("texto", rapidjson::StringRef(archivo.c_str()), args.GetAllocator());
  EXPECT_EQ(n.send("copias/importar", json::escribir(args)),
            R"({"error":{"message":"Ese archivo no parece un respaldo de VORA Dozezu."}})");
  EXPECT_EQ(mem.datos, antes);
  EXPECT_EQ(n.send("copias/restaurar", json::escribir(args)), R"({"error":{"message":"No se pudo leer la copia"}})");
  EXPECT_EQ(mem.datos, antes);
  // For the host: the same keys as one batch, and what to say if it cannot hold them.
  args.AddMember("para", "importar", args.GetAllocator());
  auto lote = json::parse(n.send("copias/lote", json::escribir(args)));
  ASSERT_TRUE(lote && (*lote)["ok"].IsObject());
  EXPECT_EQ(std::string((*lote)["ok"]["siNoCabe"].GetString()), "Ese archivo no parece un respaldo de VORA Dozezu.");
  auto ops = json::parse((*lote)["ok"]["lote"].GetString());
  ASSERT_TRUE(ops && ops->IsArray());
  ASSERT_EQ(ops->Size(), 3u);
  EXPECT_EQ(json::escribir((*ops)[0]), R"({"key":"taller_a","op":"set","text":"nueva"})");
}

// A change the store refused rides in every backup until the key is written again.
TEST_F(Copias, LoRechazadoViajaEnCadaCopiaHastaQueSeGuarda) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  mem.datos = {{"taller_gastos", "[]"}};
  Store store(mem, pf);
  mem.capacidad = 30;
  store.set("taller_gastos", "[" + std::string(40, '1') + "]");
  EXPECT_EQ(mem.datos["taller_gastos"], "[]");
  for (int copia = 0; copia < 2; ++copia) {
    auto datos = copias::snapshotData(store);
    ASSERT_EQ(datos.size(), 1u);
    EXPECT_EQ(datos[0].second.size(), 42u) << copia;
  }
  mem.capacidad = 0;
  store.set("taller_gastos", "[7]");
  EXPECT_TRUE(store.sinGuardar().empty());
  EXPECT_EQ(copias::snapshotData(store)[0].second, "[7]");
}

TEST_F(Copias, RestaurarDejaLoQueLaCopiaNoTrae) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  mem.datos["taller_gastos"] = R"([{"id":1}])";
  Nucleo n(mem, pf);
  auto r =
      n.send("copias/restaurar", R"({"texto":"{\"data\":{\"taller_ordenes\":\"[{\\\"id\\\":9}]\",\"zzz\":\"x\"}}"})");
  EXPECT_EQ(r, R"({"ok":null})");
  EXPECT_EQ(mem.datos["taller_ordenes"], R"([{"id":9}])");
  EXPECT_EQ(mem.datos["taller_gastos"], R"([{"id":1}])");
  EXPECT_EQ(mem.datos.count("zzz"), 0u);
  EXPECT_EQ(n.send("copias/restaurar", R"({"texto":"roto"})"), R"({"error":{"message":"No se pudo leer la copia"}})");
}

TEST_F(Copias, ExportarEImportarReproducenElAlmacen) {
  MemoriaBackend origen;
  PlataformaFalsa pf;
  pf.reloj = 1765000000123;
  origen.datos = {
      {"taller_theme", "\"light\""}, {"taller_pin", "1212"}, {"taller_ordenes", R"([{"id":1,"nro":"T-0001"}])"}};
  Nucleo n(origen, pf);
  auto exp = json::parse(n.send("copias/exportar", "{}"));
  const std::string nombre = (*exp)["ok"]["nombre"].GetString();
  const std::string texto = (*exp)["ok"]["texto"].GetString();
  EXPECT_EQ(nombre, "VORA-taller-respaldo-2025-12-06.json");
  const std::string cabecera =
      "{\n  \"app\": \"VORA Dozezu\",\n  \"fecha\": \"2025-12-06T05:46:40.123Z\",\n  \"data\": {\n";
  EXPECT_EQ(texto.substr(0, cabecera.size()), cabecera);
  EXPECT_EQ(texto.substr(texto.size() - 6), "\n  }\n}");

  MemoriaBackend destino;
  Nucleo otro(destino, pf);
  rapidjson::Document args;
  args.SetObject();
  args.AddMember("texto", rapidjson::StringRef(texto.c_str()), args.GetAllocator());
  EXPECT_EQ(otro.send("copias/importar", json::escribir(args)), R"({"ok":null})");
  for (const auto& [k, v] : origen.datos) EXPECT_EQ(destino.datos[k], v) << k;

  EXPECT_EQ(otro.send("copias/importar", R"({"texto":"{\"data\":3}"})"),
            R"({"error":{"message":"Ese archivo no parece un respaldo de VORA Dozezu."}})");
  // A full store stops the import at the refused key.
  destino.capacidad = 1;
  EXPECT_NE(otro.send("copias/importar", R"({"texto":"{\"data\":{\"taller_x\":\"grande\"}}"})").find("error"),
            std::string::npos);
}

}  // namespace
}  // namespace vora
