#include <gtest/gtest.h>

#include "domain/catalogos.h"
#include "domain/muestra.h"
#include "json/registro.h"

namespace vora {
namespace {

template <class T>
std::string idaYVuelta(const std::string& texto) {
  auto v = json::deTexto<T>(texto);
  EXPECT_TRUE(v) << texto;
  return v ? json::aTexto(*v) : "";
}

TEST(Registros, LosDatosDeEjemploVanYVuelvenIguales) {
  const double T = 1765000000000;
  const std::string ordenes = json::aTexto(ORDENES_INIT(T));
  EXPECT_EQ(idaYVuelta<Ordenes>(ordenes), ordenes);
  EXPECT_EQ(idaYVuelta<Repuestos>(json::aTexto(REPUESTOS_INIT())), json::aTexto(REPUESTOS_INIT()));
  EXPECT_EQ(idaYVuelta<Trabajos>(json::aTexto(TRABAJOS_INIT())), json::aTexto(TRABAJOS_INIT()));
  // The five sample parts, row by row as the table of the sample data gives them.
  EXPECT_EQ(json::aTexto(REPUESTOS_INIT()),
            R"J([{"id":1,"name":"Aceite 15W40 (litro)","costo":6.5,"stock":12,"margen":null},)J"
            R"J({"id":2,"name":"Filtro de aceite universal","costo":4,"stock":6,"margen":null},)J"
            R"J({"id":3,"name":"Pastillas de freno (juego)","costo":14,"stock":4,"margen":35},)J"
            R"J({"id":4,"name":"Pantalla iPhone 11 (genérica)","costo":22,"stock":2,"margen":40},)J"
            R"J({"id":5,"name":"Pin de carga tipo C","costo":2.5,"stock":10,"margen":null}])J");
  EXPECT_EQ(json::aTexto(ORDENES_INIT(T)[2]),
            R"({"id":3,"nro":"T-0003","ts":1764978400000,"estado":"diagnostico",)"
            R"("cliente":{"nombre":"Tomás Muestra","tel":"04127770011"},)"
            R"("equipo":{"tipo":"computo","marca":"HP","modelo":"Pavilion 15","serial":"5CD1...",)"
            R"("falla":"Se apaga sola a los minutos de encender"},)"
            R"("mo":[{"id":1,"desc":"Scanner / diagnóstico computarizado","modo":"fijo","horas":0,"precio":10}],)"
            R"("rep":[],"abonos":[],"notas":"","fotos":[]})");
}

TEST(Registros, LoQueNoConoceSobreviveEnSuLugar) {
  const std::string casos[] = {
      // unknown members between known ones, nested too
      R"({"nuevo":{"a":[1,2]},"id":5,"nro":"T-0005","cliente":{"tel":"0414","vip":true,"nombre":"Ana"},"zz":null})",
      // a known member with an unexpected kind is kept as it came
      R"({"id":"no es número","promesa":"mañana","mo":[1,2],"fotos":[null],"estado":"listo"})",
      // members out of the usual order, null promise, elements that are not objects
      R"({"estado":"recibido","id":1,"promesa":null,"rep":[{"qty":2,"name":"x"},7,"y"],"cliente":null})",
      // escapes and characters beyond ASCII
      R"({"notas":"línea 1\nlínea \"2\"\t✓ 🔧","equipo":{"clave":"\\/"}})",
  };
  for (const auto& t : casos) EXPECT_EQ(idaYVuelta<Orden>(t), t);
  EXPECT_EQ(idaYVuelta<Ordenes>("[" + casos[0] + "," + casos[2] + "]"), "[" + casos[0] + "," + casos[2] + "]");
}

TEST(Registros, LecturaTolerante) {
  const Orden o = *json::deTexto<Orden>(R"({"id":"x","promesa":"mañana","mo":[1],"rep":[{"precio":2}]})");
  EXPECT_FALSE(o.id);
  EXPECT_FALSE(promesaDe(o));
  // An element that is not an object stays in its list, as a line with nothing on it.
  ASSERT_EQ(moDe(o).size(), 1u);
  EXPECT_FALSE(moDe(o)[0].precio);
  ASSERT_EQ(repDe(o).size(), 1u);
  EXPECT_FALSE(repDe(o)[0].qty);
  EXPECT_TRUE(abonosDe(o).empty());
  // A field the program sets replaces the unreadable member it was kept as.
  Orden cambiada = o;
  cambiada.promesa = Nulable<double>(1765000000000);
  EXPECT_EQ(json::aTexto(cambiada), R"({"id":"x","promesa":1765000000000,"mo":[1],"rep":[{"precio":2}]})");
  // New members go after those that were read, as a spread object would put them.
  Orden entregada = *json::deTexto<Orden>(R"({"id":1,"estado":"listo","notas":""})");
  entregada.estado = "entregado";
  entregada.entregadoTs = 1765000000000;
  EXPECT_EQ(json::aTexto(entregada), R"({"id":1,"estado":"entregado","notas":"","entregadoTs":1765000000000})");
  // Even a field that comes before them in the record's own list; one taken away
  // leaves the others in their places.
  Orden conEstado = *json::deTexto<Orden>(R"({"id":1,"notas":"x","fotos":[]})");
  conEstado.estado = "listo";
  EXPECT_EQ(json::aTexto(conEstado), R"({"id":1,"notas":"x","fotos":[],"estado":"listo"})");
  conEstado.notas.reset();
  EXPECT_EQ(json::aTexto(conEstado), R"({"id":1,"fotos":[],"estado":"listo"})");
  conEstado.id.reset();
  conEstado.estado.reset();
  conEstado.nro = "T-0001";
  EXPECT_EQ(json::aTexto(conEstado), R"({"fotos":[],"nro":"T-0001"})");
}

TEST(Registros, LaLecturaDeUnaPasadaDaLoMismoQueElDocumento) {
  struct Caso {
    std::string texto;
    bool unaPasada;  // read without a document; otherwise the document's way decides
  };
  const Caso casos[] = {
      {R"([{"id":1,"nro":"T-0001","cliente":{"nombre":"Ana","tel":"0414"},"mo":[],"abonos":[{"monto":10.81}]}])", true},
      // escapes, a proper surrogate pair, blanks everywhere
      {R"( [ { "id" : 1 , "notas" : "a\u00f1o \ud83d\udd27 \/ \b\f\n\r\t \" \\" , "mo" : [ ] } ] )", true},
      // unknown members, members of the wrong kind, elements that are not objects
      {R"([{"nuevo":{"a":[1,{"b":"\u00e9"}]},"id":"x","promesa":"mañana","mo":[1,"y"],"fotos":[null],"cliente":7}])",
       true},
      // numbers as programs write them, and "-0" read as the integer 0
      {R"([{"id":-0,"ts":-0.0,"nro":1E+2,"mo":[{"precio":1.5e-7,"horas":1765000000000.4375}]},{"id":1e21}])", true},
      {R"([{"escape\u00f1":1,"id":2}])", true},  // a member name with an escape
      {R"([{"notas":"\ud800"}])", false},        // a lone surrogate: as the page's strings hold it
      {R"([{"id":1e400}])", false},              // refused by both
      {"[{\"id\":0e76}]", false},
      {"[1,]", false},
      {"[{\"id\":1}] x", false},
      {"[{\"id\":01}]", false},
      {"[{\"notas\":\"a\x01\"}]", false},  // a control character inside a text
      {"", false},
      {std::string(600, '[') + std::string(600, ']'), false},
  };
  for (const auto& c : casos) {
    const auto rapido = json::deTextoDeUnaPasada<Ordenes>(c.texto);
    const auto documento = json::deTextoComoDocumento<Ordenes>(c.texto);
    EXPECT_EQ(rapido.has_value(), c.unaPasada) << c.texto;
    if (rapido) {
      ASSERT_TRUE(documento) << c.texto;
      EXPECT_EQ(json::aTexto(*rapido), json::aTexto(*documento)) << c.texto;
    }
  }
  // A record where an object was expected is read the document's way too.
  EXPECT_FALSE(json::deTextoDeUnaPasada<Orden>("[1]"));
  EXPECT_EQ(json::aTexto(*json::deTexto<Orden>("[1]")), "[1]");
}

// A list of megabytes takes its room from its first elements' length: however wrong
// that guess (long orders first and short ones after, or the other way round), every
// element is read, in order, as the document reads it.
TEST(Registros, UnaListaLargaSeLeeEnteraAunqueSusPrimerosEngannen) {
  const auto orden = [](int i, size_t notas) {
    return "{\"id\":" + std::to_string(i) + ",\"notas\":\"" + std::string(notas, 'n') + "\",\"mo\":[{\"precio\":1}]}";
  };
  for (const auto& [primeras, resto] : {std::pair<size_t, size_t>{20000, 10}, {10, 200}, {100, 100}}) {
    std::string texto = "[";
    for (int i = 0; i < 12000; ++i) texto += (i ? "," : "") + orden(i, i < 64 ? primeras : resto);
    texto += "]";
    ASSERT_GT(texto.size(), size_t{1} << 20);
    const auto leidas = json::deTextoDeUnaPasada<Ordenes>(texto);
    ASSERT_TRUE(leidas);
    ASSERT_EQ(leidas->size(), 12000u);
    EXPECT_EQ(leidas->back().id, 11999);
    EXPECT_EQ(json::aTexto(*leidas), texto);
    // Cut short past the sample: nothing, as before.
    EXPECT_FALSE(json::deTextoDeUnaPasada<Ordenes>(texto.substr(0, texto.size() - 1)));
  }
}

TEST(Catalogos, BusquedasConSusRespaldos) {
  EXPECT_EQ(tipoDe("vehiculo").idLabel, "Placa");
  EXPECT_EQ(tipoDe("nave espacial").key, "otro");
  EXPECT_EQ(tipoDe("nave espacial").emoji, "🧰");
  EXPECT_EQ(pagoDe("zelle")->name, "Zelle");
  EXPECT_EQ(pagoDe("cripto"), nullptr);
  EXPECT_EQ(estadoDe("listo")->label, "Listo para entregar");
  EXPECT_EQ(tiposDeRubro("tecnico").size(), 4u);
  EXPECT_EQ(tiposDeRubro("").size(), 6u);
  EXPECT_EQ(tiposDeRubro("panaderia")[2], "telefono");
  EXPECT_EQ(tipoPorDefecto("tecnico"), "telefono");
  EXPECT_EQ(tipoPorDefecto(""), "vehiculo");
  ASSERT_EQ(FLUJO.size(), ESTADOS.size());
  for (size_t i = 0; i < FLUJO.size(); ++i) EXPECT_EQ(FLUJO[i], ESTADOS[i].key);
}

TEST(Muestra, RelativaAlArranque) {
  const double T = 1765000000000, dia = 86400000;
  const Ordenes m = ORDENES_INIT(T);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(*m[0].ts, T - 3 * dia);
  EXPECT_EQ(**m[0].promesa, T + dia);
  EXPECT_EQ(*abonosDe(m[0])[0].ts, T - 2 * dia);
  EXPECT_EQ(*m[1].ts, T - dia);
  EXPECT_EQ(m[1].equipo->clave->size(), 4u);
  EXPECT_EQ(*m[2].ts, T - 6 * 3600000.0);
  EXPECT_FALSE(m[2].promesa);
  EXPECT_FALSE(m[0].entregadoTs);
  EXPECT_EQ(TRABAJOS_INIT().size(), 6u);
  EXPECT_EQ(REPUESTOS_INIT()[3].name, "Pantalla iPhone 11 (genérica)");
}

}  // namespace
}  // namespace vora
