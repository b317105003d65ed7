#pragma once
// A call into core as the page makes it, for tests: the "ok" member of its answer,
// with a failed expectation (naming the call and the answer) when there is none.

#include <gtest/gtest.h>

#include <string>

#include "app/nucleo.h"
#include "json/json.h"

namespace vora::test {

inline rapidjson::Document exito(Nucleo& n, const std::string& nombre, const std::string& args = "{}") {
  const std::string respuesta = n.send(nombre, args);
  auto doc = json::parse(respuesta);
  rapidjson::Document r;
  const bool ok = doc && doc->IsObject() && doc->HasMember("ok");
  EXPECT_TRUE(ok) << nombre << " " << respuesta;
  if (ok) r.CopyFrom((*doc)["ok"], r.GetAllocator());
  return r;
}

}  // namespace vora::test
