// The work-order calls as the page makes them: views with their texts, and
// operations that change the store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "app/nucleo.h"
#include "fakes.h"
#include "json/json.h"
#include "text/busqueda.h"
#include "time/calendario.h"
#include "tests/zona.h"

namespace vora {
namespace {

using test::MemoriaBackend;
using test::PlataformaFalsa;

class Vistas : public ::testing::Test {
 protected:
  MemoriaBackend mem;
  PlataformaFalsa pf;
  std::unique_ptr<Nucleo> n;

  void SetUp() override {
    test::fijarZona("America/Caracas");
    pf.reloj = tiempo::desdeLocal(2026, 12, 5, 18, 0, 1);
    mem.datos["taller_cfg"] = R"({"rubro":"mecanica","tarifaHora":10,"margenRep":30,"garantiaDias":30})";
    mem.datos["taller_repuestos"] = R"([{"id":7,"name":"Filtro","costo":6.5,"stock":1,"margen":null}])";
    mem.datos["taller_ordenes"] = R"J([
      {"id":1,"nro":"T-0001","ts":100,"estado":"listo","cliente":{"nombre":"Ana","tel":"0414-1234567"},
       "equipo":{"tipo":"vehiculo","marca":"Toyota","modelo":"Corolla","serial":"AB1"},
       "promesa":)J" + json::numero(tiempo::desdeLocal(2026, 12, 5, 18)) +
                                  R"J(,
       "mo":[{"id":1,"desc":"Frenos","precio":20}],"rep":[{"id":2,"name":"Pastilla","costo":10,"margen":30,"precio":18.9,"qty":3}],
       "abonos":[{"monto":15,"metodo":"zelle","ts":1764950400000},{"monto":5,"metodo":"cripto","ts":1764950400001}],"notas":""},
      {"id":2,"nro":"T-0002","ts":200,"estado":"entregado","cliente":{"nombre":"Beto","tel":""},
       "equipo":{"tipo":"nave","marca":"X","modelo":"Y"},"promesa":1,"mo":[{"precio":10}],"abonos":[{"monto":12,"ts":5}]}
    ])J";
    n = std::make_unique<Nucleo>(mem, pf);
  }

  rapidjson::Document ok(const std::string& nombre, const std::string& args) {
    auto doc = json::parse(n->send(nombre, args));
    EXPECT_TRUE(doc && doc->HasMember("ok")) << nombre << " " << n->send(nombre, args);
    rapidjson::Document r;
    r.CopyFrom((*doc)["ok"], r.GetAllocator());
    return r;
  }
  static std::string s(const rapidjson::Value& v) { return v.IsString() ? v.GetString() : v.IsNull() ? "null" : "?"; }
};

TEST_F(Vistas, ListaConSusTextos) {
  auto v = ok("ordenes/lista", R"({"filtro":"todas","query":""})");
  ASSERT_EQ(v["chips"].Size(), 8u);
  EXPECT_EQ(s(v["chips"][0]["label"]), "Activas");
  EXPECT_EQ(v["chips"][0]["n"].GetDouble(), 1);
  EXPECT_EQ(v["chips"][5]["n"].GetDouble(), 1);  // listo
  EXPECT_EQ(s(v["chips"][5]["color"]), "#2ED8A3");
  EXPECT_EQ(v["chips"][7]["n"].GetDouble(), 2);
  const auto& a = v["filas"][1];  // older one second
  EXPECT_EQ(s(a["titulo"]), "T-0001 · Ana");
  EXPECT_EQ(s(a["sub"]), "Toyota Corolla · AB1");
  EXPECT_EQ(s(a["emoji"]), "🚗");
  EXPECT_EQ(s(a["promesa"]["texto"]), "⚠ entrega 5 dic");  // one second after 18:00
  EXPECT_EQ(s(a["estado"]["label"]), "Listo para entregar");
  EXPECT_EQ(s(a["total"]), "76.70");
  EXPECT_EQ(s(a["debe"]), "56.70");
  const auto& b = v["filas"][0];
  EXPECT_EQ(s(b["emoji"]), "🧰");    // unknown type shows "otro"
  EXPECT_EQ(s(b["promesa"]), "null");  // delivered: no badge
  EXPECT_EQ(s(b["debe"]), "null");     // overpaid shows paid
  EXPECT_EQ(v["total"].GetDouble(), 2);

  pf.reloj = tiempo::desdeLocal(2026, 12, 5, 17, 59);
  v = ok("ordenes/lista", R"({"filtro":"activas","query":"","desde":0,"cuantos":5})");
  EXPECT_EQ(s(v["filas"][0]["promesa"]["texto"]), "entrega 5 dic");
  EXPECT_FALSE(v["filas"][0]["promesa"]["vencida"].GetBool());
  v = ok("ordenes/lista", R"({"filtro":"todas","query":"","desde":1,"cuantos":5})");
  EXPECT_EQ(v["filas"].Size(), 1u);
}

// A right-to-left override pasted into a model and never closed: the model is
// isolated, so the reception date after it still reads 31/12/1969 and not reversed.
// Typed key by key, each keystroke a new call: a phone grows past the point where it
// is read as a phone, and the order is still found (the shorter texts found nothing).
TEST_F(Vistas, UnTelefonoTecleadoSeEncuentraAlCompletarse) {
  std::string q;
  for (char c : std::string("04141234567")) {
    q += c;
    auto v = ok("ordenes/lista", R"({"filtro":"todas","query":")" + q + R"("})");
    if (q.size() >= 7) {
      EXPECT_EQ(v["filas"].Size(), 1u) << q;
    }
  }
  for (const char* escrito : {"ana", "+58 414 1234567", "ab 1"}) {
    q.clear();
    rapidjson::Document v;
    for (const char* c = escrito; *c; ++c) {
      q += *c;
      v = ok("ordenes/lista", R"({"filtro":"todas","query":")" + q + R"("})");
    }
    EXPECT_EQ(v["filas"].Size(), 1u) << escrito;
  }
}

TEST_F(Vistas, UnControlDeDireccionNoVoltealaLinea) {
  mem.datos["taller_ordenes"] =
      R"([{"id":1,"nro":"T-0001","ts":100,"cliente":{"nombre":"Ana\u202e"},"equipo":{"marca":"Lenovo","modelo":"IdeaPad\u202e 3"}}])";
  n = std::make_unique<Nucleo>(mem, pf);
  auto v = ok("ordenes/detalle", R"({"id":1})");
  EXPECT_EQ(s(v["sub"]), "🧰 Lenovo \u2068IdeaPad\u202e 3\u2069 · recibido 31/12/1969");
  EXPECT_EQ(s(v["titulo"]), "T-0001 · \u2068Ana\u202e\u2069");
  v = ok("ordenes/lista", R"({"filtro":"todas","query":""})");
  EXPECT_EQ(s(v["filas"][0]["sub"]), "Lenovo \u2068IdeaPad\u202e 3\u2069");
}

TEST_F(Vistas, DetalleConStepperYPie) {
  auto v = ok("ordenes/detalle", R"({"id":1})");
  EXPECT_EQ(s(v["titulo"]), "T-0001 · Ana");
  EXPECT_EQ(s(v["sub"]), "🚗 Toyota Corolla · AB1 · recibido 31/12/1969");
  EXPECT_EQ(s(v["stepper"]["paso"]), "paso 5 de 6");
  EXPECT_EQ(s(v["stepper"]["avanzar"]["texto"]), "Avanzar a \"Entregado\" →");
  EXPECT_EQ(s(v["stepper"]["pasos"][4]["como"]), "actual");
  EXPECT_EQ(s(v["stepper"]["pasos"][3]["conector"]), "#3B82F688");
  EXPECT_EQ(s(v["stepper"]["pasos"][5]["conector"]), "null");
  EXPECT_EQ(s(v["tabPagos"]), "Pagos · 2");
  const auto& r = v["resumen"];
  EXPECT_EQ(s(r["rep"][0]["texto"]), "Pastilla ×3");
  EXPECT_EQ(s(r["rep"][0]["precio"]), "56.70");
  EXPECT_EQ(s(r["ganancia"]), "26.70");
  EXPECT_EQ(s(r["pagos"][0]), "$15.00 · Zelle · 5/12/2025");
  EXPECT_EQ(s(r["pagos"][1]), "$5.00 · cripto · 5/12/2025");
  EXPECT_EQ(s(r["promesa"]), "2026-12-05");
  EXPECT_TRUE(r["vencida"].GetBool());
  EXPECT_EQ(s(v["total"]), "76.70");
  EXPECT_EQ(s(v["bs"]), "7.092.45");
  EXPECT_EQ(s(v["debe"]), "56.70");
  EXPECT_EQ(s(v["pagos"]["filas"][1]["icon"]), "null");
  EXPECT_EQ(s(v["pagos"]["filas"][1]["linea"]), "cripto · 5/12/2025");

  ok("ordenes/estado", R"({"id":1,"estado":"entregado"})");
  v = ok("ordenes/detalle", R"({"id":1})");
  EXPECT_EQ(s(v["stepper"]["paso"]), "paso 6 de 6");
  EXPECT_EQ(s(v["stepper"]["avanzar"]), "null");
  EXPECT_FALSE(v["resumen"]["vencida"].GetBool());
  EXPECT_NE(mem.datos["taller_ordenes"].find(R"("entregadoTs":)" + json::numero(pf.reloj)), std::string::npos);
  EXPECT_EQ(s(ok("ordenes/detalle", R"({"id":99})")), "null");
}

TEST_F(Vistas, CrearPreguntaPorElTelefono) {
  const std::string form =
      R"("nombre":"Ana","tel":"414123456","tipo":"vehiculo","marca":"Ford","modelo":"","falla":"Ruido")";
  auto v = ok("ordenes/crear", "{" + form + "}");
  EXPECT_EQ(
      s(v["pregunta"]),
      "El teléfono no parece válido (ej. 0414-1234567). Se usa para avisar por WhatsApp. ¿Guardar de todos modos?");
  v = ok("ordenes/crear", "{" + form + R"(,"telConfirmado":true})");
  EXPECT_EQ(v["id"].GetDouble(), pf.reloj);
  auto l = ok("ordenes/lista", R"({"filtro":"activas","query":""})");
  EXPECT_EQ(s(l["filas"][0]["titulo"]), "T-0003 · Ana");
  EXPECT_EQ(mem.datos["taller_ordenes"].rfind(R"([{"id":)", 0), 0u);  // first in the stored list
  auto incompleto = json::parse(n->send("ordenes/crear", R"({"nombre":"Ana","falla":"x"})"));
  EXPECT_TRUE(incompleto->HasMember("error"));
}

// The list behind an open order is worked out again only when what it filters,
// counts or sorts by changed; its rows always show the orders as they are now.
TEST_F(Vistas, LaListaSeRehaceSoloCuandoCambiaLoQueOrdena) {
  auto lista = [&](const char* filtro, const char* query) {
    return ok("ordenes/lista", std::string(R"({"filtro":")") + filtro + R"(","query":")" + query + R"("})");
  };
  lista("activas", "");
  const uint64_t v0 = n->app().versionDeLista();
  ok("ordenes/notas", R"({"id":1,"texto":"el cliente llama mañana"})");
  ok("ordenes/abonar", R"({"id":1,"monto":"1","metodo":"efectivo"})");
  EXPECT_EQ(n->app().versionDeLista(), v0);
  EXPECT_EQ(s(lista("activas", "")["filas"][0]["debe"]), "55.70");  // the row as it is now
  // A state, a search field, a change from elsewhere: worked out again.
  ok("ordenes/estado", R"({"id":1,"estado":"entregado"})");
  EXPECT_NE(n->app().versionDeLista(), v0);
  auto v = lista("activas", "");
  EXPECT_EQ(v["total"].GetDouble(), 0);
  EXPECT_EQ(v["chips"][0]["n"].GetDouble(), 0);
  EXPECT_EQ(v["chips"][6]["n"].GetDouble(), 2);  // entregado
  const uint64_t v1 = n->app().versionDeLista();
  n->app().ordenes.modificar([](Ordenes& l) {
    l[0].cliente->nombre = "Ana María";
    return true;
  });
  EXPECT_NE(n->app().versionDeLista(), v1);
  EXPECT_EQ(s(lista("todas", "maría")["filas"][0]["titulo"]), "T-0001 · Ana María");
}

TEST_F(Vistas, LaBusquedaSigueLosCambiosDeLasOrdenes) {
  auto filas = [&](const char* q) {
    auto v = ok("ordenes/lista", std::string(R"({"filtro":"todas","query":")") + q + R"("})");
    std::vector<std::string> t;
    for (const auto& f : v["filas"].GetArray()) t.push_back(f["titulo"].GetString());
    return t;
  };
  EXPECT_EQ(filas("ana"), std::vector<std::string>{"T-0001 · Ana"});
  ok("ordenes/crear", R"({"nombre":"Anabel","tel":"","tipo":"moto","marca":"Bera","modelo":"","falla":"x"})");
  EXPECT_EQ(filas("ana"), (std::vector<std::string>{"T-0003 · Anabel", "T-0001 · Ana"}));
  ok("ordenes/notas", R"({"id":1,"texto":"nada que buscar"})");
  EXPECT_EQ(filas("bera"), std::vector<std::string>{"T-0003 · Anabel"});
  // A change from elsewhere (a customer renamed on the clients screen) is seen too.
  n->app().ordenes.modificar([](Ordenes& l) {
    l[1].cliente->nombre = "Ana María";
    return true;
  });
  EXPECT_EQ(filas("maría"), std::vector<std::string>{"T-0001 · Ana María"});
  EXPECT_TRUE(filas("ana\\u0001").empty());  // never across two fields
}

TEST_F(Vistas, IngresoConClienteAnterior) {
  auto a = ok("ordenes/ingreso/abrir", "{}");
  EXPECT_EQ(s(a["tipo"]), "vehiculo");
  auto v = ok("ordenes/ingreso/vista", R"({"nombre":"an","tipo":"vehiculo","cliente":-1})");
  ASSERT_EQ(v["sugerencias"].Size(), 1u);
  EXPECT_EQ(s(v["sugerencias"][0]["linea"]), "0414-1234567 · Toyota Corolla");
  EXPECT_EQ(v["tipos"].Size(), 3u);  // mecánica: vehicle, motorcycle, other
  EXPECT_EQ(s(v["idLabel"]), "Placa");
  EXPECT_TRUE(v["km"].GetBool());
  v = ok("ordenes/ingreso/vista", R"({"nombre":"Ana","tipo":"telefono","cliente":0,"equipo":0})");
  EXPECT_EQ(s(v["equipos"][0]["serial"]), "Placa: AB1");
  EXPECT_TRUE(v["equipos"][0]["elegido"].GetBool());
  EXPECT_EQ(s(v["idLabel"]), "IMEI / Serial");
  EXPECT_TRUE(v["clave"].GetBool());
  EXPECT_FALSE(v["completo"].GetBool());
}

TEST_F(Vistas, EnReposoQuedanListasLasCuentasYElOrdenDeLaLista) {
  ok("ordenes/lista/preparar", "{}");
  ok("ordenes/busqueda/preparar", "{}");
  const auto& calc = n->app().listaCalculada;
  EXPECT_TRUE(calc.base);
  EXPECT_EQ(calc.versionBase, n->app().versionDeLista());
  EXPECT_EQ(calc.porFecha.size(), n->app().ordenes.valor().size());
  const auto* porFecha = calc.porFecha.data();
  auto v = ok("ordenes/lista", R"({"filtro":"todas","query":"ana"})");
  EXPECT_EQ(calc.porFecha.data(), porFecha);  // the first showing used them as they were
  EXPECT_EQ(s(v["filas"][0]["titulo"]), "T-0001 · Ana");
  ok("ordenes/estado", R"({"id":1,"estado":"entregado"})");
  ok("ordenes/lista", R"({"filtro":"todas","query":""})");
  EXPECT_EQ(calc.versionBase, n->app().versionDeLista());  // worked out again for the new list
}

TEST_F(Vistas, LosClientesAnterioresSeRehacenSoloCuandoCambianSusDatos) {
  auto sugerencia = [&](const char* nombre) {
    ok("ordenes/ingreso/abrir", "{}");
    auto v = ok("ordenes/ingreso/vista", std::string(R"({"nombre":")") + nombre + R"(","tipo":"vehiculo"})");
    return v["sugerencias"].Empty() ? std::string() : s(v["sugerencias"][0]["linea"]);
  };
  ok("ordenes/ingreso/preparar", "{}");  // the page asks for them when idle
  const auto* hechos = n->app().clientesPrev.data();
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
  EXPECT_EQ(sugerencia("anab"), "Bera");
  n->app().ordenes.modificar([](Ordenes& l) {
    l[0].cliente->nombre = "Isabel";
    return true;
  });
  EXPECT_EQ(sugerencia("anab"), "");
  EXPECT_EQ(sugerencia("isab"), "Bera");
}

// The idle work goes in slices (one order a slice at a zero budget), so a click
// waits for one slice at most. What changes between slices is taken in: a change
// the slices do not look at keeps what they built, any other starts them over, and
// the end is what building everything at once gives.
TEST_F(Vistas, EnReposoSePreparaPorTrozosYTerminaComoDeUnaVez) {
  ok("ordenes/crear",
     R"({"nombre":"Carla","tel":"0412-7654321","tipo":"moto","marca":"Bera","modelo":"","falla":"x"})");
  App& app = n->app();
  auto trozos = [&](const char* nombre, const std::function<void(int)>& entre) {
    // Bounded: work that never ends is a failure here, not a test that hangs.
    int k = 1;
    for (; k < 1000 && !ok(nombre, R"({"ms":0})").GetBool(); ++k) entre(k);
    EXPECT_LT(k, 1000) << nombre << " no termina";
    return k;
  };
  auto clientes = [](const std::vector<ordenes::ClientePrev>& l) {
    std::string t;
    for (const auto& c : l) {
      t += c.nombre + "|" + c.tel + "|" + json::numero(c.ts) + ":";
      for (const auto& e : c.equipos)
        t +=
            e.tipo + "," + e.marca + "," + e.modelo + "," + e.serial + "," + e.km + "," + std::to_string(e.veces) + ";";
      t += "\n";
    }
    return t;
  };
  auto cambiarModelo = [&](double id, const char* modelo) {
    app.upd(id, [&](Orden& o) {
      o.equipo->modelo = modelo;
      return true;
    });
  };
  // A device changed: built again, in slices.
  cambiarModelo(1, "Yaris");
  const int seguidos = trozos("ordenes/ingreso/preparar", [](int) {});
  EXPECT_GT(seguidos, 3);
  EXPECT_EQ(clientes(app.clientesPrev), clientes(ordenes::clientesPrev(app.ordenes.valor())));
  EXPECT_NE(clientes(app.clientesPrev).find("Yaris"), std::string::npos);
  // A note between slices leaves what they built as it was: no slice more.
  cambiarModelo(1, "Corolla");
  EXPECT_EQ(trozos("ordenes/ingreso/preparar",
                   [&](int k) {
                     if (k == 1) ok("ordenes/notas", R"({"id":1,"texto":"llamar"})");
                   }),
            seguidos);
  EXPECT_EQ(clientes(app.clientesPrev), clientes(ordenes::clientesPrev(app.ordenes.valor())));
  // A device changed halfway: started over, and the new model is offered.
  cambiarModelo(1, "Yaris");
  EXPECT_GT(trozos("ordenes/ingreso/preparar",
                   [&](int k) {
                     if (k == 2) cambiarModelo(2, "Z");
                   }),
            seguidos);
  EXPECT_EQ(clientes(app.clientesPrev), clientes(ordenes::clientesPrev(app.ordenes.valor())));
  EXPECT_NE(clientes(app.clientesPrev).find(",Z,"), std::string::npos);

  // The search's texts: an order changed before and after the slices reached it,
  // and a new order in front, between slices.
  const double carla = *app.ordenes.valor()[0].id;
  EXPECT_EQ(trozos("ordenes/busqueda/preparar",
                   [&](int k) {
                     if (k != 1) return;
                     cambiarModelo(carla, "Tornado");  // its text is built already
                     cambiarModelo(2, "Gladius");      // not yet
                     ok("ordenes/crear",
                        R"({"nombre":"Dora","tel":"","tipo":"moto","marca":"Empire","modelo":"","falla":"y"})");
                   }),
            3);
  ordenes::IndiceBusqueda deUnaVez;
  EXPECT_EQ(app.indiceBusqueda.textos(app.ordenes.valor(), app.ordenes.version()),
            deUnaVez.textos(app.ordenes.valor(), 0));
  for (const char* q : {"tornado", "gladius", "empire"})
    EXPECT_EQ(ok("ordenes/lista", std::string(R"({"filtro":"todas","query":")") + q + R"("})")["filas"].Size(), 1u)
        << q;
}

TEST_F(Vistas, RepuestoMueveOrdenEInventarioJuntos) {
  EXPECT_TRUE(ok("ordenes/rep/inventario", R"({"id":1,"elegido":"7"})").GetBool());
  EXPECT_NE(mem.datos["taller_repuestos"].find(R"("stock":0)"), std::string::npos);
  auto v = ok("ordenes/detalle", R"({"id":1})");
  EXPECT_EQ(s(v["rep"]["inventario"][0]["texto"]), "Filtro · stock 0 · vende $8.45");
  EXPECT_FALSE(v["rep"]["inventario"][0]["disponible"].GetBool());
  EXPECT_EQ(s(v["rep"]["lineas"][1]["detalle"]), "· costo $6.50 +30%");
  EXPECT_FALSE(ok("ordenes/rep/inventario", R"({"id":1,"elegido":"7"})").GetBool());
  ASSERT_EQ(pf.alertas.size(), 1u);
  EXPECT_EQ(pf.alertas[0], "Ese repuesto no tiene stock. Ajústalo en la pantalla Repuestos.");
  // The default margin changes: the line keeps its price.
  n->app().cfg.modificar([](Config& c) {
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
  std::string ts = "[";
  for (const char* nombre : {"Cambio de pantalla", "Batería", "PANTALLA rota", "Puerto", "Limpieza"})
    ts += std::string(ts.size() > 1 ? "," : "") + R"({"name":")" + nombre + R"(","precio":10})";
  n->app().trabajos.cambiar(*json::deTexto<Trabajos>(ts + "]"));
  EXPECT_EQ(ok("ordenes/detalle", R"({"id":1})")["mo"]["buscador"].GetBool(), false);  // five: no search field
  n->app().trabajos.cambiar(*json::deTexto<Trabajos>(ts + R"(,{"name":"Software","precio":5}])"));
  EXPECT_EQ(ok("ordenes/detalle", R"({"id":1})")["mo"]["buscador"].GetBool(), true);
  auto v = ok("ordenes/mo/trabajos", R"({"buscar":" Pantalla "})");
  ASSERT_EQ(v["trabajos"].Size(), 2u);
  EXPECT_EQ(v["trabajos"][1]["i"].GetDouble(), 2);
  EXPECT_EQ(s(ok("ordenes/mo/trabajos", R"({"buscar":"motor "})")["ninguno"]),
            "Ningún trabajo coincide con \"motor \".");
  ok("ordenes/mo/catalogo", R"({"id":1,"i":2})");
  ok("ordenes/mo/catalogo", R"({"id":1,"i":2})");
  v = ok("ordenes/detalle", R"({"id":1})");
  ASSERT_EQ(v["mo"]["lineas"].Size(), 3u);
  EXPECT_EQ(s(v["mo"]["lineas"][2]["desc"]), "PANTALLA rota");
  EXPECT_NE(v["mo"]["lineas"][1]["id"].GetDouble(), v["mo"]["lineas"][2]["id"].GetDouble());
  EXPECT_EQ(s(v["mo"]["total"]), "40.00");
}

TEST_F(Vistas, AbonoPideConfirmacionYLuegoCancela) {
  auto r = ok("ordenes/abonar", R"({"id":1,"monto":"100","enBs":false,"metodo":"pm"})");
  EXPECT_EQ(s(r["pregunta"]), "El abono ($100.00) supera el saldo pendiente ($56.70). Se registrará solo el saldo.");
  r = ok("ordenes/abonar", R"({"id":1,"monto":"100","enBs":false,"metodo":"pm","confirmado":true})");
  EXPECT_TRUE(r["registrado"].GetBool());
  auto v = ok("ordenes/detalle", R"({"id":1})");
  EXPECT_EQ(s(v["pagos"]["saldo"]), "null");
  EXPECT_EQ(s(v["pagos"]["resumen"]), "Total $76.70 · Abonado $76.70");
  EXPECT_EQ(s(v["tabPagos"]), "Pagos · 3");
  EXPECT_EQ(s(ok("ordenes/abonos/pista", R"({"monto":" 1000 "})")), "Bs 1.000.00 ≈ $10.81 a tasa BCV");
  EXPECT_EQ(s(ok("ordenes/abonos/pista", R"({"monto":"1000,5"})")), "null");
}

}  // namespace
}  // namespace vora

namespace vora {
namespace {

std::vector<size_t> porRecorrido(const Ordenes& l, double id) {
  std::vector<size_t> r;
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i].id && *l[i].id == id) r.push_back(i);
  return r;
}

// Orders found by id through the index are those a pass over the list finds, after
// each kind of change: in place (notes, a state, customers renamed), a new order
// at the front, a list changed from elsewhere; ids shared by two orders included.
TEST(PosicionesPorId, LasMismasQueRecorrerLaLista) {
  test::fijarZona("America/Caracas");
  MemoriaBackend mem;
  PlataformaFalsa pf;
  pf.reloj = tiempo::desdeLocal(2026, 12, 5, 18, 0, 1);
  mem.datos["taller_ordenes"] =
      R"([{"id":5,"nro":"T-0005","cliente":{"nombre":"Ana"}},{"id":-0,"nro":"T-0004"},{"id":3,"nro":"T-0003"},)"
      R"({"id":5,"nro":"T-0002"},{"nro":"T-0001"},{"id":0,"nro":"T-0000"}])";
  Nucleo n(mem, pf);
  App& app = n.app();
  auto comparar = [&](const char* paso) {
    const Ordenes& l = app.ordenes.valor();
    std::vector<double> ids{0, 1, 3, 5, std::nan(""), 1e300};
    for (const auto& o : l)
      if (o.id) ids.push_back(*o.id);
    for (double id : ids) EXPECT_EQ(app.posicionesDe(id), porRecorrido(l, id)) << paso << " id " << id;
  };
  comparar("al leer");
  EXPECT_EQ(app.posicionesDe(0), (std::vector<size_t>{1, 5}));  // -0 is 0
  n.send("ordenes/notas", R"({"id":5,"texto":"las dos"})");
  EXPECT_EQ(*app.ordenes.valor()[3].notas, "las dos");  // every order with the id
  comparar("notas");
  n.send("ordenes/estado", R"({"id":3,"estado":"listo"})");
  comparar("estado");
  n.send("ordenes/crear", R"({"nombre":"Beto","tel":"","tipo":"moto","marca":"Bera","modelo":"","falla":"x"})");
  comparar("orden nueva");
  app.cambiarOrdenes([](Ordenes& l) {
    l[1].cliente->nombre = "Ana María";
    return std::vector<size_t>{1};
  });
  comparar("clientes");
  app.ordenes.modificar([](Ordenes& l) {
    l.erase(l.begin() + 2);
    std::swap(l[0], l[3]);
    return true;
  });
  comparar("cambiada desde otro lado");
  const size_t donde = *app.posicionDe(3);
  app.upd(3, [](Orden& o) {  // an id changed where it stood, by a change in place
    o.id = 9;
    return true;
  });
  EXPECT_EQ(app.posicionDe(9), std::optional<size_t>(donde));  // asked for first
  comparar("un id cambiado");
  EXPECT_EQ(app.posicionDe(42), std::nullopt);
}

}  // namespace
}  // namespace vora

namespace vora {
namespace {

// Typing in the search box narrows the last result instead of looking at every
// order again: each step must show what a search from scratch shows, whatever the
// order of keys (letters added, taken back, blanks, the chip changed, an order changed).
TEST(ListaAlTeclear, CadaTeclaMuestraLoMismoQueBuscarDeCero) {
  test::fijarZona("America/Caracas");
  MemoriaBackend mem;
  PlataformaFalsa pf;
  pf.reloj = tiempo::desdeLocal(2026, 12, 5, 18, 0, 1);
  mem.datos["taller_ordenes"] = R"J([
    {"id":1,"nro":"T-0001","ts":100,"estado":"recibido","cliente":{"nombre":"Ana María","tel":"0414-1234567"},
     "equipo":{"tipo":"telefono","marca":"Samsung","modelo":"Galaxy A4","serial":"IMEI-1"}},
    {"id":2,"nro":"T-0002","ts":400,"estado":"entregado","cliente":{"nombre":"ANA NÚÑEZ","tel":"04241112233"},
     "equipo":{"tipo":"telefono","marca":"Samsung","modelo":"Galaxy A45"}},
    {"id":3,"nro":"T-0003","ts":300,"estado":"listo","cliente":{"nombre":"Ñoño Gil","tel":""},
     "equipo":{"tipo":"vehiculo","marca":"Toyota","modelo":"Corolla","serial":"AB-004"}},
    {"id":4,"nro":"T-0004","ts":300,"estado":"recibido","cliente":{"nombre":"Luis Anaya"},
     "equipo":{"marca":"LG","modelo":"Nevera"}},
    {"id":5,"nro":"T-0010","ts":50,"estado":"reparando","cliente":{"nombre":"Beto","tel":"0414-5550000"},
     "equipo":{"tipo":"computo","marca":"Dell","modelo":"Inspiron"}}
  ])J";
  Nucleo n(mem, pf);
  auto ids = [&](const std::string& filtro, const std::string& query) {
    auto doc = json::parse(n.send("ordenes/lista", R"({"filtro":")" + filtro + R"(","query":)" + json::texto(query) +
                                                       R"(,"desde":0,"cuantos":100})"));
    std::vector<double> r;
    for (const auto& f : (*doc)["ok"]["filas"].GetArray()) r.push_back(f["id"].GetDouble());
    return r;
  };
  auto deCero = [&](const std::string& filtro, const std::string& query) {
    const Ordenes& l = n.app().ordenes.valor();
    std::vector<double> r;
    for (size_t i : ordenes::filtrar(l, filtro, query)) r.push_back(*l[i].id);
    return r;
  };
  const std::vector<std::pair<std::string, std::string>> pasos = {
      {"todas", "a"},        {"todas", "an"},        {"activas", "an"},       {"todas", "ana"},  {"activas", "ana"},
      {"activas", "ana "},   {"activas", "ana m"},   {"todas", "an"},         {"todas", "Ñ"},    {"todas", "ñoñ"},
      {"todas", " "},        {"todas", " 0"},        {"todas", " 04"},        {"todas", "0414"}, {"todas", "0414-5"},
      {"todas", "galaxy"},   {"todas", "galaxy a4"}, {"todas", "galaxy a45"}, {"activas", "t"},  {"activas", "t-"},
      {"activas", "t-0002"}, {"listo", "t"},         {"listo", "t-0003"},     {"todas", ""},     {"todas", "z"}};
  for (size_t k = 0; k < pasos.size(); ++k) {
    const auto& [filtro, query] = pasos[k];
    EXPECT_EQ(ids(filtro, query), deCero(filtro, query)) << filtro << " «" << query << "»";
    if (k == 8) n.send("ordenes/notas", R"({"id":2,"texto":"ana"})");  // the list stays as it was
    if (k == 18)
      n.app().ordenes.modificar([](Ordenes& l) {  // the delivered one is open again: the list changes
        l[1].estado = "recibido";
        return true;
      });
  }
}

}  // namespace
// Enter in the search: a scanned number opens its order, typed alone or onto text
// left in the box; a number the shop never gave is said; a single result opens.
TEST_F(Vistas, EnterEnLaBusqueda) {
  struct Caso {
    const char* query;
    const char* filtro;
    const char* respuesta;
  };
  const Caso casos[] = {
      {"T-0002", "todas", R"({"abrir":2})"},
      {"t2", "todas", R"({"abrir":2})"},
      {"anaT-0001", "activas", R"({"abrir":1})"},
      {"ana t-1", "activas", R"({"abrir":1})"},
      {"T-0099", "todas", R"({"aviso":"No hay orden T-0099"})"},
      {"corollaT-99", "todas", R"({"aviso":"No hay orden T-0099"})"},
      {"corolla", "activas", R"({"abrir":1})"},  // the one result
      {"t-000", "todas", "null"},                // both orders
      {"", "todas", "null"},
  };
  for (const auto& c : casos) {
    auto r = ok("ordenes/buscar/enter", std::string(R"({"query":")") + c.query + R"(","filtro":")" + c.filtro + "\"}");
    EXPECT_EQ(json::escribir(r), c.respuesta) << c.query;
  }
}

}  // namespace vora
