#pragma once
// What the money screens' tests share: a store with a workshop set up, Caracas time
// (the day starts at local midnight while UTC is already on the next day), and
// core opened over it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/nucleo.h"
#include "caja/balance.h"
#include "caja/gastos.h"
#include "fakes.h"
#include "respuestas.h"
#include "json/json.h"
#include "json/registro.h"
#include "time/calendario.h"
#include "tests/zona.h"

namespace vora {

using test::MemoriaBackend;
using test::PlataformaFalsa;
using tiempo::desdeLocal;

class Caja : public ::testing::Test {
 protected:
  MemoriaBackend mem;
  PlataformaFalsa pf;
  std::unique_ptr<Nucleo> n;

  void SetUp() override {
    test::fijarZona("America/Caracas");
    // 21:00 of 15 December in Caracas: already 01:00 of the 16th in UTC.
    pf.reloj = desdeLocal(2026, 12, 15, 21, 0);
    mem.datos["taller_cfg"] = R"({"rubro":"mecanica"})";
    mem.datos["taller_bcv"] = "100";
  }
  void abrir() { n = std::make_unique<Nucleo>(mem, pf); }
  rapidjson::Document ok(const std::string& nombre, const std::string& args = "{}") {
    return test::exito(*n, nombre, args);
  }
  static std::string t(int mes, int dia, int hora, int minuto = 0) {
    return json::numero(desdeLocal(2026, mes, dia, hora, minuto));
  }
  Gastos gastos() { return *json::deTexto<Gastos>(mem.datos["taller_gastos"]); }
};

}  // namespace vora
