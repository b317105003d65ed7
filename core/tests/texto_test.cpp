#include <gtest/gtest.h>

#include "text/busqueda.h"
#include "text/texto.h"

namespace vora::texto {
namespace {

// The row with × matters: it sits among the Latin-1 capitals, 0x20 below ÷, so a plain shift of
// that range would turn it into ÷.
TEST(Texto, MinusculasComoElNavegador) {
  struct Caso {
    const char* entrada;
    const char* esperado;
  } casos[] = {
      {"COROLLA 2009", "corolla 2009"},
      {"ÁNGEL NÚÑEZ", "ángel núñez"},
      {"Ñandú Ü", "ñandú ü"},
      {"ÇÀÉÎÕØÞ", "çàéîõøþ"},
      {"× ÷", "× ÷"},
      {"ŁÓDŹ ĄĘ", "łódź ąę"},
      {"ΑΘΗΝΑ", "αθηνα"},
      {"МОСКВА", "москва"},
      {"📱 ABC", "📱 abc"},
  };
  for (const auto& c : casos) EXPECT_EQ(minusculas(c.entrada), c.esperado) << c.entrada;
}

TEST(Texto, RecortarQuitaBlancosUnicode) {
  EXPECT_EQ(recortar("  hola  "), "hola");
  EXPECT_EQ(recortar("\t\n hola mundo \r"), "hola mundo");
  EXPECT_EQ(recortar("\xC2\xA0hola\xE3\x80\x80"), "hola");  // no-break space, ideographic space
  EXPECT_EQ(recortar("   "), "");
  EXPECT_EQ(recortar(""), "");
  EXPECT_EQ(recortar("é"), "é");  // the last byte of é is not a blank
}

// The country code stays here; telefonoNormal would reduce the same number to 4141234567.
TEST(Texto, Digitos) { EXPECT_EQ(digitos("+58 (414) 123.45-67"), "584141234567"); }

TEST(Texto, VacioParaUnCampoObligatorio) {
  for (const char* nada : {"", "   ", "\u200B", " \u200B\u200C\u200D ", "\u2060\uFEFF", "\u00A0\u3000"})
    EXPECT_TRUE(texto::vacio(nada)) << nada;
  // One character that is not blank is enough, and the direction mark U+200E counts as one
  // although the zero-width characters above do not.
  for (const char* algo : {"a", "\u200Ba", " . ", "\u00E1", "\u200E"}) EXPECT_FALSE(texto::vacio(algo)) << algo;
}

TEST(Texto, AisladoSoloCuandoHayControlesDeDireccion) {
  const std::string fsi = "\u2068", pdi = "\u2069";
  // U+202F, U+2065 and U+2070 lie just outside the control ranges, so they catch a range check
  // that is off by one.
  for (const char* igual : {"", "IdeaPad 3 15ITL6", "Ñandú", "\u200B", "\u2070", "\u202F", "\u2065"})
    EXPECT_EQ(aislado(igual), igual) << igual;
  for (const char* dirige : {"A54\u202E", "\u202Aa", "x\u202Cy", "\u200Fa", "\u200E", "\u2066", "\u2069x", "\u061C"})
    EXPECT_EQ(aislado(dirige), fsi + dirige + pdi) << dirige;
}

// The spellings people use at the counter, against one order's fields.
TEST(Busqueda, ComoSeEscribeEnElMostrador) {
  const std::string orden = TextoBuscable()
                                .telefono("0412-777 8899")
                                .numeroDeOrden("T-0042")
                                .campo("María José González Muñoz")
                                .codigo("AB123CD")
                                .campo("Samsung Galaxy A32")
                                .fin();
  const struct {
    const char* q;
    bool encuentra;
  } casos[] = {
      {"maria", true},
      {"MARÍA", true},
      {"gonzalez", true},
      {"gonzález", true},
      {"munoz", true},
      {"muñoz", true},
      {"04127778899", true},
      {"4127778899", true},
      {"+58 412 777 8899", true},
      {"58 412-7778899", true},
      {"0412 777", true},
      {"samsung a32", true},
      {"a32 samsung", true},
      {"AB 123 CD", true},
      {"ab-123-cd", true},
      {"t0042", true},
      {"T-0042", true},
      {"t42", true},
      {"T-42", true},
      {"t-042", true},
      {"T 42", true},
      {"t420", false},
      {"t4", false},
      {"+58 0412 7778899", true},
      {"+58 0412-777-8899", true},
      {"jose maria", true},
      {"0412-777 8899", true},
      {"  maria  ", true},
      {"maria pedro", false},
      {"nuñez", false},
      {"04127778890", false},
      {"iphone", false},
      {"", true},
  };
  for (const auto& c : casos) EXPECT_EQ(Consulta(c.q).coincide(orden), c.encuentra) << c.q;
  // A plate typed with blanks is one code: "AB 123 CD" never finds AB 124 CD because
  // another field holds "123"; words that are no such code are still found apart.
  const std::string otra =
      TextoBuscable().numeroDeOrden("T-0123").campo("Pedro").codigo("AB124CD").campo("Ford Ka").fin();
  EXPECT_FALSE(Consulta("AB 123 CD").coincide(otra));
  EXPECT_TRUE(Consulta("AB 124 CD").coincide(otra));
  EXPECT_TRUE(Consulta("pedro ford").coincide(otra));
  EXPECT_TRUE(Consulta("ford ka").coincide(otra));
  EXPECT_TRUE(Consulta("t123").coincide(otra));
  EXPECT_FALSE(Consulta("t12").coincide(otra));
  EXPECT_EQ(numeroNormal("T-0042"), "t42");
  EXPECT_EQ(numeroNormal("T-0000"), "t0");
  EXPECT_EQ(numeroNormal("ana"), "");
  EXPECT_EQ(numeroNormal("0042"), "");
  // "ñ" typed finds only ñ; "n" finds both.
  const std::string nunez = TextoBuscable().campo("Núñez").fin();
  const std::string nunes = TextoBuscable().campo("Nunes").fin();
  EXPECT_TRUE(Consulta("nuñez").coincide(nunez));
  EXPECT_TRUE(Consulta("nunez").coincide(nunez));
  EXPECT_FALSE(Consulta("nuñes").coincide(nunes));
  // A field's end never joins the next one's start.
  EXPECT_FALSE(Consulta("muñozab").coincide(orden));
  EXPECT_EQ(telefonoNormal("+58 (412) 777.88.99"), "4127778899");
  EXPECT_EQ(telefonoNormal("0212-555 1234"), "2125551234");
  EXPECT_EQ(telefonoNormal("+58 0414 1234567"), "4141234567");
  EXPECT_EQ(plegado("ÁÉÍÓÚÜÑ àç"), "aeiouun ac");
  EXPECT_EQ(plegado("ÁÑ", true), "añ");
}

// Typing on at the end of a search looks again only at what the shorter text found,
// when that is sound: for every kind of spelling, key by key over records of every
// shape, what a longer query finds after a narrowed step is always among what the
// shorter one found. Names, phones, plates and serials are narrowed once a few keys
// long; an order number is not (it is found whole: "T-004" and "t4" find T-4, which
// "T-00" and "t" did not, and "t42" finds T-0042, which "t4" did not), nor is a plate
// that stops being one.
TEST(Busqueda, AfinarSoloCuandoNoSePierdeNada) {
  std::vector<std::string> registros;
  const char* tels[] = {"0412-777 8899", "04127778899", "+58 412 7778899", "412 7778899", "", "0212-555 1234"};
  const char* nombres[] = {"María José González", "Ana", "José Ñandú", "Pedro 412", "ab 123", "T 42"};
  const char* codigos[] = {"AB123CD", "AB-124.CD", "SN-0042", "356789012", "", "T-0042"};
  const char* numeros[] = {"T-0042", "T-4242", "T-0001", "T-0412", "T-12345", "T-0777"};
  for (const char* t : tels)
    for (const char* n : nombres)
      for (size_t k = 0; k < 6; ++k)
        registros.push_back(
            TextoBuscable().telefono(t).numeroDeOrden(numeros[k]).campo(n).codigo(codigos[k]).campo("Ford Ka").fin());
  const char* escritos[] = {"maria gonzalez", "04127778899", "0412-777-8899", "+58 412 777 8899", "412 7778899",
                            "AB 123 CD",      "ab123cd",     "sn-0042",       "T-0042",           "t42",
                            "4242",           "ford ka 4",   "ñandu",         "ab 12345",         "pedro 41"};
  for (const char* escrito : escritos) {
    std::string q;
    bool afinada = false;
    for (const char* c = escrito; *c; ++c) {
      const std::string antes = q;
      q += *c;
      const Consulta vieja(antes), nueva(q);
      if (!nueva.estrechaA(vieja)) continue;
      afinada = afinada || q.size() >= 3;
      for (const auto& r : registros)
        if (nueva.coincide(r)) {
          EXPECT_TRUE(vieja.coincide(r)) << "«" << q << "» tras «" << antes << "»: " << r;
        }
    }
    const std::string_view e = escrito;
    if (e != "T-0042" && e != "t42" && e != "ab 12345") {
      EXPECT_TRUE(afinada) << escrito;
    }
  }
  // What the shorter one did not look for, the longer may find: never narrowed then.
  EXPECT_FALSE(Consulta("maria").estrechaA(Consulta("maria gonzalez")));  // the key went back
  EXPECT_FALSE(Consulta("ab 12345").estrechaA(Consulta("ab 1234")));      // no plate any more: words apart
  EXPECT_TRUE(Consulta("x").estrechaA(Consulta("")));
  EXPECT_FALSE(Consulta("").estrechaA(Consulta("x")));
}

TEST(Texto, PrimerosCaracteresSinPartirNinguno) {
  EXPECT_EQ(texto::primeros("Pérez", 2), "Pé");
  EXPECT_EQ(texto::primeros("ñ🙂x", 2), "ñ🙂");
  // The limit counts characters, not bytes, and the ellipsis comes on top of it; five characters
  // with a limit of five stay uncut.
  EXPECT_EQ(texto::corto("Pérez", 3), "Pér…");
  EXPECT_EQ(texto::corto("Pérez", 5), "Pérez");
}

// A record's bits only ever spare reading its text: over records of every shape and
// every prefix of every kind of spelling (accents, ñ, blanks, hyphens, other
// letters), the answer told the bits is the answer without them.
TEST(Busqueda, LaFirmaNuncaCambiaLoQueSeEncuentra) {
  std::vector<std::string> registros;
  const char* tels[] = {"0412-777 8899", "+58 412 7778899", "", "0212-555 1234"};
  const char* nombres[] = {"María José González", "José Ñandú", "Pedro 412", "ab 123", "T 42", "ÁÉÍÓÚ üñ"};
  const char* codigos[] = {"AB123CD", "AB-124.CD", "SN-0042", "356789012", "", "T-0042"};
  const char* numeros[] = {"T-0042", "T-4242", "T-0001", "T-0412", "T-12345", "R-0777"};
  for (const char* t : tels)
    for (const char* n : nombres)
      for (size_t k = 0; k < 6; ++k)
        registros.push_back(
            TextoBuscable().telefono(t).numeroDeOrden(numeros[k]).campo(n).codigo(codigos[k]).campo("Ford Ka").fin());
  const char* escritos[] = {"maria gonzalez",
                            "0412-777-8899",
                            "+58 412 777 8899",
                            "AB 123 CD",
                            "ab123cd",
                            "sn-0042",
                            "T-0042",
                            "t42",
                            "4242",
                            "ford ka 4",
                            "ñandu",
                            "nandu",
                            "ÁÉÍ",
                            "r-777",
                            "ü"};
  size_t encontrados = 0;
  for (const char* escrito : escritos) {
    std::string q;
    for (const char* c = escrito; *c; ++c) {
      q += *c;
      const Consulta consulta(q);
      for (const auto& r : registros) {
        const bool sin = consulta.coincide(r);
        encontrados += sin;
        EXPECT_EQ(consulta.coincide(r, firmaDe(r)), sin) << "«" << q << "»: " << r;
      }
    }
  }
  EXPECT_GT(encontrados, 1000u);  // the table finds things, not only misses
}

}  // namespace
}  // namespace vora::texto
