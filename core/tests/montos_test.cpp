// Every amount field reads a typed amount the same way: the comma is the decimal
// point ("12,50" is 12.5), and "1.500" is read as shown (1.5) with the same warning
// under the field that thousands take no period. One table, one row per field.
#include <gtest/gtest.h>

#include <functional>

#include "app/bienvenida.h"
#include "app/nucleo.h"
#include "caja/arqueo.h"
#include "fakes.h"
#include "json/json.h"
#include "tests/respuestas.h"
#include "tests/zona.h"
#include "time/calendario.h"

namespace vora {
namespace {

using test::MemoriaBackend;
using test::PlataformaFalsa;

// Makes a result comparable with a literal: a string as it is, JSON null as "null", and "?" for
// other types, so a wrong type shows up as a failed comparison.
std::string s(const rapidjson::Value& v) { return v.IsString() ? v.GetString() : v.IsNull() ? "null" : "?"; }

// Gives each test its own store, clock and program. Commands go in through ok, and what was kept
// is read straight from the stored JSON, so the checks see the saved value and not a formatted
// one. n is declared last and is therefore destroyed before the store and platform it was given.
class Montos : public ::testing::Test {
 protected:
  MemoriaBackend mem;
  PlataformaFalsa pf;
  std::unique_ptr<Nucleo> n;

  void SetUp() override {
    // The zone has to be set before desdeLocal turns a local date into an instant.
    test::fijarZona("America/Caracas");
    pf.reloj = tiempo::desdeLocal(2026, 12, 16, 9, 0);
    mem.datos["taller_cfg"] = R"({"rubro":"celulares","tarifaHora":10,"margenRep":30,"garantiaDias":30})";
    mem.datos["taller_pin"] = "1212";
    mem.datos["taller_bcv"] = "100";
    // Built only once the store is filled, so that it starts from these settings. The PIN is then
    // entered in this Nucleo; rows that replace it have to enter it again.
    n = std::make_unique<Nucleo>(mem, pf);
    test::exito(*n, "admin/pin/entrar", R"({"pin":"1212"})");
  }
  rapidjson::Document ok(const std::string& nombre, const std::string& args) { return test::exito(*n, nombre, args); }
  // The first record of a stored list, read back.
  rapidjson::Document primero(const char* clave) {
    // The parsed list dies with this function, so the record is deep-copied into a document with
    // its own allocator. An absent, unreadable or empty list gives a null document.
    auto d = json::parse(mem.datos[clave]);
    rapidjson::Document r;
    if (d && d->IsArray() && !d->Empty()) r.CopyFrom((*d)[0], r.GetAllocator());
    return r;
  }
  // Takes the last line of the order's list, since new lines go at the end. The list must not be
  // empty: Size() is unsigned, and 0 - 1 would wrap to a huge index.
  double orden(const char* lista, const char* miembro) {
    auto o = primero("taller_ordenes");
    return o[lista][o[lista].Size() - 1][miembro].GetDouble();
  }
  double nuevaOrden() {
    return ok("ordenes/crear", R"({"nombre":"Ana","tel":"0414-1234567","tipo":"telefono","marca":"Samsung",)"
                               R"("modelo":"A54","falla":"No enciende"})")["id"]
        .GetDouble();
  }
};

// Each row pairs a field's name with a function that types a text into that field and returns the
// number kept. The rows share one store and one order and run in table order, so what they add
// piles up unless a row clears it.
TEST_F(Montos, CadaCampoLeeIgual) {
  const double id = nuevaOrden();
  const std::string ids = json::numero(id);
  // Gives the order something to be paid against: the payments typed later add up to 12.50 + 7.25
  // + 1.50 = 21.25, well within this 1000.
  ok("ordenes/mo/personalizado", R"({"id":)" + ids + R"(,"desc":"Base","modo":"fijo","precio":"1000"})");
  // Turns the text into a quoted JSON string, which is why the rows splice it in without quotes of
  // their own.
  const auto t = [](const std::string& texto) { return json::texto(texto); };
  // Each field: how a text is typed into it and what the program kept of it.
  const std::vector<std::pair<const char*, std::function<double(const std::string&)>>> campos = {
      {"gasto del mes",
       [&](const std::string& x) {
         // The list grows with each text; primero works because the newest expense comes first.
         ok("caja/gastos/agregar", R"({"desc":"Bolsas","monto":)" + t(x) + R"(,"metodo":"efectivo"})");
         return primero("taller_gastos")["monto"].GetDouble();
       }},
      {"gasto fijo",
       [&](const std::string& x) {
         // Emptied before each text, so the first record can only be the one just added. The store
         // is changed behind the program's back, hence the new Nucleo, and with it the PIN again.
         mem.datos.erase("taller_gastosfijos");
         n = std::make_unique<Nucleo>(mem, pf);
         ok("admin/pin/entrar", R"({"pin":"1212"})");
         ok("caja/gastos/fijo/agregar", R"({"desc":"Luz","monto":)" + t(x) + "}");
         return primero("taller_gastosfijos")["monto"].GetDouble();
       }},
      {"tarifa por hora",
       [&](const std::string& x) {
         ok("admin/motor", R"({"campo":"tarifaHora","texto":)" + t(x) + "}");
         // The parsed document is a temporary that lasts until the end of this statement; the
         // number is copied out before it goes.
         return json::parse(mem.datos["taller_cfg"])->operator[]("tarifaHora").GetDouble();
       }},
      {"margen de repuestos",
       [&](const std::string& x) {
         ok("admin/motor", R"({"campo":"margenRep","texto":)" + t(x) + "}");
         return json::parse(mem.datos["taller_cfg"])->operator[]("margenRep").GetDouble();
       }},
      {"trabajo frecuente",
       [&](const std::string& x) {
         // Starts from an empty list and a new Nucleo for each text. The order created above lives
         // in the store, so its id still works in the rows that follow.
         mem.datos["taller_trabajos"] = "[]";
         n = std::make_unique<Nucleo>(mem, pf);
         ok("admin/pin/entrar", R"({"pin":"1212"})");
         ok("admin/trabajo/agregar", R"({"name":"Limpieza","precio":)" + t(x) + "}");
         return primero("taller_trabajos")["precio"].GetDouble();
       }},
      {"tasa y margen de la bienvenida", [&](const std::string& x) { return leerCampoBienvenida(x, 0); }},
      {"umbral del semáforo",
       [&](const std::string& x) {
         ok("reportes/umbral", R"({"campo":"amarillo","texto":)" + t(x) + "}");
         return json::parse(mem.datos["taller_finanzas"])->operator[]("semaforo")["amarillo"].GetDouble();
       }},
      {"costo en el inventario",
       [&](const std::string& x) {
         ok("inventario/agregar", R"({"nombre":"Tapa","costo":)" + t(x) + R"(,"stock":"1","margen":""})");
         return primero("taller_repuestos")["costo"].GetDouble();
       }},
      {"margen en el inventario",
       [&](const std::string& x) {
         // The cost stays at a valid 5, so that only the margin is under test.
         ok("inventario/agregar", R"({"nombre":"Tapa","costo":"5","stock":"1","margen":)" + t(x) + "}");
         return primero("taller_repuestos")["margen"].GetDouble();
       }},
      {"mano de obra",
       [&](const std::string& x) {
         // In "fijo" mode the typed amount is itself the price of the line, which lands after
         // "Base" and the lines added before it.
         ok("ordenes/mo/personalizado",
            R"({"id":)" + ids + R"(,"desc":"Pantalla","modo":"fijo","precio":)" + t(x) + "}");
         return orden("mo", "precio");
       }},
      {"repuesto comprado",
       [&](const std::string& x) {
         ok("ordenes/rep/manual", R"({"id":)" + ids + R"(,"nombre":"Pin","costo":)" + t(x) + R"(,"margen":""})");
         return orden("rep", "costo");
       }},
      {"abono",
       [&](const std::string& x) {
         ok("ordenes/abonar", R"({"id":)" + ids + R"(,"monto":)" + t(x) + R"(,"metodo":"zelle"})");
         return orden("abonos", "monto");
       }},
      {"conteo de la caja", [&](const std::string& x) { return caja::leerContado(x).value_or(-1); }},
  };
  // Most rows go through a command and the store; the welcome and cash count rows call their
  // reading function directly. For the cash count a refused text becomes -1, which matches none of
  // the expected amounts.
  for (const auto& [campo, escribir] : campos) {
    // 12.5, 7.25 and 1.5 are exact in binary, so plain equality is enough.
    EXPECT_EQ(escribir("12,50"), 12.5) << campo;
    EXPECT_EQ(escribir("7.25"), 7.25) << campo;
    EXPECT_EQ(escribir("1.500"), 1.5) << campo;  // read as shown; the field says so
  }
  // What every one of those fields says under itself.
  EXPECT_EQ(s(ok("domain/dinero/aviso", R"({"texto":"1.500","conComa":true,"moneda":"$"})")),
            "Se leerá como $1.50. Si son 1500, escribe 1500 (sin puntos).");
  // The reading stops at the comma, as the period was already taken for the decimal point: 1.234,
  // shown as 1.23. The suggested text drops the period and keeps the comma.
  EXPECT_EQ(s(ok("domain/dinero/aviso", R"({"texto":"1.234,56","conComa":true,"moneda":"Bs"})")),
            "Se leerá como Bs 1.23. Si son 1234,56, escribe 1234,56 (sin puntos).");
  // A lone comma is read as meant, so there is no warning and the result is null.
  EXPECT_EQ(s(ok("domain/dinero/aviso", R"({"texto":"12,50","conComa":true,"moneda":"$"})")), "null");
}

}  // namespace
}  // namespace vora
