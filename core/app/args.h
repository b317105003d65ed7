#pragma once
// Reading a handler's arguments: a member of the right kind, or a fallback.

#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace vora::args {

inline std::string texto(const rapidjson::Value& a, const char* campo, std::string fallback = {}) {
  // FindMember may only be called on an object, so the kind of `a` is settled first.
  if (!a.IsObject()) return fallback;
  // The explicit length keeps text after an embedded zero character.
  auto it = a.FindMember(campo);
  return it != a.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                     : fallback;
}

// Integers count as numbers: 36 gives 36.0, but the text "36" gives the fallback.
inline double numero(const rapidjson::Value& a, const char* campo, double fallback = 0) {
  if (!a.IsObject()) return fallback;
  auto it = a.FindMember(campo);
  return it != a.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : fallback;
}

inline bool booleano(const rapidjson::Value& a, const char* campo, bool fallback = false) {
  if (!a.IsObject()) return fallback;
  auto it = a.FindMember(campo);
  return it != a.MemberEnd() && it->value.IsBool() ? it->value.GetBool() : fallback;
}

// The texts of a list member (what is no text left out).
inline std::vector<std::string> textos(const rapidjson::Value& a, const char* campo) {
  std::vector<std::string> r;
  if (!a.IsObject()) return r;
  auto it = a.FindMember(campo);
  if (it == a.MemberEnd() || !it->value.IsArray()) return r;
  for (const auto& v : it->value.GetArray())
    if (v.IsString()) r.emplace_back(v.GetString(), v.GetStringLength());
  return r;
}

}  // namespace vora::args
