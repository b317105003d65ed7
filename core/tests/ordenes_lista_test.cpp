// The order list as the page asks for it: its rows and texts, the search as people
// type, kept up to date as orders change, and readied while the window is idle.

#include "ordenes_comun.h"

namespace vora {
namespace {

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
