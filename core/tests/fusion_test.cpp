// Two PCs changed the same order from one version: what each changed is kept, member
// by member and entry by entry; only a member both changed differently is a conflict,
// with the other PC's value in the result and both named.

#include <gtest/gtest.h>

#include "store/fusion.h"

namespace vora {
namespace {

// Feeds a fusion three JSON texts: the version both PCs started from (kBase), mine (mio) and the
// other's (suyo). It compares the merged text and the conflicts with what is expected. The second
// half tests poner, which takes a path in the form the conflicts use and writes a chosen value
// there. Results are compared as exact text, so the order of members and list entries counts as
// much as their values.
const std::string kBase = R"({"id":7,"nro":"T-0007","cliente":{"nombre":"Ana","tel":"0414"},"notas":"",)"
                          R"("mo":[{"id":1,"desc":"Pantalla","precio":20}],"abonos":[{"monto":5,"ts":100}],)"
                          R"("historial":[{"ts":50,"tipo":"creada"}]})";

// One merge from kBase. An empty text in mio, suyo or esperado stands for an order that does not
// exist, and an empty choques means the two sides must merge without a conflict.
struct Caso {
  const char* que;
  std::string mio, suyo, esperado;
  std::vector<std::string> choques;  // "ruta: mio | suyo"
};

// Replaces only the first occurrence of de. It works on its own copy, so kBase stays intact for
// the next row. When de is absent the expectation records it, and replace then throws because npos
// lies past the end. A row can't quietly test an unchanged text.
std::string cambiar(std::string t, const std::string& de, const std::string& a) {
  const auto i = t.find(de);
  EXPECT_NE(i, std::string::npos) << de;
  return t.replace(i, de.size(), a);
}

TEST(Fusion, CadaEquipoConservaLoQueCambio) {
  const std::string conNota = cambiar(kBase, R"("notas":"")", R"("notas":"pedir flex")");
  // The payment added here has ts 300, later than the 200 that another row adds on the other side,
  // so the merged list shows whether order follows the moment: 100, 200, 300.
  const std::string conAbono =
      cambiar(kBase, R"({"monto":5,"ts":100}])", R"({"monto":5,"ts":100},{"monto":10,"ts":300}])");
  // Entries of mo are matched by id, and when each side adds one, the other PC's comes first: 1,
  // 3, 2. Payments and history are ordered by ts instead, as in 50, 90, 400. A removal wins over
  // an untouched entry but loses to a changed one. That conflict has an empty text on the side
  // that removed it, and an empty path when the whole order was removed.
  const Caso casos[] = {
      {"una nota en el banco, un abono en el mostrador",
       conNota,
       conAbono,
       cambiar(conAbono, R"("notas":"")", R"("notas":"pedir flex")"),
       {}},
      {"la misma nota distinta en los dos: choque, queda la del otro",
       conNota,
       cambiar(kBase, R"("notas":"")", R"("notas":"llamar")"),
       cambiar(kBase, R"("notas":"")", R"("notas":"llamar")"),
       {R"(notas: "pedir flex" | "llamar")"}},
      {"lo mismo en los dos: una vez, sin choque", conNota, conNota, conNota, {}},
      {"el teléfono en uno, el nombre en el otro",
       cambiar(kBase, R"("0414")", R"("0424")"),
       cambiar(kBase, R"("Ana")", R"("Ana Pérez")"),
       cambiar(cambiar(kBase, R"("0414")", R"("0424")"), R"("Ana")", R"("Ana Pérez")"),
       {}},
      {"una línea nueva en cada uno: las dos",
       cambiar(kBase, R"("precio":20}])", R"("precio":20},{"id":2,"desc":"Flex","precio":8}])"),
       cambiar(kBase, R"("precio":20}])", R"("precio":20},{"id":3,"desc":"Limpieza","precio":5}])"),
       cambiar(kBase, R"("precio":20}])",
               R"("precio":20},{"id":3,"desc":"Limpieza","precio":5},{"id":2,"desc":"Flex","precio":8}])"),
       {}},
      {"abonos de los dos, en el orden en que se tomaron",
       cambiar(kBase, R"("ts":100}])", R"("ts":100},{"monto":3,"ts":200}])"),
       conAbono,
       cambiar(kBase, R"("ts":100}])", R"("ts":100},{"monto":3,"ts":200},{"monto":10,"ts":300}])"),
       {}},
      {"el historial de los dos, por su hora",
       cambiar(kBase, R"("tipo":"creada"}])", R"("tipo":"creada"},{"ts":400,"tipo":"whatsapp"}])"),
       cambiar(kBase, R"("tipo":"creada"}])", R"("tipo":"creada"},{"ts":90,"tipo":"impreso"}])"),
       cambiar(kBase, R"("tipo":"creada"}])",
               R"("tipo":"creada"},{"ts":90,"tipo":"impreso"},{"ts":400,"tipo":"whatsapp"}])"),
       {}},
      {"una línea quitada en uno y sin tocar en el otro: quitada",
       cambiar(kBase, R"({"id":1,"desc":"Pantalla","precio":20})", ""),
       conNota,
       cambiar(cambiar(kBase, R"({"id":1,"desc":"Pantalla","precio":20})", ""), R"("notas":"")",
               R"("notas":"pedir flex")"),
       {}},
      {"quitada en uno y cambiada en el otro: choque, queda la cambiada",
       cambiar(kBase, R"({"id":1,"desc":"Pantalla","precio":20})", ""),
       cambiar(kBase, R"("precio":20)", R"("precio":25)"),
       cambiar(kBase, R"("precio":20)", R"("precio":25)"),
       {R"(mo[id=1]:  | {"id":1,"desc":"Pantalla","precio":25})"}},
      {"la orden quitada en uno y sin tocar en el otro", "", kBase, "", {}},
      {"la orden quitada en uno y cambiada en el otro: choque, queda", "", conAbono, conAbono, {":  | " + conAbono}},
  };
  // Every row merges from the same kBase, so the rows don't depend on each other. A merge that is
  // not ok ends the whole test, since its text and conflicts would mean nothing.
  for (const Caso& c : casos) {
    const auto r = fusion::fusionar(kBase, c.mio, c.suyo);
    ASSERT_TRUE(r.ok) << c.que;
    EXPECT_EQ(r.texto, c.esperado) << c.que;
    std::vector<std::string> choques;
    // Flattens each conflict to one line, so that a failure prints path and both values together.
    // The comparison also fixes the order in which conflicts are reported.
    for (const auto& x : r.choques) choques.push_back(x.ruta + ": " + x.mio + " | " + x.suyo);
    EXPECT_EQ(choques, c.choques) << c.que;
  }
}

// Broken JSON is refused, while an empty text is accepted as a missing record. With an empty base
// there is nothing to tell who changed what, so equal members (id 9) pass and unlike ones (notas)
// conflict.
TEST(Fusion, UnTextoQueNoEsJsonNoSeFusiona) {
  EXPECT_FALSE(fusion::fusionar(kBase, "{roto", kBase).ok);
  // A record both PCs made with the same id, unlike: what differs is a conflict.
  const auto r = fusion::fusionar("", R"({"id":9,"notas":"a"})", R"({"id":9,"notas":"b"})");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.texto, R"({"id":9,"notas":"b"})");
  // Stops here unless there is exactly one conflict, because the next line reads the first entry.
  ASSERT_EQ(r.choques.size(), 1u);
  EXPECT_EQ(r.choques[0].ruta, "notas");
}

// What the owner picks for a conflict is set where the conflict named it: a member, one
// inside an object, one of a list's entry by its identity; "" takes the member out. A
// place that is not there changes nothing.
TEST(Fusion, LoElegidoSePoneDondeElChoqueLoNombra) {
  const std::string orden = R"({"id":7,"notas":"a","cliente":{"tel":"0414"},"mo":[{"id":3,"precio":20}],)"
                            R"("abonos":[{"ts":5,"monto":1}]})";
  // valor is JSON text, not a plain string: a text value brings its own quotes and 25 is a number.
  // An esperado of nullopt means poner must refuse the change and return no text at all.
  struct Eleccion {
    const char* ruta;
    const char* valor;
    std::optional<std::string> esperado;
  };
  // A missing last member is added at the end, as promesa is, but the way to it must exist: there
  // is no cliente.doc and no mo entry with id 9, so both are refused. Entries of mo are found by
  // id and those of abonos by ts.
  const Eleccion casos[] = {
      {"notas", R"("b")",
       R"({"id":7,"notas":"b","cliente":{"tel":"0414"},"mo":[{"id":3,"precio":20}],"abonos":[{"ts":5,"monto":1}]})"},
      {"cliente.tel", R"("0424")",
       R"({"id":7,"notas":"a","cliente":{"tel":"0424"},"mo":[{"id":3,"precio":20}],"abonos":[{"ts":5,"monto":1}]})"},
      {"mo[id=3].precio", "25",
       R"({"id":7,"notas":"a","cliente":{"tel":"0414"},"mo":[{"id":3,"precio":25}],"abonos":[{"ts":5,"monto":1}]})"},
      {"abonos[ts=5].monto", "2",
       R"({"id":7,"notas":"a","cliente":{"tel":"0414"},"mo":[{"id":3,"precio":20}],"abonos":[{"ts":5,"monto":2}]})"},
      {"notas", "", R"({"id":7,"cliente":{"tel":"0414"},"mo":[{"id":3,"precio":20}],"abonos":[{"ts":5,"monto":1}]})"},
      {"promesa", "12",
       R"({"id":7,"notas":"a","cliente":{"tel":"0414"},"mo":[{"id":3,"precio":20}],"abonos":[{"ts":5,"monto":1}],)"
       R"("promesa":12})"},
      {"mo[id=9].precio", "1", std::nullopt},
      {"cliente.doc.numero", "1", std::nullopt},
      {"notas", "{roto", std::nullopt},
  };
  // orden is never modified, so each row starts from the same text.
  for (const Eleccion& c : casos) EXPECT_EQ(fusion::poner(orden, c.ruta, c.valor), c.esperado) << c.ruta;
}

}  // namespace
}  // namespace vora
