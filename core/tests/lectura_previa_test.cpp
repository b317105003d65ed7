// The orders read while the dump arrives a piece at a time: whatever the pieces'
// size, the list taken is exactly the one the store's own reading gives, or none
// (then the store reads it as always).

#include <gtest/gtest.h>

#include <string>

#include "app/lectura_previa.h"
#include "json/registro.h"

using namespace vora;

namespace {

void largo(std::string& out, size_t n) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
}

// A dump as the host makes it: one byte, then each key's length, key, value's length, value.
std::string volcado(const std::vector<std::pair<std::string, std::string>>& valores) {
  std::string d(1, '\1');
  for (const auto& [k, v] : valores) {
    largo(d, k.size());
    d += k;
    largo(d, v.size());
    d += v;
  }
  return d;
}

// Fed in pieces of `pieza` bytes; what it gives for the orders' text in the dump.
std::optional<Ordenes> leidas(const std::string& dump, size_t pieza) {
  LecturaPrevia l;
  for (size_t llegados = 0; llegados < dump.size();) {
    llegados = std::min(dump.size(), llegados + pieza);
    l.avanzar(dump.data(), dump.size(), llegados);
  }
  const size_t donde = dump.find("taller_ordenes");
  if (donde == std::string::npos) return l.tomar({});
  size_t n = 0;
  for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<unsigned char>(dump[donde + 14 + static_cast<size_t>(i)]);
  return l.tomar(std::string_view(dump).substr(donde + 18, n));
}

}  // namespace

TEST(LecturaPrevia, DaLaMismaListaQueLaLecturaDelAlmacenSeaCualSeaLaPieza) {
  const std::string uno =
      R"({"id":1765000000000.4375,"nro":"T-0001","cliente":{"nombre":"Ana Ñ","tel":"0414"},"mo":[{"precio":12345}],)"
      R"("notas":"a\u00f1o \ud83d\udd27 \"x\"","nuevo":{"a":[1,true,null]},"promesa":null})";
  struct Caso {
    std::string texto;
    bool leida;  // the store's one-pass reading takes it
  };
  const Caso casos[] = {
      {"[" + uno + "," + uno + "]", true},
      {" [ " + uno + " ,\n" + uno + " ] ", true},
      {"[]", true},
      {"[12345,\"texto\",[1,2],{}]", true},  // elements that are no order, kept as they came
      {R"([{"notas":"\ud800"}])", false},    // a lone surrogate: the document's way reads it
      {"[" + uno + ",]", false},
      {"[" + uno + "] x", false},
      {"{}", false},
      {"", false},
  };
  for (const auto& c : casos) {
    // The orders between two other keys, as the host's keys come in order.
    const std::string dump =
        volcado({{"taller_cfg", "{\"rubro\":\"tecnico\"}"}, {"taller_ordenes", c.texto}, {"taller_tema", "\"dark\""}});
    const auto esperadas = json::deTextoDeUnaPasada<Ordenes>(c.texto);
    ASSERT_EQ(esperadas.has_value(), c.leida) << c.texto;
    for (size_t pieza : {size_t{1}, size_t{2}, size_t{7}, size_t{64}, dump.size()}) {
      const auto r = leidas(dump, pieza);
      ASSERT_EQ(r.has_value(), c.leida) << c.texto << " en piezas de " << pieza;
      if (r) {
        EXPECT_EQ(json::aTexto(*r), json::aTexto(*esperadas)) << c.texto << " en piezas de " << pieza;
      }
    }
  }
}

TEST(LecturaPrevia, SoloSeTomaUnaVezYParaEseMismoTexto) {
  const std::string dump = volcado({{"taller_ordenes", R"([{"id":1}])"}});
  LecturaPrevia l;
  l.avanzar(dump.data(), dump.size(), dump.size());
  const std::string_view texto = std::string_view(dump).substr(dump.size() - 10);
  // The same bytes elsewhere are not the store's text.
  const std::string copia(texto);
  EXPECT_FALSE(l.tomar(copia));
  LecturaPrevia m;
  m.avanzar(dump.data(), dump.size(), dump.size());
  ASSERT_TRUE(m.tomar(texto));
  EXPECT_FALSE(m.tomar(texto));
  // A dump without orders, and one that is not all there.
  const std::string sin = volcado({{"taller_tema", "\"dark\""}});
  LecturaPrevia n;
  n.avanzar(sin.data(), sin.size(), sin.size());
  EXPECT_FALSE(n.tomar({}));
  LecturaPrevia o;
  o.avanzar(dump.data(), dump.size(), dump.size() - 1);
  EXPECT_FALSE(o.tomar(texto));
}
