#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <ctime>

#include "app/nucleo.h"
#include "fakes.h"
#include "json/json.h"
#include "store/copias.h"
#include "store/sobre.h"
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
  EXPECT_EQ(copias::listadas({copias::nombreCopia(t)}, t)[0].etiqueta, "31/01/2027 14:25:30");
}

std::string copia(int anio, int mes, int dia, int hora = 12, int minuto = 0, int segundo = 0) {
  return copias::nombreCopia(tiempo::desdeLocal(anio, mes, dia, hora, minuto, segundo));
}

TEST_F(Copias, SoloSonCopiasLosNombresPropios) {
  for (const char* n :
       {"vora-taller-20270115-120000.json", "vora-taller-20270115-120000.vora", "vora-taller-manual.json"})
    EXPECT_TRUE(copias::esCopia(n)) << n;
  for (const char* n : {"vora-taller-20270115-120000.json.tmp-4242-0", "vora-taller-20270115-120000.vora.tmp-1-2",
                        ".vora-taller-x.json", "Foto.jpg", "a-vora-taller-1.json", "vora-taller-20270115-120000"})
    EXPECT_FALSE(copias::esCopia(n)) << n;
}

// What stays after each new copy: the 15 newest, the newest of each of the last 14
// days and of the last 12 months; names from the future apart, never crowding out
// the present; nothing that is not ours.
TEST_F(Copias, PodaEnEscalones) {
  const double ahora = tiempo::desdeLocal(2027, 1, 15, 12, 0, 30);
  std::vector<std::string> quince;
  for (int d = 1; d <= 15; ++d) quince.push_back(copia(2027, 1, d));
  EXPECT_TRUE(copias::aPodar(quince, ahora).empty());
  // Sixteen: the oldest goes unless it is the newest of its day or month.
  auto mas = quince;
  mas.push_back(copia(2026, 12, 31, 23, 59, 59));  // newest of December: stays
  mas.push_back(copia(2026, 12, 30));              // neither: goes
  mas.push_back(copia(2026, 1, 20));               // thirteen months back: goes
  mas.push_back(copia(2026, 2, 3));                // the newest of February 2026: stays
  for (const char* ajeno :
       {"Foto.jpg", "a-vora-taller-1.json", "vora-taller-manual.json", "vora-taller-20200101-120000.json.tmp-12-0"})
    mas.push_back(ajeno);
  EXPECT_EQ(copias::aPodar(mas, ahora), (std::vector<std::string>{copia(2026, 1, 20), copia(2026, 12, 30)}));

  // Eight days of work, a copy every ten minutes from 8:00 to 18:00: the 15 newest of
  // today, and the last one of each earlier day.
  std::vector<std::string> semana;
  for (int d = 8; d <= 15; ++d)
    for (int m = 8 * 60; m <= 18 * 60; m += 10) semana.push_back(copia(2027, 1, d, m / 60, m % 60));
  const double tarde = tiempo::desdeLocal(2027, 1, 15, 18, 5);
  const auto podadas = copias::aPodar(semana, tarde);
  std::vector<std::string> quedan;
  for (const auto& n : semana)
    if (std::find(podadas.begin(), podadas.end(), n) == podadas.end()) quedan.push_back(n);
  ASSERT_EQ(quedan.size(), 15u + 7u);
  for (int d = 8; d <= 14; ++d) EXPECT_NE(std::find(quedan.begin(), quedan.end(), copia(2027, 1, d, 18)), quedan.end());
  EXPECT_EQ(quedan.front(), copia(2027, 1, 8, 18));
  EXPECT_EQ(quedan[7], copia(2027, 1, 15, 15, 40));
  // Run again over what stayed, nothing more goes: the tiers hold.
  EXPECT_TRUE(copias::aPodar(quedan, tarde).empty());

  // A clock set back a day: fifteen copies named tomorrow never push out today's.
  std::vector<std::string> manana;
  for (int m = 0; m < 15; ++m) manana.push_back(copia(2027, 1, 16, 9, m));
  auto hoy = manana;
  for (int m = 0; m < 15; ++m) hoy.push_back(copia(2027, 1, 15, 11, m));
  const std::string nueva = copia(2027, 1, 15, 12, 0, 30);
  hoy.push_back(nueva);
  EXPECT_EQ(copias::aPodar(hoy, ahora, nueva), std::vector<std::string>{copia(2027, 1, 15, 11, 0)});
  // Sixteen from the future: only their oldest goes.
  manana.push_back(copia(2027, 1, 17));
  EXPECT_EQ(copias::aPodar(manana, ahora), std::vector<std::string>{copia(2027, 1, 16, 9, 0)});
  // Written in the same second as a copy already there: still one name, kept.
  EXPECT_TRUE(copias::aPodar(quince, ahora, quince.back()).empty());

  // The list: the present first, newest first; the future after it; only our copies.
  auto lista = copias::listadas(hoy, ahora);
  ASSERT_EQ(lista.size(), 8u);
  EXPECT_EQ(lista[0].nombre, nueva);
  EXPECT_EQ(lista[1].nombre, copia(2027, 1, 15, 11, 14));
  EXPECT_EQ(copias::listadas(manana, ahora)[0].nombre, copia(2027, 1, 17));
  EXPECT_TRUE(copias::listadas({"vora-taller-20270115-120000.json.tmp-1-0", "Foto.jpg"}, ahora).empty());
  EXPECT_EQ(copias::listadas({"vora-taller-manual.json"}, ahora)[0].etiqueta, "vora-taller-manual.json");
  // A copy named by hand never takes a place among the newest: it goes after every
  // dated one, even those from a clock set forward.
  auto conManual = hoy;
  conManual.push_back("vora-taller-manual.json");
  const auto l = copias::listadas(conManual, ahora);
  EXPECT_TRUE(std::none_of(l.begin(), l.end(), [](const auto& c) { return c.nombre == "vora-taller-manual.json"; }));
  conManual = {copia(2027, 1, 17), "vora-taller-manual.json", nueva};
  const auto t = copias::listadas(conManual, ahora);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].nombre, nueva);
  EXPECT_EQ(t[2].nombre, "vora-taller-manual.json");
  // The restore question names the copy it restores.
  EXPECT_EQ(copias::preguntaRestaurarCopia(copia(2027, 1, 15, 18, 16)),
            "¿Restaurar la copia automática del 15/01/2027 18:16:00? Se reemplazan los datos actuales y la app se "
            "recarga.");
  EXPECT_EQ(copias::preguntaRestaurarCopia("vora-taller-manual.json"),
            "¿Restaurar la copia automática vora-taller-manual.json? Se reemplazan los datos actuales y la app se "
            "recarga.");
}

// A week of work pruned to the tiers, as the restore list shows it on Wednesday
// 16/12/2026: the 8 newest, then the older ones by day, then by month; a copy from
// a clock set forward last. Each row tells the copy apart: seconds, orders, size.
TEST_F(Copias, LaListaAgrupaPorDiaYPorMes) {
  const double ahora = tiempo::desdeLocal(2026, 12, 16, 18, 0);
  std::vector<std::string> nombres;
  for (int m = 0; m < 10; ++m) nombres.push_back(copia(2026, 12, 16, 17, m, m));  // today, 10 of them
  nombres.push_back(copia(2026, 12, 15, 19, 30, 5));                              // Ayer
  nombres.push_back(copia(2026, 12, 14, 9));                                      // lunes
  nombres.push_back(copia(2026, 12, 3, 9));                                       // 13 days back
  nombres.push_back(copia(2026, 11, 20, 9));                                      // noviembre
  nombres.push_back(copia(2025, 12, 31, 9));                                      // a year back
  nombres.push_back(copia(2027, 3, 1, 9));                                        // from the future
  nombres.push_back("Notas.txt");
  std::map<std::string, copias::DetalleCopia> detalles;
  detalles[copia(2026, 12, 16, 17, 9, 9)] = {2.36 * 1024 * 1024, 1234, false};
  detalles[copia(2026, 12, 15, 19, 30, 5)] = {870 * 1024, 1, false};
  detalles[copia(2026, 12, 14, 9)] = {std::nullopt, std::nullopt, true};
  const auto g = copias::agrupadas(nombres, ahora, detalles);
  ASSERT_GE(g.size(), 2u);
  EXPECT_EQ(g[0].titulo, "");
  ASSERT_EQ(g[0].filas.size(), 8u);
  EXPECT_EQ(g[0].filas[0].etiqueta, "16/12/2026 17:09:09");
  EXPECT_EQ(g[0].filas[0].detalle, "1.234 órdenes · 2.4 MB");
  EXPECT_EQ(g[0].filas[1].detalle, "");  // nothing known of it yet
  std::vector<std::string> resto;
  for (size_t i = 1; i < g.size(); ++i) resto.push_back(g[i].titulo + " (" + std::to_string(g[i].filas.size()) + ")");
  EXPECT_EQ(resto, (std::vector<std::string>{"Hoy (2)", "Ayer (1)", "lunes 14/12 (1)", "jueves 3/12 (1)",
                                             "noviembre (1)", "diciembre 2025 (1)", "Con fecha adelantada (1)"}));
  EXPECT_EQ(g[2].filas[0].detalle, "1 orden · 870 KB");
  EXPECT_TRUE(g[3].filas[0].otraFrase);
  // Sizes and counts as written here.
  EXPECT_EQ(copias::tamano(10), "1 KB");
  EXPECT_EQ(copias::tamano(1024.0 * 1024 * 1500), "1.500.0 MB");
  EXPECT_EQ(copias::ordenesTexto(0), "0 órdenes");
}

TEST_F(Copias, PreguntaAntesDeRestaurarUnArchivo) {
  test::fijarZona("America/Caracas");
  const std::string mil = [] {
    std::string o = "[";
    for (int i = 0; i < 1180; ++i) o += (i ? ",{}" : "{}");
    return o + "]";
  }();
  const std::string copia = R"({"app":"taller","ver":1,"ts":)" + json::numero(tiempo::desdeLocal(2026, 12, 12, 9)) +
                            R"(,"data":{"taller_ordenes":)" + json::texto(mil) + "}}";
  EXPECT_EQ(copias::preguntaRestaurar(copia, 1234),
            "¿Restaurar este archivo? Se reemplazarán 1.234 órdenes por las 1.180 del archivo del 12/12/2026, y la app "
            "se recarga.");
  // An export: its moment in ISO form, in UTC (03:00 on the 13th is still the 12th in Caracas).
  EXPECT_EQ(
      copias::preguntaRestaurar(
          R"({"app":"VORA Dozezu","fecha":"2026-12-13T03:00:00.000Z","data":{"taller_ordenes":"[{}]"}})", 1),
      "¿Restaurar este archivo? Se reemplazarán 1 orden por la 1 del archivo del 12/12/2026, y la app se recarga.");
  EXPECT_EQ(copias::preguntaRestaurar(R"({"data":{}})", 0),
            "¿Restaurar este archivo? Se reemplazarán 0 órdenes por las 0 del archivo, y la app se recarga.");
  EXPECT_FALSE(copias::preguntaRestaurar("no es json", 3));
  EXPECT_FALSE(copias::preguntaRestaurar(R"({"data":7})", 3));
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
    EXPECT_NE(n.send("store/copias/importar", a).find("\"error\""), std::string::npos) << t.substr(0, 40);
    EXPECT_NE(n.send("store/copias/restaurar", a).find("\"error\""), std::string::npos) << t.substr(0, 40);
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
  EXPECT_EQ(n.send("store/copias/importar", json::escribir(args)),
            R"({"error":{"message":"Ese archivo no parece un respaldo de VORA Dozezu."}})");
  EXPECT_EQ(mem.datos, antes);
  EXPECT_EQ(n.send("store/copias/restaurar", json::escribir(args)),
            R"({"error":{"message":"No se pudo leer la copia"}})");
  EXPECT_EQ(mem.datos, antes);
  // For the host: the same keys as one batch, and what to say if it cannot hold them.
  args.AddMember("para", "importar", args.GetAllocator());
  auto lote = json::parse(n.send("store/copias/lote", json::escribir(args)));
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
  auto r = n.send("store/copias/restaurar",
                  R"({"texto":"{\"data\":{\"taller_ordenes\":\"[{\\\"id\\\":9}]\",\"zzz\":\"x\"}}"})");
  EXPECT_EQ(r, R"({"ok":null})");
  EXPECT_EQ(mem.datos["taller_ordenes"], R"([{"id":9}])");
  EXPECT_EQ(mem.datos["taller_gastos"], R"([{"id":1}])");
  EXPECT_EQ(mem.datos.count("zzz"), 0u);
  EXPECT_EQ(n.send("store/copias/restaurar", R"({"texto":"roto"})"),
            R"({"error":{"message":"No se pudo leer la copia"}})");
}

TEST_F(Copias, ExportarEImportarReproducenElAlmacen) {
  MemoriaBackend origen;
  PlataformaFalsa pf;
  pf.reloj = 1765000000123;
  origen.datos = {
      {"taller_theme", "\"light\""}, {"taller_pin", "1212"}, {"taller_ordenes", R"([{"id":1,"nro":"T-0001"}])"}};
  Nucleo n(origen, pf);
  auto exp = json::parse(n.send("store/copias/exportar", "{}"));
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
  EXPECT_EQ(otro.send("store/copias/importar", json::escribir(args)), R"({"ok":null})");
  for (const auto& [k, v] : origen.datos) EXPECT_EQ(destino.datos[k], v) << k;

  EXPECT_EQ(otro.send("store/copias/importar", R"({"texto":"{\"data\":3}"})"),
            R"({"error":{"message":"Ese archivo no parece un respaldo de VORA Dozezu."}})");
  // A full store stops the import at the refused key.
  destino.capacidad = 1;
  EXPECT_NE(otro.send("store/copias/importar", R"({"texto":"{\"data\":{\"taller_x\":\"grande\"}}"})").find("error"),
            std::string::npos);
}

// A folder copy's envelope: what the page and the host both open, and what neither does.
TEST(Sobre, QueSeAbreYQueNo) {
  const std::string bien =
      R"({"formato":"vora-copia-cifrada","version":1,"kdf":{"nombre":"PBKDF2-SHA256","iteraciones":600000,)"
      R"("sal":"c2Fs"},"cifrado":{"nombre":"AES-256-GCM","iv":"aXY="},"compresion":"gzip","datos":"ZA=="})";
  const auto s = copias::leerSobre(bien);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->iteraciones, 600000);
  EXPECT_EQ(s->sal, "c2Fs");
  EXPECT_EQ(s->iv, "aXY=");
  EXPECT_EQ(s->datos, "ZA==");
  EXPECT_TRUE(s->gzip);
  auto con = [&](std::string_view de, std::string_view a) {
    std::string t = bien;
    t.replace(t.find(de), de.size(), a);
    return copias::leerSobre(t);
  };
  EXPECT_FALSE(con(R"("compresion":"gzip")", R"("compresion":null)")->gzip);
  for (auto [de, a] : std::vector<std::pair<std::string_view, std::string_view>>{
           {"vora-copia-cifrada", "otra-cosa"},
           {R"("version":1)", R"("version":2)"},
           {"600000", "99999"},     // fewer rounds than any copy of ours
           {"600000", "10000001"},  // so many the check would freeze for minutes
           {"600000", "6e5"},
           {"PBKDF2-SHA256", "scrypt"},
           {"AES-256-GCM", "AES-128-CBC"},
           {R"("compresion":"gzip")", R"("compresion":"zip")"},
           {R"("datos":"ZA==")", R"("datos":5)"},
       })
    EXPECT_FALSE(con(de, a)) << a;
  EXPECT_FALSE(copias::leerSobre("no es json"));
}

}  // namespace
}  // namespace vora
