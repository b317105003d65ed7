#pragma once
// Building the JSON answers of views member by member, without spelling out
// quotes and commas in every handler.

#include <string>
#include <string_view>

#include "json/json.h"

namespace vora::json {

class Objeto {
 public:
  Objeto& txt(std::string_view k, std::string_view v) { return raw(k, texto(v)); }
  Objeto& num(std::string_view k, double v) { return raw(k, numero(v)); }
  Objeto& si(std::string_view k, bool v) { return raw(k, v ? "true" : "false"); }
  Objeto& nulo(std::string_view k) { return raw(k, "null"); }
  // A text member, or null when the text is empty.
  Objeto& txtONulo(std::string_view k, std::string_view v) { return v.empty() ? nulo(k) : txt(k, v); }
  Objeto& raw(std::string_view k, std::string_view json) {
    s_ += primero_ ? "" : ",";
    primero_ = false;
    s_ += texto(k);
    s_ += ':';
    s_ += json;
    return *this;
  }
  std::string fin() { return s_ + '}'; }

 private:
  std::string s_ = "{";
  bool primero_ = true;
};

class Lista {
 public:
  Lista& raw(std::string_view json) {
    s_ += primero_ ? "" : ",";
    primero_ = false;
    s_ += json;
    return *this;
  }
  Lista& txt(std::string_view v) { return raw(texto(v)); }
  std::string fin() { return s_ + ']'; }

 private:
  std::string s_ = "[";
  bool primero_ = true;
};

}  // namespace vora::json
