// Figures a store may hold from older programs or damaged backups (1e308, -1e308,
// a rate of 1e300): every screen, report, chart, CSV and paper reads them as no
// amount, and nothing shows in exponent form or as "Infinity". The stored text is
// kept as it came.
#include <gtest/gtest.h>

#include <regex>

#include "app/nucleo.h"
#include "fakes.h"
#include "json/json.h"
#include "tests/respuestas.h"
#include "tests/zona.h"
#include "time/calendario.h"

namespace vora {
namespace {

using test::MemoriaBackend;
using test::PlataformaFalsa;

// Each test gets its own store, clock and program. The figures sit near the top of a double (about
// 1.8e308), so each is finite alone, but 1e308 + 1e308 overflows to infinity, and infinity minus
// infinity gives NaN. n is declared after mem and pf, so it is destroyed first, while both still
// exist.
class Cifras : public ::testing::Test {
 protected:
  MemoriaBackend mem;
  PlataformaFalsa pf;
  std::unique_ptr<Nucleo> n;
  double hoy = 0;

  void SetUp() override {
    // The zone comes first because the two desdeLocal calls below read their hours in it.
    test::fijarZona("America/Caracas");
    // The clock stands one hour after the records' time, on the same local day, so they are past
    // and still belong to today and this month.
    pf.reloj = tiempo::desdeLocal(2026, 12, 16, 9, 0);
    hoy = tiempo::desdeLocal(2026, 12, 16, 8, 0);
    const std::string ts = json::numero(hoy);
    mem.datos["taller_cfg"] = R"({"rubro":"celulares","tarifaHora":1e308,"margenRep":30,"garantiaDias":30})";
    mem.datos["taller_pin"] = "1212";
    mem.datos["taller_bcv"] = "1e300";
    // One figure of each kind: huge, huge negative, and a number held as text. In a plain sum the
    // first two would cancel to 0, so each needs its own row.
    mem.datos["taller_gastos"] = R"([{"id":1,"ts":)" + ts + R"(,"desc":"Viejo","monto":1e308,"method":"efectivo"},)" +
                                 R"({"id":2,"ts":)" + ts + R"(,"desc":"Otro","monto":-1e308,"method":"efectivo"},)" +
                                 R"({"id":3,"ts":)" + ts + R"(,"desc":"Texto","monto":"1e308","method":"efectivo"}])";
    mem.datos["taller_gastosfijos"] = R"([{"id":1,"desc":"Luz","monto":1e308}])";
    mem.datos["taller_repuestos"] = R"([{"id":1,"name":"Pantalla","costo":1e308,"stock":1e300,"margen":1e308}])";
    mem.datos["taller_trabajos"] = R"([{"id":1,"name":"Base","precio":-1e308}])";
    // Hours times price (1e300 × 1e308) overflows on its own. The ordinary payment of 5 puts a
    // readable amount beside the unreadable one in the same list.
    mem.datos["taller_ordenes"] =
        R"([{"id":7,"nro":"T-0007","ts":)" + ts + R"(,"estado":"entregado","entregadoTs":)" + ts +
        R"(,"cliente":{"nombre":"Ana","tel":"04141234567"},"equipo":{"tipo":"telefono","marca":"X"},)"
        R"("mo":[{"id":1,"desc":"Base","modo":"horas","horas":1e300,"precio":1e308}],)"
        R"("rep":[{"id":2,"name":"Pila","costo":1e308,"margen":30,"precio":1e308,"qty":1e308}],)"
        R"("abonos":[{"monto":1e308,"metodo":"pagomovil","ts":)" +
        ts + R"(,"curBs":true,"bcv":1e308,"bs":1e308},{"monto":5,"metodo":"efectivo","ts":)" + ts +
        R"(}],"historial":[{"ts":)" + ts +
        R"(,"tipo":"abono","monto":1e308,"metodo":"pagomovil","bs":1e308,"bcv":1e308}]}])";
    // 86400000 ms is one day, so this closing falls at 08:00 the day before.
    mem.datos["taller_cierres"] =
        R"([{"ts":)" + json::numero(hoy - 86400000) +
        R"(,"entregas":1e308,"totMO":1e308,"totRep":-1e308,"costoRep":0,"gastos":1e308,)"
        R"("neta":-1e308,"cobrado":1e308,"porMetodo":[{"name":"Efectivo $","monto":1e308}]}])";
    // Built only once the store is filled, so it can read nothing but the figures above.
    n = std::make_unique<Nucleo>(mem, pf);
    test::exito(*n, "admin/pin/entrar", R"({"pin":"1212"})");
  }
};

TEST_F(Cifras, NadaEnFormaDeExponenteNiInfinito) {
  // A digit must stand on both sides of the e, so 1e308 and 1e+308 match while ordinary words do
  // not. The search is case-sensitive.
  const std::regex exponente("[0-9]e[+-]?[0-9]|Infinity|NaN");
  const std::vector<std::pair<std::string, std::string>> vistas = {
      {"caja/inicio/vista", "{}"},
      {"app/vista", "{}"},
      {"ordenes/lista", R"({"filtro":"todas"})"},
      {"ordenes/detalle", R"({"id":7})"},
      {"ordenes/historial", R"({"id":7})"},
      {"documentos/reciboOrden", R"({"id":7})"},
      {"documentos/reciboEntrega", R"({"id":7})"},
      {"documentos/whatsapp", R"({"id":7,"tipo":"listo"})"},
      {"documentos/reciboCierre", "{}"},
      {"documentos/reciboCierreGuardado", R"({"i":0})"},
      {"caja/gastos/vista", "{}"},
      {"caja/balance/vista", R"({"periodo":"hoy"})"},
      {"caja/balance/vista", R"({"periodo":"mes"})"},
      {"caja/balance/arqueo", "{}"},
      {"caja/balance/cierres", "{}"},
      {"reportes/vista", R"({"meses":6})"},
      {"reportes/vista", R"({"meses":12})"},
      {"reportes/csv", R"({"meses":12})"},
      {"inventario/vista", "{}"},
      {"admin/vista", "{}"},
      {"clientes/lista", "{}"},
  };
  for (const auto& [nombre, args] : vistas) {
    // The raw answer is searched, since parsing it would lose how a number was spelled.
    const std::string r = n->send(nombre, args);
    EXPECT_FALSE(std::regex_search(r, exponente)) << nombre << " " << args << "\n" << r.substr(0, 3000);
  }
}

TEST_F(Cifras, LoGuardadoSeQuedaComoVino) {
  // The order is written again (a note): its unreadable figures stay as they came.
  test::exito(*n, "ordenes/notas", R"({"id":7,"texto":"revisar"})");
  const std::string o = mem.datos["taller_ordenes"];
  // The seed says 1e308; the form with the plus sign shows the order was written anew with its
  // value unchanged.
  EXPECT_NE(o.find(R"("precio":1e+308)"), std::string::npos) << o;
  EXPECT_NE(o.find(R"("qty":1e+308)"), std::string::npos) << o;
  EXPECT_NE(o.find(R"("revisar")"), std::string::npos) << o;
}

}  // namespace
}  // namespace vora
