// The work-order calls as the page makes them: the detail, the intake, parts and
// payments, with their texts, and the operations that change the store.

#include "ordenes_comun.h"

namespace vora {
namespace {

// Reads order 1 while it is ready and overdue, then delivers it and reads it again. The clock
// stays put, so what differs the second time comes from the state alone.
TEST_F(Vistas, DetalleConStepperYPie) {
  auto v = ok("ordenes/detalle", R"({"id":1})");
  EXPECT_EQ(s(v["titulo"]), "T-0001 · Ana");
  // The order's ts is 100 ms after the epoch, which in Caracas, four hours behind UTC, is still
  // the evening before.
  EXPECT_EQ(s(v["sub"]), "🚗 Toyota Corolla · AB1 · recibido 31/12/1969");
  EXPECT_EQ(s(v["stepper"]["paso"]), "paso 5 de 6");
  EXPECT_EQ(s(v["stepper"]["avanzar"]["texto"]), "Avanzar a \"Entregado\" →");
  // Steps count from 0 here and from 1 in the text: index 4 is "paso 5". The last step has nothing
  // after it, so its connector is null.
  EXPECT_EQ(s(v["stepper"]["pasos"][4]["como"]), "actual");
  EXPECT_EQ(s(v["stepper"]["pasos"][3]["conector"]), "#3B82F688");
  EXPECT_EQ(s(v["stepper"]["pasos"][5]["conector"]), "null");
  EXPECT_EQ(s(v["tabPagos"]), "Pagos · 2");
  const auto& r = v["resumen"];
  EXPECT_EQ(s(r["rep"][0]["texto"]), "Pastilla ×3");
  EXPECT_EQ(s(r["rep"][0]["precio"]), "56.70");
  // Profit on parts alone: 3 × 18.90 = 56.70 less 3 × 10 of cost. The 20 of labour is left out.
  EXPECT_EQ(s(r["ganancia"]), "26.70");
  EXPECT_EQ(s(r["pagos"][0]), "$15.00 · Zelle · 5/12/2025");
  // A payment method the shop does not know shows its raw name, and further down its icon is null;
  // "zelle" gets a proper label.
  EXPECT_EQ(s(r["pagos"][1]), "$5.00 · cripto · 5/12/2025");
  EXPECT_EQ(s(r["promesa"]), "2026-12-05");
  EXPECT_TRUE(r["vencida"].GetBool());
  EXPECT_EQ(s(v["total"]), "76.70");
  // The dot separates both thousands and decimals. 76.70 giving 7,092.45 means a rate of about
  // 92.47 Bs per dollar.
  EXPECT_EQ(s(v["bs"]), "7.092.45");
  EXPECT_EQ(s(v["debe"]), "56.70");
  EXPECT_EQ(s(v["pagos"]["filas"][1]["icon"]), "null");
  EXPECT_EQ(s(v["pagos"]["filas"][1]["linea"]), "cripto · 5/12/2025");

  ok("ordenes/estado", R"({"id":1,"estado":"entregado"})");
  v = ok("ordenes/detalle", R"({"id":1})");
  EXPECT_EQ(s(v["stepper"]["paso"]), "paso 6 de 6");
  EXPECT_EQ(s(v["stepper"]["avanzar"]), "null");
  // The promise has still passed, but a delivered order is no longer overdue. The delivery time
  // stored is the fake clock's reading.
  EXPECT_FALSE(v["resumen"]["vencida"].GetBool());
  EXPECT_NE(mem.datos["taller_ordenes"].find(R"("entregadoTs":)" + json::numero(pf.reloj)), std::string::npos);
  // An id that no order has answers null within "ok", not an error.
  EXPECT_EQ(s(ok("ordenes/detalle", R"({"id":99})")), "null");
}

// A doubtful phone, here nine digits without the leading 0, gets a question instead of an order.
// The same form sent again with the confirmation is saved.
TEST_F(Vistas, CrearPreguntaPorElTelefono) {
  const std::string form =
      R"("nombre":"Ana","tel":"414123456","tipo":"vehiculo","marca":"Ford","modelo":"","falla":"Ruido")";
  auto v = ok("ordenes/crear", "{" + form + "}");
  EXPECT_EQ(
      s(v["pregunta"]),
      "El teléfono no parece válido (ej. 0414-1234567). Se usa para avisar por WhatsApp. ¿Guardar de todos modos?");
  v = ok("ordenes/crear", "{" + form + R"(,"telConfirmado":true})");
  // The new order's id is the clock reading. It becomes T-0003, the next after T-0002, so the
  // unanswered question used up no number.
  EXPECT_EQ(v["id"].GetDouble(), pf.reloj);
  auto l = ok("ordenes/lista", R"({"filtro":"activas","query":""})");
  EXPECT_EQ(s(l["filas"][0]["titulo"]), "T-0003 · Ana");
  EXPECT_EQ(mem.datos["taller_ordenes"].rfind(R"([{"id":)", 0), 0u);  // first in the stored list
  // Parsed directly because ok() expects a result, and a form lacking required fields must answer
  // with an error.
  auto incompleto = json::parse(n->send("ordenes/crear", R"({"nombre":"Ana","falla":"x"})"));
  EXPECT_TRUE(incompleto->HasMember("error"));
}

// The shop's terms, when it wrote any: on the intake's paper, a paragraph a row, with
// the line the customer signs on; a paper without them is as it always was. Terms
// longer than 10,000 characters are kept cut there.
TEST_F(Vistas, LasCondicionesSalenEnElReciboConLaFirma) {
  // Created before any terms are written, so the first receipt shows the paper without them; the
  // same order is printed again once they are set.
  const auto v = ok("ordenes/crear", R"({"nombre":"Eva","tel":"","tipo":"telefono","marca":"LG","modelo":"K10",)"
                                     R"("falla":"No carga"})");
  const std::string id = json::numero(v["id"].GetDouble());
  const auto sin = n->send("documentos/reciboOrden", R"({"id":)" + id + "}");
  EXPECT_EQ(sin.find("Condiciones del servicio"), std::string::npos);
  EXPECT_EQ(sin.find("Firma del cliente"), std::string::npos);
  const auto admin = ok("admin/vista", "{}");
  // The shop's own terms stay empty while a suggested text is offered apart from them, so a
  // suggestion does not reach the paper by itself.
  EXPECT_EQ(s(admin["condiciones"]), "");
  EXPECT_NE(s(admin["condicionesSugeridas"]).find("abandonados"), std::string::npos);
  // The \n are JSON escapes inside a raw string. The blank line between paragraphs makes no row
  // and the outer spaces are trimmed; the " " row expected below comes just before the signature.
  ok("admin/perfil", R"({"campo":"condiciones","valor":"Primera condición.\n\n  Segunda condición.  "})");
  auto r = *json::parse(n->send("documentos/reciboOrden", R"({"id":)" + id + "}"));
  std::vector<std::string> filas;
  for (const auto& b : r["ok"]["bloques"].GetArray())
    if (b.HasMember("cabeza") && b["cabeza"].IsString() && s(b["cabeza"]) == "Condiciones del servicio")
      for (const auto& f : b["filas"].GetArray()) filas.push_back(s(f["label"]));
  EXPECT_EQ(filas, (std::vector<std::string>{"Primera condición.", "Segunda condición.", " ",
                                             "Firma del cliente: ____________________"}));
  // size() counts bytes, which equals characters here because the text is all "x".
  ok("admin/perfil", R"({"campo":"condiciones","valor":")" + std::string(12000, 'x') + R"("})");
  EXPECT_EQ(s(ok("admin/vista", "{}")["condiciones"]).size(), 10000u);
}

// What the device looked like when it came in: kept with it (trimmed), shown on the
// detail and printed on the intake's paper; an intake without it keeps nothing new.
TEST_F(Vistas, ElEstadoAlRecibirloSeGuardaYSaleEnElRecibo) {
  const auto v = ok("ordenes/crear", R"({"nombre":"Eva","tel":"","tipo":"telefono","marca":"LG","modelo":"K10",)"
                                     R"("falla":"No carga","estadoFisico":"  rayón en la tapa  "})");
  const std::string id = json::numero(v["id"].GetDouble());
  EXPECT_EQ(s(ok("ordenes/detalle", R"({"id":)" + id + "}")["resumen"]["estadoFisico"]), "rayón en la tapa");
  const std::string recibo = n->send("documentos/reciboOrden", R"({"id":)" + id + "}");
  // The quotes are part of what is looked for, so each text must be a whole JSON string: the
  // condition has to be printed without the spaces typed around it.
  EXPECT_NE(recibo.find(R"("Estado al recibir:")"), std::string::npos) << recibo;
  EXPECT_NE(recibo.find(R"("rayón en la tapa")"), std::string::npos) << recibo;
  // Ids come from the clock, so a second more gives the next order a later one.
  pf.reloj += 1000;
  const auto otra = ok("ordenes/crear", R"({"nombre":"Flor","tel":"","tipo":"telefono","marca":"LG","modelo":"K11",)"
                                        R"("falla":"No carga","estadoFisico":"   "})");
  const std::string otraId = json::numero(otra["id"].GetDouble());
  EXPECT_EQ(s(ok("ordenes/detalle", R"({"id":)" + otraId + "}")["resumen"]["estadoFisico"]), "null");
  EXPECT_EQ(n->send("documentos/reciboOrden", R"({"id":)" + otraId + "}").find("Estado al recibir"), std::string::npos);
  // Needed before the next check: with the field missing altogether, find and rfind would both
  // give npos and compare equal. Equal positions then mean one appearance, so the blank condition
  // stored no field.
  EXPECT_NE(mem.datos["taller_ordenes"].find("estadoFisico"), std::string::npos);
  EXPECT_EQ(mem.datos["taller_ordenes"].find("estadoFisico"),
            mem.datos["taller_ordenes"].rfind("estadoFisico"));  // once
}

// Opens the intake, types part of a name, then picks the suggested customer and their device by
// position; -1 means nobody is picked.
TEST_F(Vistas, IngresoConClienteAnterior) {
  auto a = ok("ordenes/ingreso/abrir", "{}");
  EXPECT_EQ(s(a["tipo"]), "vehiculo");
  auto v = ok("ordenes/ingreso/vista", R"({"nombre":"an","tipo":"vehiculo","cliente":-1})");
  ASSERT_EQ(v["sugerencias"].Size(), 1u);
  EXPECT_EQ(s(v["sugerencias"][0]["linea"]), "0414-1234567 · Toyota Corolla");
  EXPECT_EQ(v["tipos"].Size(), 3u);  // mecánica: vehicle, motorcycle, other
  EXPECT_EQ(s(v["idLabel"]), "Placa");
  EXPECT_TRUE(v["km"].GetBool());
  // The form now says phone while the picked device is a car. The device keeps the label of its
  // own type, "Placa", and the form's field follows the type chosen. Brand and fault are not sent,
  // so the form is incomplete.
  v = ok("ordenes/ingreso/vista", R"({"nombre":"Ana","tipo":"telefono","cliente":0,"equipo":0})");
  EXPECT_EQ(s(v["equipos"][0]["serial"]), "Placa: AB1");
  EXPECT_TRUE(v["equipos"][0]["elegido"].GetBool());
  EXPECT_EQ(s(v["idLabel"]), "IMEI / Serial");
  EXPECT_TRUE(v["clave"].GetBool());
  EXPECT_FALSE(v["completo"].GetBool());
}

// Compares the address of the customers' buffer to tell whether the list was kept or built again.
// Notes and payments touch nothing it holds, so the buffer must survive them; a model, a new order
// or a name must show up in the next suggestion.
TEST_F(Vistas, LosClientesAnterioresSeRehacenSoloCuandoCambianSusDatos) {
  auto sugerencia = [&](const char* nombre) {
    ok("ordenes/ingreso/abrir", "{}");
    auto v = ok("ordenes/ingreso/vista", std::string(R"({"nombre":")") + nombre + R"(","tipo":"vehiculo"})");
    return v["sugerencias"].Empty() ? std::string() : s(v["sugerencias"][0]["linea"]);
  };
  ok("ordenes/ingreso/preparar", "{}");  // the page asks for them when idle
  const auto* hechos = n->app().clientesPrev.data();
  // An empty vector may have a null buffer, and two nulls would pass the later comparison without
  // proving anything.
  ASSERT_NE(hechos, nullptr);
  ok("ordenes/notas", R"({"id":1,"texto":"el cliente llama mañana"})");
  ok("ordenes/abonar", R"({"id":1,"monto":"1","metodo":"efectivo"})");
  EXPECT_EQ(sugerencia("ana"), "0414-1234567 · Toyota Corolla");
  EXPECT_EQ(n->app().clientesPrev.data(), hechos);  // the same ones, not built again
  // A device changed in place, a new order, a change from elsewhere: built again.
  n->app().upd(1, [](Orden& o) {
    o.equipo->modelo = "Yaris";
    return true;
  });
  EXPECT_EQ(sugerencia("ana"), "0414-1234567 · Toyota Yaris");
  ok("ordenes/crear", R"({"nombre":"Anabel","tel":"","tipo":"moto","marca":"Bera","modelo":"","falla":"x"})");
  // No phone and no model, so the line is the brand alone, without separators.
  EXPECT_EQ(sugerencia("anab"), "Bera");
  n->app().ordenes.modificar([](Ordenes& l) {
    // New orders go in at the front, so position 0 is Anabel's. Her old name must stop matching as
    // well as the new one start.
    l[0].cliente->nombre = "Isabel";
    return true;
  });
  EXPECT_EQ(sugerencia("anab"), "");
  EXPECT_EQ(sugerencia("isab"), "Bera");
}

// Takes the one filter in stock, which must both add a line to the order and lower the stored
// stock, then tries again with none left: the call answers false and the user gets one alert.
TEST_F(Vistas, RepuestoMueveOrdenEInventarioJuntos) {
  EXPECT_TRUE(ok("ordenes/rep/inventario", R"({"id":1,"elegido":"7"})").GetBool());
  EXPECT_NE(mem.datos["taller_repuestos"].find(R"("stock":0)"), std::string::npos);
  auto v = ok("ordenes/detalle", R"({"id":1})");
  // The part has no margin of its own, so the shop's 30% applies: 6.50 × 1.30 = 8.45.
  EXPECT_EQ(s(v["rep"]["inventario"][0]["texto"]), "Filtro · stock 0 · vende $8.45");
  EXPECT_FALSE(v["rep"]["inventario"][0]["disponible"].GetBool());
  EXPECT_EQ(s(v["rep"]["lineas"][1]["detalle"]), "· costo $6.50 +30%");
  EXPECT_FALSE(ok("ordenes/rep/inventario", R"({"id":1,"elegido":"7"})").GetBool());
  ASSERT_EQ(pf.alertas.size(), 1u);
  EXPECT_EQ(pf.alertas[0], "Ese repuesto no tiene stock. Ajústalo en la pantalla Repuestos.");
  // The default margin changes: the line keeps its price.
  n->app().cfg.modificar([](Config& c) {
    // Worked out again at 40%, the line would be 9.10; it must stay at the 8.45 it was added with.
    // The part typed by hand below has an empty margin and does take the new 40%. Its cost "2,5"
    // is read with a decimal comma.
    c.margenRep = 40;
    return true;
  });
  v = ok("ordenes/detalle", R"({"id":1})");
  EXPECT_EQ(s(v["rep"]["lineas"][1]["total"]), "8.45");
  EXPECT_EQ(s(ok("ordenes/rep/vistaManual", R"({"nombre":"Pin de carga","costo":"2,5","margen":""})")["resto"]),
            " (costo $2.50 + 40% de ganancia)");
}

TEST_F(Vistas, CatalogoDeTrabajosConBusqueda) {
  EXPECT_EQ(ok("ordenes/detalle", R"({"id":1})")["mo"]["buscador"].GetBool(), false);
  EXPECT_EQ(s(ok("ordenes/mo/trabajos", R"({"buscar":"x"})")["ninguno"]), "null");  // empty catalogue: no text
  // Left without its closing bracket, so the same text serves for five jobs and, with one more
  // appended, for six, where the search field appears.
  std::string ts = "[";
  for (const char* nombre : {"Cambio de pantalla", "Batería", "PANTALLA rota", "Puerto", "Limpieza"})
    ts += std::string(ts.size() > 1 ? "," : "") + R"({"name":")" + nombre + R"(","precio":10})";
  n->app().trabajos.cambiar(*json::deTexto<Trabajos>(ts + "]"));
  EXPECT_EQ(ok("ordenes/detalle", R"({"id":1})")["mo"]["buscador"].GetBool(), false);  // five: no search field
  n->app().trabajos.cambiar(*json::deTexto<Trabajos>(ts + R"(,{"name":"Software","precio":5}])"));
  EXPECT_EQ(ok("ordenes/detalle", R"({"id":1})")["mo"]["buscador"].GetBool(), true);
  auto v = ok("ordenes/mo/trabajos", R"({"buscar":" Pantalla "})");
  ASSERT_EQ(v["trabajos"].Size(), 2u);
  // "i" is the position in the whole catalogue, not among the matches: the second match is entry
  // 2. Adding a job uses this number, so a filtered position would add the wrong one. The search
  // ignores case and outer blanks.
  EXPECT_EQ(v["trabajos"][1]["i"].GetDouble(), 2);
  // The message quotes the text as typed, trailing blank included, though the search trims it.
  EXPECT_EQ(s(ok("ordenes/mo/trabajos", R"({"buscar":"motor "})")["ninguno"]),
            "Ningún trabajo coincide con \"motor \".");
  ok("ordenes/mo/catalogo", R"({"id":1,"i":2})");
  ok("ordenes/mo/catalogo", R"({"id":1,"i":2})");
  v = ok("ordenes/detalle", R"({"id":1})");
  ASSERT_EQ(v["mo"]["lineas"].Size(), 3u);
  EXPECT_EQ(s(v["mo"]["lineas"][2]["desc"]), "PANTALLA rota");
  // The same job added twice without the clock moving must still give two ids, so that each line
  // can be told apart. The total is 20 + 10 + 10.
  EXPECT_NE(v["mo"]["lineas"][1]["id"].GetDouble(), v["mo"]["lineas"][2]["id"].GetDouble());
  EXPECT_EQ(s(v["mo"]["total"]), "40.00");
}

// Offers 100 against a balance of 56.70. The first call only asks; the second, confirmed, records
// the balance and not the 100.
TEST_F(Vistas, AbonoPideConfirmacionYLuegoCancela) {
  auto r = ok("ordenes/abonar", R"({"id":1,"monto":"100","enBs":false,"metodo":"pm"})");
  EXPECT_EQ(s(r["pregunta"]), "El abono ($100.00) supera el saldo pendiente ($56.70). Se registrará solo el saldo.");
  r = ok("ordenes/abonar", R"({"id":1,"monto":"100","enBs":false,"metodo":"pm","confirmado":true})");
  EXPECT_TRUE(r["registrado"].GetBool());
  auto v = ok("ordenes/detalle", R"({"id":1})");
  EXPECT_EQ(s(v["pagos"]["saldo"]), "null");
  // 20 paid before plus 56.70 makes 76.70. The tab going from 2 payments to 3 shows that the
  // question recorded none.
  EXPECT_EQ(s(v["pagos"]["resumen"]), "Total $76.70 · Abonado $76.70");
  EXPECT_EQ(s(v["tabPagos"]), "Pagos · 3");
  // Outer blanks are ignored, and 1000 Bs at about 92.47 is $10.81. With a decimal comma there is
  // no hint.
  EXPECT_EQ(s(ok("ordenes/abonos/pista", R"({"monto":" 1000 "})")), "Bs 1.000.00 ≈ $10.81 a tasa BCV");
  EXPECT_EQ(s(ok("ordenes/abonos/pista", R"({"monto":"1000,5"})")), "null");
}

}  // namespace
}  // namespace vora
