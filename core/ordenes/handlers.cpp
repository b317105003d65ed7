// The work-order screens' calls: views, and the operations that change orders
// (and, for parts lines, the inventory in the same action).

#include <cmath>
#include <algorithm>

#include "app/app.h"
#include "app/args.h"
#include "app/registro.h"
#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/objeto.h"
#include "text/busqueda.h"
#include "ordenes/aprobacion.h"
#include "ordenes/cobro.h"
#include "ordenes/detalle.h"
#include "ordenes/fotos.h"
#include "ordenes/garantia.h"
#include "ordenes/historial.h"
#include "ordenes/ingreso.h"
#include "ordenes/lista.h"
#include "ordenes/tecnicos.h"
#include "ordenes/vistas.h"
#include "time/plazo.h"

namespace vora {

namespace {

using json::Objeto;
using ordenes::Efecto;

// Only a JSON true counts. A missing field, the text "true", the number 1 or arguments that are
// not an object all read as false, so a confirmation has to be explicit.
bool bandera(const rapidjson::Value& a, const char* campo) {
  if (!a.IsObject()) return false;
  auto it = a.FindMember(campo);
  return it != a.MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

// -1 stands for "none picked". Fractions are cut (2.7 gives 2); negatives, NaN and anything from
// 1e9 up give -1, which keeps the cast within the range of an int.
int indice(const rapidjson::Value& a, const char* campo) {
  const double v = args::numero(a, campo, -1);
  return v >= 0 && v < 1e9 ? static_cast<int>(v) : -1;
}

ordenes::FormIngreso formulario(const rapidjson::Value& a) {
  ordenes::FormIngreso f;
  f.nombre = args::texto(a, "nombre");
  f.tel = args::texto(a, "tel");
  f.doc = args::texto(a, "doc");
  f.tipo = args::texto(a, "tipo");
  f.marca = args::texto(a, "marca");
  f.modelo = args::texto(a, "modelo");
  f.serial = args::texto(a, "serial");
  f.km = args::texto(a, "km");
  f.clave = args::texto(a, "clave");
  f.falla = args::texto(a, "falla");
  f.estadoFisico = args::texto(a, "estadoFisico");
  f.accesorios = args::textos(a, "accesorios");
  f.accesoriosOtro = args::texto(a, "accesoriosOtro");
  if (auto p = args::texto(a, "promesa"); !p.empty()) f.promesa = p;
  if (auto foto = args::texto(a, "foto"); !foto.empty()) f.foto = foto;
  f.fotos = args::textos(a, "fotos");
  f.fotosGrandes = args::textos(a, "fotosGrandes");
  f.firma = args::texto(a, "firma");
  return f;
}

// Applies an action on a parts line to a copy of the order and of the inventory;
// what changed is stored, the alert shown.
template <class F>
Resultado accionRep(App& app, double id, F&& f) {
  // The action runs on copies of the order and the inventory. If f refuses half way and returns no
  // flags, nothing it touched reaches the stored data.
  const auto i = app.posicionDe(id);
  if (!i) return Resultado::error("orden desconocida");
  Orden o = app.ordenes.valor()[*i];
  Repuestos inv = app.repuestos.valor();
  const Efecto e = f(o, inv);
  // Order and inventory are stored by separate flags, so an action may change one without the
  // other. The whole order is replaced by the copy, so f must start from the copy it is given and
  // keep the members it does not mean to change.
  if (e.orden)
    app.upd(id, [&](Orden& x) {
      x = o;
      return true;
    });
  if (e.inventario) app.repuestos.cambiar(std::move(inv));
  if (!e.alerta.empty()) app.store().platform().alerta(e.alerta);
  // The answer tells whether the order changed; an inventory change alone still answers false.
  return Resultado::valor(e.orden ? "true" : "false");
}

// A removal that must be confirmed first (the order was delivered, or is paid):
// the question, unless this call already carries the yes.
std::optional<Resultado> preguntarAntes(App& app, const rapidjson::Value& a,
                                        std::string (*pregunta)(const Orden&, double), const char* campo) {
  // An unknown order asks nothing here and is left to the removal that follows. `campo` names the
  // argument that identifies the item: "linea" for labour and parts, "ts" for payments.
  const auto i = app.posicionDe(args::numero(a, "id"));
  if (!i || bandera(a, "confirmado")) return std::nullopt;
  const std::string p = pregunta(app.ordenes.valor()[*i], args::numero(a, campo));
  if (p.empty()) return std::nullopt;
  return Resultado::valor(Objeto().txt("pregunta", p).fin());
}

}  // namespace

void registrarOrdenes(Registro& r) {
  r.agregar("ordenes/lista", [](const rapidjson::Value& a, App& app) {
    const double desde = args::numero(a, "desde", 0), cuantos = args::numero(a, "cuantos", 1e9);
    return Resultado::valor(ordenes::vistaLista(app, args::texto(a, "filtro", "activas"), args::texto(a, "query"),
                                                desde > 0 ? static_cast<size_t>(desde) : 0,
                                                cuantos > 0 ? static_cast<size_t>(std::min(cuantos, 1e9)) : 0));
  });

  // Enter in the search box: a tag's code read by a scanner (typed alone, or onto text
  // left in the box) opens its order, or says the shop has no such order; otherwise a
  // search that found a single order opens it.
  r.agregar("ordenes/buscar/enter", [](const rapidjson::Value& a, App& app) {
    const Ordenes& lista = app.ordenes.valor();
    const std::string q = args::texto(a, "query");
    const auto filas = ordenes::filtrar(lista, args::texto(a, "filtro", "activas"), q, app.ahora());
    if (const auto n = ordenes::numeroAlFinal(lista, q)) {
      for (const auto& o : lista)
        if (texto::numeroNormal(o.nro.value_or("")) == n->normal)
          return Resultado::valor(Objeto().num("abrir", o.id.value_or(0)).fin());
      // A number no order has, and nothing else found either: said.
      if (filas.empty()) return Resultado::valor(Objeto().txt("aviso", "No hay orden " + n->escrito).fin());
    }
    if (filas.size() == 1) return Resultado::valor(Objeto().num("abrir", lista[filas[0]].id.value_or(0)).fin());
    return Resultado::valor("null");
  });

  // Idle work, one task each and in slices of `ms` (true once done): what the
  // intake, the list and its search would otherwise work out while the owner waits.
  r.agregar("ordenes/ingreso/preparar", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(app.prepararClientesPrev(Plazo::de(args::numero(a, "ms", -1))) ? "true" : "false");
  });
  r.agregar("ordenes/lista/preparar", [](const rapidjson::Value&, App& app) {
    ordenes::prepararLista(app);
    return Resultado::valor("true");
  });
  r.agregar("ordenes/busqueda/preparar", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(ordenes::prepararBusqueda(app, Plazo::de(args::numero(a, "ms", -1))) ? "true" : "false");
  });
  r.agregar("ordenes/ingreso/abrir", [](const rapidjson::Value&, App& app) {
    app.prepararClientesPrev();
    return Resultado::valor(Objeto()
                                .txt("tipo", tipoPorDefecto(app.cfg.valor().rubro.value_or("")))
                                .num("maxFotos", static_cast<double>(ordenes::kMaxFotos))
                                .fin());
  });
  r.agregar("ordenes/ingreso/vista", [](const rapidjson::Value& a, App& app) {
    ordenes::ConsultaIngreso c;
    c.form = formulario(a);
    c.cliente = indice(a, "cliente");
    c.equipo = indice(a, "equipo");
    return Resultado::valor(ordenes::vistaIngreso(app, c));
  });
  // crear: answers the question to ask first, or the new order's id.
  r.agregar("ordenes/crear", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const auto f = formulario(a);
    if (!ordenes::completo(f)) return Resultado::error("formulario incompleto");
    if (!telefonoValido(f.tel) && !bandera(a, "telConfirmado"))
      return Resultado::valor(Objeto().txt("pregunta", ordenes::kPreguntaTelefono).fin());
    Orden o = ordenes::nuevaOrden(f, app.ordenes.valor(), app.ahora());
    // A number from the shop's server, the same for no two PCs; the id then names
    // that number too, so two PCs' intakes of one moment never share one.
    if (const double n = args::numero(a, "nroServidor", 0); n >= 1 && n == std::floor(n) && n < 1e9) {
      o.nro = nroDe(n);
      o.id = std::floor(*o.id / 1000) * 1000 + std::fmod(n, 1000);
    }
    while (app.posicionDe(*o.id)) *o.id += 1;
    const double id = *o.id;
    app.crear(std::move(o));
    return Resultado::valor(Objeto().num("id", id).fin());
  });

  // The highest order number held, for the shop's server (its numbers go above it).
  r.agregar("ordenes/numeroMayor", [](const rapidjson::Value&, App& app) {
    return Resultado::valor(json::numero(numeroMayor(app.ordenes.valor())));
  });
  r.agregar("ordenes/detalle", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(ordenes::vistaDetalle(app, args::numero(a, "id")));
  });
  r.agregar("ordenes/mo/trabajos", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(ordenes::vistaTrabajos(app, args::texto(a, "buscar")));
  });
  r.agregar("ordenes/abonos/pista", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(ordenes::pistaBs(app, args::texto(a, "monto")));
  });
  // Moving a delivered order back asks first, as a removal does.
  r.agregar("ordenes/estado", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string estado = args::texto(a, "estado");
    if (ordenes::posicion(estado) < 0) return Resultado::error("estado desconocido");
    if (const auto i = app.posicionDe(args::numero(a, "id")); i && !bandera(a, "confirmado")) {
      const std::string p = ordenes::preguntaVolverEstado(app.ordenes.valor()[*i], estado);
      if (!p.empty()) return Resultado::valor(Objeto().txt("pregunta", p).fin());
    }
    const double ahora = app.ahora();
    app.upd(args::numero(a, "id"), [&](Orden& o) {
      ordenes::setEstado(o, estado, ahora);
      return true;
    });
    return Resultado::valor("null");
  });
  // The promise typed in the detail: stored once whole and plausible (or cleared with
  // ""); true when the order changed. A date not taken leaves the promise as it was.
  r.agregar("ordenes/promesa", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string fecha = args::texto(a, "fecha");
    const auto p = ordenes::promesaPlausible(fecha, app.ahora());
    if (!fecha.empty() && !p) return Resultado::valor("false");
    bool cambio = false;
    app.upd(args::numero(a, "id"), [&](Orden& o) {
      const auto antes = promesaDe(o);
      if (antes == p) return false;
      o.promesa.emplace(p);
      return cambio = true;
    });
    return Resultado::valor(cambio ? "true" : "false");
  });
  // The history, newest first; `cuantos` the most to show.
  r.agregar("ordenes/historial", [](const rapidjson::Value& a, App& app) {
    const auto i = app.posicionDe(args::numero(a, "id"));
    if (!i) return Resultado::valor("null");
    const double n = args::numero(a, "cuantos", 0);
    return Resultado::valor(ordenes::vistaHistorial(app.ordenes.valor()[*i], app.ahora(),
                                                    n > 0 ? static_cast<size_t>(std::min(n, 1e9)) : 0));
  });
  // What the page did for the order that the order itself does not show: a WhatsApp
  // message opened for the customer, a paper sent to the printer.
  r.agregar("ordenes/anotar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string que = args::texto(a, "que");
    const std::string papel = ordenes::papelDe(que);
    if (que != "whatsapp" && papel.empty()) return Resultado::error("anotación desconocida");
    const double ahora = app.ahora();
    const bool hecho = app.upd(args::numero(a, "id"), [&](Orden& o) {
      ordenes::anotar(o, {que == "whatsapp" ? ordenes::whatsappEnviado(o, ahora) : ordenes::impreso(papel, ahora)});
      // A message that carries the quote leaves the order waiting for the answer.
      if (que == "whatsapp") ordenes::presupuestoEnviado(o, ahora);
      return true;
    });
    return Resultado::valor(hecho ? "true" : "false");
  });
  // The device came back: a claim opened from its delivered order (after a question
  // once its warranty is over); the new order's id to open.
  r.agregar("ordenes/garantia/reclamo", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double id = args::numero(a, "id");
    const auto i = app.posicionDe(id);
    if (!i) return Resultado::error("orden desconocida");
    const Orden& entregada = app.ordenes.valor()[*i];
    if (entregada.estado.value_or("") != "entregado") return Resultado::error("la orden no está entregada");
    const double ahora = app.ahora();
    if (!bandera(a, "confirmado"))
      if (auto p = ordenes::preguntaReclamo(entregada, app.cfg.valor().garantia(), ahora))
        return Resultado::valor(Objeto().txt("pregunta", *p).fin());
    const std::string nro = nextNro(app.ordenes.valor());
    std::optional<Orden> nueva;
    app.upd(id, [&](Orden& o) {
      if (nueva) return false;  // one claim, even for a number kept twice
      nueva = ordenes::abrirReclamo(o, nro, ahora);
      Evento e = ordenes::evento("garantia", ahora);
      e.texto = "Se abrió el reclamo de garantía " + nro;
      ordenes::anotar(o, {e});
      return true;
    });
    const double nuevoId = *nueva->id;
    app.crear(std::move(*nueva));
    return Resultado::valor(Objeto().num("abrir", nuevoId).fin());
  });
  // The order's technician, one of the shop's list ("" takes it off); true when it changed.
  r.agregar("ordenes/tecnico", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string nombre = args::texto(a, "nombre");
    const double ahora = app.ahora();
    const bool hecho = app.upd(args::numero(a, "id"), [&](Orden& o) {
      auto e = ordenes::ponerTecnico(o, app.cfg.valor(), nombre, ahora);
      if (e) ordenes::anotar(o, {std::move(*e)});
      return e.has_value();
    });
    return Resultado::valor(hecho ? "true" : "false");
  });
  // "Aprobó" / "No aprobó": the customer's answer to the quote, with the amount of now.
  r.agregar("ordenes/aprobacion", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const bool aprobo = args::booleano(a, "aprobo");
    const double ahora = app.ahora();
    const bool hecho = app.upd(args::numero(a, "id"), [&](Orden& o) {
      ordenes::anotar(o, {ordenes::respuestaAlPresupuesto(o, aprobo, ahora)});
      return true;
    });
    return Resultado::valor(hecho ? "true" : "false");
  });
  r.agregar("ordenes/notas", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    std::string notas = args::texto(a, "texto");
    app.upd(args::numero(a, "id"), [&](Orden& o) {
      o.notas = notas;
      return true;
    });
    return Resultado::valor("null");
  });

  // Labour.
  r.agregar("ordenes/mo/catalogo", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const int i = indice(a, "i");
    const Trabajos& ts = app.trabajos.valor();
    if (i < 0 || static_cast<size_t>(i) >= ts.size()) return Resultado::error("trabajo desconocido");
    LineaMO l = ordenes::lineaDeCatalogo(ts[static_cast<size_t>(i)]);
    const double lineaId = app.ahora() + app.azar();
    app.upd(args::numero(a, "id"), [&](Orden& o) {
      ordenes::agregarMO(o, l, lineaId);
      return true;
    });
    return Resultado::valor("true");
  });
  r.agregar("ordenes/mo/personalizado", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    auto l = ordenes::lineaPersonalizada(args::texto(a, "desc"), args::texto(a, "modo"), args::texto(a, "horas"),
                                         args::texto(a, "precio"), app.cfg.valor().tarifa());
    if (!l) return Resultado::valor("false");
    const double lineaId = app.ahora() + app.azar();
    app.upd(args::numero(a, "id"), [&](Orden& o) {
      ordenes::agregarMO(o, *l, lineaId);
      return true;
    });
    return Resultado::valor("true");
  });
  r.agregar("ordenes/mo/quitar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    if (auto p = preguntarAntes(app, a, ordenes::preguntaQuitarMO, "linea")) return *p;
    const double linea = args::numero(a, "linea");
    app.upd(args::numero(a, "id"), [&](Orden& o) { return ordenes::quitarMO(o, linea); });
    return Resultado::valor("null");
  });
  r.agregar("ordenes/mo/vistaHoras", [](const rapidjson::Value& a, App& app) {
    const double h = leerMonto(args::texto(a, "horas"));
    if (!(h > 0)) return Resultado::valor("null");
    return Resultado::valor(json::texto("= $" + fmt(h * app.cfg.valor().tarifa()) + " de mano de obra"));
  });

  // Parts.
  r.agregar("ordenes/rep/inventario", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string elegido = args::texto(a, "elegido");
    const double def = app.cfg.valor().margen(), lineaId = app.ahora() + app.azar();
    return accionRep(app, args::numero(a, "id"),
                     [&](Orden& o, Repuestos& inv) { return ordenes::agregarInv(o, inv, elegido, def, lineaId); });
  });
  r.agregar("ordenes/rep/manual", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string nombre = args::texto(a, "nombre"), costo = args::texto(a, "costo"),
                      margen = args::texto(a, "margen");
    const double def = app.cfg.valor().margen(), lineaId = app.ahora() + app.azar();
    return accionRep(app, args::numero(a, "id"), [&](Orden& o, Repuestos&) {
      return ordenes::agregarManual(o, nombre, costo, margen, def, lineaId);
    });
  });
  r.agregar("ordenes/rep/vistaManual", [](const rapidjson::Value& a, App& app) {
    const std::string nombre = args::texto(a, "nombre"), costo = args::texto(a, "costo"),
                      margen = args::texto(a, "margen");
    const double def = app.cfg.valor().margen();
    const auto precio = ordenes::precioManual(nombre, costo, margen, def);
    if (!precio) return Resultado::valor("null");
    // While costs are hidden, the price alone: the margin is the owner's.
    const bool verCostos = !app.cfg.valor().ocultarCostos.value_or(false) || app.unlocked();
    return Resultado::valor(Objeto()
                                .txt("precio", fmt(*precio))
                                .txt("resto", verCostos
                                                  ? " (costo $" + fmt(leerMonto(costo)) + " + " +
                                                        (margen.empty() ? json::numero(def) : margen) + "% de ganancia)"
                                                  : "")
                                .fin());
  });
  r.agregar("ordenes/rep/cantidad", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double linea = args::numero(a, "linea");
    const int d = args::numero(a, "d") < 0 ? -1 : 1;
    if (d < 0)
      if (auto p = preguntarAntes(app, a, ordenes::preguntaBajarCantidad, "linea")) return *p;
    return accionRep(app, args::numero(a, "id"),
                     [&](Orden& o, Repuestos& inv) { return ordenes::cambiarCantidad(o, inv, linea, d); });
  });
  r.agregar("ordenes/rep/quitar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    if (auto p = preguntarAntes(app, a, ordenes::preguntaQuitarRep, "linea")) return *p;
    const double linea = args::numero(a, "linea");
    return accionRep(app, args::numero(a, "id"),
                     [&](Orden& o, Repuestos& inv) { return ordenes::quitarRep(o, inv, linea); });
  });

  // Payments.
  r.agregar("ordenes/abonar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double id = args::numero(a, "id");
    const auto i = app.posicionDe(id);
    if (!i) return Resultado::error("orden desconocida");
    ordenes::PedidoAbono p;
    p.monto = args::texto(a, "monto");
    p.enBs = bandera(a, "enBs");
    p.metodo = args::texto(a, "metodo", "efectivo");
    p.confirmado = bandera(a, "confirmado");
    p.ref = args::texto(a, "ref");
    Orden o = app.ordenes.valor()[*i];
    const auto res = ordenes::abonar(o, p, app.bcv(), app.ahora());
    if (res.registrado)
      app.upd(id, [&](Orden& x) {
        x.abonos = o.abonos;
        return true;
      });
    if (!res.alerta.empty()) app.store().platform().alerta(res.alerta);
    return Resultado::valor(Objeto().si("registrado", res.registrado).txtONulo("pregunta", res.pregunta).fin());
  });
  r.agregar("ordenes/abono/quitar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    if (auto p = preguntarAntes(app, a, ordenes::preguntaQuitarAbono, "ts")) return *p;
    const double ts = args::numero(a, "ts");
    app.upd(args::numero(a, "id"), [&](Orden& o) { return ordenes::quitarAbono(o, ts); });
    return Resultado::valor("null");
  });
}

}  // namespace vora
