/*
 * Gives each test an in-memory store filled with JSON, a fake platform whose clock can be set, and
 * a core built over both. Calls go in as a name with JSON arguments and come back as a document
 * the test owns. A test that replaces stored data builds the core again; one that moves the clock
 * need not.
 */
#pragma once
// What the work-order screens' tests share: two orders (one ready and owing, one
// delivered), a part in stock, Caracas time, and core opened over them.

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

using test::MemoriaBackend;
using test::PlataformaFalsa;

class Vistas : public ::testing::Test {
 protected:
  MemoriaBackend mem;
  PlataformaFalsa pf;
  // Declared last, so it is destroyed before the store and platform it was built over.
  std::unique_ptr<Nucleo> n;

  void SetUp() override {
    test::fijarZona("America/Caracas");
    // One second past order 1's promise, so it is overdue; the zone must be set before this local
    // time is converted.
    pf.reloj = tiempo::desdeLocal(2026, 12, 5, 18, 0, 1);
    mem.datos["taller_cfg"] = R"({"rubro":"mecanica","tarifaHora":10,"margenRep":30,"garantiaDias":30})";
    mem.datos["taller_repuestos"] = R"([{"id":7,"name":"Filtro","costo":6.5,"stock":1,"margen":null}])";
    // The part's 18.9 is not 10 + 30% = 13, so totals tell a stored price from a computed one.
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

  // The result is copied into its own allocator, so it outlives the parsed reply.
  rapidjson::Document ok(const std::string& nombre, const std::string& args) {
    auto doc = json::parse(n->send(nombre, args));
    EXPECT_TRUE(doc && doc->HasMember("ok")) << nombre << " " << n->send(nombre, args);
    rapidjson::Document r;
    r.CopyFrom((*doc)["ok"], r.GetAllocator());
    return r;
  }
  // A JSON null reads as "null", so absent texts compare like any other.
  static std::string s(const rapidjson::Value& v) { return v.IsString() ? v.GetString() : v.IsNull() ? "null" : "?"; }
};

}  // namespace vora
