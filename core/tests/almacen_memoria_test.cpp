#include <gtest/gtest.h>

#include "json/json.h"
#include "store/almacen_memoria.h"

namespace vora {
namespace {

// What the host would hold after applying a batch to `host`.
void aplicar(std::map<std::string, std::string>& host, const std::string& lote) {
  auto ops = json::parse(lote);
  ASSERT_TRUE(ops && ops->IsArray()) << lote;
  for (const auto& op : ops->GetArray()) {
    const std::string key = op["key"].GetString(), tipo = op["op"].GetString();
    if (tipo == "del") {
      host.erase(key);
    } else if (tipo == "set") {
      host[key] = op["text"].GetString();
    } else {
      std::string& t = host[key];
      ASSERT_EQ(t.size(), op["largo"].GetUint64());
      t.replace(op["desde"].GetUint64(), op["hasta"].GetUint64() - op["desde"].GetUint64(), op["text"].GetString());
    }
  }
}

TEST(AlmacenEnMemoria, CincoEscriturasDeUnaClaveViajanUnaVezConLaUltima) {
  int avisos = 0;
  AlmacenEnMemoria a([&] { ++avisos; });
  a.cargar("taller_b", "\"viejo\"");
  for (int i = 1; i <= 5; ++i) a.write("taller_a", "[" + std::to_string(i) + "]");
  a.write("taller_b", "\"nuevo\"");
  a.write("taller_a", "[6]");
  EXPECT_EQ(avisos, 1);                   // one batch to schedule
  EXPECT_EQ(*a.read("taller_a"), "[6]");  // reads see the newest text at once
  const std::string lote = a.lote();
  EXPECT_EQ(lote, R"([{"key":"taller_a","op":"set","text":"[6]"},)"
                  R"({"key":"taller_b","op":"cambiar","desde":1,"hasta":5,"largo":7,"text":"nuev"}])");
  // While it travels the next batch waits.
  a.write("taller_c", "1");
  EXPECT_EQ(a.lote(), "[]");
  EXPECT_TRUE(a.confirmar({true, true}).empty());
  EXPECT_EQ(avisos, 2);  // taller_c waits for its own batch
  EXPECT_EQ(a.lote(), R"([{"key":"taller_c","op":"set","text":"1"}])");
}

TEST(AlmacenEnMemoria, UnValorGrandeViajaComoElTramoQueCambio) {
  AlmacenEnMemoria a;
  std::string grande(3'000'000, 'x');
  grande.replace(1'500'000, 5, "Ñandú");  // a change next to multibyte characters
  std::map<std::string, std::string> host{{"taller_ordenes", grande}};
  a.cargar("taller_ordenes", grande);
  std::string nuevo = grande;
  nuevo.replace(1'500'000, 7, "Ñañú🔧");
  a.write("taller_ordenes", nuevo);
  const std::string lote = a.lote();
  EXPECT_LT(lote.size(), 200u);
  aplicar(host, lote);
  EXPECT_EQ(host["taller_ordenes"], nuevo);
  a.confirmar({true});
  // Growing at the end, shrinking at the start, and a removal.
  nuevo = "y" + nuevo.substr(2) + "zz";
  a.write("taller_ordenes", nuevo);
  a.write("taller_x", "1");
  a.remove("taller_x");
  aplicar(host, a.lote());
  EXPECT_EQ(host["taller_ordenes"], nuevo);
  EXPECT_EQ(host.count("taller_x"), 0u);
}

TEST(AlmacenEnMemoria, LoQueElHostNoGuardaVuelveAlTextoDelHost) {
  AlmacenEnMemoria a;
  a.cargar("taller_a", "\"guardado\"");
  a.write("taller_a", "\"rechazado\"");
  a.write("taller_b", "2");
  a.lote();
  const auto rechazadas = a.confirmar({false, true});
  ASSERT_EQ(rechazadas.size(), 1u);
  EXPECT_EQ(rechazadas[0], (std::pair<std::string, std::string>{"taller_a", "\"rechazado\""}));
  EXPECT_EQ(*a.read("taller_a"), "\"guardado\"");
  EXPECT_EQ(*a.read("taller_b"), "2");
  EXPECT_EQ(a.lote(), "[]");
  // A newer text written while the batch travelled stays and goes next.
  a.write("taller_a", "\"otra vez\"");
  a.lote();
  a.write("taller_a", "\"más nuevo\"");
  a.confirmar({false});
  EXPECT_EQ(*a.read("taller_a"), "\"más nuevo\"");
  const std::string lote = a.lote();
  EXPECT_EQ(lote, R"([{"key":"taller_a","op":"cambiar","desde":1,"hasta":8,"largo":10,"text":"más nuev"}])");
}

TEST(AlmacenEnMemoria, AlCerrarVaTodoLoQueElHostNoTiene) {
  AlmacenEnMemoria a;
  a.cargar("taller_a", "1");
  a.cargar("taller_b", "2");
  a.write("taller_a", "10");
  a.lote();  // in flight, not yet confirmed: it goes again, whole
  a.write("taller_c", "3");
  a.remove("taller_b");
  EXPECT_EQ(a.loteFinal(), R"([{"key":"taller_a","op":"set","text":"10"},{"key":"taller_b","op":"del"},)"
                           R"({"key":"taller_c","op":"set","text":"3"}])");
  a.write("taller_a", "1");  // back to what the host holds: nothing to send for it
  EXPECT_EQ(a.loteFinal().find("taller_a"), std::string::npos);
}

}  // namespace
}  // namespace vora

namespace vora {
namespace {

TEST(AlmacenEnMemoria, CargaElVolcadoDelHost) {
  const std::string v = std::string("\1") + std::string("\x08\0\0\0", 4) + "taller_a" + std::string("\x03\0\0\0", 4) +
                        "[1]" + std::string("\x08\0\0\0", 4) + "taller_b" + std::string("\x02\0\0\0", 4) + "ñ";
  AlmacenEnMemoria a;
  ASSERT_TRUE(a.cargarVolcado(v));
  EXPECT_EQ(a.keys(), (std::vector<std::string>{"taller_a", "taller_b"}));
  EXPECT_EQ(*a.read("taller_b"), "ñ");
  EXPECT_EQ(a.lote(), "[]");  // what came from the host needs no sending
  AlmacenEnMemoria cortado;
  EXPECT_FALSE(cortado.cargarVolcado(v.substr(0, v.size() - 1)));
}

}  // namespace
}  // namespace vora
