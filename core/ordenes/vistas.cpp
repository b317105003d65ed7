/*
 * Builds the JSON texts behind the order list and the intake form. vistaLista first has
 * prepararLista refresh the counts and the date order, then filters again only if the chip, the
 * search or the list version changed, and finally writes the chips and one page of rows. The
 * cached result lives in app.listaCalculada, and the search texts in app.indiceBusqueda, which
 * prepararBusqueda can fill ahead in slices. vistaIngreso caches nothing: each call works from the
 * form as typed and the past customers held in the app.
 */
#include "ordenes/vistas.h"
#include "ordenes/vistas_comunes.h"

#include "app/app.h"
#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/objeto.h"
#include "ordenes/cobro.h"
#include "ordenes/detalle.h"
#include "ordenes/aprobacion.h"
#include "ordenes/lista.h"
#include "text/busqueda.h"
#include "text/texto.h"
#include "time/calendario.h"

namespace vora::ordenes {

using json::Lista;
using json::Objeto;
using namespace vistas;

namespace {

// "4 ene" this year; "4 ene 2028" (or of a year gone) for any other.
std::string fechaCorta(double ms, double ahora) {
  return tiempo::local(ms).anio == tiempo::local(ahora).anio ? tiempo::diaMes(ms) : tiempo::diaMesAnio(ms);
}

std::string fila(const Orden& o, double ahora) {
  const Equipo& e = equipoDe(o);
  const std::string estado = o.estado.value_or("");
  Objeto f;
  f.num("id", o.id.value_or(0))
      .txt("emoji", tipoDe(e.tipo.value_or("")).emoji)
      .txt("titulo", o.nro.value_or("") + " · " + clienteDe(o).nombre.value_or(""))
      .txt("sub", lineaEquipo(e))
      .txtONulo("tecnico", o.tecnico.value_or(""));
  // A delivered order shows no promise, even if it still has one stored.
  if (auto p = promesaDe(o); p && activa(o)) {
    const bool tarde = vencida(o, ahora);
    f.raw("promesa", Objeto()
                         .txt("texto", std::string(tarde ? "⚠ " : "") + "entrega " + fechaCorta(*p, ahora))
                         .si("vencida", tarde)
                         .fin());
  } else {
    f.nulo("promesa");
  }
  const double debe = saldo(o);
  f.raw("estado", Objeto().txt("label", etiquetaDeEstado(estado)).txt("color", colorEstado(estado)).fin())
      .txt("total", fmt(ordTotal(o)));
  // A balance of zero or below, as when the customer paid too much, is sent as null rather than as
  // a debt.
  if (debe > 0)
    f.txt("debe", fmt(debe));
  else
    f.nulo("debe");
  return f.si("sinCargos", sinCargos(o)).fin();
}

}  // namespace

void prepararLista(App& app) {
  const Ordenes& lista = app.ordenes.valor();
  ListaCalculada& calc = app.listaCalculada;
  const uint64_t version = app.versionDeLista();
  // Only the counts and date order are renewed here. The filtered result carries its own version
  // and flag, so vistaLista still sees that it is out of date. Calling this again for the same
  // version costs almost nothing.
  if (!calc.base || calc.versionBase != version) {
    calc.conteos = contar(lista);
    calc.porFecha = porFecha(lista);
    calc.versionBase = version;
    calc.base = true;
  }
}

bool prepararBusqueda(App& app, const Plazo& plazo) {
  // Uses the same version counter that vistaLista passes to textos(); with another one, the texts
  // built ahead would be thrown away and built again.
  return app.indiceBusqueda.preparar(app.ordenes.valor(), app.ordenes.version(), plazo);
}

std::string vistaLista(App& app, std::string_view filtro, std::string_view query, size_t desde, size_t cuantos) {
  const Ordenes& lista = app.ordenes.valor();
  const double ahora = app.ahora();
  ListaCalculada& calc = app.listaCalculada;
  // Two counters are at work: this one dates the cached counts and results, while the search index
  // goes by app.ordenes.version(). They must not be swapped.
  const uint64_t version = app.versionDeLista();
  prepararLista(app);
  // The overdue ones change with the clock, not only with the list: always counted anew.
  const bool vencidas = filtro == kVencidas;
  if (vencidas || !calc.hecha || calc.version != version || calc.filtro != filtro || calc.query != query) {
    static const std::vector<std::string> sinIndice;
    const bool buscando = !texto::recortar(query).empty();
    // textos() has to run before firmas() is read below, since it is what brings both up to date.
    const auto& indice = buscando ? app.indiceBusqueda.textos(lista, app.ordenes.version()) : sinIndice;
    // Typing on at the end of the search: when what the longer text finds is among
    // what the shorter one found (worked out from what each looks for: names, phones,
    // plates and numbers alike), only those are looked at again, in the order they
    // already stand.
    const bool sigue = calc.hecha && calc.version == version && calc.filtro == filtro && buscando &&
                       query.size() > calc.query.size() && query.substr(0, calc.query.size()) == calc.query &&
                       texto::Consulta(query).estrechaA(texto::Consulta(calc.query));
    // When narrowing, the previous result is itself the walk: after "sam" left 40 orders, "sams"
    // looks at those 40 alone. It is already newest first, so nothing needs sorting. The old
    // positions are replaced only once the new vector is complete.
    calc.indices = filtrar(lista, filtro, query, indice, sigue ? calc.indices : calc.porFecha, ahora,
                           buscando ? &app.indiceBusqueda.firmas() : nullptr);
    // Recorded together with the result, because the next call compares against all four to decide
    // whether to reuse it, narrow it or start over.
    calc.version = version;
    calc.hecha = true;
    calc.filtro = filtro;
    calc.query = query;
  }
  // These counts cover the whole list whatever is being searched. The overdue chip, and the
  // approval chip while selected, show the size of the filtered result instead.
  const Conteos& c = calc.conteos;
  Lista chips;
  // Shown only while it is the list on screen, so that the owner sees what it holds
  // and can go back to any other.
  if (vencidas)
    chips.raw(Objeto()
                  .txt("key", kVencidas)
                  .txt("label", "Vencidas")
                  .num("n", static_cast<double>(calc.indices.size()))
                  .txt("color", "#E5484D")
                  .fin());
  chips.raw(Objeto()
                .txt("key", "activas")
                .txt("label", "Activas")
                .num("n", static_cast<double>(c.activas))
                .nulo("color")
                .fin());
  // Relies on FLUJO, ESTADOS and porEstado sharing one order: place k must mean the same state in
  // all three.
  for (size_t k = 0; k < FLUJO.size(); ++k)
    chips.raw(Objeto()
                  .txt("key", FLUJO[k])
                  .txt("label", ESTADOS[k].label)
                  .num("n", static_cast<double>(c.porEstado[k]))
                  .txt("color", ESTADOS[k].color)
                  .fin());
  chips.raw(
      Objeto().txt("key", "todas").txt("label", "Todas").num("n", static_cast<double>(c.todas)).nulo("color").fin());
  // While any order waits for a quote's answer (or that list is on screen).
  if (c.esperando > 0 || filtro == kEsperando)
    chips.raw(Objeto()
                  .txt("key", kEsperando)
                  .txt("label", "Esperando aprobación")
                  .num("n", static_cast<double>(filtro == kEsperando ? calc.indices.size() : c.esperando))
                  .txt("color", "#D97706")
                  .fin());

  const std::vector<size_t>& indices = calc.indices;
  Lista filas;
  // A start past the end gives no rows, while `total` still tells the full size. With 60 results,
  // a start of 50 and a page of 25, the rows are 50 to 59.
  for (size_t i = desde; i < indices.size() && i < desde + cuantos; ++i) filas.raw(fila(lista[indices[i]], ahora));
  return Objeto()
      .raw("chips", chips.fin())
      .num("total", static_cast<double>(indices.size()))
      .raw("filas", filas.fin())
      .fin();
}

// ---- intake ---------------------------------------------------------------

std::string vistaIngreso(App& app, const ConsultaIngreso& c) {
  const auto& prev = app.clientesPrev;
  Lista sug;
  // Each suggestion carries its position in `prev`, the same numbering that `c.cliente` is read
  // against below. It holds only as long as app.clientesPrev is not rebuilt in another order.
  for (size_t i : sugerencias(prev, c.form.nombre)) {
    const ClientePrev& p = prev[i];
    sug.raw(Objeto()
                .num("i", static_cast<double>(i))
                .txt("titulo", p.nombre.empty() ? "(sin nombre)" : p.nombre)
                .txt("linea", lineaSugerencia(p))
                .txt("nombre", p.nombre)
                .txt("tel", p.tel)
                .txt("doc", p.doc)
                .num("equipos", static_cast<double>(p.equipos.size()))
                .fin());
  }
  Lista equipos;
  // A negative or too large position means no customer is chosen, and the devices stay empty. The
  // sign is tested first because a negative number cast to size_t would turn huge.
  if (c.cliente >= 0 && static_cast<size_t>(c.cliente) < prev.size()) {
    const auto& lista = prev[static_cast<size_t>(c.cliente)].equipos;
    for (size_t i = 0; i < lista.size(); ++i) {
      const EquipoPrev& e = lista[i];
      const Tipo& t = tipoDe(e.tipo);
      std::string titulo = e.marca.empty()    ? texto::aislado(e.modelo)
                           : e.modelo.empty() ? texto::aislado(e.marca)
                                              : texto::aislado(e.marca) + " " + texto::aislado(e.modelo);
      // With both names empty the choice above yields only an empty model, so a general word takes
      // its place.
      if (e.marca.empty() && e.modelo.empty()) titulo = "Equipo";
      equipos.raw(Objeto()
                      .num("i", static_cast<double>(i))
                      .txt("emoji", t.emoji)
                      .txt("titulo", titulo)
                      .txtONulo("serial", e.serial.empty() ? "" : std::string(t.idLabel) + ": " + e.serial)
                      .si("elegido", static_cast<int>(i) == c.equipo)
                      .raw("datos", Objeto()
                                        .txt("tipo", e.tipo)
                                        .txt("marca", e.marca)
                                        .txt("modelo", e.modelo)
                                        .txt("serial", e.serial)
                                        .txt("clave", e.clave)
                                        .fin())
                      .fin());
    }
  }
  Lista tipos;
  const std::string& tipo = c.form.tipo;
  // The types offered depend on the shop's trade in the settings, but the fields further down
  // follow the type in the form, whether or not it is among those offered.
  for (std::string_view k : tiposDeRubro(app.cfg.valor().rubro.value_or(""))) {
    const Tipo& t = tipoDe(k);
    tipos.raw(Objeto().txt("key", t.key).txt("label", t.label).txt("emoji", t.emoji).si("activo", t.key == tipo).fin());
  }
  const Tipo& actual = tipoDe(tipo);
  Lista accesorios;
  for (std::string_view acc : accesoriosDe(tipo)) accesorios.txt(std::string(acc));
  return Objeto()
      .raw("sugerencias", sug.fin())
      .raw("accesorios", accesorios.fin())
      .raw("equipos", equipos.fin())
      .raw("tipos", tipos.fin())
      .txt("idLabel", actual.idLabel)
      .si("km", actual.km)
      .si("clave", actual.clave)
      .si("completo", completo(c.form))
      .fin();
}

}  // namespace vora::ordenes
