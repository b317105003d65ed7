// The one writer of the backup and export files: the layout of each, and a text
// handed in parts (as the host hands a stored text with its photos put back) comes
// out exactly as the whole text escaped at once, wherever the parts are cut.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"
#include "store/escritor.h"

using namespace vora;
using copias::Escritor;
using copias::Formato;

namespace {

struct Archivo {
  std::string texto;
  std::vector<size_t> partes;
};

Escritor::Sumidero a(Archivo& f) {
  return [&f](std::string_view p) {
    f.texto.append(p);
    f.partes.push_back(p.size());
    return true;
  };
}

}  // namespace

TEST(Escritor, LasDosFormas) {
  Archivo copia, exportacion, vacia;
  for (auto [f, formato, marca] : {std::tuple{&copia, Formato::copia, "1765900000000"},
                                   std::tuple{&exportacion, Formato::exportacion, "2026-12-16T15:00:00.000Z"}}) {
    Escritor e(formato, marca, a(*f));
    e.clave("taller_cfg");
    e.texto("{\"rubro\":");
    e.texto("\"celulares\"}");
    e.clave("taller_theme");
    e.texto("\"dark\"");
    EXPECT_TRUE(e.terminar());
  }
  EXPECT_EQ(copia.texto,
            R"({"app":"taller","ver":1,"ts":1765900000000,"data":{"taller_cfg":"{\"rubro\":\"celulares\"}",)"
            R"("taller_theme":"\"dark\""}})");
  EXPECT_EQ(exportacion.texto,
            "{\n  \"app\": \"VORA Dozezu\",\n  \"fecha\": \"2026-12-16T15:00:00.000Z\",\n  \"data\": {\n    "
            "\"taller_cfg\": \"{\\\"rubro\\\":\\\"celulares\\\"}\",\n    \"taller_theme\": \"\\\"dark\\\"\"\n  }\n}");
  Escritor e(Formato::exportacion, "2026-12-16T15:00:00.000Z", a(vacia));
  EXPECT_TRUE(e.terminar());
  EXPECT_EQ(vacia.texto,
            "{\n  \"app\": \"VORA Dozezu\",\n  \"fecha\": \"2026-12-16T15:00:00.000Z\",\n  \"data\": {}\n}");
}

// Texts whose escapes a cut could tear: control characters, quotes, multi-byte
// characters, and surrogates as the page's strings may carry them in three-byte form
// (a pair is one character, a lone one is written as \uXXXX).
TEST(Escritor, UnTextoCortadoDondeSeaSaleComoEntero) {
  const std::string par = "\xED\xA0\xBD\xED\xB4\xA7";  // U+1F527 as two three-byte surrogates
  const std::vector<std::string> textos = {
      "ñandú \"entre comillas\" \\ \n\t\x01 fin",
      "a" + par + "b" + par + par,
      "\xED\xA0\xBD"
      "x"
      "\xED\xB4\xA7",        // each one alone
      par + "\xED\xA0\xBD",  // a pair, then a high one that never gets its pair
      "\xED\x9F\xBF" + par,  // U+D7FF, a plain character that starts with the same byte
      "\xED",                // cut short
  };
  for (const auto& t : textos) {
    const std::string entero = json::texto(t);
    for (size_t corte = 0; corte <= t.size(); ++corte)
      for (size_t segundo = corte; segundo <= t.size(); ++segundo) {
        Archivo f;
        Escritor e(Formato::copia, "1", a(f));
        e.clave("taller_x");
        e.texto(std::string_view(t).substr(0, corte));
        e.texto(std::string_view(t).substr(corte, segundo - corte));
        e.texto(std::string_view(t).substr(segundo));
        e.terminar();
        EXPECT_EQ(f.texto, R"({"app":"taller","ver":1,"ts":1,"data":{"taller_x":)" + entero + "}}")
            << "cortes en " << corte << " y " << segundo;
      }
  }
}

// A text of megabytes leaves in parts of about a megabyte, never held whole; a sink
// that refuses (a full disk) stops the writing and is told so.
TEST(Escritor, PorPartesYHastaQueElSumideroNoQuiere) {
  const std::string grande(5 * Escritor::kParte + 17, 'x');
  Archivo f;
  Escritor e(Formato::copia, "1", a(f));
  e.clave("taller_ordenes");
  e.texto(grande);
  EXPECT_TRUE(e.terminar());
  EXPECT_EQ(f.texto.size(),
            grande.size() + std::string(R"({"app":"taller","ver":1,"ts":1,"data":{"taller_ordenes":""}})").size());
  EXPECT_GE(f.partes.size(), 5u);
  for (size_t p : f.partes) EXPECT_LE(p, Escritor::kParte + Escritor::kParte / 4);
  int llamadas = 0;
  Escritor lleno(Formato::copia, "1", [&](std::string_view) { return ++llamadas < 2; });
  lleno.clave("taller_ordenes");
  lleno.texto(grande);
  EXPECT_FALSE(lleno.terminar());
  EXPECT_EQ(llamadas, 2);
}
