/*
 * Gives each test its own core over an in-memory store and a clock that the test moves by hand.
 * SetUp fills the store and then opens the core. Tests send requests through ok, change the time
 * with a, and read the story back through historial as plain lines.
 */
#pragma once
// What the tests of an order's story and papers share: an order opened in core with
// its history, Caracas time.

#include <gtest/gtest.h>

#include "app/nucleo.h"
#include "fakes.h"
#include "json/json.h"
#include "ordenes/historial.h"
#include "tests/respuestas.h"
#include "tests/zona.h"
#include "time/calendario.h"

namespace vora {

using test::exito;
using test::MemoriaBackend;
using test::PlataformaFalsa;

// Turns a null or a value of another type into a visible word, since GetString on a non-string
// would trip an assertion instead of showing a readable mismatch.
inline std::string s(const rapidjson::Value& v) { return v.IsString() ? v.GetString() : v.IsNull() ? "null" : "?"; }

class Historial : public ::testing::Test {
 protected:
  MemoriaBackend mem;
  PlataformaFalsa pf;
  // Declared after mem and pf, so it is destroyed before the store and platform it was built on.
  std::unique_ptr<Nucleo> n;

  void SetUp() override {
    test::fijarZona("America/Caracas");
    pf.reloj = tiempo::desdeLocal(2026, 12, 16, 9, 0);
    // The part below has no margin of its own, so the shop's 30% applies: cost 20 sells at 26.00.
    mem.datos["taller_cfg"] = R"({"rubro":"celulares","tarifaHora":10,"margenRep":30,"garantiaDias":30})";
    mem.datos["taller_repuestos"] = R"([{"id":7,"name":"Pantalla","costo":20,"stock":5,"margen":null}])";
    mem.datos["taller_pin"] = "1212";
    mem.datos["taller_bcv"] = "100";
    abrir();
  }
  // Called again, it acts as a restart: a new core over the same stored data.
  void abrir() { n = std::make_unique<Nucleo>(mem, pf); }
  void a(int h, int m) { pf.reloj = tiempo::desdeLocal(2026, 12, 16, h, m); }
  rapidjson::Document ok(const std::string& nombre, const std::string& args) { return exito(*n, nombre, args); }
  // Returns the newest event first, so index 0 is the latest change.
  std::vector<std::string> historial(double id, int cuantos = 200) {
    auto v = ok("ordenes/historial", R"({"id":)" + json::numero(id) + R"(,"cuantos":)" + std::to_string(cuantos) + "}");
    std::vector<std::string> r;
    for (const auto& e : v["eventos"].GetArray()) r.push_back(s(e["fecha"]) + " · " + s(e["texto"]));
    return r;
  }
  // An order of $80 paid Bs 2000 by Pago Móvil (ref. 7781) at 10:00, at a rate of 36.52.
  double pagadaEnBolivares() {
    mem.datos["taller_bcv"] = "36.52";
    abrir();
    const double id = crear();
    const std::string ids = json::numero(id);
    ok("ordenes/mo/personalizado", R"({"id":)" + ids + R"(,"desc":"Pantalla","modo":"fijo","precio":"80"})");
    a(10, 0);
    ok("ordenes/abonar", R"({"id":)" + ids + R"(,"monto":"2000","enBs":true,"metodo":"pm","ref":"7781"})");
    return id;
  }
  // extra lands inside the JSON object, so it must begin with a comma.
  double crear(const std::string& extra = "") {
    auto v = ok("ordenes/crear", R"({"nombre":"Ana","tel":"0414-1234567","tipo":"telefono","marca":"Samsung",)"
                                 R"("modelo":"A54","falla":"No enciende")" +
                                     extra + "}");
    return v["id"].GetDouble();
  }
};

}  // namespace vora
