/*
 * Reads an envelope's JSON text into a Sobre, or answers nothing as soon as one member is absent,
 * of another type or outside what is accepted. The two helpers turn a missing member into null or
 * nothing, so the checks can be chained. Salt, iv and data leave here still in base64, undecoded.
 */
#include "store/sobre.h"

#include "json/json.h"

namespace vora::copias {

namespace {

const rapidjson::Value* miembro(const rapidjson::Value& o, const char* nombre) {
  if (!o.IsObject()) return nullptr;
  const auto it = o.FindMember(nombre);
  return it == o.MemberEnd() ? nullptr : &it->value;
}

std::optional<std::string> textoDe(const rapidjson::Value& o, const char* nombre) {
  const auto* v = miembro(o, nombre);
  if (!v || !v->IsString()) return std::nullopt;
  return std::string(v->GetString(), v->GetStringLength());
}

}  // namespace

std::optional<Sobre> leerSobre(std::string_view texto) {
  const auto doc = json::parse(texto);
  if (!doc || !doc->IsObject()) return std::nullopt;
  const auto& s = *doc;
  const auto* version = miembro(s, "version");
  const auto* kdf = miembro(s, "kdf");
  const auto* cifrado = miembro(s, "cifrado");
  const auto* compresion = miembro(s, "compresion");
  const auto* iteraciones = kdf ? miembro(*kdf, "iteraciones") : nullptr;
  // Each pointer is tested before it is followed, and IsInt before GetInt, so the order of the
  // conditions matters. Both limits are included: 100000 rounds pass, 99999 do not.
  if (textoDe(s, "formato") != "vora-copia-cifrada" || !version || !version->IsInt() || version->GetInt() != 1 ||
      !kdf || textoDe(*kdf, "nombre") != "PBKDF2-SHA256" || !iteraciones || !iteraciones->IsInt() ||
      iteraciones->GetInt() < kIteracionesMin || iteraciones->GetInt() > kIteracionesMax || !cifrado ||
      textoDe(*cifrado, "nombre") != "AES-256-GCM" || !compresion)
    return std::nullopt;
  Sobre r;
  r.iteraciones = iteraciones->GetInt();
  // The member must be there even without compression: null says so, and any value but "gzip" is
  // refused.
  if (compresion->IsString() && textoDe(s, "compresion") == "gzip")
    r.gzip = true;
  else if (!compresion->IsNull())
    return std::nullopt;
  auto sal = textoDe(*kdf, "sal"), iv = textoDe(*cifrado, "iv"), datos = textoDe(s, "datos");
  if (!sal || !iv || !datos) return std::nullopt;
  r.sal = std::move(*sal);
  r.iv = std::move(*iv);
  r.datos = std::move(*datos);
  return r;
}

}  // namespace vora::copias
