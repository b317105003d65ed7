#include "store/recibir.h"

#include "app/app.h"
#include "json/registro.h"
#include "store/claves.h"

namespace vora {

namespace {

// A whole record bound to its key, taken as the other PC left it; a text that does
// not read as one changes nothing.
template <class P>
bool reemplazar(P& persist, const std::string& texto) {
  auto doc = json::parse(texto);
  if (!doc) return false;
  auto v = CodecDe<typename P::Valor>::leer(*doc);
  if (!v) return false;
  persist.cambiar(std::move(*v));
  return true;
}

}  // namespace

Recibido recibirOrdenes(App& app, const rapidjson::Value& llegadas) {
  Recibido r;
  if (!llegadas.IsArray()) return r;
  std::vector<Orden> nuevas;
  std::vector<std::pair<size_t, Orden>> enSuSitio;
  for (const auto& v : llegadas.GetArray()) {
    Orden o{};
    if (!v.IsObject() || !json::leer(v, o) || !o.id) continue;
    if (const auto i = app.posicionDe(*o.id))
      enSuSitio.emplace_back(*i, std::move(o));
    else
      nuevas.push_back(std::move(o));
  }
  if (!enSuSitio.empty()) r.cambio = app.reemplazarEnSuSitio(std::move(enSuSitio));
  // New orders come first, the newest in front, as an intake here puts them.
  std::stable_sort(nuevas.begin(), nuevas.end(),
                   [](const Orden& a, const Orden& b) { return a.ts.value_or(0) < b.ts.value_or(0); });
  for (auto& o : nuevas) app.crear(std::move(o));
  r.cambio = r.cambio || !nuevas.empty();
  return r;
}

Recibido fusionarOrdenes(App& app, const rapidjson::Value& pares) {
  Recibido r;
  if (!pares.IsArray()) return r;
  rapidjson::Document llegadas(rapidjson::kArrayType);
  for (const auto& p : pares.GetArray()) {
    if (!p.IsObject() || !p.HasMember("suyo") || !p["suyo"].IsObject()) continue;
    const rapidjson::Value& suyo = p["suyo"];
    Orden o{};
    if (!json::leer(suyo, o) || !o.id) continue;
    const auto i = app.posicionDe(*o.id);
    const std::string base = p.HasMember("base") && p["base"].IsObject() ? json::escribir(p["base"]) : "";
    // Not here yet: the other PC's, as it is.
    std::string mio = i ? json::aTexto(app.ordenes.valor()[*i]) : "";
    auto f = mio.empty() ? fusion::Resultado{true, json::escribir(suyo), {}}
                         : fusion::fusionar(base, mio, json::escribir(suyo));
    if (!f.ok || f.texto.empty()) continue;
    auto doc = json::parse(f.texto);
    if (!doc) continue;
    rapidjson::Value v;
    v.CopyFrom(*doc, llegadas.GetAllocator());
    llegadas.PushBack(v, llegadas.GetAllocator());
    for (auto& c : f.choques) r.choques.push_back({*o.id, {}, std::move(c)});
  }
  const Recibido hecho = recibirOrdenes(app, llegadas);
  r.cambio = hecho.cambio;
  return r;
}

Recibido recibirClave(App& app, const std::string& clave, const std::string& texto) {
  Recibido r;
  if (clave == claves::kCfg)
    r.cambio = reemplazar(app.cfg, texto);
  else if (clave == claves::kPerfil)
    r.cambio = reemplazar(app.perfil, texto);
  else if (clave == claves::kRepuestos)
    r.cambio = reemplazar(app.repuestos, texto);
  else if (clave == claves::kTrabajos)
    r.cambio = reemplazar(app.trabajos, texto);
  else if (clave == claves::kGastos)
    r.cambio = reemplazar(app.gastos, texto);
  // The rate, the PIN, closings, fixed costs and the finance settings are read by the
  // screens that open them, or kept by core at start: the text is stored and read again.
  else if (clave == claves::kBcv || clave == claves::kTasas || clave == claves::kPin || clave == claves::kCierres ||
           clave == claves::kGastosFijos || clave == claves::kFinanzas || clave == claves::kGastosBorrados) {
    if (app.store().raw(clave) == texto) return r;
    app.store().rawSet(clave, texto);
    app.releerAjustes();
    if (clave == claves::kFinanzas) app.finanzas(true);
    if (clave == claves::kGastosFijos) app.gastosFijos(true);
    r.cambio = true;
  }
  // Any other key is read by reading the store anew.
  else
    r.recargar = clave != claves::kTema;
  return r;
}

Recibido fusionarClave(App& app, const std::string& clave, const std::string& base, const std::string& suyo) {
  const std::string mio = app.store().raw(clave).value_or("");
  std::string texto = suyo;
  std::vector<fusion::Choque> choques;
  if (mio != base && mio != suyo && base != suyo) {
    auto f = fusion::fusionar(base, mio, suyo);
    if (f.ok && !f.texto.empty()) {
      texto = std::move(f.texto);
      choques = std::move(f.choques);
    }
  } else if (base == suyo) {
    return {};  // only this PC changed it: its own goes up
  }
  Recibido r = texto == mio ? Recibido{} : recibirClave(app, clave, texto);
  for (auto& c : choques) r.choques.push_back({0, clave, std::move(c)});
  return r;
}

}  // namespace vora
