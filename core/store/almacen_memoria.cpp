/*
 * Holds every text in memory and sends the changes to the host in batches. An entry keeps two
 * versions, the current one and the one the host is known to have; writes touch only the first and
 * list the key as pending. lote turns the pending keys into operations, and confirmar must then be
 * called with the answers before another batch can leave. Loaded texts set both versions at once,
 * so they have nothing to send.
 */
#include "store/almacen_memoria.h"

#include <algorithm>
#include <string_view>

#include "json/json.h"
#include "json/objeto.h"

namespace vora {

void AlmacenEnMemoria::cargar(const std::string& key, std::string_view text) {
  auto t = std::make_shared<const Trozos>(text);
  datos_[key] = {t, t};
}

bool AlmacenEnMemoria::cargarVolcado(std::string_view b) { return cargarVolcado(b, nullptr); }

// After the first byte come records of key length, key, text length and text, with nothing between
// them. Returns false when a record is cut short; the records before it are already loaded by
// then.
bool AlmacenEnMemoria::cargarVolcado(std::string_view b, std::shared_ptr<const void> dueno) {
  size_t p = 1;  // the first byte says whether the host migrated; the page reads it
  // Reads four bytes, lowest first, and checks that the n bytes they announce also fit. The bytes
  // 2C 01 00 00 mean 300.
  auto largo = [&](size_t& n) {
    if (p + 4 > b.size()) return false;
    n = static_cast<unsigned char>(b[p]) | static_cast<size_t>(static_cast<unsigned char>(b[p + 1])) << 8 |
        static_cast<size_t>(static_cast<unsigned char>(b[p + 2])) << 16 |
        static_cast<size_t>(static_cast<unsigned char>(b[p + 3])) << 24;
    p += 4;
    return p + n <= b.size();
  };
  while (p < b.size()) {
    size_t nk = 0, nv = 0;
    if (!largo(nk)) return false;
    std::string key(b.substr(p, nk));
    p += nk;
    if (!largo(nv)) return false;
    if (dueno) {
      auto t = std::make_shared<const Trozos>(dueno, b.substr(p, nv));
      datos_[key] = {t, t};
    } else {
      cargar(key, b.substr(p, nv));  // straight into pieces: no copy of megabytes between
    }
    p += nv;
  }
  return true;
}

// Takes texts the host already has, replacing both versions. Entries without a text key and a text
// value are skipped and the rest still apply.
void AlmacenEnMemoria::adoptar(std::string_view loteJson) {
  auto doc = json::parse(loteJson);
  if (!doc || !doc->IsArray()) return;
  for (const auto& op : doc->GetArray()) {
    if (!op.IsObject() || !op.HasMember("key") || !op["key"].IsString() || !op.HasMember("text") ||
        !op["text"].IsString())
      continue;
    std::string key(op["key"].GetString(), op["key"].GetStringLength());
    cargar(key, std::string_view(op["text"].GetString(), op["text"].GetStringLength()));
    // The pending change was replaced by the host's text, so there is nothing left to send for
    // this key.
    sucios_.erase(std::remove(sucios_.begin(), sucios_.end(), key), sucios_.end());
  }
}

std::optional<std::string> AlmacenEnMemoria::read(const std::string& key) {
  auto t = readTrozos(key);
  if (!t) return std::nullopt;
  return t->entero();
}

std::optional<Trozos> AlmacenEnMemoria::readTrozos(const std::string& key) {
  auto it = datos_.find(key);
  // A removed key keeps its entry until the host is told, so finding it is not enough to say it
  // exists.
  if (it == datos_.end() || !it->second.actual) return std::nullopt;
  return *it->second.actual;
}

void AlmacenEnMemoria::marcar(const std::string& key) {
  // A key is listed once however often it is written, so several writes between two batches travel
  // as one operation with the last text.
  if (std::find(sucios_.begin(), sucios_.end(), key) != sucios_.end()) return;
  const bool primero = sucios_.empty();
  sucios_.push_back(key);
  // While a batch travels, its answer schedules the next one.
  if (primero && !enviando() && aviso_) aviso_();
}

Escritura AlmacenEnMemoria::write(const std::string& key, const std::string& text) {
  return writeTrozos(key, Trozos(text));
}

Escritura AlmacenEnMemoria::writeTrozos(const std::string& key, const Trozos& text) {
  datos_[key].actual = std::make_shared<const Trozos>(text);
  marcar(key);
  return Escritura::Ok;
}

void AlmacenEnMemoria::remove(const std::string& key) {
  auto it = datos_.find(key);
  if (it == datos_.end() || !it->second.actual) return;
  // Only the current version goes; the host's version stays, and the difference is what makes lote
  // send a deletion.
  it->second.actual.reset();
  marcar(key);
}

std::vector<std::string> AlmacenEnMemoria::keys() {
  std::vector<std::string> out;
  for (const auto& [k, e] : datos_)
    if (e.actual) out.push_back(k);
  return out;
}

namespace {

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx.
bool continuacion(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The operation that turns the host's text into the new one: the stretch between
// the common beginning and the common end, cut at whole characters.
std::string operacion(const std::string& key, const Trozos* antes, const Trozos* ahora) {
  json::Objeto o;
  o.txt("key", key);
  if (!ahora) return o.txt("op", "del").fin();
  if (!antes) return o.txt("op", "set").txt("text", ahora->entero()).fin();
  const size_t n = std::min(antes->size(), ahora->size());
  // The cut moves back to the start of a character: é and è share their first byte, so p goes from
  // 1 to 0.
  size_t p = Trozos::comunAlInicio(*antes, *ahora);
  while (p > 0 && p < ahora->size() && continuacion(ahora->en(p))) --p;
  // Limited to n - p so that the end cannot overlap the beginning. From "aa" to "aaa" the
  // beginning takes 2, nothing is left for the end, and one "a" is inserted at 2.
  size_t s = Trozos::comunAlFinal(*antes, *ahora, n - p);
  while (s > 0 && continuacion(ahora->en(ahora->size() - s))) --s;
  // desde and hasta are positions in the host's text, and text is what replaces that stretch. From
  // "abcd" to "abXd" they are 2 and 3, with largo 4 and text "X".
  return o.txt("op", "cambiar")
      .num("desde", static_cast<double>(p))
      .num("hasta", static_cast<double>(antes->size() - s))
      .num("largo", static_cast<double>(antes->size()))
      .txt("text", ahora->tramo(p, ahora->size() - s))
      .fin();
}

}  // namespace

std::string AlmacenEnMemoria::lote() {
  if (enviando()) return "[]";
  json::Lista ops;
  for (const auto& key : sucios_) {
    const Entrada& e = datos_[key];
    if (e.actual == e.enHost || (e.actual && e.enHost && *e.actual == *e.enHost)) continue;  // back where it was
    ops.raw(operacion(key, e.enHost.get(), e.actual.get()));
    // Remembers the exact text that was sent, in the order of the operations, because confirmar
    // matches its answers by position.
    enCamino_.push_back({key, e.actual});
  }
  sucios_.clear();
  return ops.fin();
}

// Settles the batch: a kept text becomes the host's version, and a refused one is returned to the
// caller. An answer missing from guardadas counts as a refusal.
std::vector<std::pair<std::string, std::string>> AlmacenEnMemoria::confirmar(const std::vector<bool>& guardadas) {
  std::vector<std::pair<std::string, std::string>> rechazadas;
  for (size_t i = 0; i < enCamino_.size(); ++i) {
    Entrada& e = datos_[enCamino_[i].key];
    if (i < guardadas.size() && guardadas[i]) {
      e.enHost = enCamino_[i].texto;
      continue;
    }
    // A refused deletion has no text to give back, so it is undone below without being reported.
    if (enCamino_[i].texto) rechazadas.emplace_back(enCamino_[i].key, enCamino_[i].texto->entero());
    // Not kept: memory shows what the host still holds, unless a newer text came
    // since (that one goes in the next batch).
    if (e.actual == enCamino_[i].texto) e.actual = e.enHost;
  }
  enCamino_.clear();
  // Keys marked while the batch was out gave no notice in marcar, so it is given here, once
  // enCamino_ is empty.
  if (!sucios_.empty() && aviso_) aviso_();
  return rechazadas;
}

// Compares with the host's version, so a text just written gives false until its batch is
// confirmed, unless the host already had the same one.
bool AlmacenEnMemoria::guardado(const std::string& key, const std::string& text) {
  const auto it = datos_.find(key);
  return it != datos_.end() && it->second.enHost && it->second.enHost->entero() == text;
}

// Compares every entry instead of using the pending list, so texts still on their way are
// included. It sends them whole, which does not depend on what the host received before, and
// changes no state.
std::string AlmacenEnMemoria::loteFinal() {
  json::Lista ops;
  for (const auto& [key, e] : datos_) {
    const bool igual = e.actual == e.enHost || (e.actual && e.enHost && *e.actual == *e.enHost);
    if (igual) continue;
    json::Objeto o;
    o.txt("key", key);
    ops.raw(e.actual ? o.txt("op", "set").txt("text", e.actual->entero()).fin() : o.txt("op", "del").fin());
  }
  return ops.fin();
}

}  // namespace vora
