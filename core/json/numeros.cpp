// Numbers as JavaScript writes them: the shortest digits that read back, in
// Number::toString's form or in plain decimals.

#include "json/json.h"
#include "json/lector.h"
#include "json/palabras.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

// {fmt} as headers only: the same code in the native build, the page's and Windows'.
#define FMT_HEADER_ONLY
#include <fmt/format.h>

namespace vora::json {

namespace {

// Shortest decimal digits that read back as `v` (v finite and > 0), with the
// decimal exponent of the first digit; among the shortest, the nearest to v, as
// ECMAScript requires: {fmt}'s shortest round trip (Dragonbox) gives exactly those.
struct Digitos {
  char cifras[20];  // no trailing zeros; 17 at most (20 of room for any integer)
  int k;            // how many
  int exponente;    // v = d.ddd… × 10^exponente, d.ddd… the digits
};

constexpr char kPares[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Decimal digits of n into buf (at least 20 chars); returns how many. Faster than
// to_string, which goes through printf under Emscripten: two digits a step, and
// 32-bit steps below the last eight digits (times and ids have thirteen).
int digitosDe(uint64_t n, char* buf) {
  char tmp[20];
  char* q = tmp + 20;
  auto par = [&](uint32_t d) {
    q -= 2;
    q[0] = kPares[2 * d];
    q[1] = kPares[2 * d + 1];
  };
  while (n >= 100000000) {
    auto bajo = static_cast<uint32_t>(n % 100000000);
    n /= 100000000;
    for (int k = 0; k < 4; ++k, bajo /= 100) par(bajo % 100);
  }
  auto m = static_cast<uint32_t>(n);
  while (m >= 100) {
    par(m % 100);
    m /= 100;
  }
  if (m >= 10)
    par(m);
  else
    *--q = static_cast<char>('0' + m);
  const int k = static_cast<int>(tmp + 20 - q);
  for (int i = 0; i < k; ++i) buf[i] = q[i];
  return k;
}

Digitos masCortos(double v) {
  // The digits as an integer and the power of ten of the last one, straight from
  // the algorithm {fmt} formats with (no text to write and read back).
  const auto dec = fmt::detail::dragonbox::to_decimal(v);
  Digitos d{};
  const int todas = digitosDe(dec.significand, d.cifras);
  d.k = todas;
  while (d.k > 1 && d.cifras[d.k - 1] == '0') --d.k;
  d.exponente = dec.exponent + todas - 1;
  return d;
}

constexpr double kPot10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Amounts (30.8, 10.81) take a shorter way: with d decimals, r = v × 10^d rounded
// is the only candidate, and r / 10^d, a correctly rounded division of two exact
// doubles, is what reading the decimal gives back; the fewest decimals that read
// back are the fewest digits. Values beyond 15 significant digits go to {fmt}.
bool conPocosDecimales(double v, Salida& out) {
  const double a = std::fabs(v);
  if (!(a >= 1e-6 && a < 1e15)) return false;
  int enteros = 0;  // digits before the point
  while (enteros < 15 && a >= kPot10[enteros]) ++enteros;
  for (int d = 1; enteros + d <= 15 || (enteros == 0 && d <= 15); ++d) {
    const double r = std::nearbyint(a * kPot10[d]);
    if (r >= 1e15) break;  // more than 15 significant digits
    if (r / kPot10[d] != a) continue;
    char buf[24];
    int k = digitosDe(static_cast<uint64_t>(r), buf);
    if (v < 0) out += '-';
    if (k <= d) {
      out += "0.";
      out.append(static_cast<size_t>(d - k), '0');
      out.append(buf, static_cast<size_t>(k));
    } else {
      out.append(buf, static_cast<size_t>(k - d));
      out += '.';
      out.append(buf + (k - d), static_cast<size_t>(d));
    }
    return true;
  }
  return false;
}

}  // namespace

void entero(int64_t v, Salida& out) {
  char buf[24];
  if (v < 0) out += '-';
  const uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  out.append(buf, static_cast<size_t>(digitosDe(u, buf)));
}

void numero(double v, Salida& out) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  if (v == 0) {
    out += '0';
    return;
  }
  // Whole numbers (ids, times, most amounts) need no digit search.
  if (std::fabs(v) < 9007199254740992.0 && v == std::trunc(v)) {
    entero(static_cast<int64_t>(v), out);
    return;
  }
  if (conPocosDecimales(v, out)) return;
  if (v < 0) {
    out += '-';
    v = -v;
  }
  // The shortest digits, laid out as ECMAScript's Number::toString does.
  const Digitos d = masCortos(v);
  const int k = d.k;
  const int n = d.exponente + 1;  // v = 0.cifras × 10^n
  const std::string_view cifras(d.cifras, static_cast<size_t>(k));
  if (k <= n && n <= 21) {
    out += cifras;
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += cifras.substr(0, static_cast<size_t>(n));
    out += '.';
    out += cifras.substr(static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += cifras;
  } else {
    out += cifras[0];
    if (k > 1) {
      out += '.';
      out += cifras.substr(1);
    }
    out += 'e';
    out += (n - 1 >= 0) ? '+' : '-';
    char exp[8];
    out.append(exp, static_cast<size_t>(digitosDe(static_cast<uint64_t>(std::abs(n - 1)), exp)));
  }
}

std::string numero(double v) {
  std::string texto;
  {
    Salida out(texto);
    numero(v, out);
  }
  return texto;
}

std::string decimalPlano(double value) {
  std::string t = numero(value);
  const size_t e = t.find('e');
  if (e == std::string::npos) return t;
  const bool negativo = t[0] == '-';
  std::string digitos;
  int punto = -1;  // digits before the decimal point in the mantissa
  for (size_t i = negativo ? 1 : 0; i < e; ++i) {
    if (t[i] == '.')
      punto = static_cast<int>(digitos.size());
    else
      digitos += t[i];
  }
  if (punto < 0) punto = static_cast<int>(digitos.size());
  punto += std::stoi(t.substr(e + 1));
  std::string r = negativo ? "-" : "";
  if (punto <= 0) {
    r += "0." + std::string(static_cast<size_t>(-punto), '0') + digitos;
  } else if (static_cast<size_t>(punto) >= digitos.size()) {
    r += digitos + std::string(static_cast<size_t>(punto) - digitos.size(), '0');
  } else {
    r += digitos.substr(0, static_cast<size_t>(punto)) + "." + digitos.substr(static_cast<size_t>(punto));
  }
  return r;
}

}  // namespace vora::json
