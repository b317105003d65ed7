// The backups' calls: the page's platform does the file work with the host and
// asks core what to write, what to delete and what a file would restore.

#include <algorithm>

#include "app/app.h"
#include "app/args.h"
#include "app/registro.h"
#include "json/json.h"
#include "json/objeto.h"
#include "store/copias.h"

namespace vora {

namespace {

using json::texto;

using copias::kNoEsRespaldo;
using copias::kNoSeLeyo;

std::vector<std::string> nombres(const rapidjson::Value& a) {
  std::vector<std::string> out;
  if (!a.IsObject() || !a.HasMember("lista") || !a["lista"].IsArray()) return out;
  for (const auto& v : a["lista"].GetArray())
    if (v.IsString()) out.emplace_back(v.GetString(), v.GetStringLength());
  return out;
}

std::string archivo(const std::string& nombre, const std::string& contenido) {
  return "{\"nombre\":" + texto(nombre) + ",\"texto\":" + texto(contenido) + "}";
}

}  // namespace

void registrarCopias(Registro& r) {
  r.agregar("store/copias/podar", [](const rapidjson::Value& a, App& app) {
    std::string o = "[";
    for (const auto& n : copias::aPodar(nombres(a), app.store().platform().ahora(), args::texto(a, "nueva")))
      o += (o.size() > 1 ? "," : "") + texto(n);
    return Resultado::valor(o + "]");
  });

  // The restore list in its groups; `detalles` holds what the host told of each file.
  r.agregar("store/copias/listar", [](const rapidjson::Value& a, App& app) {
    std::map<std::string, copias::DetalleCopia> detalles;
    if (a.IsObject() && a.HasMember("detalles") && a["detalles"].IsObject())
      for (const auto& m : a["detalles"].GetObject()) {
        if (!m.value.IsObject()) continue;
        copias::DetalleCopia d;
        const double bytes = args::numero(m.value, "bytes", -1), ordenes = args::numero(m.value, "ordenes", -1);
        if (bytes >= 0) d.bytes = bytes;
        if (ordenes >= 0) d.ordenes = ordenes;
        d.otraFrase = m.value.HasMember("otraFrase") && m.value["otraFrase"].IsTrue();
        detalles[std::string(m.name.GetString(), m.name.GetStringLength())] = d;
      }
    json::Lista grupos;
    for (const auto& g : copias::agrupadas(nombres(a), app.store().platform().ahora(), detalles)) {
      json::Lista filas;
      for (const auto& f : g.filas)
        filas.raw(json::Objeto()
                      .txt("nombre", f.nombre)
                      .txt("etiqueta", f.etiqueta)
                      .txt("detalle", f.detalle)
                      .si("otraFrase", f.otraFrase)
                      .fin());
      grupos.raw(json::Objeto().txt("titulo", g.titulo).raw("filas", filas.fin()).fin());
    }
    return Resultado::valor(grupos.fin());
  });

  // Restoring and importing write the file's keys all or nothing. In the desktop
  // program the page hands the host the whole file as one batch (store/copias/lote) and
  // reloads only if the host kept all of it; without a host they go straight in.
  r.agregar("store/copias/restaurar", [](const rapidjson::Value& a, App& app) {
    auto plan = copias::planDeRestauracion(args::texto(a, "texto"));
    if (!plan || !copias::aplicar(app.store(), *plan)) return Resultado::error(kNoSeLeyo);
    return Resultado::valor("null");
  });

  // The batch for the host, and what to say if the host cannot hold it all.
  r.agregar("store/copias/lote", [](const rapidjson::Value& a, App&) {
    const char* fallo = args::texto(a, "para") == "importar" ? kNoEsRespaldo : kNoSeLeyo;
    auto plan = copias::planDeRestauracion(args::texto(a, "texto"));
    if (!plan) return Resultado::error(fallo);
    return Resultado::valor("{\"lote\":" + texto(copias::loteDe(*plan)) + ",\"siNoCabe\":" + texto(fallo) + "}");
  });

  // In the desktop program the host writes the files from its own store; core
  // names them and gives the moment as the file states it.
  r.agregar("store/copias/momento", [](const rapidjson::Value&, App& app) {
    const double ahora = app.store().platform().ahora();
    return Resultado::valor("{\"nombre\":" + texto(copias::nombreCopia(ahora)) +
                            ",\"ts\":" + texto(json::numero(ahora)) + "}");
  });
  r.agregar("store/copias/exportacion", [](const rapidjson::Value&, App& app) {
    const double ahora = app.store().platform().ahora();
    return Resultado::valor("{\"nombre\":" + texto(copias::nombreExportacion(ahora)) +
                            ",\"fecha\":" + texto(copias::fechaIsoUtc(ahora)) + "}");
  });

  // Asked before an automatic backup replaces all data: the copy named by its moment.
  r.agregar("store/copias/preguntaCopia", [](const rapidjson::Value& a, App&) {
    return Resultado::valor(texto(copias::preguntaRestaurarCopia(args::texto(a, "nombre"))));
  });
  // Asked before a file replaces all data.
  r.agregar("store/copias/pregunta", [](const rapidjson::Value& a, App& app) {
    const auto q = copias::preguntaRestaurar(args::texto(a, "texto"), app.ordenes.valor().size());
    return Resultado::valor(q ? texto(*q) : "null");
  });

  // The same, of a file the host read for the page: its orders and its moment.
  r.agregar("store/copias/preguntaDe", [](const rapidjson::Value& a, App& app) {
    copias::Resumen archivo;
    archivo.ordenes = static_cast<size_t>(std::max(0.0, args::numero(a, "ordenes", 0)));
    if (const double ms = args::numero(a, "ms", -1); ms > 0) archivo.ms = ms;
    return Resultado::valor(texto(copias::preguntaRestaurar(archivo, app.ordenes.valor().size())));
  });

  r.agregar("store/copias/exportar", [](const rapidjson::Value&, App& app) {
    const double ahora = app.store().platform().ahora();
    return Resultado::valor(
        archivo(copias::nombreExportacion(ahora), copias::textoExportacion(copias::snapshotData(app.store()), ahora)));
  });

  r.agregar("store/copias/importar", [](const rapidjson::Value& a, App& app) {
    auto plan = copias::planDeRestauracion(args::texto(a, "texto"));
    if (!plan || !copias::aplicar(app.store(), *plan)) return Resultado::error(kNoEsRespaldo);
    return Resultado::valor("null");
  });
}

}  // namespace vora
