/*
 * Pins the JSON layer to the text JavaScript would produce, so that data read and written again
 * does not change its form. Numbers and strings are first checked alone through numero,
 * decimalPlano and texto, then whole documents go through parse and escribir. The last tests fix
 * what parse refuses: broken syntax, number spellings no writer produces, and excessive size or
 * depth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/json.h"

using vora::json::escribir;
using vora::json::numero;
using vora::json::parse;
using vora::json::texto;

// JavaScript writes the shortest digits that read back as the same double and turns to an exponent
// from 1e21 up and below 1e-6. Negative zero loses its sign, and NaN and infinity, which JSON
// cannot hold, become null.
TEST(JsonNumero, EscribeComoJavaScript) {
  struct Caso {
    double v;
    const char* esperado;
  };
  const Caso casos[] = {
      {13, "13"},
      {18.9, "18.9"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-1500, "-1500"},
      {-0.0, "0"},
      {0.000001, "0.000001"},
      {0.0000001, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {92.47, "92.47"},
      {123456789012345680000.0, "123456789012345680000"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {9007199254740993.0, "9007199254740992"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : casos) EXPECT_EQ(numero(c.v), c.esperado) << c.esperado;
}

// Same digits as numero but with the exponent spelled out as zeros: -3.55…e-15 has fourteen zeros
// after the point before its first digit.
TEST(JsonNumero, DecimalPlanoSinExponente) {
  const std::pair<double, const char*> casos[] = {
      {0, "0"},
      {69.7, "69.7"},
      {-3.552713678800501e-15, "-0.000000000000003552713678800501"},
      {1e21, "1000000000000000000000"},
      {1.5e22, "15000000000000000000000"},
      {1e-7, "0.0000001"},
      {-1.4210854715202004e-14, "-0.000000000000014210854715202004"},
      {123.456, "123.456"},
  };
  for (const auto& [v, t] : casos) EXPECT_EQ(vora::json::decimalPlano(v), t) << t;
}

TEST(JsonTexto, EscapaComoJsonStringify) {
  EXPECT_EQ(texto("Andrés \"el\" \\ ñ"), "\"Andrés \\\"el\\\" \\\\ ñ\"");
  EXPECT_EQ(texto("a\nb\tc\x01"), "\"a\\nb\\tc\\u0001\"");
  EXPECT_EQ(texto("⚠️ 🔧 /"), "\"⚠️ 🔧 /\"");
}

TEST(JsonEscribir, DevuelveElMismoTextoQueLeyo) {
  // These texts are already in the writer's own form, without spare blanks, so key order, empty
  // lists and number spelling must come back byte for byte.
  const char* textos[] = {
      R"([{"id":1,"nro":"T-0001","precio":18.9,"qty":1,"x":null,"ok":true,"mo":[],"o":{}}])",
      R"({"big":1e+21,"neg":-0.5,"pi":3.141592653589793,"id":1765000000000.4321})",
      R"("texto con \"comillas\" y \n salto")",
  };
  for (const char* t : textos) {
    auto doc = parse(t);
    ASSERT_TRUE(doc) << t;
    EXPECT_EQ(escribir(*doc), t);
  }
}

TEST(JsonParse, RechazaTextoQueNoEsJson) {
  for (const char* t : {"", "{", "hola", "[1,]", "{'a':1}", "NaN"}) EXPECT_FALSE(parse(t)) << t;
}

TEST(JsonParse, SustitutosSueltosComoLosEscribeLaPagina) {
  // JSON.stringify("a\ud800b") and a proper pair; both read, and write back the same.
  const char* textos[] = {R"(["a\ud800b","\udc00",")"
                          "\xF0\x9F\x94\xA7"
                          R"("])",
                          R"({"k":"x\\ud800"})"};
  for (const char* t : textos) {
    auto doc = parse(t);
    ASSERT_TRUE(doc) << t;
    // The first writing may spell a character differently from the input, so the check is that a
    // second reading and writing changes nothing more.
    const std::string escrito = escribir(*doc);
    auto otra = parse(escrito);
    ASSERT_TRUE(otra) << escrito;
    EXPECT_EQ(escribir(*otra), escrito);
  }
  EXPECT_EQ(escribir(*parse(R"(["a\ud800b"])")), R"(["a\ud800b"])");
  // A pair in three-byte form, as the page hands it over, is one character.
  EXPECT_EQ(texto("\xED\xA0\xBD\xED\xB4\xA7"), "\"\xF0\x9F\x94\xA7\"");
  EXPECT_EQ(escribir(*parse(R"({"k":"x\\ud800"})")), R"({"k":"x\\ud800"})");  // an escaped backslash, not a surrogate
}

TEST(JsonParse, RechazaLoQueNingunProgramaEscribe) {
  struct Caso {
    const char* texto;
    bool valido;
  };
  // The last row shows why escapes must be followed exactly: the backslash is itself escaped, so
  // the next quote closes the text and 0e76 stands outside it.
  const Caso casos[] = {
      {R"([true,false,null,1e21,1.5e-7,-0.5,12E+3,"0e76"])", true},
      {"[0e76]", false},  // a zero with an exponent: JavaScript writes 0
      {"[0.0e-5]", false},
      {"[1e99999]", false},  // exponent beyond four digits
      {"[1e-9999]", true},
      {"[0.0000000000000000000]", false},  // a run of zeros
      {"[0.000001,-0.5e-3,100000000000000000000]", true},
      // Inside a text nothing counts, up to its real end: an escaped quote is not one.
      {R"(["a\"0e76 [[[", "0.0000000000000000000"])", true},
      {R"(["\\",0e76])", false},
  };
  for (const auto& c : casos) EXPECT_EQ(parse(c.texto).has_value(), c.valido) << c.texto;
  // Five hundred digits exceed the range of a double. Nesting is limited too, somewhere between
  // the 500 levels accepted and the 600 refused.
  EXPECT_FALSE(parse("[" + std::string(500, '1') + "]"));
  EXPECT_FALSE(parse(std::string(600, '[') + std::string(600, ']')));
  EXPECT_TRUE(parse(std::string(500, '[') + std::string(500, ']')));
}
