/*
 * Turns the store's keys into backup and export files, reads such files back, and decides which
 * copies are listed, how they are titled and which are deleted. Going out, snapshotData collects
 * key and text pairs and escrito writes them in the format asked for. Coming back,
 * planDeRestauracion filters a file into the same kind of pairs, which aplicar writes to the store
 * or loteDe turns into a batch. The moment written in a copy's name is what pruning, sorting and
 * titles work from. No state is kept between calls, and the current time comes in as an argument.
 */
#include "store/copias.h"
#include "domain/dinero.h"
#include "store/escritor.h"

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "json/json.h"
#include "json/salida.h"
#include "store/claves.h"
#include "time/calendario.h"
#include "text/texto.h"

namespace vora::copias {

using texto::dos;

namespace {

// substr stops at the end of a shorter text, so a text shorter than the prefix is simply unequal.
bool empiezaCon(std::string_view t, std::string_view prefijo) { return t.substr(0, prefijo.size()) == prefijo; }

// Each stored text is escaped straight into the file's text: no copy of its megabytes between.
}  // namespace

Claves snapshotData(Store& store, const std::optional<std::pair<std::string, std::string>>& reemplazo) {
  // What the store refused stands in for what it still holds, the newest refusal last.
  std::map<std::string, std::string> encima = store.sinGuardar();
  // Assigned after the refusals are loaded, so `reemplazo` wins over both an earlier refusal and
  // the stored text of the same key.
  if (reemplazo) encima[reemplazo->first] = reemplazo->second;
  std::vector<std::string> keys = store.keys();
  // A key whose very first write was refused is not among the store's keys; without this its text
  // would be left out of the copy.
  for (const auto& [k, t] : encima)
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  std::sort(keys.begin(), keys.end());
  Claves datos;
  for (const auto& k : keys) {
    if (!empiezaCon(k, claves::kPrefijo)) continue;
    // The refused text is looked up first, and the store is read only when there is none. A listed
    // key that has no text is skipped.
    if (auto e = encima.find(k); e != encima.end()) {
      datos.emplace_back(k, e->second);
    } else if (auto t = store.raw(k)) {
      datos.emplace_back(k, std::move(*t));
    }
  }
  return datos;
}

// The parts run from year to second at fixed width, so comparing two stamps as strings compares
// their moments. aPodar, enOrden and tituloDe depend on that.
std::string backupStamp(double ms) {
  const auto f = tiempo::local(ms);
  return std::to_string(f.anio) + dos(f.mes) + dos(f.dia) + "-" + dos(f.hora) + dos(f.minuto) + dos(f.segundo);
}

std::string nombreCopia(double ms) { return kPrefijo + backupStamp(ms) + ".json"; }

namespace {

std::string escrito(const Claves& datos, Formato formato, std::string_view marca) {
  std::string o;
  // An estimate that spares regrowing a buffer of megabytes: 128 bytes for the envelope and 8 per
  // pair for quotes and separators. A low estimate costs a reallocation, not a wrong result.
  size_t n = 128;
  for (const auto& [k, t] : datos) n += k.size() + t.size() + 8;
  o.reserve(n + n / 8);  // escapes: a quote in a stored text takes two bytes
  Escritor e(formato, marca, [&o](std::string_view parte) {
    o.append(parte);
    return true;
  });
  for (const auto& [k, t] : datos) {
    e.clave(k);
    e.texto(t);
  }
  e.terminar();
  return o;
}

}  // namespace

std::string textoCopia(const Claves& datos, double ms) { return escrito(datos, Formato::copia, json::numero(ms)); }

bool esCopia(std::string_view n) {
  auto terminaCon = [&](std::string_view fin) {
    // The size is checked first because the subtraction is unsigned and would wrap on a name
    // shorter than the ending.
    return n.size() >= fin.size() && n.substr(n.size() - fin.size()) == fin;
  };
  return empiezaCon(n, kPrefijo) && (terminaCon(".json") || terminaCon(".vora"));
}

namespace {

// "YYYYMMDD-HHMMSS" right after the prefix, or nothing.
std::optional<std::string> estampaDe(const std::string& n) {
  // The prefix takes 12 characters, so the stamp fills positions 12 to 26 with its hyphen at 20.
  // The prefix itself is not compared here, and whatever follows the stamp is ignored.
  const size_t p = std::string_view(kPrefijo).size();
  if (n.size() < p + 15 || n[p + 8] != '-') return std::nullopt;
  for (size_t k = 0; k < 15; ++k)
    if (k != 8 && (n[p + k] < '0' || n[p + k] > '9')) return std::nullopt;
  return n.substr(p, 15);
}

}  // namespace

std::vector<std::string> aPodar(std::vector<std::string> nombres, double ahora, const std::string& nueva) {
  // A minute of slack: a copy written this second is never "from the future".
  const std::string limite = backupStamp(ahora + 60000);
  // Stamps come first in the pairs, so sorting goes by moment and falls back on the name when two
  // copies share a stamp.
  std::vector<std::pair<std::string, std::string>> presentes, futuras;  // stamp, name
  for (auto& n : nombres) {
    if (!esCopia(n) || n == nueva) continue;
    auto e = estampaDe(n);
    if (!e) continue;  // named by hand: not ours to prune
    (*e > limite ? futuras : presentes).emplace_back(std::move(*e), std::move(n));
  }
  const auto masNuevaPrimero = [](const auto& a, const auto& b) { return a > b; };
  std::sort(presentes.begin(), presentes.end(), masNuevaPrimero);
  std::sort(futuras.begin(), futuras.end(), masNuevaPrimero);

  // The days and months whose newest copy stays, as the names write them.
  const tiempo::Fecha hoy = tiempo::local(ahora);
  // Noon keeps a clock change from moving a computed moment into a neighbouring day. On the 5th, k
  // = 5 asks for day 0, so desdeLocal has to carry into the previous month.
  std::vector<std::string> dias, meses;
  for (int k = 0; k < kDiasGuardados; ++k)
    dias.push_back(backupStamp(tiempo::desdeLocal(hoy.anio, hoy.mes, hoy.dia - k, 12)).substr(0, 8));
  // Counted from the 1st, a day no month lacks: from 31 March, one month back would be 31
  // February, which rolls over into March and loses February.
  for (int k = 0; k < kMesesGuardados; ++k)
    meses.push_back(backupStamp(tiempo::desdeLocal(hoy.anio, hoy.mes - k, 1, 12)).substr(0, 6));
  std::map<std::string, bool> diaVisto, mesVisto;
  // `nueva` was left out of the lists above, so its day and month are marked here; otherwise an
  // older copy of today would also stay as the day's newest.
  if (const auto e = estampaDe(nueva)) {
    diaVisto[e->substr(0, 8)] = true;
    mesVisto[e->substr(0, 6)] = true;
  }
  // `nueva` takes one of the 15 places, which leaves 14 for the others.
  const size_t recientes = nueva.empty() ? BACKUP_KEEP : BACKUP_KEEP - 1;
  std::vector<std::string> podar;
  for (size_t i = 0; i < presentes.size(); ++i) {
    const std::string& e = presentes[i].first;
    const std::string dia = e.substr(0, 8), mes = e.substr(0, 6);
    const bool primeraDelDia = std::find(dias.begin(), dias.end(), dia) != dias.end() && !diaVisto[dia];
    const bool primeraDelMes = std::find(meses.begin(), meses.end(), mes) != meses.end() && !mesVisto[mes];
    // Marked after both tests and before the decision, so a copy kept for being recent also counts
    // as its day's newest. With 20 copies from today and no `nueva`, the 16th is then deleted
    // instead of staying as the first of its day.
    diaVisto[dia] = mesVisto[mes] = true;
    if (i < recientes || primeraDelDia || primeraDelMes) continue;
    podar.push_back(std::move(presentes[i].second));
  }
  for (size_t i = BACKUP_KEEP; i < futuras.size(); ++i) podar.push_back(std::move(futuras[i].second));
  std::sort(podar.begin(), podar.end());
  return podar;
}

namespace {

// "DD/MM/YYYY HH:MM:SS" from the first run of eight digits, a hyphen and four more.
std::string etiquetaDe(const std::string& n) {
  auto esDigito = [](char c) { return c >= '0' && c <= '9'; };
  // Eight digits, a hyphen and four digits make 13 characters, and the bound keeps every index
  // inside the name. "vora-taller-20261215-181600.json" matches at i = 12 and gives "15/12/2026
  // 18:16:00". Unlike estampaDe, this finds a date anywhere in the name.
  for (size_t i = 0; i + 13 <= n.size(); ++i) {
    bool ok = n[i + 8] == '-';
    for (size_t k = 0; ok && k < 8; ++k) ok = esDigito(n[i + k]);
    for (size_t k = 9; ok && k < 13; ++k) ok = esDigito(n[i + k]);
    if (!ok) continue;
    std::string t = n.substr(i + 6, 2) + "/" + n.substr(i + 4, 2) + "/" + n.substr(i, 4) + " " + n.substr(i + 9, 2) +
                    ":" + n.substr(i + 11, 2);
    // The seconds tell apart copies of one minute.
    if (i + 15 <= n.size() && esDigito(n[i + 13]) && esDigito(n[i + 14])) t += ":" + n.substr(i + 13, 2);
    return t;
  }
  return n;
}

}  // namespace

namespace {

// Our copies, newest first by the moment in their names, the present before names
// from the future (a clock set back), and names without a moment (one named by hand)
// last.
std::vector<std::string> enOrden(std::vector<std::string> nombres, const std::string& limite) {
  std::erase_if(nombres, [](const std::string& n) { return !esCopia(n); });
  // 0 for the present, 1 for the future, 2 for no stamp. Comparing ranks before stamps keeps the
  // order consistent when only one of the two names has a stamp.
  const auto rango = [&](const std::optional<std::string>& e) { return !e ? 2 : *e > limite ? 1 : 0; };
  std::sort(nombres.begin(), nombres.end(), [&](const std::string& a, const std::string& b) {
    const auto ea = estampaDe(a), eb = estampaDe(b);
    const int ra = rango(ea), rb = rango(eb);
    if (ra != rb) return ra < rb;
    if (ea && eb && *ea != *eb) return *ea > *eb;
    // Settles names without a stamp and equal stamps, so the order does not depend on the folder
    // listing: of two copies from the same second, ".vora" comes before ".json".
    return a > b;
  });
  return nombres;
}

// Negatives are caught first because converting one to an unsigned type is undefined.
std::string conPuntos(double n) { return n < 0 ? "0" : miles(static_cast<unsigned long long>(std::floor(n))); }

// Starts on Sunday because tm_wday counts from 0 for Sunday.
constexpr const char* kDiasSemana[] = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};

// The title of the group a copy of this stamp belongs to.
std::string tituloDe(const std::string& estampa, double ahora, const std::string& limite) {
  if (estampa > limite) return "Con fecha adelantada";
  // estampaDe has already checked that these characters are digits, so stoi finds a number in each
  // piece.
  const int anio = std::stoi(estampa.substr(0, 4)), mes = std::stoi(estampa.substr(4, 2)),
            dia = std::stoi(estampa.substr(6, 2));
  const tiempo::Fecha hoy = tiempo::local(ahora);
  const double mediodia = tiempo::desdeLocal(anio, mes, dia, 12);
  // Noon to noon across a clock change may be 23 or 25 hours; 23/24 is 0.96 and rounds to a whole
  // day.
  const double dias = std::round((tiempo::desdeLocal(hoy.anio, hoy.mes, hoy.dia, 12) - mediodia) / 86400000.0);
  // Below zero happens within the minute of slack: at 23:59:30, a copy stamped 00:00:10 of the
  // next day gives −1 and still counts as today.
  if (dias <= 0) return "Hoy";
  if (dias == 1) return "Ayer";
  if (dias < kDiasGuardados) {
    const std::tm t = tiempo::partesLocales(static_cast<std::time_t>(mediodia / 1000));
    return std::string(kDiasSemana[t.tm_wday]) + " " + std::to_string(dia) + "/" + std::to_string(mes);
  }
  return std::string(tiempo::mesLargo(mes)) + (anio == hoy.anio ? "" : " " + std::to_string(anio));
}

}  // namespace

std::string tamano(double bytes) {
  if (bytes < 1024.0 * 1024.0) return conPuntos(std::max(1.0, std::round(bytes / 1024.0))) + " KB";
  // Rounded to tenths before it is split, so the carry reaches the whole part: 2.96 becomes "3.0",
  // where splitting first would give a decimal of 10.
  const double mb = std::round(bytes / (1024.0 * 1024.0) * 10) / 10;
  const double entero = std::floor(mb);
  return conPuntos(entero) + "." + std::to_string(static_cast<int>(std::round((mb - entero) * 10))) + " MB";
}

std::string ordenesTexto(double n) { return conPuntos(n) + (n == 1 ? " orden" : " órdenes"); }

std::vector<GrupoCopias> agrupadas(std::vector<std::string> nombres, double ahora,
                                   const std::map<std::string, DetalleCopia>& detalles) {
  const std::string limite = backupStamp(ahora + 60000);
  nombres = enOrden(std::move(nombres), limite);
  std::vector<GrupoCopias> grupos;
  for (size_t i = 0; i < nombres.size(); ++i) {
    const std::string& n = nombres[i];
    const auto e = estampaDe(n);
    // Names without a stamp also get an empty title. They sort last, so after titled groups they
    // form a second untitled group at the end.
    const std::string titulo = i < kListadas || !e ? "" : tituloDe(*e, ahora, limite);
    // Comparing with the last group is enough because enOrden leaves equal titles side by side.
    // Ten copies from today give eight untitled rows and two under "Hoy".
    if (grupos.empty() || grupos.back().titulo != titulo) grupos.push_back({titulo, {}});
    FilaCopia f{n, etiquetaDe(n), "", false};
    if (const auto d = detalles.find(n); d != detalles.end()) {
      if (d->second.ordenes) f.detalle = ordenesTexto(*d->second.ordenes);
      if (d->second.bytes) f.detalle += (f.detalle.empty() ? "" : " · ") + tamano(*d->second.bytes);
      f.otraFrase = d->second.otraFrase;
    }
    grupos.back().filas.push_back(std::move(f));
  }
  return grupos;
}

std::string preguntaRestaurarCopia(const std::string& nombre) {
  const bool fechada = estampaDe(nombre).has_value();
  return std::string("¿Restaurar la copia automática ") + (fechada ? "del " : "") + etiquetaDe(nombre) +
         "? Se reemplazan los datos actuales y la app se recarga.";
}

std::vector<CopiaListada> listadas(std::vector<std::string> nombres, double ahora) {
  nombres = enOrden(std::move(nombres), backupStamp(ahora + 60000));
  // Only ever shortens; resizing a shorter list would add empty names.
  if (nombres.size() > kListadas) nombres.resize(kListadas);
  std::vector<CopiaListada> out;
  for (auto& n : nombres) out.push_back({n, etiquetaDe(n)});
  return out;
}

// The cast to unsigned char matters: where char is signed, the bytes of accented letters are
// negative and would pass for control characters.
bool claveRestaurable(std::string_view k) {
  if (!empiezaCon(k, claves::kPrefijo)) return false;
  // A control character (a NUL above all) would make a key that reads as another.
  return std::none_of(k.begin(), k.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::optional<Claves> planDeRestauracion(std::string_view texto) {
  const auto doc = json::parse(texto);
  if (!doc || !doc->IsObject()) return std::nullopt;
  const rapidjson::Value& raiz = *doc;
  const auto data = raiz.FindMember("data");
  if (data == raiz.MemberEnd() || !data->value.IsObject()) return std::nullopt;
  // A "data" object with nothing restorable gives an empty plan, not nothing, so callers can tell
  // it from a file that is no backup.
  Claves plan;
  for (const auto& m : data->value.GetObject()) {
    // Built with its length so that a NUL inside the name survives until claveRestaurable rejects
    // it; read as a C string, the name would end there and pass as another key.
    std::string k(m.name.GetString(), m.name.GetStringLength());
    // Values that are not text are never written by an export or a backup: skipped.
    if (!claveRestaurable(k) || !m.value.IsString()) continue;
    plan.emplace_back(std::move(k), std::string(m.value.GetString(), m.value.GetStringLength()));
  }
  return plan;
}

bool aplicar(Store& store, const Claves& plan) {
  // All or nothing: a key refused puts back every key written before it.
  std::vector<std::pair<std::string, std::optional<std::string>>> antes;
  for (const auto& [k, t] : plan) {
    // Read before the write replaces it; an empty result records that the key was absent, and
    // undoing then deletes it.
    std::optional<std::string> previo = store.raw(k);
    if (store.rawSet(k, t) == Escritura::Ok) {
      antes.emplace_back(k, std::move(previo));
      continue;
    }
    // Newest first, which matters when a file repeats a key: the last text put back is the one
    // from before the first write.
    for (auto it = antes.rbegin(); it != antes.rend(); ++it) {
      if (it->second)
        store.rawSet(it->first, *it->second);
      else
        store.del(it->first);
    }
    return false;
  }
  return true;
}

std::string loteDe(const Claves& plan) {
  std::string o = "[";
  for (const auto& [k, t] : plan) {
    // Longer than the opening bracket means an entry came before, so an empty plan gives "[]".
    if (o.size() > 1) o += ',';
    o += "{\"key\":" + json::texto(k) + ",\"op\":\"set\",\"text\":" + json::texto(t) + "}";
  }
  return o + "]";
}

namespace {

std::string ordenes(size_t n) { return n == 1 ? "1 orden" : miles(n) + " órdenes"; }

// Milliseconds of a UTC date and time (the proleptic Gregorian calendar), with no
// help from the system: timegm is not everywhere.
double msUtc(int a, int m, int d, int h, int mi, int s) {
  // The year is counted from March, so January and February belong to the previous one and a leap
  // day falls at its end.
  a -= m <= 2;
  const int era = (a >= 0 ? a : a - 399) / 400;
  const int anioEra = a - era * 400;
  // The fraction gives the days before the month, counted from March: April is (153 · 1 + 2) / 5 =
  // 31.
  const int diaAnio = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int diaEra = anioEra * 365 + anioEra / 4 - anioEra / 100 + diaAnio;
  // 146097 is the days in 400 years, and 719468 those from 1 March of year 0 to 1970. For 1
  // January 1970: 4 · 146097 + 135080 − 719468 = 0.
  const double dias = static_cast<double>(era) * 146097 + diaEra - 719468;
  return ((dias * 24 + h) * 60 + mi) * 60000.0 + s * 1000.0;
}

}  // namespace

std::optional<Resumen> resumenDeArchivo(std::string_view texto) {
  const auto doc = json::parse(texto);
  if (!doc || !doc->IsObject() || !doc->HasMember("data") || !(*doc)["data"].IsObject()) return std::nullopt;
  Resumen r;
  const auto& data = (*doc)["data"];
  // The orders are JSON stored as text inside the JSON, hence the second parse. When they are
  // absent or unreadable the count stays 0 and the file is still accepted.
  if (auto it = data.FindMember(claves::kOrdenes); it != data.MemberEnd() && it->value.IsString())
    if (const auto lista = json::parse(std::string_view(it->value.GetString(), it->value.GetStringLength()));
        lista && lista->IsArray())
      r.ordenes = lista->Size();
  // The file's moment: "ts" of an automatic backup, "fecha" (ISO, UTC) of an export.
  if (auto ts = doc->FindMember("ts"); ts != doc->MemberEnd() && ts->value.IsNumber() && ts->value.GetDouble() > 0) {
    r.ms = ts->value.GetDouble();
  } else if (auto f = doc->FindMember("fecha"); f != doc->MemberEnd() && f->value.IsString()) {
    const std::string iso = f->value.GetString();
    int a = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
    // All six numbers must be read, or the moment stays unset and the question leaves out the
    // date. The fraction and the "Z" after the seconds are ignored.
    if (std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d", &a, &m, &d, &h, &mi, &s) == 6) r.ms = msUtc(a, m, d, h, mi, s);
  }
  return r;
}

std::string preguntaRestaurar(const Resumen& r, size_t ordenesAhora) {
  std::string q = "¿Restaurar este archivo? Se reemplazarán " + ordenes(ordenesAhora) + " por " +
                  (r.ordenes == 1 ? "la 1" : "las " + miles(r.ordenes)) + " del archivo";
  if (r.ms) q += " del " + tiempo::fechaCorta(*r.ms);
  return q + ", y la app se recarga.";
}

std::optional<std::string> preguntaRestaurar(std::string_view texto, size_t ordenesAhora) {
  const auto r = resumenDeArchivo(texto);
  if (!r) return std::nullopt;
  return preguntaRestaurar(*r, ordenesAhora);
}

std::string fechaIsoUtc(double ms) {
  // floor, not truncation, keeps the milliseconds from going negative before 1970: −1 gives second
  // −1 and 999 ms.
  const double s = std::floor(ms / 1000);
  const std::tm u = tiempo::partesUtc(static_cast<std::time_t>(s));
  char b[96];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", u.tm_year + 1900, u.tm_mon + 1, u.tm_mday,
                u.tm_hour, u.tm_min, u.tm_sec, static_cast<int>(ms - s * 1000));
  return b;
}

// The first ten characters are the UTC date, so near midnight it can differ from the local day
// that nombreCopia would write.
std::string nombreExportacion(double ms) { return "VORA-taller-respaldo-" + fechaIsoUtc(ms).substr(0, 10) + ".json"; }

std::string textoExportacion(const Claves& datos, double ms) {
  return escrito(datos, Formato::exportacion, fechaIsoUtc(ms));
}

}  // namespace vora::copias
