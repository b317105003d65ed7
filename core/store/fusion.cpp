/*
 * Merges three JSON texts member by member, and sets or removes one place in a JSON text. fusionar
 * parses the texts and gives their roots to Fusionador::valor, which settles a value by comparison
 * or goes down through objeto and lista; both call valor again for each member or entry. The path
 * grows with each step down and is kept with a conflict. poner walks such a path back, and both
 * directions name list entries through identidad, so its format must stay the same for both.
 */
#include "store/fusion.h"

#include <algorithm>
#include <optional>

#include "json/json.h"

namespace vora::fusion {

namespace {

using rapidjson::Value;
using Alloc = rapidjson::Document::AllocatorType;

// No JSON text is empty, so "" can stand for an absent value; an empty JSON string still has its
// two quotes.
std::string texto(const Value* v) { return v ? json::escribir(*v) : ""; }

// Two absent values are equal, an absent and a present one are not. Objects compare equal whatever
// the order of their members; arrays must match in order.
bool iguales(const Value* a, const Value* b) {
  if (!a || !b) return a == b;
  return *a == *b;
}

const Value* miembro(const Value* o, const char* k) {
  if (!o || !o->IsObject()) return nullptr;
  auto it = o->FindMember(k);
  return it == o->MemberEnd() ? nullptr : &it->value;
}

// How an entry of a list names itself: its "id", or its moment ("ts", with its kind
// for a history entry); nothing when it does not.
std::optional<std::string> identidad(const Value& e) {
  if (!e.IsObject()) return std::nullopt;
  // The value keeps its JSON form: {"id":3} gives id=3 and {"id":"3"} gives id="3", two different
  // entries. An "id" wins over a "ts".
  if (const Value* id = miembro(&e, "id")) return "id=" + json::escribir(*id);
  if (const Value* ts = miembro(&e, "ts")) {
    std::string k = "ts=" + json::escribir(*ts);
    if (const Value* tipo = miembro(&e, "tipo")) k += "," + json::escribir(*tipo);
    return k;
  }
  return std::nullopt;
}

// A list that can be merged entry by entry: every entry names itself, once.
bool conIdentidades(const Value* v) {
  if (!v || !v->IsArray()) return false;
  std::vector<std::string> vistas;
  for (const auto& e : v->GetArray()) {
    auto k = identidad(e);
    // A repeated identity would make entrada find only the first of the two, so the whole list is
    // refused.
    if (!k || std::find(vistas.begin(), vistas.end(), *k) != vistas.end()) return false;
    vistas.push_back(*k);
  }
  return true;
}

// Checks only for null: a list passed here must already have passed conIdentidades.
const Value* entrada(const Value* lista, const std::string& k) {
  if (!lista) return nullptr;
  for (const auto& e : lista->GetArray())
    if (identidad(e) == k) return &e;
  return nullptr;
}

struct Fusionador {
  Alloc& a;
  std::vector<Choque>& choques;

  // The merged value, or none for a member both sides (or the one that changed) removed.
  std::optional<Value> valor(const Value* b, const Value* m, const Value* s, const std::string& ruta) {
    // The order matters: after these three tests both sides differ from the base and from each
    // other. Base 1, mine 2, theirs 1 reaches the third and gives 2. Absence counts as a value, so
    // a removal wins over an untouched member.
    if (iguales(m, s)) return copia(m);
    if (iguales(m, b)) return copia(s);
    if (iguales(s, b)) return copia(m);
    // A base that is no object is passed on as absent, so a member found on both sides with
    // different values is then a conflict or is merged deeper.
    if (m && s && m->IsObject() && s->IsObject()) return objeto(b && b->IsObject() ? b : nullptr, *m, *s, ruta);
    if (conIdentidades(m) && conIdentidades(s) && (!b || conIdentidades(b))) return lista(b, *m, *s, ruta);
    choques.push_back({ruta, texto(m), texto(s)});
    return copia(s);
  }

  std::optional<Value> copia(const Value* v) {
    if (!v) return std::nullopt;
    // A deep copy in the result's allocator, as the inputs belong to other documents.
    return Value(*v, a);
  }

  Value objeto(const Value* b, const Value& m, const Value& s, const std::string& ruta) {
    Value r(rapidjson::kObjectType);
    // The other PC's members in its order, then this PC's new ones.
    std::vector<std::string> claves;
    for (const auto& x : s.GetObject()) claves.emplace_back(x.name.GetString(), x.name.GetStringLength());
    for (const auto& x : m.GetObject()) {
      std::string k(x.name.GetString(), x.name.GetStringLength());
      if (std::find(claves.begin(), claves.end(), k) == claves.end()) claves.push_back(k);
    }
    for (const auto& k : claves) {
      auto v = valor(miembro(b, k.c_str()), miembro(&m, k.c_str()), miembro(&s, k.c_str()),
                     ruta.empty() ? k : ruta + "." + k);
      if (v) r.AddMember(Value(k.c_str(), static_cast<rapidjson::SizeType>(k.size()), a), std::move(*v), a);
    }
    return r;
  }

  Value lista(const Value* b, const Value& m, const Value& s, const std::string& ruta) {
    std::vector<std::string> claves;
    // The identity is read unchecked because valor lets in only lists that conIdentidades
    // accepted.
    for (const auto& e : s.GetArray()) claves.push_back(*identidad(e));
    for (const auto& e : m.GetArray())
      if (auto k = *identidad(e); std::find(claves.begin(), claves.end(), k) == claves.end()) claves.push_back(k);
    // Entries removed on one side that the other never touched stay removed.
    if (b)
      for (const auto& e : b->GetArray())
        if (auto k = *identidad(e); std::find(claves.begin(), claves.end(), k) == claves.end()) claves.push_back(k);
    Value r(rapidjson::kArrayType);
    for (const auto& k : claves) {
      // With path mo and key id=3 the entry's path is mo[id=3], and its member precio becomes
      // mo[id=3].precio.
      auto v = valor(entrada(b, k), entrada(&m, k), entrada(&s, k), ruta + "[" + k + "]");
      if (v) r.PushBack(std::move(*v), a);
    }
    // Payments and history entries stay in the order they happened.
    const bool conMomentos = std::all_of(r.Begin(), r.End(), [](const Value& e) {
      const Value* ts = miembro(&e, "ts");
      return ts && ts->IsNumber();
    });
    // Sorts only if each entry has a numeric ts, which GetDouble needs. Theirs 10, 30 and mine 10,
    // 20 over base 10 are gathered as 10, 30, 20 and end as 10, 20, 30; equal moments keep the
    // gathered order.
    if (conMomentos && r.Size() > 1)
      std::stable_sort(r.Begin(), r.End(), [](const Value& x, const Value& y) {
        return miembro(&x, "ts")->GetDouble() < miembro(&y, "ts")->GetDouble();
      });
    return r;
  }
};

}  // namespace

Resultado fusionar(const std::string& base, const std::string& mio, const std::string& suyo) {
  Resultado r;
  // Two levels of optional: the outer is empty for a text that does not parse, the inner for "", a
  // record that is not there.
  const auto leer = [](const std::string& t) -> std::optional<std::optional<rapidjson::Document>> {
    if (t.empty()) return std::optional<rapidjson::Document>();
    auto d = json::parse(t);
    if (!d) return std::nullopt;
    return std::optional<rapidjson::Document>(std::move(*d));
  };
  auto b = leer(base), m = leer(mio), s = leer(suyo);
  if (!b || !m || !s) return r;
  // Owns the memory of the merged value, so it must live until that value is written out.
  rapidjson::Document salida;
  Fusionador f{salida.GetAllocator(), r.choques};
  auto v = f.valor(*b ? &**b : nullptr, *m ? &**m : nullptr, *s ? &**s : nullptr, "");
  // Conflicts do not clear ok; the caller finds them in choques.
  r.ok = true;
  r.texto = v ? json::escribir(*v) : "";
  return r;
}

std::optional<std::string> poner(const std::string& texto, const std::string& ruta, const std::string& valor) {
  auto doc = json::parse(texto);
  std::optional<rapidjson::Document> nuevo;
  if (!valor.empty()) {
    nuevo = json::parse(valor);
    if (!nuevo) return std::nullopt;
  }
  if (!doc) return std::nullopt;
  Value* v = &*doc;
  // The object that holds v under nombre; null while v is the root or a list entry.
  Value* padre = nullptr;
  std::string nombre;
  // "cliente.tel", "mo[id=3].precio": members by name, list entries by their identity.
  for (size_t i = 0; i < ruta.size();) {
    if (ruta[i] == '.') {
      ++i;
      continue;
    }
    if (ruta[i] == '[') {
      size_t j = i + 1;
      // A bracket inside a quoted identity does not end the step: in [id="a]b"] the second one
      // closes it. A backslash within quotes skips the character after it.
      bool enCadena = false;
      for (; j < ruta.size() && (enCadena || ruta[j] != ']'); ++j) {
        if (ruta[j] == '\\' && enCadena)
          ++j;
        else if (ruta[j] == '"')
          enCadena = !enCadena;
      }
      if (j >= ruta.size() || !v->IsArray()) return std::nullopt;
      const std::string k = ruta.substr(i + 1, j - i - 1);
      Value* e = nullptr;
      for (auto& x : v->GetArray())
        if (identidad(x) == k) e = &x;
      if (!e) return std::nullopt;
      padre = nullptr;
      v = e;
      i = j + 1;
      continue;
    }
    size_t j = i;
    while (j < ruta.size() && ruta[j] != '.' && ruta[j] != '[') ++j;
    nombre = ruta.substr(i, j - i);
    if (!v->IsObject()) return std::nullopt;
    padre = v;
    // Removing a member that is already absent succeeds and leaves the content as it was.
    if (!v->HasMember(nombre.c_str())) {
      // A member one side removed: set again only where it is the last step.
      if (j < ruta.size() || !nuevo) return j < ruta.size() ? std::nullopt : std::optional(json::escribir(*doc));
      v->AddMember(Value(nombre.c_str(), doc->GetAllocator()), Value(*nuevo, doc->GetAllocator()), doc->GetAllocator());
      return json::escribir(*doc);
    }
    v = &(*v)[nombre.c_str()];
    i = j;
  }
  // Removal needs a member name, so a path that ends at the root or at a list entry gives nothing
  // here. With a new value, an empty path replaces the whole document.
  if (!nuevo) {
    if (!padre) return std::nullopt;
    padre->EraseMember(nombre.c_str());
  } else {
    v->CopyFrom(*nuevo, doc->GetAllocator());
  }
  return json::escribir(*doc);
}

}  // namespace vora::fusion
