/*
 * Builds an order's history and turns it into the Spanish text of its tab. A change is recorded by
 * giving the order before and after to cambios, whose events anotar then appends to the order's
 * own list; other events come ready-made from small builders. On reading, vistaHistorial walks
 * that list from its end and textoEvento picks the sentence by the tipo string, so a kind written
 * here needs a branch there or it gets the generic wording. The functions at the end phrase
 * confirmation questions and return an empty string when nothing has to be asked.
 */
#include "ordenes/historial.h"

#include "ordenes/aprobacion.h"
#include "ordenes/firmas.h"
#include "ordenes/fotos.h"
#include "ordenes/tecnicos.h"

#include <algorithm>
#include <cstdio>

#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/json.h"
#include "json/objeto.h"
#include "text/texto.h"
#include "time/calendario.h"

namespace vora::ordenes {

using texto::dos;

namespace {

// A kept text too long for one line of the tab is cut.
std::string cortado(std::string_view t) { return texto::corto(t, 300); }

// The quantity shows only above one: "Filtro" with quantity 2 reads "Filtro ×2", with quantity 1
// just "Filtro".
std::string textoRep(const LineaRep& l) {
  const double q = cantidadDe(l);
  std::string t = l.name.value_or("");
  if (q > 1) t += " ×" + json::numero(q);
  return t;
}

// Lines and payments are matched by what names them: an id (or a payment's time)
// with the text, so a line put back after being removed counts as a new one.
std::string claveMO(const LineaMO& l) {
  // The price is part of the key, so a labour line repriced from 20 to 25 does not pair with
  // itself and is told as one removal at 20 and one addition at 25.
  return json::numero(l.id.value_or(0)) + '|' + l.desc.value_or("") + '|' + json::numero(l.precio.value_or(0));
}
// The quantity stays out of the key, so a line whose quantity changed still pairs with itself and
// cambios can report "cantidad" instead of a removal and an addition.
std::string claveRep(const LineaRep& l) {
  return json::numero(l.id.value_or(0)) + '|' + json::numero(l.repId.value_or(0)) + '|' + l.name.value_or("");
}
std::string claveAbono(const Abono& a) {
  return json::numero(a.ts.value_or(0)) + '|' + json::numero(a.monto.value_or(0)) + '|' + a.metodo.value_or("");
}

// Pairs each element of `antes` with an equal-keyed one of `despues`, each used once:
// -1 where there is none.
template <class T, class K>
std::vector<int> emparejar(const std::vector<T>& antes, const std::vector<T>& despues, K clave) {
  std::vector<int> par(antes.size(), -1);
  std::vector<bool> usado(despues.size(), false);
  std::vector<std::string> claves;
  claves.reserve(despues.size());
  // Built once up front, because the loop below compares them again for every element of antes.
  for (const auto& d : despues) claves.push_back(clave(d));
  for (size_t i = 0; i < antes.size(); ++i) {
    const std::string k = clave(antes[i]);
    // Taking the first unused match pairs duplicates one to one: two equal lines before and three
    // after give {0, 1}, and index 2 stays free to be reported as one addition.
    for (size_t j = 0; j < despues.size(); ++j)
      if (!usado[j] && claves[j] == k) {
        usado[j] = true;
        par[i] = static_cast<int>(j);
        break;
      }
  }
  return par;
}

// Turns the pairing round: of the n later elements, those left false have no earlier partner and
// are the additions. A par of {2, -1} with n = 3 gives false, false, true.
std::vector<bool> emparejados(const std::vector<int>& par, size_t n) {
  std::vector<bool> r(n, false);
  for (int j : par)
    if (j >= 0) r[static_cast<size_t>(j)] = true;
  return r;
}

Evento deAbono(std::string_view tipo, const Abono& a, double ahora) {
  Evento e = evento(tipo, ahora);
  e.monto = a.monto.value_or(0);
  e.metodo = a.metodo.value_or("");
  // The amount in bolívares and its rate are stored only for a payment marked as such with a
  // positive rate; otherwise both stay unset and textoEvento leaves that part out.
  if (a.curBs.value_or(false) && a.bcv && *a.bcv > 0) {
    e.bs = redondear2(bsDeAbono(a, *a.bcv));
    e.bcv = *a.bcv;
  }
  if (!a.ref.value_or("").empty()) e.ref = *a.ref;
  return e;
}

// Finds the raw "historial" member kept among the order's extras when it did not become a list.
// Null means either that a proper list exists or that the order has no history at all.
const json::Crudo* historialIlegible(const Orden& o) {
  if (o.historial) return nullptr;
  for (const auto& x : o.forma.extra())
    if (x.nombre == "historial") return &x;
  return nullptr;
}

// "Esta orden ya fue entregada." / "Esta orden ya está pagada.", or empty.
std::string motivoProtegida(const Orden& o) {
  if (o.estado.value_or("") == "entregado") return "Esta orden ya fue entregada.";
  // A balance of zero is not enough: something must have been paid, or an order with nothing
  // charged yet would already count as paid.
  if (abonado(o) > 0 && saldo(o) <= 0) return "Esta orden ya está pagada.";
  return "";
}

std::string pregunta(const std::string& motivo, const std::string& que) {
  return motivo + " ¿Quitar " + que + "? Quedará anotado en el historial.";
}

}  // namespace

// Within labour, parts and payments the removals come before the additions. Two orders equal in
// everything compared give an empty vector, which anotar ignores.
std::vector<Evento> cambios(const Orden& antes, const Orden& despues, double ahora) {
  std::vector<Evento> r;
  const std::string de = antes.estado.value_or(""), a = despues.estado.value_or("");
  if (de != a) {
    Evento e = evento("estado", ahora);
    e.de = de;
    e.a = a;
    r.push_back(std::move(e));
  }
  const auto pa = promesaDe(antes), pd = promesaDe(despues);
  if (pa != pd) {
    // When the promise was taken away texto stays unset, and textoEvento reads that as the date
    // having been removed.
    Evento e = evento("promesa", ahora);
    if (pd) e.texto = tiempo::fechaCorta(*pd);
    r.push_back(std::move(e));
  }
  // The false marks a plain edit, so the event is of kind "cliente" and not "fusion".
  for (auto& e : clienteCambiado(clienteDe(antes), clienteDe(despues), ahora, false)) r.push_back(std::move(e));

  const auto& moA = moDe(antes);
  const auto& moD = moDe(despues);
  const auto parMO = emparejar(moA, moD, claveMO);
  for (size_t i = 0; i < moA.size(); ++i)
    if (parMO[i] < 0) {
      // Text and price are copied from the earlier order, since the later one no longer holds the
      // line.
      Evento e = evento("mo-", ahora);
      e.texto = moA[i].desc.value_or("");
      e.monto = moA[i].precio.value_or(0);
      r.push_back(std::move(e));
    }
  const auto usadosMO = emparejados(parMO, moD.size());
  for (size_t j = 0; j < moD.size(); ++j)
    if (!usadosMO[j]) {
      Evento e = evento("mo+", ahora);
      e.texto = moD[j].desc.value_or("");
      e.monto = moD[j].precio.value_or(0);
      r.push_back(std::move(e));
    }

  const auto& repA = repDe(antes);
  const auto& repD = repDe(despues);
  const auto parRep = emparejar(repA, repD, claveRep);
  // The amount is that of the whole line, not of one unit: price 8 with quantity 3 is stored as
  // 24.
  const auto lineaRep = [&](std::string_view tipo, const LineaRep& l) {
    Evento e = evento(tipo, ahora);
    e.texto = textoRep(l);
    e.monto = l.precio.value_or(0) * cantidadDe(l);
    r.push_back(std::move(e));
  };
  for (size_t i = 0; i < repA.size(); ++i) {
    // The -1 has to be ruled out first, since the next branch uses the pair as an index. A changed
    // quantity is told with the later line, so text and total show the new quantity.
    if (parRep[i] < 0)
      lineaRep("rep-", repA[i]);
    else if (cantidadDe(repA[i]) != cantidadDe(repD[static_cast<size_t>(parRep[i])]))
      lineaRep("cantidad", repD[static_cast<size_t>(parRep[i])]);
  }
  const auto usadosRep = emparejados(parRep, repD.size());
  for (size_t j = 0; j < repD.size(); ++j)
    if (!usadosRep[j]) lineaRep("rep+", repD[j]);

  const auto& abA = abonosDe(antes);
  const auto& abD = abonosDe(despues);
  const auto parAb = emparejar(abA, abD, claveAbono);
  for (size_t i = 0; i < abA.size(); ++i)
    if (parAb[i] < 0) r.push_back(deAbono("abono-", abA[i], ahora));
  const auto usadosAb = emparejados(parAb, abD.size());
  for (size_t j = 0; j < abD.size(); ++j)
    if (!usadosAb[j]) r.push_back(deAbono("abono+", abD[j], ahora));
  return r;
}

void anotar(Orden& o, std::vector<Evento> eventos) {
  // Leaving early matters: creating an empty list here would make historialIlegible return null
  // from then on, and the unreadable text would no longer be shown.
  if (eventos.empty()) return;
  if (!o.historial) {
    // What stood there and could not be read stays, as the text of its first entry.
    const json::Crudo* x = historialIlegible(o);
    // The raw text was looked up before this, because historialIlegible returns null as soon as
    // the list exists.
    o.historial.emplace();
    if (x) {
      // Built without evento, so it has no time and vistaHistorial shows a dash as its date.
      Evento e;
      e.tipo = "ilegible";
      e.texto = x->texto;
      o.historial->push_back(std::move(e));
    }
  }
  for (auto& e : eventos) o.historial->push_back(std::move(e));
}

Evento evento(std::string_view tipo, double ahora) {
  Evento e;
  e.ts = ahora;
  e.tipo = std::string(tipo);
  return e;
}

Evento creada(double ahora) { return evento("creada", ahora); }

Evento whatsappEnviado(const Orden& o, double ahora) {
  Evento e = evento("whatsapp", ahora);
  // The label of the state at the moment of sending is stored, so the entry still names the right
  // notice after the order moves on.
  e.texto = std::string(etiquetaDeEstado(o.estado.value_or("")));
  return e;
}

std::string papelDe(std::string_view que) {
  if (que == "recibo") return "Comprobante de recepción";
  if (que == "entrega") return "Recibo de servicio";
  if (que == "etiqueta") return "Etiqueta del equipo";
  return "";
}

Evento impreso(std::string_view papel, double ahora) {
  Evento e = evento("impreso", ahora);
  e.texto = std::string(papel);
  return e;
}

// Puts all differences into a single event, for example "Nombre: Ana → Eva · Teléfono: (vacío) →
// 555". An absent field and an empty one count as equal. The fusion flag changes only the kind of
// the event, not its text.
std::vector<Evento> clienteCambiado(const Cliente& antes, const Cliente& despues, double ahora, bool fusion) {
  std::string t;
  const auto campo = [&](const char* nombre, const std::optional<std::string>& x, const std::optional<std::string>& y) {
    const std::string a = x.value_or(""), b = y.value_or("");
    if (a == b) return;
    if (!t.empty()) t += " · ";
    t += std::string(nombre) + ": " + (a.empty() ? "(vacío)" : a) + " → " + (b.empty() ? "(vacío)" : b);
  };
  campo("Nombre", antes.nombre, despues.nombre);
  campo("Teléfono", antes.tel, despues.tel);
  campo("Cédula / RIF", antes.doc, despues.doc);
  if (t.empty()) return {};
  Evento e = evento(fusion ? "fusion" : "cliente", ahora);
  e.texto = t;
  return {e};
}

std::string fechaEvento(double ts, double ahora) {
  const tiempo::Fecha f = tiempo::local(ts), h = tiempo::local(ahora);
  std::string t = dos(f.dia) + "/" + dos(f.mes);
  // An event of 31 December read on 1 January shows its year, as in "31/12/2024 23:50"; read the
  // same day it is "31/12 23:50".
  if (f.anio != h.anio) t += "/" + std::to_string(f.anio);
  return t + " " + dos(f.hora) + ":" + dos(f.minuto);
}

std::string textoEvento(const Evento& e) {
  // An entry kept in raw form is answered before anything else, from its raw text and not from its
  // typed members.
  if (e.forma.crudo()) return "Anotación ilegible: " + cortado(*e.forma.crudo());
  const std::string tipo = e.tipo.value_or(""), texto = e.texto.value_or("");
  // Empty when the event has no amount, so the sentences built with conTexto simply end after the
  // text.
  const std::string monto = e.monto ? " · $" + fmt(*e.monto) : "";
  const auto conTexto = [&](const char* que) { return std::string(que) + texto + monto; };
  if (tipo == "creada") return "Orden creada";
  if (tipo == "estado") {
    // Without an earlier state there is nothing to put after "de", so only the new one is named.
    if (!e.de || e.de->empty()) return "Pasó a " + std::string(etiquetaDeEstado(e.a.value_or("")));
    return "Pasó de " + std::string(etiquetaDeEstado(*e.de)) + " a " + std::string(etiquetaDeEstado(e.a.value_or("")));
  }
  if (tipo == "promesa") return texto.empty() ? "Se quitó la fecha de entrega" : "Entrega prometida para el " + texto;
  if (tipo == "cliente") return "Cambiaron los datos del cliente · " + texto;
  if (tipo == "fusion") return "Se unió con otro cliente · " + texto;
  if (tipo == "mo+") return conTexto("Mano de obra agregada: ");
  if (tipo == "mo-") return conTexto("Mano de obra quitada: ");
  if (tipo == "rep+") return conTexto("Repuesto agregado: ");
  if (tipo == "rep-") return conTexto("Repuesto quitado: ");
  if (tipo == "cantidad") return conTexto("Cantidad cambiada: ");
  if (tipo == "abono+" || tipo == "abono-") {
    std::string t = std::string(tipo == "abono+" ? "Abono recibido: $" : "Abono quitado: $") + fmt(e.monto.value_or(0));
    if (e.metodo && !e.metodo->empty()) t += " · " + std::string(nombreDePago(*e.metodo));
    if (e.bs) t += " · Bs " + fmt(*e.bs) + (e.bcv ? " a " + fmt(*e.bcv) : "");
    if (e.ref && !e.ref->empty()) t += " · Ref. " + *e.ref;
    return t;
  }
  if (tipo == "whatsapp") return "WhatsApp enviado: aviso de \"" + texto + "\"";
  if (tipo == "impreso") return "Impreso: " + texto;
  if (tipo == "presupuesto") return textoPresupuesto(e);
  if (tipo == "garantia") return cortado(texto);
  if (tipo == "tecnico") return textoTecnico(e);
  if (tipo == "foto") return textoFoto(e);
  if (tipo == "choque") return "🔀 " + texto;
  if (tipo == "firma") return textoFirma(e);
  if (tipo == "ilegible") return "Historial anterior ilegible: " + cortado(texto);
  // Kinds not known above still give a line: their text if there is one, else the name of the
  // kind, else a bare "Anotación".
  if (!texto.empty()) return cortado(texto) + monto;
  return tipo.empty() ? "Anotación" : "Anotación: " + cortado(tipo);
}

std::string vistaHistorial(const Orden& o, double ahora, size_t cuantos) {
  if (cuantos == 0) cuantos = kPaginaHistorial;
  json::Lista eventos;
  size_t total = 0;
  if (o.historial) {
    const auto& h = *o.historial;
    total = h.size();
    for (size_t k = 0; k < h.size() && k < cuantos; ++k) {
      // Newest first relies on the list being appended to in order, not on the times: with 5
      // entries, k = 0 reads index 4 and k = 4 reads index 0.
      const Evento& e = h[h.size() - 1 - k];
      eventos.raw(json::Objeto()
                      .txt("fecha", e.ts && !e.forma.crudo() ? fechaEvento(*e.ts, ahora) : "—")
                      .txt("texto", textoEvento(e))
                      .fin());
    }
  } else if (const json::Crudo* x = historialIlegible(o)) {
    // Counted as one entry, so the "no movements" line is not given for a history that exists but
    // cannot be read.
    total = 1;
    eventos.raw(
        json::Objeto().txt("fecha", "—").txt("texto", "Historial anterior ilegible: " + cortado(x->texto)).fin());
  }
  // The sizes are unsigned: with 3 entries and a page of 200, a plain subtraction would wrap to a
  // huge number.
  const size_t mas = total > cuantos ? total - cuantos : 0;
  json::Objeto r;
  r.raw("eventos", eventos.fin())
      .num("mas", static_cast<double>(mas))
      .txtONulo("vacio", total ? "" : "Esta orden aún no tiene movimientos anotados.");
  // The next request counts from the newest entry again, not from where this page ended. With 450
  // entries and 200 shown, 250 remain: the text offers 200 and asks for 400; after that it offers
  // the last 50 and asks for 600.
  if (mas > 0)
    r.raw("verMas", json::Objeto()
                        .txt("texto", "Ver " + std::to_string(std::min(mas, kPaginaHistorial)) +
                                          " anteriores (quedan " + std::to_string(mas) + ")")
                        .num("cuantos", static_cast<double>(cuantos + kPaginaHistorial))
                        .fin());
  else
    r.nulo("verMas");
  return r.fin();
}

// Empty both when the order is not protected and when no line has this id; a line without an id
// cannot match.
std::string preguntaQuitarMO(const Orden& o, double lineaId) {
  const std::string motivo = motivoProtegida(o);
  if (motivo.empty()) return "";
  for (const auto& l : moDe(o))
    if (l.id && *l.id == lineaId)
      return pregunta(motivo, "la mano de obra \"" + l.desc.value_or("") + "\" de $" + fmt(l.precio.value_or(0)));
  return "";
}

std::string preguntaQuitarRep(const Orden& o, double lineaId) {
  const std::string motivo = motivoProtegida(o);
  if (motivo.empty()) return "";
  // Quotes the total of the line, price times quantity, since the whole line would go.
  for (const auto& l : repDe(o))
    if (l.id && *l.id == lineaId)
      return pregunta(motivo, "el repuesto \"" + textoRep(l) + "\" de $" + fmt(l.precio.value_or(0) * cantidadDe(l)));
  return "";
}

std::string preguntaBajarCantidad(const Orden& o, double lineaId) {
  const std::string motivo = motivoProtegida(o);
  if (motivo.empty()) return "";
  // Quotes the price of one unit and the name without its quantity, since only one unit would go.
  for (const auto& l : repDe(o))
    if (l.id && *l.id == lineaId)
      return pregunta(motivo,
                      "una unidad del repuesto \"" + l.name.value_or("") + "\" ($" + fmt(l.precio.value_or(0)) + ")");
  return "";
}

std::string preguntaVolverEstado(const Orden& o, std::string_view estado) {
  const std::string actual = o.estado.value_or("");
  // Only delivery counts here; a paid order that is not delivered changes state without a
  // question.
  if (actual != "entregado" || estado == actual) return "";
  return "Esta orden ya fue entregada. ¿Volver a \"" + std::string(etiquetaDeEstado(estado)) +
         "\"? Quedará anotado en el historial.";
}

std::string preguntaQuitarAbono(const Orden& o, double ts) {
  const std::string motivo = motivoProtegida(o);
  if (motivo.empty()) return "";
  // A payment is found by its exact time, and the first match is the one described; the same time
  // gives the date in the question.
  for (const auto& a : abonosDe(o))
    if (a.ts && *a.ts == ts) {
      std::string que = "el abono de $" + fmt(a.monto.value_or(0)) + " (" +
                        std::string(nombreDePago(a.metodo.value_or(""))) + ", " + tiempo::fechaCorta(ts);
      if (!a.ref.value_or("").empty()) que += ", ref. " + *a.ref;
      return pregunta(motivo, que + ")");
    }
  return "";
}

}  // namespace vora::ordenes
