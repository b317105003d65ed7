/*
 * Looks up one member of a handler's JSON arguments and checks its kind, giving the fallback for a
 * missing member or a wrong kind, with no conversion between kinds.
 */
#pragma once
// Reading a handler's arguments: a member of the right kind, or a fallback.

#include <string>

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

}  // namespace vora::args
