/*
 * Fixes the exact wording and layout of what leaves the shop: chat messages about an order, the
 * link that carries them, receipts, the device's tag and the closing summary. Orders start as JSON
 * text and pass, with a profile and an exchange rate, through the builders; messages are compared
 * as strings, receipts as rows flattened by texto. Several tests change the profile or the summary
 * between calls, so their statements depend on the order they stand in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "documentos/recibos.h"
#include "documentos/whatsapp.h"
#include "json/registro.h"
#include "time/calendario.h"
#include "tests/zona.h"

namespace vora::documentos {
namespace {

// Shared ground for the tests: a fixed time zone, a named shop and builders for orders. GoogleTest
// makes a new fixture object for each test, so changes to the profile do not carry over.
class Documentos : public ::testing::Test {
 protected:
  void SetUp() override {
    // Dates are printed in local time, so the expected days and hours hold only with the zone
    // fixed before the test body runs.
    test::fijarZona("America/Caracas");
    perfil.nombre = "Dozezu El Rayo";
  }
  Perfil perfil;

  static Orden orden(const std::string& json) { return *json::deTexto<Orden>(json); }
  // The order of the examples: phone device, one labour line of 20, one parts line of 18.90.
  static std::string listo(const std::string& abonos, const std::string& estado = "listo") {
    // Both arguments are pasted in as they are: abonos must be a complete JSON array, estado the
    // bare word without quotes. The total is 38.90, the base of the amounts expected below.
    return R"J({"nro":"T-0002","estado":")J" + estado +
           R"J(","cliente":{"nombre":"Carla Muestra","tel":"0414-1234567"},)J"
           R"J("equipo":{"tipo":"telefono","marca":"Samsung","modelo":"A54"},)J"
           R"J("mo":[{"desc":"Cambio de pantalla","precio":20}],"rep":[{"name":"Pantalla","precio":18.9,"costo":10}],)J"
           R"J("abonos":)J" +
           abonos + "}";
  }
};

TEST_F(Documentos, MensajeDeOrdenLista) {
  // Only the first name is used in the greeting. The bolivar figures come from the rate: 38.90 ×
  // 92.47 = 3597.08 and 23.90 × 92.47 = 2210.03.
  EXPECT_EQ(waMensaje(orden(listo(R"([{"monto":15}])")), perfil, 92.47),
            "Hola Carla 👋, le escribimos de *Dozezu El Rayo* por su orden *T-0002* (📱 Samsung A54).\n"
            "\n"
            "🎉 *¡Buenas noticias! Su equipo ya está listo para retirar.*\n"
            "\n"
            "*Trabajos realizados:*\n"
            "• Cambio de pantalla — $20.00\n"
            "*Repuestos:*\n"
            "• Pantalla — $18.90\n"
            "\n"
            "*Total: $38.90* (Bs 3.597.08)\n"
            "Saldo pendiente: *$23.90* (Bs 2.210.03)");
  // A payment equal to the total replaces the balance line with the paid notice.
  const std::string pagado = waMensaje(orden(listo(R"([{"monto":38.9}])")), perfil, 92.47);
  EXPECT_TRUE(
      pagado.ends_with("*Total: $38.90* (Bs 3.597.08)\n✅ Cuenta cancelada. Solo pase a retirar con su comprobante."))
      << pagado;
}

TEST_F(Documentos, MensajesPorEstado) {
  // With a phone in the profile, the messages below end in a contact line; the earlier test,
  // without one, shows none.
  perfil.tel = "0414-0000000";
  // Delivered with a balance: a reminder.
  EXPECT_EQ(waMensaje(orden(listo("[]", "entregado")), perfil, 10),
            "Hola Carla 👋, le escribimos de *Dozezu El Rayo* por su orden *T-0002* (📱 Samsung A54).\n\n"
            "Le recordamos con cariño el saldo pendiente de su reparación: *$38.90* (Bs 389.00).\n\n"
            "Aceptamos Pago Móvil, Zelle, Binance y efectivo. ¡Gracias!\n\n📞 0414-0000000");
  // Delivered without a balance: the generic case, with the budget since the total is above 0.
  EXPECT_EQ(
      waMensaje(orden(listo(R"([{"monto":40}])", "entregado")), perfil, 10),
      "Hola Carla 👋, le escribimos de *Dozezu El Rayo* por su orden *T-0002* (📱 Samsung A54).\n\n"
      "Estado actual: *Entregado*.\n\n*Presupuesto:*\n• Cambio de pantalla — $20.00\n• Pantalla — $18.90\n"
      "*Total: $38.90* (Bs 389.00)\n\nResponda este mensaje para aprobar y arrancamos de una vez. 💪\n\n📞 0414-0000000");
  // Received, total 0, no promise, no business name.
  perfil = {};
  // The cleared profile falls back to "el taller" and drops the contact line. The empty brand
  // leaves its gap, hence two spaces before X1. With a total of 0, both the budget and the request
  // for approval are left out.
  EXPECT_EQ(
      waMensaje(
          orden(
              R"({"nro":"T-0009","estado":"recibido","cliente":{"nombre":"Luis"},"equipo":{"tipo":"nave","marca":"","modelo":"X1"}})"),
          perfil, 10),
      "Hola Luis 👋, le escribimos de *el taller* por su orden *T-0009* (🧰  X1).\n\nEstado actual: *Recibido*.");
  // Waiting for a part, with its promised date.
  const double promesa = tiempo::desdeLocal(2026, 3, 5, 18);
  // The promise goes into the JSON as the number desdeLocal gives; its months count from 1, so 3
  // is March. An empty model at the end leaves no trailing space, unlike the empty brand above.
  EXPECT_EQ(
      waMensaje(
          orden(
              R"({"nro":"T-1","estado":"repuesto","cliente":{"nombre":"Ana"},"equipo":{"tipo":"moto","marca":"Bera","modelo":""},"promesa":)" +
              json::numero(promesa) + "}"),
          perfil, 10),
      "Hola Ana 👋, le escribimos de *el taller* por su orden *T-1* (🏍️ Bera).\n\n"
      "Estamos *esperando el repuesto* para continuar con su reparación. Le avisamos apenas llegue. 🙏\n"
      "Entrega estimada: *5 de marzo*.");
  // A parts line of quantity 2 at 5.00.
  const std::string doble = waMensaje(
      orden(
          R"({"nro":"T-3","estado":"listo","cliente":{"nombre":"Eva"},"rep":[{"name":"Tornillo","precio":5,"qty":2}]})"),
      perfil, 1);
  // The line shows quantity times unit price, 2 × 5.00; single items carry no "x1", as the first
  // test shows.
  EXPECT_NE(doble.find("• Tornillo x2 — $10.00"), std::string::npos) << doble;
}

TEST_F(Documentos, EnlaceDeWhatsApp) {
  // Punctuation is dropped, a leading 0 gives way to the country code 58, a number that already
  // has the code keeps it, and a bare ten-digit one gains it.
  for (const char* tel : {"0414-123.45.67", "+58 414 1234567", "4141234567"})
    EXPECT_EQ(numeroWA(tel), "584141234567") << tel;
  // The characters left bare are those encodeURIComponent leaves bare. Multi-byte characters are
  // escaped byte by byte in UTF-8.
  EXPECT_EQ(codificar("Hola *Ana* 👋\nok (1)!~'_.-"), "Hola%20*Ana*%20%F0%9F%91%8B%0Aok%20(1)!~'_.-");
  EXPECT_EQ(codificar("á&=?/#+%"), "%C3%A1%26%3D%3F%2F%23%2B%25");
  // An empty text still leaves the text parameter in place.
  EXPECT_EQ(enlaceWA("0414-1234567", ""), "https://wa.me/584141234567?text=");
  // Bytes that are not UTF-8 (a lone surrogate half as the page may pass it, a stray
  // byte, a cut sequence) become U+FFFD; whole characters around them stay.
  EXPECT_EQ(codificar("a\xED\xA0\x80"
                      "b"),
            "a%EF%BF%BD%EF%BF%BD%EF%BF%BDb");
  // One replacement for the stray byte and one for the sequence that the end of the text cuts
  // short.
  EXPECT_EQ(codificar("\xFF\xC3"), "%EF%BF%BD%EF%BF%BD");
  EXPECT_EQ(codificar("\xC0\xAF"), "%EF%BF%BD%EF%BF%BD");  // an overlong "/"
  EXPECT_EQ(codificar("ñ\xF0\x9F\x94\xA7"), "%C3%B1%F0%9F%94%A7");
}

// Ten thousand characters of brand and model and three hundred lines: the link
// still fits, and it still names the order and its totals.
TEST_F(Documentos, UnMensajeEnormeSeAcortaHastaQueElEnlaceAbre) {
  // Three hundred lines at 1 each give the total of 300.00, or 3.000.00 at the rate of 10, that
  // must survive the shortening.
  std::string mo = "[";
  for (int i = 0; i < 300; ++i)
    mo += std::string(i ? "," : "") + R"({"desc":"Trabajo )" + std::to_string(i) +
          R"( con nombre largo de verdad","precio":1})";
  mo += "]";
  const std::string largo(10000, 'M');
  const Orden o = orden(R"({"nro":"T-0042","estado":"listo","cliente":{"nombre":"Carla","tel":"0414-1234567"},)"
                        R"("equipo":{"tipo":"telefono","marca":")" +
                        largo + R"(","modelo":")" + largo + R"("},"mo":)" + mo + "}");
  // Makes sure the full message really exceeds the limit; otherwise the checks below would pass
  // without any shortening.
  EXPECT_GT(enlaceWA("0414-1234567", waMensaje(o, perfil, 10)).size(), kLargoMaximoEnlace);
  const std::string t = waMensajeQueCabe(o, perfil, 10);
  // The limit applies to the finished link, where escaping makes one accented letter six
  // characters long, so measuring the plain text would not do.
  EXPECT_LE(enlaceWA("0414-1234567", t).size(), kLargoMaximoEnlace);
  EXPECT_NE(t.find("*T-0042*"), std::string::npos);
  EXPECT_NE(t.find("*Total: $300.00* (Bs 3.000.00)"), std::string::npos) << t.substr(0, 400);
  // The lines left out are announced by a line of their own, and the brand or model is cut with an
  // ellipsis.
  EXPECT_NE(t.find("• … y "), std::string::npos);
  EXPECT_NE(t.find("MMM…"), std::string::npos);
  // A usual order is left exactly as it is.
  const Orden normal = orden(listo("[]"));
  EXPECT_EQ(waMensajeQueCabe(normal, perfil, 92.47), waMensaje(normal, perfil, 92.47));
}

// Flattens a block to one string per row. A row without a value gives the bare label, while an
// empty value still gives the separator, so "Teléfono | " and "Falla reportada:" remain
// distinguishable.
std::vector<std::string> texto(const Bloque& b) {
  std::vector<std::string> out;
  for (const auto& f : b.filas) out.push_back(f.label + (f.valor ? " | " + *f.valor : ""));
  return out;
}

TEST_F(Documentos, ReciboDeRecepcion) {
  // Without a name in the profile, the receipt is headed by the default "VORA Dozezu".
  perfil = {};
  perfil.tel = "0414-5555555";
  const Orden sin = orden(
      R"({"nro":"T-7","ts":)" + json::numero(tiempo::desdeLocal(2026, 3, 5, 9, 7)) +
      R"(,"cliente":{"nombre":"Ana","tel":""},"equipo":{"tipo":"telefono","marca":"LG","modelo":"K10","clave":"2580","falla":"No carga"}})");
  const Recibo r = ReciboOrden(sin, perfil, 92.47);
  EXPECT_EQ(r.nombre, "VORA Dozezu");
  EXPECT_EQ(r.contacto, "0414-5555555");
  EXPECT_EQ(r.titulo, "Comprobante de recepción");
  // ASSERT rather than EXPECT: the lines below index the blocks and must not run if there are
  // fewer.
  ASSERT_EQ(r.bloques.size(), 3u);  // no budget, no payment
  EXPECT_EQ(texto(r.bloques[0]),
            (std::vector<std::string>{"Orden | T-7", "Fecha | 5/3/2026 09:07", "Cliente | Ana", "Teléfono | "}));
  EXPECT_EQ(texto(r.bloques[1]), std::vector<std::string>{"Equipo | Teléfono: LG K10"});
  EXPECT_EQ(r.bloques[1].regla, Regla::Guiones);
  EXPECT_EQ(texto(r.bloques[2]), (std::vector<std::string>{"Falla reportada:", "No carga"}));
  EXPECT_EQ(aJson(r).find("2580"), std::string::npos);  // the unlock code is never printed

  perfil.ig = "rayo";
  // A vehicle with a promise, a price and a payment, to bring out the rows the first order lacks.
  // Its serial is labelled as a plate, and the kilometres get their unit.
  const Orden con = orden(
      R"({"nro":"T-8","ts":0,"cliente":{"nombre":"Ana"},"equipo":{"tipo":"vehiculo","marca":"Ford","modelo":"Ka","serial":"AB1","km":"100"},)"
      R"("promesa":)" +
      json::numero(tiempo::desdeLocal(2026, 3, 9, 18)) + R"(,"mo":[{"precio":10}],"abonos":[{"monto":4}]})");
  const Recibo c = ReciboOrden(con, perfil, 92.47);
  EXPECT_EQ(c.contacto, "0414-5555555 · IG: rayo");
  EXPECT_EQ(texto(c.bloques[1]), (std::vector<std::string>{"Equipo | Vehículo: Ford Ka", "Placa | AB1",
                                                           "Kilometraje | 100 km", "Entrega estimada | 9/3/2026"}));
  // The money block follows the other three, and the dollar and bolivar budget share one row: 10 ×
  // 92.47 = 924.70.
  EXPECT_EQ(texto(c.bloques[3]),
            (std::vector<std::string>{"Presupuesto inicial | $10.00 · Bs 924.70", "Abono recibido | $4.00"}));
  // The code under the receipt opens a chat with the shop, the order named.
  EXPECT_EQ(c.qr, "https://wa.me/584145555555?text=Hola%2C%20consulto%20por%20mi%20orden%20T-8");
  EXPECT_EQ(c.qrPie, "Escanea para preguntar por tu equipo");
  // A phone made only of blanks counts as none.
  perfil.tel = "  ";
  EXPECT_EQ(ReciboOrden(con, perfil, 92.47).qr, "");  // no phone, no code

  // The device's tag.
  const Etiqueta e = etiquetaDe(con);
  EXPECT_EQ(e.nro, "T-8");
  EXPECT_EQ(e.equipo, "Ford Ka");
  EXPECT_EQ(e.codigo, "Placa: AB1");
  EXPECT_EQ(e.promesa, "Entrega 9/3/2026");
  // The intake day is computed, not written out, because timestamp 0 is midnight UTC and falls on
  // the previous day in Caracas.
  EXPECT_EQ(e.fechas, "Rec. " + std::to_string(tiempo::local(0).dia) + "/" + std::to_string(tiempo::local(0).mes) +
                          " · Ent. 9/3");  // the small label keeps both dates
  // Without a promised date the short line is just the intake date.
  EXPECT_EQ(etiquetaDe(sin).fechas, etiquetaDe(sin).recibido);
  // The tag's code holds the bare order number, not a chat link like the receipt's.
  EXPECT_EQ(e.qr, "T-8");
  EXPECT_EQ(aJson(etiquetaDe(sin)).find("2580"), std::string::npos);
  // A missing promise is written as null, not as an empty string.
  EXPECT_NE(aJson(etiquetaDe(sin)).find(R"("promesa":null)"), std::string::npos);
}

TEST_F(Documentos, ReciboDeEntrega) {
  // The delivery day is passed in, so the printed date does not depend on when the test runs.
  const double hoy = tiempo::desdeLocal(2026, 12, 15, 10);
  const Recibo parcial = ReciboEntrega(orden(listo(R"([{"monto":15}])")), perfil, 92.47, 30, hoy);
  EXPECT_EQ(parcial.pie, "Garantía del trabajo: 30 días. ¡Gracias por su confianza!");
  // Order data, labour, parts and totals, in that order; the indexes below rely on it.
  ASSERT_EQ(parcial.bloques.size(), 4u);
  EXPECT_EQ(texto(parcial.bloques[0])[3], "Entregado | 15/12/2026");
  EXPECT_EQ(*parcial.bloques[1].cabeza, "MANO DE OBRA");
  EXPECT_EQ(texto(parcial.bloques[2]), std::vector<std::string>{"Pantalla | $18.90"});
  // The balance is 38.90 − 15.00. The minus before the payment is the typographic sign, not a
  // hyphen, and the comparison tells them apart.
  EXPECT_EQ(texto(parcial.bloques[3]), (std::vector<std::string>{"TOTAL | $38.90", "Equivale a | Bs 3.597.08",
                                                                 "Abonado | − $15.00", "SALDO PENDIENTE | $23.90"}));
  EXPECT_EQ(parcial.bloques[3].regla, Regla::Solida);
  EXPECT_TRUE(parcial.bloques[3].filas[0].grande);

  const Recibo pagado = ReciboEntrega(orden(listo(R"([{"monto":38.9}])")), perfil, 92.47, 15, hoy);
  // When nothing is owed, the last row says so in place of a balance of 0.00.
  EXPECT_EQ(texto(pagado.bloques.back()).back(), "Cuenta | CANCELADA ✓");
  EXPECT_TRUE(pagado.bloques.back().filas.back().negrita);

  const Recibo doble =
      ReciboEntrega(orden(R"({"nro":"T-1","rep":[{"name":"Tornillo","precio":5,"qty":2}]})"), perfil, 1, 30, hoy);
  // An empty list yields no block, so the parts move up from index 2 to 1.
  ASSERT_EQ(doble.bloques.size(), 3u);  // no labour block
  EXPECT_EQ(texto(doble.bloques[1]), std::vector<std::string>{"Tornillo x2 | $10.00"});
}

TEST_F(Documentos, ReciboDeCierre) {
  ResumenCierre sin;
  sin.periodo = "Hoy";
  // The net figure is set by hand while the others stay at 0: the receipt prints what the summary
  // holds and does not work it out again.
  sin.neta = -12.5;
  const Recibo r = ReciboCierreTaller(sin, perfil);
  EXPECT_EQ(r.titulo, "Cierre · Hoy");
  EXPECT_EQ(r.pie, "Documento interno del taller.");
  EXPECT_EQ(texto(r.bloques[0]),
            (std::vector<std::string>{"Órdenes entregadas | 0", "Mano de obra | $0.00", "Repuestos (venta) | $0.00",
                                      "Costo de repuestos | − $0.00", "Gastos del período | − $0.00"}));
  // A negative result carries its sign after the dollar sign, as fmt writes it; the deductions
  // above have theirs in front, even at 0.00.
  EXPECT_EQ(texto(r.bloques[1]), std::vector<std::string>{"GANANCIA NETA | $-12.50"});
  EXPECT_EQ(*r.bloques[2].cabeza, "COBRADO POR MÉTODO");
  // With no payment methods to list, the block still closes with its total.
  EXPECT_EQ(texto(r.bloques[2]), std::vector<std::string>{"Total cobrado | $0.00"});
  // With its day and the moment it was printed.
  sin.desde = tiempo::desdeLocal(2026, 12, 15);
  // The 39 seconds are dropped in print, and midnight is shown as 00:00.
  sin.impreso = tiempo::desdeLocal(2026, 12, 16, 0, 0, 39);
  const Recibo fechado = ReciboCierreTaller(sin, perfil);
  // The day and the print time come before the rows seen above; with neither set, the block began
  // at the delivered orders.
  EXPECT_EQ(texto(fechado.bloques[0])[0], "Día | 15/12/2026");
  EXPECT_EQ(texto(fechado.bloques[0])[1], "Impreso | 16/12/2026 00:00");
  sin.periodo = "Este mes";
  sin.desde = tiempo::desdeLocal(2026, 12, 1);
  // For the month's closing, the same starting date is printed as month and year instead of a day.
  EXPECT_EQ(texto(ReciboCierreTaller(sin, perfil).bloques[0])[0], "Mes | diciembre 2026");
}

}  // namespace
}  // namespace vora::documentos
