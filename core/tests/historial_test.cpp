// An order's history: the events each change leaves, their texts, the question
// before removing from a delivered or paid order, and damaged histories.

#include "historial_comun.h"

namespace vora {
namespace {

// Drives an order through the core's requests and checks what each leaves behind: the lines of its
// history, the question asked before a protected change, and the JSON in the store. The clock is
// moved between requests so that every line shows when it happened. Ids of lines and the ts of
// payments are read from the order's detail first, because later requests need them. A change that
// needs consent is sent twice: without confirmado it only asks, with it the change is made and
// recorded.
TEST_F(Historial, UnDiaEnteroDeUnaOrden) {
  const double id = crear();
  const std::string ids = json::numero(id);
  a(9, 30);
  ok("ordenes/estado", R"({"id":)" + ids + R"(,"estado":"diagnostico"})");
  a(10, 5);
  ok("ordenes/mo/personalizado", R"({"id":)" + ids + R"(,"desc":"Cambio de pantalla","modo":"fijo","precio":"40"})");
  ok("ordenes/rep/inventario", R"({"id":)" + ids + R"(,"elegido":"7"})");
  auto d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  const std::string linea = json::numero(d["rep"]["lineas"][0]["id"].GetDouble());
  ok("ordenes/rep/cantidad", R"({"id":)" + ids + R"(,"linea":)" + linea + R"(,"d":1})");
  a(11, 0);
  ok("ordenes/promesa", R"({"id":)" + ids + R"(,"fecha":"2026-12-18"})");
  ok("ordenes/anotar", R"({"id":)" + ids + R"(,"que":"whatsapp"})");
  ok("ordenes/anotar", R"({"id":)" + ids + R"(,"que":"recibo"})");
  a(14, 5);
  ok("ordenes/abonar", R"({"id":)" + ids + R"(,"monto":"1000","enBs":true,"metodo":"pm","ref":" 004512 "})");
  ok("ordenes/estado", R"({"id":)" + ids + R"(,"estado":"repuesto"})");
  ok("ordenes/notas", R"({"id":)" + ids + R"(,"texto":"llamar luego"})");  // notes leave no event
  EXPECT_EQ(historial(id), (std::vector<std::string>{
                               "16/12 14:05 · Pasó de En diagnóstico a Esperando repuesto",
                               "16/12 14:05 · Abono recibido: $10.00 · Pago Móvil · Bs 1.000.00 a 100.00 · Ref. 004512",
                               "16/12 11:00 · Impreso: Comprobante de recepción",
                               "16/12 11:00 · WhatsApp enviado: aviso de \"En diagnóstico\"",
                               "16/12 11:00 · Entrega prometida para el 18/12/2026",
                               "16/12 10:05 · Cantidad cambiada: Pantalla ×2 · $52.00",
                               "16/12 10:05 · Repuesto agregado: Pantalla · $26.00",
                               "16/12 10:05 · Mano de obra agregada: Cambio de pantalla · $40.00",
                               "16/12 09:30 · Pasó de Recibido a En diagnóstico",
                               "16/12 09:00 · Orden creada",
                           }));
  // Kept in the stored order itself, and read back by the next run.
  abrir();
  EXPECT_EQ(historial(id).size(), 10u);
  EXPECT_NE(mem.datos["taller_ordenes"].find(R"("ref":"004512")"), std::string::npos);
}

TEST_F(Historial, QuitarDeUnaOrdenEntregadaOPagadaPreguntaPrimero) {
  // Both conditions are reached step by step: first an order that still owes, then a paid one,
  // then a delivered one, and at the end one that is delivered with nothing paid.
  const double id = crear();
  const std::string ids = json::numero(id);
  ok("ordenes/mo/personalizado", R"({"id":)" + ids + R"(,"desc":"Limpieza","modo":"fijo","precio":"15"})");
  ok("ordenes/mo/personalizado", R"({"id":)" + ids + R"(,"desc":"Revisión","modo":"fijo","precio":"5"})");
  auto d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  // The second line, Revisión, is taken out so that only Limpieza at $15 remains, the exact amount
  // paid next.
  const std::string mo = json::numero(d["mo"]["lineas"][1]["id"].GetDouble());
  // Open and owing: removed at once, as before.
  EXPECT_EQ(n->send("ordenes/mo/quitar", R"({"id":)" + ids + R"(,"linea":)" + mo + "}"),
            R"({"ok":null,"cambia":true})");

  // Covers the whole total, 15 of 15, which is what makes the order count as paid in the cases
  // below.
  ok("ordenes/abonar", R"({"id":)" + ids + R"(,"monto":"15","metodo":"zelle","ref":"ZL-88"})");
  d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  // A payment is addressed by its ts, where labour and part lines are addressed by id.
  const std::string ts = json::numero(d["pagos"]["filas"][0]["ts"].GetDouble());
  EXPECT_EQ(s(d["pagos"]["filas"][0]["linea"]), "Zelle · 16/12/2026 · Ref. ZL-88");
  const std::string mo0 = json::numero(d["mo"]["lineas"][0]["id"].GetDouble());

  // args is the tail of a JSON object: it begins with a comma and the loop adds the order's id
  // before it and the closing brace after it.
  struct Caso {
    std::string estado, llamada, args, pregunta;
  };
  // The order of the rows matters. The first is paid but not delivered, so the question speaks of
  // payment; the second is both, and delivery is the reason given. The order stays delivered after
  // the loop, and the removals below rely on that.
  const std::vector<Caso> casos = {
      {"reparacion", "ordenes/abono/quitar", R"(,"ts":)" + ts,
       "Esta orden ya está pagada. ¿Quitar el abono de $15.00 (Zelle, 16/12/2026, ref. ZL-88)? Quedará anotado en el "
       "historial."},
      {"entregado", "ordenes/mo/quitar", R"(,"linea":)" + mo0,
       "Esta orden ya fue entregada. ¿Quitar la mano de obra \"Limpieza\" de $15.00? Quedará anotado en el "
       "historial."},
  };
  for (const auto& c : casos) {
    ok("ordenes/estado", R"({"id":)" + ids + R"(,"estado":")" + c.estado + "\"}");
    // Taken after the change of state, which does write to the store, so the comparison covers
    // only the request that asks.
    const std::string antes = mem.datos["taller_ordenes"];
    auto p = ok(c.llamada, R"({"id":)" + ids + c.args + "}");
    EXPECT_EQ(s(p["pregunta"]), c.pregunta) << c.llamada;
    EXPECT_EQ(mem.datos["taller_ordenes"], antes) << "asking changes nothing";
  }
  a(16, 40);
  // The same request with confirmado goes through, even though the order is now delivered as well
  // as paid.
  ok("ordenes/abono/quitar", R"({"id":)" + ids + R"(,"ts":)" + ts + R"(,"confirmado":true})");
  EXPECT_EQ(historial(id)[0], "16/12 16:40 · Abono quitado: $15.00 · Zelle · Ref. ZL-88");
  // Once nothing is paid, a delivered order still asks.
  auto p = ok("ordenes/mo/quitar", R"({"id":)" + ids + R"(,"linea":)" + mo0 + "}");
  EXPECT_NE(s(p["pregunta"]).find("ya fue entregada"), std::string::npos);
  ok("ordenes/mo/quitar", R"({"id":)" + ids + R"(,"linea":)" + mo0 + R"(,"confirmado":true})");
  EXPECT_EQ(historial(id)[0], "16/12 16:40 · Mano de obra quitada: Limpieza · $15.00");
}

// The two ways round the protection: a delivered order moved back by its stepper,
// and one unit less of a part on a paid order, ask first like any removal.
TEST_F(Historial, VolverAtrasOBajarUnaUnidadPreguntaPrimero) {
  // Uses a part rather than labour because only a line with a quantity can be lowered without
  // being removed.
  const double id = crear();
  const std::string ids = json::numero(id);
  ok("ordenes/rep/inventario", R"({"id":)" + ids + R"(,"elegido":"7"})");
  auto d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  const std::string linea = json::numero(d["rep"]["lineas"][0]["id"].GetDouble());
  // d is a difference, not the new quantity: 1 + 1 = 2 units, so the total is 2 × 26 = 52, which
  // the next payment covers exactly.
  ok("ordenes/rep/cantidad", R"({"id":)" + ids + R"(,"linea":)" + linea + R"(,"d":1})");
  ok("ordenes/abonar", R"({"id":)" + ids + R"(,"monto":"52","metodo":"zelle"})");
  // Moving forward to delivered must not ask. The raw reply is compared so that a question in its
  // place would show.
  EXPECT_EQ(n->send("ordenes/estado", R"({"id":)" + ids + R"(,"estado":"entregado"})"), R"({"ok":null,"cambia":true})");

  // Kept to prove that the question alone writes nothing, neither the state nor an event.
  std::string antes = mem.datos["taller_ordenes"];
  auto p = ok("ordenes/estado", R"({"id":)" + ids + R"(,"estado":"listo"})");
  EXPECT_EQ(s(p["pregunta"]),
            "Esta orden ya fue entregada. ¿Volver a \"Listo para entregar\"? Quedará anotado en el historial.");
  EXPECT_EQ(mem.datos["taller_ordenes"], antes);
  a(12, 0);
  ok("ordenes/estado", R"({"id":)" + ids + R"(,"estado":"listo","confirmado":true})");
  EXPECT_EQ(historial(id)[0], "16/12 12:00 · Pasó de Entregado a Listo para entregar");

  // Still paid: one unit less asks; one more does not.
  antes = mem.datos["taller_ordenes"];
  // The order is no longer delivered, so payment is now the only reason left to ask.
  p = ok("ordenes/rep/cantidad", R"({"id":)" + ids + R"(,"linea":)" + linea + R"(,"d":-1})");
  // The amount in the question is that of the one unit leaving, 52 / 2 = 26, not that of the line.
  EXPECT_EQ(s(p["pregunta"]),
            "Esta orden ya está pagada. ¿Quitar una unidad del repuesto \"Pantalla\" ($26.00)? Quedará anotado en el "
            "historial.");
  EXPECT_EQ(mem.datos["taller_ordenes"], antes);
  ok("ordenes/rep/cantidad", R"({"id":)" + ids + R"(,"linea":)" + linea + R"(,"d":-1,"confirmado":true})");
  // The event gives the line as it stands after the change, and a quantity of one is written
  // without "×1".
  EXPECT_EQ(historial(id)[0], "16/12 12:00 · Cantidad cambiada: Pantalla · $26.00");
  // Owing again: the next unit less goes at once, and so does one more.
  EXPECT_TRUE(ok("ordenes/rep/cantidad", R"({"id":)" + ids + R"(,"linea":)" + linea + R"(,"d":1})").GetBool());
}

// Needs no core: each JSON text is read into an event and turned into its line directly. The zone
// is fixed because the dates at the end are given in local time.
TEST(HistorialTextos, CadaEventoEnSuTexto) {
  test::fijarZona("America/Caracas");
  const double ahora = tiempo::desdeLocal(2026, 12, 16, 12, 0);
  struct Caso {
    const char* json;
    const char* texto;
  };
  // What is missing or unknown must still give a line. A state without a name shows its code, and
  // an absent amount is left out with its separator. An unknown type shows its own text, or
  // failing that the type's name. A value that is not an object is shown as its JSON. Text with
  // tags comes back unchanged from here.
  const Caso casos[] = {
      {R"({"tipo":"creada"})", "Orden creada"},
      {R"({"tipo":"estado","de":"listo","a":"entregado"})", "Pasó de Listo para entregar a Entregado"},
      {R"({"tipo":"estado","a":"reparacion"})", "Pasó a En reparación"},
      {R"({"tipo":"estado","de":"x","a":"y"})", "Pasó de x a y"},
      {R"({"tipo":"promesa"})", "Se quitó la fecha de entrega"},
      {R"({"tipo":"rep-","texto":"Batería ×2","monto":30})", "Repuesto quitado: Batería ×2 · $30.00"},
      {R"({"tipo":"mo+","texto":"Diagnóstico"})", "Mano de obra agregada: Diagnóstico"},
      {R"({"tipo":"abono+","monto":5,"metodo":"efectivo"})", "Abono recibido: $5.00 · Efectivo $"},
      {R"({"tipo":"abono-","monto":2,"metodo":"raro"})", "Abono quitado: $2.00 · raro"},
      {R"({"tipo":"impreso","texto":"Etiqueta del equipo"})", "Impreso: Etiqueta del equipo"},
      {R"({"tipo":"cliente","texto":"Nombre: Ana → Ana Pérez"})",
       "Cambiaron los datos del cliente · Nombre: Ana → Ana Pérez"},
      {R"({"tipo":"fusion","texto":"Teléfono: 0412 → 0414"})", "Se unió con otro cliente · Teléfono: 0412 → 0414"},
      {R"({"tipo":"nuevo-en-otra-version","texto":"<b>algo</b>"})", "<b>algo</b>"},
      {R"({"tipo":"nuevo-en-otra-version"})", "Anotación: nuevo-en-otra-version"},
      {R"({})", "Anotación"},
      {R"("suelto")", "Anotación ilegible: \"suelto\""},
  };
  for (const auto& c : casos) {
    // A new event for every row, so a member missing from one JSON can't keep the value of the row
    // before.
    Evento e;
    auto doc = json::parse(c.json);
    ASSERT_TRUE(doc);
    json::leer(*doc, e);
    EXPECT_EQ(ordenes::textoEvento(e), c.texto) << c.json;
  }
  // The year is shown only when it differs from that of ahora. It is the calendar year that
  // counts, not the distance: 31 December 2025 is only 15 days before, yet it carries its year.
  EXPECT_EQ(ordenes::fechaEvento(tiempo::desdeLocal(2026, 3, 5, 9, 7), ahora), "05/03 09:07");
  EXPECT_EQ(ordenes::fechaEvento(tiempo::desdeLocal(2025, 12, 31, 23, 59), ahora), "31/12/2025 23:59");
}

// Three damaged orders share one store, so the test also shows that one of them does not keep the
// others from opening.
TEST_F(Historial, UnHistorialDanadoNoImpideAbrirLaOrden) {
  const std::string base =
      R"("nro":"T-0001","ts":1,"estado":"reparacion","cliente":{"nombre":"Ana"},"mo":[{"id":1,"desc":"X","precio":10}])";
  // Ten thousand entries one minute apart, with a ts and no type, to exercise paging on a long
  // list.
  std::string mil = "[";
  for (int i = 0; i < 10000; ++i) mil += std::string(i ? "," : "") + R"({"ts":)" + std::to_string(i * 60000) + "}";
  mil += "]";
  // Order 1 has a text where the list should be. Order 2 has a list holding a bare number, an
  // event without ts and one whose ts is a word. Order 3 has the long list.
  mem.datos["taller_ordenes"] =
      "[{\"id\":1," + base + R"(,"historial":"no es una lista"},)" + "{\"id\":2," + base +
      R"(,"historial":[3,{"tipo":"estado"},{"ts":"ayer","tipo":"creada","texto":"<img src=x onerror=alert(1)>"}]},)" +
      "{\"id\":3," + base + ",\"historial\":" + mil + "}]";
  abrir();
  // The total comes from the labour line alone, so all three must still give 10.00 whatever their
  // history holds.
  for (int id : {1, 2, 3}) {
    auto d = ok("ordenes/detalle", R"({"id":)" + std::to_string(id) + "}");
    EXPECT_EQ(s(d["total"]), "10.00") << id;
  }
  // The whole unreadable value becomes a single entry that quotes it, with a dash where the date
  // would go.
  EXPECT_EQ(historial(1), std::vector<std::string>{"— · Historial anterior ilegible: \"no es una lista\""});
  // The list is shown last entry first. A ts that is missing or not a number gives a dash, a state
  // change without a destination ends after "a ", and a "creada" event keeps its fixed wording and
  // ignores the texto it carries.
  EXPECT_EQ(historial(2), (std::vector<std::string>{"— · Orden creada", "— · Pasó a ", "— · Anotación ilegible: 3"}));
  auto v = ok("ordenes/historial", R"({"id":3,"cuantos":200})");
  EXPECT_EQ(v["eventos"].Size(), 200u);
  // 10000 entries less the 200 shown leaves 9800.
  EXPECT_EQ(v["mas"].GetDouble(), 9800);
  EXPECT_EQ(s(v["verMas"]["texto"]), "Ver 200 anteriores (quedan 9800)");
  // This is the total to ask for next time, 200 + 200, not the size of the next step.
  EXPECT_EQ(v["verMas"]["cuantos"].GetDouble(), 400);

  // The next change appends; what could not be read stays, as text or as it came.
  a(12, 0);
  // Writing is the risky moment: the order is saved again with its history, and entries that were
  // not understood must survive that.
  for (int id : {1, 2, 3}) ok("ordenes/estado", R"({"id":)" + std::to_string(id) + R"(,"estado":"listo"})");
  EXPECT_EQ(historial(1), (std::vector<std::string>{"16/12 12:00 · Pasó de En reparación a Listo para entregar",
                                                    "— · Historial anterior ilegible: \"no es una lista\""}));
  const std::string guardado = mem.datos["taller_ordenes"];
  // Order 2 keeps its entries in their first order and form, the bare number and the word as ts
  // included.
  EXPECT_NE(guardado.find(R"([3,{"tipo":"estado"},{"ts":"ayer","tipo":"creada")"), std::string::npos);
  // Order 1's text is now stored inside an event, as JSON within JSON, hence the escaped quotes.
  EXPECT_NE(guardado.find(R"("texto":"\"no es una lista\"")"), std::string::npos);
  // A count far beyond the range of an int must still mean the whole list, with nothing left over.
  EXPECT_EQ(ok("ordenes/historial", R"({"id":3,"cuantos":1e12})")["mas"].GetDouble(), 0);
  // The 10000 old entries plus the change of state just made.
  EXPECT_EQ(historial(3, 1000000).size(), 10001u);
}

// The promise typed key by key in the detail: the field fills its year digit by digit
// and none of those dates is stored; a whole date of this year or the next five is,
// once; the same date again changes nothing; "" clears it.
TEST_F(Historial, LaPromesaSeGuardaEnteraYUnaVez) {
  const double id = crear();
  const std::string ids = json::numero(id);
  // Returns whether the request changed the order, which is how a rejected date and a repeated one
  // are both seen: each gives false.
  const auto promesa = [&](const std::string& fecha) {
    return ok("ordenes/promesa", R"({"id":)" + ids + R"(,"fecha":")" + fecha + "\"}").GetBool();
  };
  struct Caso {
    const char* fecha;
    bool guardada;
  };
  // The rows run in order on one order, and each depends on what the earlier ones stored. With the
  // clock in 2026 the accepted years are 2026 to 2031, so 2025 and 2032 fall just outside. 30
  // February is refused although its year is in range. The second 2027-01-25 and the second empty
  // date give false because nothing is left to change.
  const Caso casos[] = {
      {"0002-01-25", false},
      {"0020-01-25", false},
      {"0202-01-25", false},
      {"1907-01-25", false},
      {"2025-12-31", false},
      {"2032-01-25", false},
      {"2027-02-30", false},
      {"garabato", false},
      {"2027-01-25", true},
      {"2027-01-25", false},
      {"", true},
      {"", false},
  };
  for (const auto& c : casos) EXPECT_EQ(promesa(c.fecha), c.guardada) << c.fecha;
  const auto h = historial(id);
  // Twelve requests leave only two events besides the creation, so the refused and repeated dates
  // wrote none. It also guards the two reads by index below.
  ASSERT_EQ(h.size(), 3u);  // created, promised, cleared
  EXPECT_EQ(h[1], "16/12 09:00 · Entrega prometida para el 25/1/2027");
  EXPECT_EQ(h[0], "16/12 09:00 · Se quitó la fecha de entrega");
  // A promise of another year shows its year in the list.
  EXPECT_TRUE(promesa("2027-01-04"));
  auto v = ok("ordenes/lista", R"({"filtro":"activas","query":""})");
  // The clock still stands in 2026, so a date in 2027 shows its year and the one in December below
  // does not.
  EXPECT_EQ(s(v["filas"][0]["promesa"]["texto"]), "entrega 4 ene 2027");
  EXPECT_TRUE(promesa("2026-12-20"));
  v = ok("ordenes/lista", R"({"filtro":"activas","query":""})");
  EXPECT_EQ(s(v["filas"][0]["promesa"]["texto"]), "entrega 20 dic");
}

// Carries an order from one store to another through the exported text alone: destino starts empty
// and shares only the clock.
TEST_F(Historial, ViajaConLaExportacion) {
  const double id = crear();
  ok("ordenes/estado", R"({"id":)" + json::numero(id) + R"(,"estado":"listo"})");
  auto exp = ok("store/copias/exportar", "{}");
  MemoriaBackend destino;
  Nucleo otro(destino, pf);
  rapidjson::Document args;
  args.SetObject();
  // StringRef does not copy the text, so exp must stay alive and unchanged until args has been
  // written out.
  args.AddMember("texto", rapidjson::StringRef(exp["texto"].GetString()), args.GetAllocator());
  EXPECT_EQ(otro.send("store/copias/importar", json::escribir(args)), R"({"ok":null})");
  Nucleo recargado(destino, pf);  // the page reloads after an import
  // Sends no cuantos, so this also covers the request without a count.
  auto v = exito(recargado, "ordenes/historial", R"({"id":)" + json::numero(id) + "}");
  // The creation and the change of state, and nothing added by the import itself.
  ASSERT_EQ(v["eventos"].Size(), 2u);
  EXPECT_EQ(s(v["eventos"][0]["texto"]), "Pasó de Recibido a Listo para entregar");
}

}  // namespace
}  // namespace vora
