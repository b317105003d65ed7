/*
 * Builds the JSON text of order lists by string concatenation, with nothing random: each value is
 * fixed or worked out from the order's index, so equal arguments give identical text. One private
 * builder does the work; the public functions only choose its photo mode and its share of
 * delivered orders.
 */
#include "generador.h"

namespace vora::bench {

namespace {

std::string generar(int n, bool conFoto, size_t largoPropia, int activas = -1) {
  std::string foto;
  if (conFoto) {
    foto = "data:image/jpeg;base64,/9j/";
    const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    while (foto.size() < 15000) foto += b64[(foto.size() * 7) % 64];
  }
  // "entregado" must stay last: i % 6 reaches it, while i % 5 leaves it out for orders still open.
  const char* estados[] = {"recibido", "diagnostico", "repuesto", "reparacion", "listo", "entregado"};
  std::string t = "[";
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    if (i) t += ',';
    t += R"J({"id":)J" + std::to_string(1765000000000 + i * 60000LL) + R"J(,"nro":"T-)J" + std::to_string(10000 + i) +
         R"J(","ts":)J" + std::to_string(1765000000000 + i * 60000LL) + R"J(,"estado":")J";
    // A shop's ten years: all delivered but the last `activas` (each of those overdue).
    const bool entregada = activas >= 0 ? i < n - activas : i % 6 == 5;
    // With n = 10 and activas = 3, orders 0 to 6 are delivered and 7, 8 and 9 take states 2, 3 and
    // 4; a negative activas cycles through all six.
    t += std::string(activas < 0 ? estados[i % 6] : entregada ? "entregado" : estados[i % 5]) + '"';
    if (entregada) t += R"J(,"entregadoTs":)J" + std::to_string(1765000900000 + i * 60000LL);
    t += R"J(,"cliente":{"nombre":"Cliente Número )J" + k + R"J(","tel":"0414-555 )J" +
         std::to_string(1000 + i % 9000) + R"J("},"equipo":{"tipo":"telefono","marca":"Samsung","modelo":"Galaxy A)J" +
         std::to_string(i % 90) + R"J(","serial":"35678901234)J" + k +
         R"J(","km":"","clave":"2580","falla":"Pantalla rota, táctil no responde y se calienta"},)J";
    t += i % 3 ? R"J("promesa":)J" + std::to_string(1765064800000 + i * 60000LL) : std::string(R"J("promesa":null)J");
    // The id fractions (7/16 and 13/16) are exact in a double, so a read and write can give back
    // the same digits, which a comparison of whole texts depends on.
    t += R"J(,"mo":[{"id":)J" + std::to_string(1765000000000 + i) +
         R"J(.4375,"desc":"Cambio de pantalla (teléfono)","modo":"fijo","horas":0,"precio":15},{"id":)J" +
         std::to_string(1765000000001 + i) +
         R"J(.8125,"desc":"Cambio de correa (2.5h × $10.00)","modo":"horas","horas":2.5,"precio":25}])J";
    t +=
        R"J(,"rep":[{"id":)J" + std::to_string(1765000000002 + i) +
        R"J(.25,"repId":4,"name":"Pantalla iPhone 11 (genérica)","costo":22,"margen":40,"precio":30.8,"qty":1},{"id":)J" +
        std::to_string(1765000000003 + i) +
        R"J(.5,"name":"Tornillos","costo":0.35,"margen":30,"precio":0.46,"qty":4}])J";
    t += R"J(,"abonos":[{"monto":10.81,"metodo":"pm","ts":)J" + std::to_string(1765000100000 + i * 60000LL) +
         R"J(,"curBs":true,"bcv":92.47},{"monto":20,"metodo":"efectivo","ts":)J" +
         std::to_string(1765000200000 + i * 60000LL) + "}]";
    t += R"J(,"notas":"Cliente aprobó presupuesto por WhatsApp.\nRevisar flex.","fotos":[)J";
    if (conFoto) t += '"' + foto + '"';
    // Not to be combined with conFoto, since no comma is written between the two photos.
    if (largoPropia) {
      // A valid base64 body that differs from order to order.
      std::string propia = "data:image/jpeg;base64,/9j/" + std::to_string(100000000 + i);
      // 23 is the length of the prefix up to the comma; the body after it grows to a multiple of
      // 4, as base64 needs. For largo = 20000 the text ends at 20003 characters, a body of 19980.
      const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      while (propia.size() < largoPropia || (propia.size() - 23) % 4) propia += b64[(propia.size() * 7 + i) % 64];
      t += '"' + propia + '"';
    }
    t += "]}";
  }
  return t + "]";
}

}  // namespace

std::string ordenesGeneradas(int n, bool conFoto) { return generar(n, conFoto, 0); }
std::string ordenesConFotosPropias(int n, size_t largo) { return generar(n, false, largo); }
std::string ordenesDeUnTaller(int n, int activas) { return generar(n, false, 0, activas); }

}  // namespace vora::bench
