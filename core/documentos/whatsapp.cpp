#include "documentos/whatsapp.h"

#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/json.h"
#include "text/texto.h"
#include "time/calendario.h"

namespace vora::documentos {

namespace {

void vinetas(const Orden& o, std::vector<std::string>& lineas, bool conTitulos) {
  if (!moDe(o).empty()) {
    if (conTitulos) lineas.push_back("*Trabajos realizados:*");
    for (const auto& l : moDe(o)) lineas.push_back("• " + l.desc.value_or("") + " — $" + fmt(l.precio.value_or(0)));
  }
  if (!repDe(o).empty()) {
    if (conTitulos) lineas.push_back("*Repuestos:*");
    for (const auto& l : repDe(o)) {
      const double q = cantidadDe(l);
      std::string t = "• " + l.name.value_or("");
      if (q > 1) t += " x" + json::numero(q);
      lineas.push_back(t + " — $" + fmt(l.precio.value_or(0) * q));
    }
  }
}

}  // namespace

std::string waMensaje(const Orden& o, const Perfil& perfil, double tasa) {
  const Equipo& e = equipoDe(o);
  const std::string equipo = texto::recortado(std::string(tipoDe(e.tipo.value_or("")).emoji) + " " +
                                              e.marca.value_or("") + " " + e.modelo.value_or(""));
  const std::string negocio = perfil.nombre.value_or("").empty() ? "el taller" : *perfil.nombre;
  const std::string nombre = clienteDe(o).nombre.value_or("");
  const std::string pila = nombre.substr(0, nombre.find(' '));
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
    vinetas(o, l, true);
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
    const Estado* est = estadoDe(estado);
    l.push_back("Estado actual: *" + std::string(est ? est->label : estado) + "*.");
    if (promesa) l.push_back("Entrega estimada: *" + tiempo::diaDeMes(*promesa) + "*.");
    if (total > 0) {
      l.push_back("");
      l.push_back("*Presupuesto:*");
      vinetas(o, l, false);
      l.push_back("*Total: $" + fmt(total) + "* (Bs " + bs(total) + ")");
      l.push_back("");
      l.push_back("Responda este mensaje para aprobar y arrancamos de una vez. 💪");
    }
  }
  if (!perfil.tel.value_or("").empty()) {
    l.push_back("");
    l.push_back("📞 " + *perfil.tel);
  }
  std::string out;
  for (size_t i = 0; i < l.size(); ++i) out += (i ? "\n" : "") + l[i];
  return out;
}

std::string numeroWA(std::string_view tel) {
  std::string d = texto::digitos(tel);
  if (d.rfind("58", 0) == 0) return d;
  if (!d.empty() && d[0] == '0') d.erase(0, 1);
  return "58" + d;
}

std::string codificar(std::string_view t) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(t.size() * 2);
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

std::string enlaceWA(std::string_view tel, std::string_view texto) {
  return "https://wa.me/" + numeroWA(tel) + "?text=" + codificar(texto);
}

}  // namespace vora::documentos
