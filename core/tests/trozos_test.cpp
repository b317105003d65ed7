#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "json/json.h"
#include "store/almacen_memoria.h"
#include "store/trozos.h"

namespace vora {
namespace {

size_t comunAlInicio(const std::string& a, const std::string& b) {
  size_t k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  return k;
}

size_t comunAlFinal(const std::string& a, const std::string& b, size_t max) {
  size_t k = 0;
  while (k < max && a[a.size() - 1 - k] == b[b.size() - 1 - k]) ++k;
  return k;
}

std::string azar(std::mt19937& r, size_t n) {
  std::string s(n, ' ');
  for (char& c : s) c = static_cast<char>('a' + r() % 3);  // few letters: long common runs
  return s;
}

// Random changes, small and across many pieces, against a plain string: the text,
// any stretch of it, what a copy taken before keeps, and where the two differ.
void cambiosAlAzar(std::mt19937& r, Trozos& t, std::string& modelo) {
  for (int paso = 0; paso < 600; ++paso) {
    const Trozos antes = t;
    const std::string modeloAntes = modelo;
    const size_t desde = r() % (modelo.size() + 1);
    const size_t largo = paso % 50 == 0 ? r() % 200'000 : r() % 300;
    const size_t hasta = std::min(modelo.size(), desde + largo);
    const std::string nuevo = azar(r, paso % 70 == 0 ? 150'000 : r() % 400);
    modelo.replace(desde, hasta - desde, nuevo);
    t.empalmar(desde, hasta, nuevo);
    ASSERT_EQ(t.size(), modelo.size()) << paso;
    ASSERT_EQ(t.entero(), modelo) << paso;
    ASSERT_EQ(antes.entero(), modeloAntes) << paso;
    const size_t p = Trozos::comunAlInicio(antes, t);
    ASSERT_EQ(p, comunAlInicio(modeloAntes, modelo)) << paso;
    const size_t max = std::min(modelo.size(), modeloAntes.size()) - p;
    ASSERT_EQ(Trozos::comunAlFinal(antes, t, max), comunAlFinal(modeloAntes, modelo, max)) << paso;
    const size_t a = r() % (modelo.size() + 1), b = a + r() % 100'000;
    ASSERT_EQ(t.tramo(a, b), modelo.substr(a, b - a)) << paso;
    if (!modelo.empty()) {
      ASSERT_EQ(t.en(a % modelo.size()), modelo[a % modelo.size()]);
    }
  }
  EXPECT_TRUE(t == Trozos(modelo));
  EXPECT_TRUE(t == std::string_view(modelo));
  EXPECT_FALSE(t == std::string_view(modelo + "x"));
}

// Both kinds of text: pieces of their own, and views of one shared buffer (the
// host's dump) that changes replace piece by piece.
TEST(Trozos, CadaCambioDejaElTextoComoUnaCadenaYLasCopiasIntactas) {
  for (const bool vistas : {false, true}) {
    SCOPED_TRACE(vistas ? "vistas de un búfer" : "piezas propias");
    std::mt19937 r(7);
    std::string modelo = azar(r, 300'000);
    auto buffer = std::make_shared<const std::string>(modelo);
    Trozos t = vistas ? Trozos(buffer, *buffer) : Trozos(modelo);
    ASSERT_EQ(t.contiguo(), vistas ? std::optional<std::string_view>(*buffer) : std::nullopt);
    buffer.reset();  // the pieces keep it
    cambiosAlAzar(r, t, modelo);
  }
}

// Views of a buffer lie in one run until a change in their middle, and the buffer
// lives exactly as long as a piece that shows it.
TEST(Trozos, LasVistasDeUnBuferLoGuardanMientrasHaganFalta) {
  const std::string texto(5 * Trozos::kTrozo, 'x');
  auto buffer = std::make_shared<const std::string>(texto);
  const std::weak_ptr<const std::string> vivo = buffer;
  Trozos t(buffer, std::string_view(*buffer).substr(10));  // a dump's value starts after its length
  buffer.reset();
  ASSERT_TRUE(t.contiguo());
  EXPECT_EQ(*t.contiguo(), std::string_view(texto).substr(10));
  Trozos copia = t;
  EXPECT_TRUE(copia == t);
  EXPECT_EQ(Trozos::comunAlInicio(copia, t), t.size());
  t.empalmar(2 * Trozos::kTrozo, 2 * Trozos::kTrozo + 1, "y");
  EXPECT_FALSE(t.contiguo());
  EXPECT_EQ(Trozos::comunAlInicio(copia, t), 2 * Trozos::kTrozo);
  t.empalmar(0, t.size(), "nuevo");
  EXPECT_EQ(t.contiguo(), std::optional<std::string_view>("nuevo"));  // one piece of its own
  EXPECT_FALSE(vivo.expired());                                       // the copy still shows it
  copia = Trozos();
  EXPECT_TRUE(vivo.expired());
  EXPECT_EQ(Trozos().contiguo(), std::optional<std::string_view>(""));
}

TEST(Trozos, BordesDelTexto) {
  Trozos t;
  EXPECT_EQ(t.entero(), "");
  t.empalmar(0, 0, "abc");
  t.empalmar(3, 3, "de");  // at the end
  t.empalmar(0, 0, "[");   // at the start
  t.empalmar(6, 99, "]");  // past the end: up to it
  EXPECT_EQ(t.entero(), "[abcde]");
  t.empalmar(0, t.size(), "");  // all of it
  EXPECT_EQ(t.size(), 0u);
  EXPECT_EQ(t.entero(), "");
  EXPECT_TRUE(t == Trozos(""));
}

// The store in memory with texts in pieces: the host's batch after a change in one
// element of a large list is that element's stretch, and applied to the host's text
// it gives the new one.
TEST(Trozos, ElLoteDelAlmacenEsElTramoQueCambio) {
  std::mt19937 r(11);
  std::string modelo = azar(r, 2'000'000);
  std::map<std::string, std::string> host{{"taller_ordenes", modelo}};
  AlmacenEnMemoria a;
  a.cargar("taller_ordenes", modelo);
  Trozos t = *a.readTrozos("taller_ordenes");
  size_t aqui = 0;
  for (int paso = 0; paso < 30; ++paso) {
    if (paso % 3 == 1) aqui = r() % (modelo.size() - 100);  // typing in one place, batch after batch
    const size_t desde = aqui + r() % 40, hasta = std::min(modelo.size(), desde + r() % 50);
    const std::string nuevo = "nota " + std::to_string(paso);
    modelo.replace(desde, hasta - desde, nuevo);
    t.empalmar(desde, hasta, nuevo);
    a.writeTrozos("taller_ordenes", t);
    if (paso % 3) continue;  // three changes in each batch
    const std::string lote = a.lote();
    EXPECT_LT(lote.size(), 2000u) << paso;
    auto ops = json::parse(lote);
    ASSERT_TRUE(ops && ops->IsArray() && ops->Size() == 1) << lote;
    const auto& op = (*ops)[0];
    std::string& h = host["taller_ordenes"];
    ASSERT_EQ(h.size(), op["largo"].GetUint64());
    h.replace(op["desde"].GetUint64(), op["hasta"].GetUint64() - op["desde"].GetUint64(), op["text"].GetString());
    ASSERT_EQ(h, modelo) << paso;
    a.confirmar({true});
  }
  EXPECT_EQ(*a.read("taller_ordenes"), modelo);
}

}  // namespace
}  // namespace vora
