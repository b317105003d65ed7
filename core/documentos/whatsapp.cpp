/*
 * Turns an order into a chat message and then into a wa.me address. The text is gathered line by
 * line, with a body chosen by the order's state, and joined at the end. When it has to fit, it is
 * built again under tighter limits until the finished, encoded address is short enough. Nothing is
 * kept between calls.
 */
#include "documentos/whatsapp.h"

#include <algorithm>

#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/json.h"
#include "text/texto.h"
#include "time/calendario.h"

namespace vora::documentos {

namespace {

// How much of each text and list a message keeps: everything, unless the address
// would be too long to open.
struct Medida {
  size_t campo = std::string::npos;  // characters of each name or description
  size_t filas = std::string::npos;  // lines of each list
};

using texto::corto;

void vinetas(const Orden& o, std::vector<std::string>& lineas, bool conTitulos, const Medida& m) {
  auto lista = [&](size_t total, auto fila) {
    // With 25 rows and a limit of 20, twenty are written and then "• … y 5 más"; with a limit of 0
    // only that last line remains.
    const size_t n = std::min(total, m.filas);
    for (size_t i = 0; i < n; ++i) lineas.push_back(fila(i));
    if (n < total) lineas.push_back("• … y " + std::to_string(total - n) + " más");
  };
  if (!moDe(o).empty()) {
    if (conTitulos) lineas.push_back("*Trabajos realizados:*");
    lista(moDe(o).size(), [&](size_t i) {
      const auto& l = moDe(o)[i];
      return "• " + corto(l.desc.value_or(""), m.campo) + " — $" + fmt(l.precio.value_or(0));
    });
  }
  if (!repDe(o).empty()) {
    if (conTitulos) lineas.push_back("*Repuestos:*");
    lista(repDe(o).size(), [&](size_t i) {
      const auto& l = repDe(o)[i];
      // The row shows price times quantity, as repTotal adds it, so the rows agree with the total
      // below: 3 at 4.50 reads "x3 — $13.50".
      const double q = cantidadDe(l);
      std::string t = "• " + corto(l.name.value_or(""), m.campo);
      if (q > 1) t += " x" + json::numero(q);
      return t + " — $" + fmt(l.precio.value_or(0) * q);
    });
  }
}

// The limits in m reach names, descriptions, the phone and the lists, but not the order number,
// the state or the amounts, so even the tightest limits set no absolute bound on the length.
std::string mensaje(const Orden& o, const Perfil& perfil, double tasa, const Medida& m) {
  const Equipo& e = equipoDe(o);
  const std::string equipo = texto::recortado(std::string(tipoDe(e.tipo.value_or("")).emoji) + " " +
                                              texto::aislado(corto(e.marca.value_or(""), m.campo)) + " " +
                                              texto::aislado(corto(e.modelo.value_or(""), m.campo)));
  const std::string negocio = perfil.nombre.value_or("").empty() ? "el taller" : corto(*perfil.nombre, m.campo);
  const std::string nombre = clienteDe(o).nombre.value_or("");
  // Greets by the first word: "Ana María" gives "Ana". Without a space, find returns npos and
  // substr keeps the whole name.
  const std::string pila = corto(nombre.substr(0, nombre.find(' ')), m.campo);
  // saldo rounds to cents and never goes below 0, so an order paid in excess counts as settled and
  // debe > 0 is test enough.
  const double total = ordTotal(o), debe = saldo(o);
  const std::string estado = o.estado.value_or("");
  const auto promesa = promesaDe(o);
  auto bs = [&](double usd) { return fmt(aBs(usd, tasa)); };

  std::vector<std::string> l;
  l.push_back("Hola " + pila + " 👋, le escribimos de *" + negocio + "* por su orden *" + o.nro.value_or("") + "* (" +
              equipo + ").");
  l.push_back("");
  if (estado == "listo") {
    l.push_back("🎉 *¡Buenas noticias! Su equipo ya está listo para retirar.*");
    l.push_back("");
    vinetas(o, l, true, m);
    l.push_back("");
    l.push_back("*Total: $" + fmt(total) + "* (Bs " + bs(total) + ")");
    l.push_back(debe > 0 ? "Saldo pendiente: *$" + fmt(debe) + "* (Bs " + bs(debe) + ")"
                         : "✅ Cuenta cancelada. Solo pase a retirar con su comprobante.");
  } else if (estado == "entregado" && debe > 0) {
    l.push_back("Le recordamos con cariño el saldo pendiente de su reparación: *$" + fmt(debe) + "* (Bs " + bs(debe) +
                ").");
    l.push_back("");
    l.push_back("Aceptamos Pago Móvil, Zelle, Binance y efectivo. ¡Gracias!");
  } else if (estado == "repuesto") {
    l.push_back("Estamos *esperando el repuesto* para continuar con su reparación. Le avisamos apenas llegue. 🙏");
    if (promesa) l.push_back("Entrega estimada: *" + tiempo::diaDeMes(*promesa) + "*.");
  } else {
    // A state missing from the table has no row, so its raw key is shown.
    const Estado* est = estadoDe(estado);
    l.push_back("Estado actual: *" + std::string(est ? est->label : estado) + "*.");
    if (promesa) l.push_back("Entrega estimada: *" + tiempo::diaDeMes(*promesa) + "*.");
    // An order with nothing priced yet gets no budget and no request to approve one.
    if (total > 0) {
      l.push_back("");
      l.push_back("*Presupuesto:*");
      vinetas(o, l, false, m);
      l.push_back("*Total: $" + fmt(total) + "* (Bs " + bs(total) + ")");
      l.push_back("");
      l.push_back("Responda este mensaje para aprobar y arrancamos de una vez. 💪");
    }
  }
  if (!perfil.tel.value_or("").empty()) {
    l.push_back("");
    l.push_back("📞 " + corto(*perfil.tel, m.campo));
  }
  std::string out;
  // The break goes before each line but the first, so the text has no trailing newline; empty
  // entries become blank lines.
  for (size_t i = 0; i < l.size(); ++i) out += (i ? "\n" : "") + l[i];
  return out;
}

}  // namespace

std::string waMensaje(const Orden& o, const Perfil& perfil, double tasa) { return mensaje(o, perfil, tasa, {}); }

std::string waMensajeQueCabe(const Orden& o, const Perfil& perfil, double tasa) {
  const std::string tel = clienteDe(o).tel.value_or("");
  // Ever shorter names and lists; the order number and the totals always stay.
  for (const Medida m : {Medida{}, Medida{80, 20}, Medida{40, 8}, Medida{24, 3}, Medida{16, 0}}) {
    std::string t = mensaje(o, perfil, tasa, m);
    // The encoded address is measured, not the text: "é" takes six characters there (%C3%A9) and a
    // four-byte emoji twelve.
    if (enlaceWA(tel, t).size() <= kLargoMaximoEnlace) return t;
  }
  // Only a number or a total of absurd length gets here: the text is cut short.
  std::string t = mensaje(o, perfil, tasa, {16, 0});
  // Starts from the byte count, which is never less than the number of characters, and keeps three
  // quarters each time, rounded down: 1000, 750, 562. It reaches 0, so the loop ends even if
  // nothing fits.
  size_t n = t.size();
  while (n > 0 && enlaceWA(tel, corto(t, n)).size() > kLargoMaximoEnlace) n = n * 3 / 4;
  return corto(t, n);
}

std::string numeroWA(std::string_view tel) {
  std::string d = texto::digitos(tel);
  // Tested before the zero is dropped, so a number already in international form passes unchanged.
  // "0414-555" becomes "0414555", then "414555", then "58414555".
  if (d.rfind("58", 0) == 0) return d;
  if (!d.empty() && d[0] == '0') d.erase(0, 1);
  return "58" + d;
}

namespace {

// The length of the well-formed UTF-8 sequence at t[p], or 0 when it is not one
// (a stray byte, an overlong form, a surrogate half, beyond U+10FFFF).
size_t secuenciaValida(std::string_view t, size_t p) {
  // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and the range
  // tests would fail.
  const auto b = [&](size_t i) { return static_cast<unsigned char>(t[i]); };
  const unsigned char c = b(p);
  if (c < 0x80) return 1;
  size_t n;
  unsigned cp;
  // C0 and C1 could only begin overlong forms, so starting at C2 spares two-byte sequences the
  // overlong check made below for longer ones.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // Must come before the continuation bytes are read, or a sequence cut off at the end would be
  // read past the view.
  if (p + n > t.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((b(p + i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: for C3 A9, 3 shifted by six plus 0x29 gives 0xE9, "é".
    cp = (cp << 6) | (b(p + i) & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string codificar(std::string_view entrada) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // What is not well-formed UTF-8 (a lone surrogate from the page) becomes U+FFFD:
  // an address with a broken sequence does not open at all.
  std::string t;
  t.reserve(entrada.size());
  for (size_t p = 0; p < entrada.size();) {
    const size_t n = secuenciaValida(entrada, p);
    if (n) {
      t.append(entrada.substr(p, n));
      p += n;
    } else {
      t += "\xEF\xBF\xBD";
      // Advances one byte only, so a valid character right after a broken one is not swallowed. A
      // surrogate half, ED A0 80, thus becomes three U+FFFD.
      ++p;
    }
  }
  std::string out;
  out.reserve(t.size() * 2);
  // Unsigned so that c >> 4 stays within 0 to 15 as an index into kHex; a newline, 0x0A, becomes
  // "%0A".
  for (unsigned char c : t) {
    const bool libre = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
    if (libre) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Sets no limit on the length; a caller that needs one takes its text from waMensajeQueCabe.
std::string enlaceWA(std::string_view tel, std::string_view texto) {
  return "https://wa.me/" + numeroWA(tel) + "?text=" + codificar(texto);
}

}  // namespace vora::documentos
