// What an order's papers and detail show of its money: the bolívares received as
// they came, a closing reprinted as it was, charges and costs, the customer's
// document and a payment's reference.

#include "historial_comun.h"

namespace vora {
namespace {

// A Pago Móvil of Bs 2000 at 36.52 is Bs 2.000.00 wherever it shows: the payments
// tab, the history, the count and the closing's references (not Bs 1.999.84).
TEST_F(Historial, LosBolivaresRecibidosSeVenTalCual) {
  const double id = pagadaEnBolivares();
  const std::string ids = json::numero(id);
  auto d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  EXPECT_NE(s(d["pagos"]["filas"][0]["linea"]).find("pagó Bs 2.000.00"), std::string::npos)
      << s(d["pagos"]["filas"][0]["linea"]);
  // What is left, in both moneys where the next payment is taken.
  EXPECT_EQ(s(d["pagos"]["saldo"]), "Saldo $25.24 · Bs 921.76");
  // The method says the money: Pago Móvil and the card terminal take bolivars.
  auto cat = ok("domain/catalogos", "{}");
  std::vector<std::string> enBs;
  for (const auto& p : cat["PAY"].GetArray())
    if (p["enBs"].GetBool()) enBs.push_back(p["key"].GetString());
  EXPECT_EQ(enBs, (std::vector<std::string>{"pm", "pdv"}));
  EXPECT_EQ(historial(id)[0], "16/12 10:00 · Abono recibido: $54.76 · Pago Móvil · Bs 2.000.00 a 36.52 · Ref. 7781");
  ok("admin/pin/entrar", R"({"pin":"1212"})");
  auto arqueo = ok("caja/balance/arqueo", R"({"contadoUsd":"","contadoBs":""})");
  EXPECT_EQ(s(arqueo["metodos"][0]["recibido"]), "Bs 2.000.00");
  auto cierre = ok("documentos/reciboCierre", R"({"periodo":"hoy"})");
  std::string refs;
  for (const auto& b : cierre["bloques"].GetArray())
    if (b.HasMember("cabeza") && s(b["cabeza"]) == "REFERENCIAS") refs = s(b["filas"][0]["valor"]);
  EXPECT_EQ(refs, "Ref. 7781 · Bs 2.000.00");
}

// A closing reprinted a week later, after its orders changed and at another rate, is
// the same paper: its methods, its count and its references as they were.
TEST_F(Historial, UnCierreReimpresoEsElMismoPapel) {
  const double id = pagadaEnBolivares();
  const std::string ids = json::numero(id);
  a(10, 5);
  ok("ordenes/abonar", R"({"id":)" + ids + R"(,"monto":"10","metodo":"zelle","ref":"Z1"})");
  ok("admin/pin/entrar", R"({"pin":"1212"})");
  a(18, 0);
  const std::string contado = R"("contadoUsd":"","contadoBs":"2000")";
  ok("caja/balance/cierre", "{" + contado + "}");
  const auto filas = [&](const rapidjson::Value& recibo) {
    std::vector<std::string> out;
    for (const auto& b : recibo["bloques"].GetArray())
      for (const auto& f : b["filas"].GetArray())
        if (s(f["label"]) != "Impreso" && s(f["label"]) != "Generado")
          out.push_back(s(b["cabeza"]) + " | " + s(f["label"]) + " = " + s(f["valor"]));
    return out;
  };
  const auto original = filas(ok("documentos/reciboCierre", R"({"periodo":"hoy",)" + contado + "}"));
  ASSERT_FALSE(original.empty());
  EXPECT_NE(std::find(original.begin(), original.end(), "REFERENCIAS | Zelle · T-0001 = Ref. Z1 · $10.00"),
            original.end());
  // A week on: the Zelle payment removed, another rate.
  pf.reloj = tiempo::desdeLocal(2026, 12, 23, 9, 0);
  const auto d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  ok("ordenes/abono/quitar", R"({"id":)" + ids + R"(,"ts":)" + json::numero(d["pagos"]["filas"][1]["ts"].GetDouble()) +
                                 R"(,"confirmado":true})");
  ok("admin/tasa/guardar", R"({"texto":"40"})");
  EXPECT_EQ(filas(ok("documentos/reciboCierreGuardado", R"({"i":0})")), original);
}

// A new order with nothing charged is neither owed nor paid: "sin cargos" until a
// line is added, in its detail and in the list.
TEST_F(Historial, SinCargosHastaQueSeCobraAlgo) {
  const double id = crear();
  const std::string ids = json::numero(id);
  auto d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  EXPECT_TRUE(d["sinCargos"].GetBool());
  EXPECT_EQ(s(d["debe"]), "null");
  EXPECT_TRUE(ok("ordenes/lista", R"({"filtro":"activas","query":""})")["filas"][0]["sinCargos"].GetBool());
  ok("ordenes/mo/personalizado", R"({"id":)" + ids + R"(,"desc":"Diagnóstico","modo":"fijo","precio":"5"})");
  d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  EXPECT_FALSE(d["sinCargos"].GetBool());
  EXPECT_EQ(s(d["debe"]), "5.00");
  EXPECT_FALSE(ok("ordenes/lista", R"({"filtro":"activas","query":""})")["filas"][0]["sinCargos"].GetBool());
}

TEST_F(Historial, CostosOcultosHastaDesbloquear) {
  const double id = crear();
  const std::string ids = json::numero(id);
  ok("ordenes/rep/inventario", R"({"id":)" + ids + R"(,"elegido":"7"})");
  // Locked, the setting cannot be turned on or off.
  EXPECT_EQ(s(ok("admin/vista", "{}")["ocultarCostos"]), "?");
  EXPECT_FALSE(ok("admin/ocultarCostos", R"({"valor":true})").GetBool());
  auto d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  EXPECT_EQ(s(d["rep"]["lineas"][0]["detalle"]), "· costo $20.00 +30%");  // off by default
  EXPECT_EQ(s(d["resumen"]["ganancia"]), "6.00");

  ok("admin/pin/entrar", R"({"pin":"1212"})");
  EXPECT_TRUE(ok("admin/ocultarCostos", R"({"valor":true})").GetBool());
  EXPECT_TRUE(ok("admin/vista", "{}")["ocultarCostos"].GetBool());
  d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  EXPECT_EQ(s(d["rep"]["ganancia"]), "6.00");  // unlocked: shown
  ok("app/bloquear", "{}");
  d = ok("ordenes/detalle", R"({"id":)" + ids + "}");
  EXPECT_EQ(s(d["rep"]["lineas"][0]["detalle"]), "");
  EXPECT_EQ(s(d["rep"]["ganancia"]), "null");
  EXPECT_EQ(s(d["resumen"]["ganancia"]), "null");
  EXPECT_FALSE(d["rep"]["verCostos"].GetBool());
  EXPECT_EQ(s(d["rep"]["lineas"][0]["total"]), "26.00");  // prices stay
  EXPECT_EQ(s(d["total"]), "26.00");
  // Nor the default margin, nor a typed part's cost and margin in its preview.
  EXPECT_EQ(s(d["rep"]["margenDef"]), "");
  auto vista = ok("ordenes/rep/vistaManual", R"({"nombre":"Tapa","costo":"4","margen":""})");
  EXPECT_EQ(s(vista["precio"]), "5.20");
  EXPECT_EQ(s(vista["resto"]), "");
  ok("admin/pin/entrar", R"({"pin":"1212"})");
  EXPECT_EQ(s(ok("ordenes/rep/vistaManual", R"({"nombre":"Tapa","costo":"4","margen":""})")["resto"]),
            " (costo $4.00 + 30% de ganancia)");
  EXPECT_EQ(s(ok("ordenes/detalle", R"({"id":)" + ids + "}")["rep"]["margenDef"]), "30");
}

TEST_F(Historial, CedulaYReferenciaEnLosPapeles) {
  const double id = crear(R"(,"doc":" V-12.345.678 ")");
  const std::string ids = json::numero(id);
  ok("ordenes/mo/personalizado", R"({"id":)" + ids + R"(,"desc":"Pantalla","modo":"fijo","precio":"40"})");
  ok("ordenes/abonar",
     R"({"id":)" + ids + R"(,"monto":"10","metodo":"pm","ref":"0045)" + std::string(80, '9') + R"("})");
  const auto filas = [&](const char* recibo) {
    auto r = ok(recibo, R"({"id":)" + ids + "}");
    std::vector<std::string> out;
    for (const auto& b : r["bloques"].GetArray())
      for (const auto& f : b["filas"].GetArray()) out.push_back(s(f["label"]) + "=" + s(f["valor"]));
    return out;
  };
  const std::string ref = "0045" + std::string(56, '9');  // kept to 60 characters
  for (const char* recibo : {"documentos/reciboOrden", "documentos/reciboEntrega"}) {
    const auto f = filas(recibo);
    EXPECT_NE(std::find(f.begin(), f.end(), "Cédula / RIF=V-12.345.678"), f.end()) << recibo;
    EXPECT_NE(std::find(f.begin(), f.end(), "  Ref. Pago Móvil=" + ref + " · $10.00"), f.end()) << recibo;
  }
  // Cash takes no reference, even one typed before the method changed.
  ok("ordenes/abonar", R"({"id":)" + ids + R"(,"monto":"1","metodo":"efectivo","ref":"123"})");
  EXPECT_EQ(mem.datos["taller_ordenes"].find(R"("ref":"123")"), std::string::npos);
  auto c = ok("documentos/reciboCierre", R"({"periodo":"hoy"})");
  bool hay = false;
  for (const auto& b : c["bloques"].GetArray())
    if (s(b["cabeza"]) == "REFERENCIAS") {
      hay = true;
      EXPECT_EQ(s(b["filas"][0]["label"]), "Pago Móvil · T-0001");
      EXPECT_EQ(s(b["filas"][0]["valor"]), "Ref. " + ref + " · $10.00");
    }
  EXPECT_TRUE(hay);

  // The card shows the ID; an edit changes it on every order and says so in each history.
  auto ficha = ok("clientes/ficha", R"({"clave":"0414-1234567"})");
  EXPECT_EQ(s(ficha["doc"]), "V-12.345.678");
  a(15, 0);
  ok("clientes/editar", R"({"clave":"0414-1234567","nombre":"Ana Pérez","tel":"0414-1234567","doc":"J-1"})");
  EXPECT_EQ(historial(id)[0],
            "16/12 15:00 · Cambiaron los datos del cliente · Nombre: Ana → Ana Pérez · "
            "Cédula / RIF: V-12.345.678 → J-1");
  // A second customer merged into this one takes its name, phone and ID.
  auto otro = ok("ordenes/crear", R"({"nombre":"Ana P","tel":"0412-7654321","tipo":"telefono","marca":"LG",)"
                                  R"("modelo":"K10","falla":"Batería"})");
  ok("clientes/fusionar", R"({"clave":"0414-1234567","otra":"0412-7654321"})");
  EXPECT_EQ(historial(otro["id"].GetDouble())[0],
            "16/12 15:00 · Se unió con otro cliente · Nombre: Ana P → Ana Pérez · Teléfono: 0412-7654321 → "
            "0414-1234567 · Cédula / RIF: (vacío) → J-1");
  // The intake offers the ID back for a returning customer.
  ok("ordenes/ingreso/abrir", "{}");
  auto ing = ok("ordenes/ingreso/vista", R"({"nombre":"ana"})");
  EXPECT_EQ(s(ing["sugerencias"][0]["doc"]), "J-1");
}

}  // namespace
}  // namespace vora
