#include "ordenes/vistas.h"

#include "app/app.h"
#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/objeto.h"
#include "ordenes/cobro.h"
#include "ordenes/detalle.h"
#include "ordenes/lista.h"
#include "text/busqueda.h"
#include "text/texto.h"
#include "time/calendario.h"

namespace vora::ordenes {

using json::Lista;
using json::Objeto;

namespace {

constexpr std::string_view kGris = "#7A8699";

std::string_view colorEstado(std::string_view key) {
  const Estado* e = estadoDe(key);
  return e ? e->color : kGris;
}

// Each record text isolated (texto::aislado): a direction control pasted in a model
// never turns the rest of the line around.
std::string marcaModelo(const Equipo& e) {
  return texto::aislado(e.marca.value_or("")) + " " + texto::aislado(e.modelo.value_or(""));
}

// Brand, model and, when there is one, " · " and the serial.
std::string lineaEquipo(const Equipo& e) {
  std::string t = marcaModelo(e);
  if (!e.serial.value_or("").empty()) t += " · " + texto::aislado(*e.serial);
  return t;
}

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
      .txt("sub", lineaEquipo(e));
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
  if (!calc.base || calc.versionBase != version) {
    calc.conteos = contar(lista);
    calc.porFecha = porFecha(lista);
    calc.versionBase = version;
    calc.base = true;
  }
}

bool prepararBusqueda(App& app, const Plazo& plazo) {
  return app.indiceBusqueda.preparar(app.ordenes.valor(), app.ordenes.version(), plazo);
}

std::string vistaLista(App& app, std::string_view filtro, std::string_view query, size_t desde, size_t cuantos) {
  const Ordenes& lista = app.ordenes.valor();
  const double ahora = app.ahora();
  ListaCalculada& calc = app.listaCalculada;
  const uint64_t version = app.versionDeLista();
  prepararLista(app);
  // The overdue ones change with the clock, not only with the list: always counted anew.
  const bool vencidas = filtro == kVencidas;
  if (vencidas || !calc.hecha || calc.version != version || calc.filtro != filtro || calc.query != query) {
    static const std::vector<std::string> sinIndice;
    const bool buscando = !texto::recortar(query).empty();
    const auto& indice = buscando ? app.indiceBusqueda.textos(lista, app.ordenes.version()) : sinIndice;
    // Typing on at the end of the search: when what the longer text finds is among
    // what the shorter one found (worked out from what each looks for: names, phones,
    // plates and numbers alike), only those are looked at again, in the order they
    // already stand.
    const bool sigue = calc.hecha && calc.version == version && calc.filtro == filtro && buscando &&
                       query.size() > calc.query.size() && query.substr(0, calc.query.size()) == calc.query &&
                       texto::Consulta(query).estrechaA(texto::Consulta(calc.query));
    calc.indices = filtrar(lista, filtro, query, indice, sigue ? calc.indices : calc.porFecha, ahora);
    calc.version = version;
    calc.hecha = true;
    calc.filtro = filtro;
    calc.query = query;
  }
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
  for (size_t k = 0; k < FLUJO.size(); ++k)
    chips.raw(Objeto()
                  .txt("key", FLUJO[k])
                  .txt("label", ESTADOS[k].label)
                  .num("n", static_cast<double>(c.porEstado[k]))
                  .txt("color", ESTADOS[k].color)
                  .fin());
  chips.raw(
      Objeto().txt("key", "todas").txt("label", "Todas").num("n", static_cast<double>(c.todas)).nulo("color").fin());

  const std::vector<size_t>& indices = calc.indices;
  Lista filas;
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
  if (c.cliente >= 0 && static_cast<size_t>(c.cliente) < prev.size()) {
    const auto& lista = prev[static_cast<size_t>(c.cliente)].equipos;
    for (size_t i = 0; i < lista.size(); ++i) {
      const EquipoPrev& e = lista[i];
      const Tipo& t = tipoDe(e.tipo);
      std::string titulo = e.marca.empty()    ? texto::aislado(e.modelo)
                           : e.modelo.empty() ? texto::aislado(e.marca)
                                              : texto::aislado(e.marca) + " " + texto::aislado(e.modelo);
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
  for (std::string_view k : tiposDeRubro(app.cfg.valor().rubro.value_or(""))) {
    const Tipo& t = tipoDe(k);
    tipos.raw(Objeto().txt("key", t.key).txt("label", t.label).txt("emoji", t.emoji).si("activo", t.key == tipo).fin());
  }
  const Tipo& actual = tipoDe(tipo);
  return Objeto()
      .raw("sugerencias", sug.fin())
      .raw("equipos", equipos.fin())
      .raw("tipos", tipos.fin())
      .txt("idLabel", actual.idLabel)
      .si("km", actual.km)
      .si("clave", actual.clave)
      .si("completo", completo(c.form))
      .fin();
}

// ---- detail ---------------------------------------------------------------

namespace {

std::string stepper(const Orden& o) {
  const std::string estado = o.estado.value_or("");
  const int c = posicion(estado);
  Lista pasos;
  for (size_t i = 0; i < FLUJO.size(); ++i) {
    const int k = static_cast<int>(i);
    const std::string color(ESTADOS[i].color);
    pasos.raw(Objeto()
                  .txt("key", FLUJO[i])
                  .txt("label", ESTADOS[i].label)
                  .txt("color", color)
                  .txt("como", k == c  ? "actual"
                               : k < c ? "hecho"
                                       : "pendiente")
                  .txtONulo("conector", i == 0 || k > c ? "" : color + "88")
                  .fin());
  }
  Objeto s;
  s.raw("pasos", pasos.fin())
      .txt("label", etiquetaDeEstado(estado))
      .txt("color", colorEstado(estado))
      .txt("paso", "paso " + std::to_string(c + 1) + " de " + std::to_string(FLUJO.size()));
  if (c + 1 < static_cast<int>(FLUJO.size())) {
    const size_t n = static_cast<size_t>(c + 1);
    s.raw("avanzar",
          Objeto().txt("key", FLUJO[n]).txt("texto", "Avanzar a \"" + std::string(ESTADOS[n].label) + "\" →").fin());
  } else {
    s.nulo("avanzar");
  }
  return s.fin();
}

std::string resumen(const Orden& o, double ahora, bool verCostos) {
  const Equipo& e = equipoDe(o);
  Lista mo, rep, pagos, fotos;
  for (const auto& l : moDe(o))
    mo.raw(Objeto().txt("desc", l.desc.value_or("")).txt("precio", fmt(l.precio.value_or(0))).fin());
  for (const auto& l : repDe(o)) {
    const double q = cantidadDe(l);
    std::string t = l.name.value_or("");
    if (q > 1) t += " ×" + json::numero(q);
    rep.raw(Objeto().txt("texto", t).txt("precio", fmt(l.precio.value_or(0) * q)).fin());
  }
  for (const auto& a : abonosDe(o))
    pagos.txt("$" + fmt(a.monto.value_or(0)) + " · " + std::string(nombreDePago(a.metodo.value_or(""))) + " · " +
              tiempo::fechaCorta(a.ts.value_or(0)));
  if (o.fotos)
    for (const auto& f : *o.fotos) fotos.txt(f);
  const double ganancia = gananciaRep(o);
  const auto p = promesaDe(o);
  return Objeto()
      .txt("falla", e.falla.value_or(""))
      .txtONulo("km", e.km.value_or("").empty() ? "" : "🛣️ " + *e.km + " km al recibir")
      .txtONulo("clave", e.clave.value_or("").empty() ? "" : "🔑 Clave: " + *e.clave)
      .txt("promesa", p ? fechaDePromesa(*p) : "")
      .si("vencida", vencida(o, ahora))
      .raw("fotos", fotos.fin())
      .si("vacio", moDe(o).empty() && repDe(o).empty())
      .raw("mo", mo.fin())
      .raw("rep", rep.fin())
      .txt("moTotal", fmt(moTotal(o)))
      .txtONulo("repTotal", repTotal(o) > 0 ? fmt(repTotal(o)) : "")
      .txtONulo("ganancia", ganancia > 0 && verCostos ? fmt(ganancia) : "")
      .raw("pagos", pagos.fin())
      .txt("notas", o.notas.value_or(""))
      .fin();
}

std::string seccionMO(App& app, const Orden& o) {
  Lista lineas;
  for (const auto& l : moDe(o))
    lineas.raw(Objeto()
                   .num("id", l.id.value_or(0))
                   .txt("desc", l.desc.value_or(""))
                   .txt("precio", fmt(l.precio.value_or(0)))
                   .fin());
  const size_t n = app.trabajos.valor().size();
  return Objeto()
      .raw("lineas", lineas.fin())
      .num("catalogo", static_cast<double>(n))
      .si("buscador", n > 5)
      .txt("tarifa", fmt(app.cfg.valor().tarifa()))
      .txt("total", fmt(moTotal(o)))
      .fin();
}

std::string seccionRep(App& app, const Orden& o, bool verCostos) {
  const double def = app.cfg.valor().margen();
  Lista lineas, inventario;
  for (const auto& l : repDe(o)) {
    const double q = cantidadDe(l);
    lineas.raw(Objeto()
                   .num("id", l.id.value_or(0))
                   .txt("name", l.name.value_or(""))
                   .txt("detalle", verCostos ? "· costo $" + fmt(l.costo.value_or(0)) + " +" +
                                                   json::numero(l.margen.value_or(0)) + "%"
                                             : "")
                   .txt("qty", json::numero(q))
                   .txt("total", fmt(l.precio.value_or(0) * q))
                   .fin());
  }
  for (const auto& r : app.repuestos.valor()) {
    const auto margen = r.margen ? *r.margen : std::nullopt;
    const double stock = r.stock.value_or(0);
    inventario.raw(Objeto()
                       .txt("valor", r.id ? idTexto(*r.id) : "")
                       .txt("texto", r.name.value_or("") + " · stock " + json::numero(stock) + " · vende $" +
                                         fmt(precioRep(r.costo.value_or(0), margen, def)))
                       .si("disponible", stock > 0)
                       .fin());
  }
  return Objeto()
      .raw("lineas", lineas.fin())
      .raw("inventario", inventario.fin())
      .txt("margenDef", verCostos ? json::numero(def) : "")
      .txt("total", fmt(repTotal(o)))
      .txtONulo("ganancia", repTotal(o) > 0 && verCostos ? fmt(gananciaRep(o)) : "")
      .si("verCostos", verCostos)
      .fin();
}

std::string seccionPagos(App& app, const Orden& o) {
  const double tasa = app.bcv();
  Lista filas;
  for (const auto& a : abonosDe(o)) {
    const MetodoPago* p = pagoDe(a.metodo.value_or(""));
    std::string linea = std::string(nombreDePago(a.metodo.value_or(""))) + " · " + tiempo::fechaCorta(a.ts.value_or(0));
    if (a.curBs.value_or(false)) linea += " · pagó Bs " + fmt(bsDeAbono(a, tasa));
    if (!a.ref.value_or("").empty()) linea += " · Ref. " + *a.ref;
    filas.raw(Objeto()
                  .num("ts", a.ts.value_or(0))
                  .txtONulo("icon", p ? p->icon : "")
                  .txtONulo("color", p ? p->color : "")
                  .txt("linea", linea)
                  .txt("monto", fmt(a.monto.value_or(0)))
                  .fin());
  }
  const double debe = saldo(o);
  return Objeto()
      .raw("filas", filas.fin())
      .txt("resumen", "Total $" + fmt(ordTotal(o)) + " · Abonado $" + fmt(abonado(o)))
      // Where a payment is taken, the balance in both moneys, at today's rate.
      .txtONulo("saldo", debe > 0 ? "Saldo $" + fmt(debe) + " · Bs " + fmt(aBs(debe, tasa)) : "")
      .raw("tasa", tasa::aJson(app.lineaTasa()))
      .fin();
}

}  // namespace

std::string vistaTrabajos(App& app, std::string_view buscar) {
  const Trabajos& ts = app.trabajos.valor();
  const std::string q = texto::minusculas(texto::recortar(buscar));
  Lista lista;
  size_t n = 0;
  for (size_t i = 0; i < ts.size(); ++i) {
    if (!texto::contiene(texto::minusculas(ts[i].name.value_or("")), q)) continue;
    ++n;
    lista.raw(Objeto()
                  .num("i", static_cast<double>(i))
                  .txt("name", ts[i].name.value_or(""))
                  .txt("precio", fmt(ts[i].precio.value_or(0)))
                  .fin());
  }
  return Objeto()
      .raw("trabajos", lista.fin())
      .txtONulo("ninguno", ts.empty() || n ? "" : "Ningún trabajo coincide con \"" + std::string(buscar) + "\".")
      .fin();
}

std::string pistaBs(App& app, std::string_view monto) {
  const auto m = montoSimple(monto);
  if (!m || !(*m > 0)) return "null";
  return json::texto("Bs " + fmt(*m) + " ≈ $" + fmt(*m / app.bcv()) + " a tasa BCV");
}

std::string vistaDetalle(App& app, double id) {
  const Ordenes& lista = app.ordenes.valor();
  const auto i = app.posicionDe(id);
  if (!i) return "null";
  const Orden& o = lista[*i];
  const Equipo& e = equipoDe(o);
  const double ahora = app.ahora();
  std::string sub = std::string(tipoDe(e.tipo.value_or("")).emoji) + " " + lineaEquipo(e) + " · recibido " +
                    tiempo::fechaCorta(o.ts.value_or(0));
  const size_t nPagos = abonosDe(o).size();
  const bool verCostos = !app.cfg.valor().ocultarCostos.value_or(false) || app.unlocked();
  const double total = ordTotal(o), debe = saldo(o);
  return Objeto()
      .num("id", id)
      .txt("titulo", o.nro.value_or("") + " · " + texto::aislado(clienteDe(o).nombre.value_or("")))
      .txt("sub", sub)
      .raw("stepper", stepper(o))
      .txt("tabPagos", nPagos ? "Pagos · " + std::to_string(nPagos) : "Pagos")
      .raw("resumen", resumen(o, ahora, verCostos))
      .raw("mo", seccionMO(app, o))
      .raw("rep", seccionRep(app, o, verCostos))
      .raw("pagos", seccionPagos(app, o))
      .txt("total", fmt(total))
      .txt("bs", fmt(aBs(total, app.bcv())))
      .txtONulo("debe", debe > 0 ? fmt(debe) : "")
      .si("sinCargos", sinCargos(o))
      .txt("notas", o.notas.value_or(""))
      .fin();
}

}  // namespace vora::ordenes
