/*
 * Groups orders into customers by the key that clave takes from each one, so the list, the card
 * and the changes agree on whose order it is. entradas folds the orders into one summary per key,
 * and filtrar returns positions that hold only for the vector it was given. ficha gathers one key
 * with pointers into the order list, while reasignar writes to the orders themselves, after which
 * keys and cards taken earlier no longer describe them.
 */
#include "clientes/clientes.h"

#include <algorithm>
#include <unordered_map>

#include "domain/dinero.h"
#include "domain/telefono.h"
#include "ordenes/historial.h"
#include "text/busqueda.h"
#include "text/texto.h"

namespace vora::clientes {

// The result is a view of text the order holds, so it lasts only until that text changes; whoever
// keeps a key longer copies it.
std::string_view clave(const Orden& o) {
  const Cliente& c = clienteDe(o);
  const std::string_view tel = textoDe(c.tel);
  return texto::recortar(!tel.empty() ? tel : textoDe(c.nombre));
}

std::vector<Entrada> entradas(const Ordenes& lista) {
  std::vector<Entrada> out;
  std::unordered_map<std::string_view, size_t> donde;
  donde.reserve(lista.size());
  for (const auto& o : lista) {
    const std::string_view k = clave(o);
    if (k.empty()) continue;
    // The map holds positions, not pointers, because out may move its elements as it grows.
    // try_emplace stores out.size() only for a new key, exactly the slot push_back fills next: the
    // third distinct customer gets 2.
    auto [it, nuevo] = donde.try_emplace(k, out.size());
    if (nuevo) {
      const Cliente& c = clienteDe(o);
      out.push_back({std::string(k), c.nombre.value_or(""), c.tel.value_or(""), 0, 0, 0, {}});
    }
    Entrada& e = out[it->second];
    if (e.doc.empty()) e.doc = clienteDe(o).doc.value_or("");
    e.ordenes++;
    e.deuda += saldo(o);
    e.ultima = std::max(e.ultima, o.ts.value_or(0));
  }
  return out;
}

std::vector<size_t> filtrar(const std::vector<Entrada>& todas, std::string_view busqueda) {
  const bool todo = texto::vacio(busqueda);
  const std::string q = texto::minusculas(busqueda);
  const texto::Consulta consulta(busqueda);
  std::vector<size_t> out;
  // One passing test is enough: a blank search, the name, the phone as typed, or the parsed query
  // over name and phone together.
  for (size_t i = 0; i < todas.size(); ++i)
    if (todo || texto::contiene(texto::minusculas(todas[i].nombre), q) || texto::contiene(todas[i].tel, busqueda) ||
        consulta.coincide(texto::TextoBuscable().campo(todas[i].nombre).telefono(todas[i].tel).fin()))
      out.push_back(i);
  std::stable_sort(out.begin(), out.end(), [&](size_t a, size_t b) { return todas[a].ultima > todas[b].ultima; });
  return out;
}

namespace {

// Trimming and lower-casing make "ABC " and "abc" the same brand, while a different serial makes
// another device.
std::string claveEquipo(const Equipo& e) {
  return texto::minusculas(texto::recortar(textoDe(e.marca))) + "|" +
         texto::minusculas(texto::recortar(textoDe(e.modelo))) + "|" +
         texto::minusculas(texto::recortar(textoDe(e.serial)));
}

}  // namespace

std::optional<Ficha> ficha(const Ordenes& lista, std::string_view k) {
  Ficha f;
  for (const auto& o : lista) {
    // Orders with neither phone nor name have an empty key too, so an empty k must match nothing
    // rather than gather them as one customer.
    if (clave(o) != k || k.empty()) continue;
    // An empty history marks the first match in list order, which names the card as entradas does;
    // the push below must stay after this test.
    if (f.historial.empty()) {
      const Cliente& c = clienteDe(o);
      f.entrada = {std::string(k), c.nombre.value_or(""), c.tel.value_or(""), 0, 0, 0, {}};
    }
    if (f.entrada.doc.empty()) f.entrada.doc = clienteDe(o).doc.value_or("");
    f.historial.push_back(&o);
    f.entrada.ordenes++;
    f.entrada.deuda += saldo(o);
    f.entrada.ultima = std::max(f.entrada.ultima, o.ts.value_or(0));
    f.facturado += ordTotal(o);
  }
  if (f.historial.empty()) return std::nullopt;
  // Sorted only after the loop: the entry above depends on list order, the device pass below on
  // newest first.
  std::stable_sort(f.historial.begin(), f.historial.end(),
                   [](const Orden* a, const Orden* b) { return a->ts.value_or(0) > b->ts.value_or(0); });
  // Devices: the newest order of each gives what is shown; each order counts one job.
  std::unordered_map<std::string, size_t> donde;
  for (const Orden* o : f.historial) {
    const Equipo& e = equipoDe(*o);
    const std::string ke = claveEquipo(e);
    // Brand, model and serial are all blank: no device row, though the order already counts in the
    // history and the totals.
    if (ke == "||") continue;
    auto [it, nuevo] = donde.try_emplace(ke, f.equipos.size());
    if (nuevo) {
      const std::string tipo = e.tipo.value_or("");
      f.equipos.push_back({tipo.empty() ? "otro" : tipo, e.marca.value_or(""), e.modelo.value_or(""),
                           e.serial.value_or(""), e.km.value_or(""), 0});
    }
    f.equipos[it->second].trabajos++;
  }
  return f;
}

Edicion revisarEdicion(std::string_view nombre, std::string_view tel) {
  Edicion e{std::string(texto::recortar(nombre)), std::string(texto::recortar(tel))};
  e.nombreVacio = e.nombre.empty();
  // A phone left empty is accepted without a question; the doubt is only about one that was typed.
  if (!e.tel.empty()) {
    e.telefonoDudoso = !telefonoValido(e.tel);
  }
  return e;
}

std::string preguntaFusion(std::string_view otro, std::string_view elegido) {
  return "¿Fusionar \"" + std::string(otro) + "\" con \"" + std::string(elegido) +
         "\"? Sus órdenes pasan a este cliente y no se pueden separar después.";
}

std::vector<size_t> reasignar(Ordenes& lista, std::string_view k, const Reasignacion& r) {
  std::vector<size_t> cambiadas;
  if (k.empty()) return cambiadas;
  const std::string buscada(k);  // the key may point into the list being changed
  for (size_t i = 0; i < lista.size(); ++i) {
    if (clave(lista[i]) != buscada) continue;
    if (!lista[i].cliente) lista[i].cliente.emplace();
    Cliente& c = *lista[i].cliente;
    // Copied before the writes, since the history note compares the old customer with the new one.
    const Cliente antes = c;
    c.nombre = r.nombre;
    c.tel = r.tel;
    // Three cases: no doc leaves the order's own, a text replaces it, and an empty text blanks one
    // that exists without creating the field where there was none.
    if (r.doc) {
      if (!r.doc->empty())
        c.doc = *r.doc;
      else if (c.doc)
        c.doc = "";
    }
    ordenes::anotar(lista[i], ordenes::clienteCambiado(antes, c, r.ahora, r.fusion));
    cambiadas.push_back(i);
  }
  return cambiadas;
}

}  // namespace vora::clientes
