#include <gtest/gtest.h>

#include "app/app.h"
#include "fakes.h"
#include "store/claves.h"
#include "store/almacen_memoria.h"
#include "store/directas.h"
#include "json/registro.h"
#include "store/persist.h"

namespace vora {
namespace {

using test::MemoriaBackend;
using test::PlataformaFalsa;

TEST(Store, PrimerInicioEscribeLasClavesDelShellConSusValoresPorDefecto) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  App app(mem, pf);
  const std::map<std::string, std::string> esperado = {
      {"taller_theme", "\"dark\""},
      {"taller_ordenes", "[]"},
      {"taller_repuestos", "[]"},
      {"taller_trabajos", "[]"},
      {"taller_gastos", "[]"},
      {"taller_perfil", R"({"nombre":"","rif":"","tel":"","dir":"","ig":""})"},
      {"taller_cfg", R"({"rubro":"","tarifaHora":10,"margenRep":30,"garantiaDias":30})"},
  };
  EXPECT_EQ(mem.datos, esperado);
  EXPECT_EQ(app.bcv(), 92.47);
  EXPECT_FALSE(app.pin());
  EXPECT_TRUE(app.primerUso());
  EXPECT_EQ(pf.programadas, 7);  // one backup timer restart per binding written
}

TEST(Store, TextoIlegibleSeLeeComoElDefectoYElCambioSiguienteLoSobrescribe) {
  struct Caso {
    const char* key;
    const char* guardado;
    const char* leido;
  };
  const Caso casos[] = {
      {"taller_ordenes", "{no es json", "[]"},
      {"taller_ordenes", "{\"a\":1}", "[]"},  // JSON, but not a list
      {"taller_theme", "dark", "\"dark\""},   // not JSON-encoded
      {"taller_theme", "\"azul\"", "\"dark\""},
      {"taller_cfg", "[1,2]", R"({"rubro":"","tarifaHora":10,"margenRep":30,"garantiaDias":30})"},
  };
  for (const auto& c : casos) {
    MemoriaBackend mem;
    PlataformaFalsa pf;
    mem.datos[c.key] = c.guardado;
    App app(mem, pf);
    EXPECT_EQ(mem.datos[c.key], c.leido) << c.key << " " << c.guardado;
  }
  MemoriaBackend mem;
  PlataformaFalsa pf;
  mem.datos["taller_bcv"] = "mucho";
  App app(mem, pf);
  EXPECT_EQ(app.bcv(), 92.47);
  EXPECT_TRUE(app.updateBcv(101.5));
  EXPECT_EQ(mem.datos["taller_bcv"], "101.5");
}

TEST(Store, LasUnionesGuardanUnaVezAlCrearseYEnCadaCambio) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  Store store(mem, pf);
  mem.datos["taller_gastos"] = R"([ {"id":1, "monto":5.0,"desconocido":{"x":[1,2]}} ])";
  Persist<CodecLista> gastos(store, "taller_gastos", documento("[]"));
  EXPECT_EQ(mem.escrituras, 1);
  EXPECT_EQ(mem.datos["taller_gastos"], R"([{"id":1,"monto":5,"desconocido":{"x":[1,2]}}])");
  gastos.cambiar(documento(R"([{"id":2}])"));
  EXPECT_EQ(mem.escrituras, 2);
  EXPECT_EQ(mem.datos["taller_gastos"], R"([{"id":2}])");
  EXPECT_EQ(pf.programadas, 2);

  // A key already stored exactly as the binding would write it is not rewritten,
  // but the start still counts as a write for the backup timer.
  Persist<CodecLista> otra(store, "taller_gastos", documento("[]"));
  EXPECT_EQ(mem.escrituras, 2);
  EXPECT_EQ(pf.programadas, 3);
}

TEST(Store, AlmacenLlenoConservaElValorViejoYCopiaElNuevoConUnSoloAviso) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  App app(mem, pf);
  size_t usado = 0;
  for (const auto& [k, v] : mem.datos) usado += k.size() + v.size();
  mem.capacidad = usado + 10;
  const int programadasAntes = pf.programadas;

  app.ordenes.cambiar(*json::deTexto<Ordenes>(R"([{"id":1,"nro":"T-0001","notas":"una orden que no cabe"}])"));
  EXPECT_EQ(mem.datos["taller_ordenes"], "[]");
  ASSERT_EQ(pf.copias.size(), 1u);
  EXPECT_EQ(pf.copias[0].first, "taller_ordenes");
  EXPECT_EQ(pf.copias[0].second, R"([{"id":1,"nro":"T-0001","notas":"una orden que no cabe"}])");
  ASSERT_EQ(pf.alertas.size(), 1u);
  EXPECT_EQ(
      pf.alertas[0],
      "⚠️ El almacenamiento de la app está lleno. Tus últimos cambios se guardaron en una copia de seguridad "
      "en tu equipo, pero libera espacio (borra datos viejos o fotos) para seguir guardando con normalidad.");
  EXPECT_EQ(pf.programadas, programadasAntes);
  // The caller keeps its change in memory.
  EXPECT_EQ(app.ordenes.valor().size(), 1u);

  // A second refusal in the same run backs up again but does not alert.
  app.gastos.cambiar(*json::deTexto<Gastos>(R"([{"id":1,"desc":"alquiler del local"}])"));
  EXPECT_EQ(pf.copias.size(), 2u);
  EXPECT_EQ(pf.alertas.size(), 1u);

  // A write that fits behaves normally again.
  mem.capacidad = 0;
  app.toggleTheme();
  EXPECT_EQ(mem.datos["taller_theme"], "\"light\"");
  EXPECT_EQ(pf.programadas, programadasAntes + 1);
}

TEST(Store, UnaEscrituraRechazadaMasTardeSeTrataComoAlmacenLleno) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  Store store(mem, pf);
  store.escrituraFallida("taller_ordenes", "[1]");
  store.escrituraFallida("taller_ordenes", "[1,2]");
  ASSERT_EQ(pf.copias.size(), 2u);
  EXPECT_EQ(pf.copias[1].second, "[1,2]");
  EXPECT_EQ(pf.alertas.size(), 1u);
}

// A change refused by a full store is not lost once space is freed: it is tried
// again (without a new backup while it still does not fit) and kept when it fits.
TEST(Store, LoRechazadoSeGuardaCuandoVuelveAHaberEspacio) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  Store store(mem, pf);
  mem.capacidad = 10;
  store.set("taller_pin", "\"un digest largo\"");
  ASSERT_EQ(pf.copias.size(), 1u);
  store.reintentar();
  store.reintentar();
  EXPECT_EQ(pf.copias.size(), 1u);
  EXPECT_EQ(store.sinGuardar().size(), 1u);
  mem.capacidad = 0;
  store.reintentar();
  EXPECT_EQ(mem.datos["taller_pin"], "\"un digest largo\"");
  EXPECT_TRUE(store.sinGuardar().empty());
}

// With the host, a write is taken at once and refused later: the retry is only
// let go once the host confirms it, and the next batch carries it.
TEST(Store, ConElHostElReintentoSeSueltaCuandoElHostLoConfirma) {
  AlmacenEnMemoria mem;
  PlataformaFalsa pf;
  Store store(mem, pf);
  store.set("taller_pin", "\"digest\"");
  ASSERT_NE(mem.lote(), "[]");
  for (const auto& [k, t] : mem.confirmar({false})) store.escrituraFallida(k, t);
  ASSERT_EQ(store.sinGuardar().size(), 1u);
  EXPECT_EQ(mem.read("taller_pin"), std::nullopt);  // what the host holds
  store.copiaDeRechazo(false);
  EXPECT_TRUE(store.copiaFallida());
  store.reintentar();
  EXPECT_EQ(store.sinGuardar().size(), 1u);  // sent, not yet confirmed
  const std::string lote = mem.lote();
  EXPECT_NE(lote.find("taller_pin"), std::string::npos);
  // Refused again: no second backup.
  for (const auto& [k, t] : mem.confirmar({false})) store.escrituraFallida(k, t);
  EXPECT_EQ(pf.copias.size(), 1u);
  store.reintentar();
  mem.lote();
  EXPECT_TRUE(mem.confirmar({true}).empty());
  store.confirmarReintentos();
  EXPECT_TRUE(store.sinGuardar().empty());
  EXPECT_FALSE(store.copiaFallida());
  EXPECT_EQ(mem.read("taller_pin"), "\"digest\"");
}

TEST(Store, ElPinYLosCierresSeLeenYEscribenDirecto) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  Store store(mem, pf);
  EXPECT_FALSE(leerPin(store));
  escribirPin(store, "pbkdf2$abc");
  EXPECT_EQ(mem.datos["taller_pin"], "pbkdf2$abc");  // not JSON-encoded
  EXPECT_EQ(*leerPin(store), "pbkdf2$abc");

  EXPECT_EQ(leerCierres(store).Size(), 0u);
  mem.datos["taller_cierres"] = "roto";
  EXPECT_EQ(leerCierres(store).Size(), 0u);

  std::string lista = "[";
  for (int i = 0; i < 125; ++i) lista += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + "}";
  lista += "]";
  const int programadas = pf.programadas;
  escribirCierres(store, documento(lista.c_str()));
  auto leidos = leerCierres(store);
  ASSERT_EQ(leidos.Size(), 120u);
  EXPECT_EQ(leidos[0]["id"].GetInt(), 0);
  EXPECT_EQ(leidos[119]["id"].GetInt(), 119);
  EXPECT_EQ(pf.programadas, programadas);  // no backup scheduled

  // A refused write of the closings is silent.
  mem.capacidad = 1;
  escribirCierres(store, documento("[]"));
  EXPECT_TRUE(pf.alertas.empty());
  EXPECT_TRUE(pf.copias.empty());
}

}  // namespace
}  // namespace vora

namespace vora {
namespace {

// Changing a few orders rewrites only them, and the stored text is exactly the
// whole list written anew, whatever grew, shrank or stood first or last.
TEST(Persist, CambiarUnosElementosDejaElMismoTextoQueEscribirLaListaEntera) {
  test::MemoriaBackend mem;
  test::PlataformaFalsa pf;
  std::string inicial = "[";
  for (int i = 0; i < 40; ++i)
    inicial += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + R"(,"notas":"n)" + std::to_string(i) +
               R"(","extra":[1,{"a":"ñ"}]})";
  mem.datos["taller_ordenes"] = inicial + "]";
  Store store(mem, pf);
  Persist<CodecDe<Ordenes>> p(store, "taller_ordenes", {});
  const int escriturasAntes = mem.escrituras;
  uint32_t azar = 7;
  for (int ronda = 0; ronda < 300; ++ronda) {
    azar = azar * 1664525u + 1013904223u;
    std::vector<size_t> elegidos;
    for (int k = 0, n = 1 + static_cast<int>(azar % 3); k < n; ++k) {
      azar = azar * 1664525u + 1013904223u;
      elegidos.push_back(ronda % 7 == 0 ? (k ? 39 : 0) : azar % 40);
    }
    p.modificarElementos([&](Ordenes& l) {
      for (size_t i : elegidos) l[i].notas = std::string(azar % 50, 'x') + "🔧" + std::to_string(ronda);
      return elegidos;
    });
    ASSERT_EQ(mem.datos["taller_ordenes"], json::aTexto(p.valor())) << "ronda " << ronda;
  }
  EXPECT_EQ(mem.escrituras - escriturasAntes, 300);
  // Nothing changed: nothing written.
  EXPECT_FALSE(p.modificarElementos([](Ordenes&) { return std::vector<size_t>{}; }));
  // A change of the list's length is written whole.
  p.modificarElementos([](Ordenes& l) {
    l.pop_back();
    return std::vector<size_t>{0};
  });
  EXPECT_EQ(mem.datos["taller_ordenes"], json::aTexto(p.valor()));
}

}  // namespace
}  // namespace vora

namespace vora {
namespace {

TEST(Persist, PrepararAntesDelPrimerCambio) {
  test::MemoriaBackend mem;
  test::PlataformaFalsa pf;
  // Stored as another writer would: spaces the program does not write.
  mem.datos["taller_ordenes"] = R"([ {"id":1,"notas":"a"} , {"id":2} ])";
  Store store(mem, pf);
  Persist<CodecDe<Ordenes>> p(store, "taller_ordenes", {});
  EXPECT_EQ(mem.datos["taller_ordenes"], R"([ {"id":1,"notas":"a"} , {"id":2} ])");  // nothing written at start
  p.preparar();
  p.modificarElementos([](Ordenes& l) {
    l[1].notas = "b";
    return std::vector<size_t>{1};
  });
  EXPECT_EQ(mem.datos["taller_ordenes"], R"([{"id":1,"notas":"a"},{"id":2,"notas":"b"}])");
}

}  // namespace
}  // namespace vora

namespace vora {
namespace {

std::string volcadoDe(const std::map<std::string, std::string>& valores) {
  std::string v = "\1";
  auto largo = [&](size_t n) {
    for (int b = 0; b < 4; ++b) v += static_cast<char>((n >> (8 * b)) & 0xFF);
  };
  for (const auto& [k, t] : valores) {
    largo(k.size());
    v += k;
    largo(t.size());
    v += t;
  }
  return v;
}

// The host's dump stays where the page put it, and lists are read straight from it:
// the same records as from a copy, the document's way included (which writes over
// its buffer, so it must never be handed the dump itself).
TEST(Persist, LeeLasListasDelVolcadoSinCopiarlo) {
  const std::string textos[] = {
      R"([{"id":1,"notas":"a\"b","mo":[{"precio":1.5}]},{"id":2}])",
      R"([{"id":1,"notas":"\ud800 y \u00f1"}])",  // a lone surrogate: read the document's way
      R"([{"id":1}, {"id":2},{"id":3}])",         // not as the program writes it: measured anew
  };
  for (const auto& texto : textos) {
    auto dump = std::make_shared<const std::string>(volcadoDe({{"taller_ordenes", texto}}));
    AlmacenEnMemoria almacen;
    ASSERT_TRUE(almacen.cargarVolcado(*dump, dump));
    ASSERT_TRUE(almacen.readTrozos("taller_ordenes")->contiguo());
    test::PlataformaFalsa pf;
    Store store(almacen, pf);
    Persist<CodecDe<Ordenes>> p(store, "taller_ordenes", {});
    EXPECT_EQ(json::aTexto(p.valor()), json::aTexto(*json::deTexto<Ordenes>(texto))) << texto;
    EXPECT_EQ(*dump, volcadoDe({{"taller_ordenes", texto}})) << texto;  // untouched
    EXPECT_EQ(*almacen.read("taller_ordenes"), texto);
    // Where each order stands is measured over the dump itself; a change then
    // leaves exactly the text of the whole list written anew.
    p.preparar();
    p.modificarElementos([](Ordenes& l) {
      l[0].notas = "cambiada";
      return std::vector<size_t>{0};
    });
    EXPECT_EQ(*almacen.read("taller_ordenes"), json::aTexto(p.valor())) << texto;
  }
}

}  // namespace
}  // namespace vora

namespace vora {
namespace {

// Where each order stands is found in slices while the window is idle (one order a
// slice at a zero budget): measured over the host's dump, or the list written anew
// when its text lies in pieces or is not the program's own. Whatever comes after
// some of the slices (a change of one order, a whole new list), the stored text
// ends as writing the list gives.
TEST(Persist, SePreparaPorTrozosYUnCambioALaMitadDejaElTextoCorrecto) {
  const std::string largas = R"({"id":2,"notas":")" + std::string(200000, 'x') + R"("})";
  struct Caso {
    std::string texto;
    bool volcado;  // the host's dump in one run, or a text kept in pieces
  };
  const Caso casos[] = {
      {R"([{"id":1,"notas":"a"},{"id":2},{"id":3,"notas":"c"},{"id":4}])", true},
      {R"([{"id":1,"notas":"a"},{"id":2}, {"id":3,"notas":"c"},{"id":4}])", true},  // differs at the third
      {R"([{"id":1,"notas":"a"},)" + largas + R"(,{"id":3,"notas":"c"},{"id":4}])", false},
  };
  for (const auto& [texto, volcado] : casos)
    for (int trozos = 0; trozos <= 4; ++trozos)
      for (bool entera : {false, true}) {
        auto dump = std::make_shared<const std::string>(volcadoDe({{"taller_ordenes", texto}}));
        AlmacenEnMemoria almacen;
        if (volcado) {
          ASSERT_TRUE(almacen.cargarVolcado(*dump, dump));
        } else {
          almacen.cargar("taller_ordenes", texto);
          ASSERT_FALSE(almacen.readTrozos("taller_ordenes")->contiguo());
        }
        test::PlataformaFalsa pf;
        Store store(almacen, pf);
        Persist<CodecDe<Ordenes>> p(store, "taller_ordenes", {});
        int listo = 0;  // the slice that answered done
        for (int k = 1; k <= trozos && !listo; ++k)
          if (p.preparar(Plazo(0))) listo = k;
        if (texto != casos[1].texto && trozos == 4) {
          EXPECT_EQ(listo, 4) << texto;  // one order a slice
        }
        if (trozos < 3) {
          EXPECT_EQ(listo, 0);
        }
        if (entera) {
          Ordenes otra = p.valor();
          otra.erase(otra.begin());
          p.cambiar(otra);
          EXPECT_TRUE(p.preparar(Plazo(0)));
        }
        p.modificarElementos([](Ordenes& l) {
          l[1].notas = "cambiada";
          return std::vector<size_t>{1};
        });
        EXPECT_EQ(*almacen.read("taller_ordenes"), json::aTexto(p.valor())) << texto << " " << trozos;
        EXPECT_EQ(p.valor()[1].notas, "cambiada");
      }
}

}  // namespace
}  // namespace vora
