#include "domain/dinero.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fast_float/fast_float.h>

#include "json/json.h"
#include "text/texto.h"

namespace vora {

namespace {

// Puts "." between groups of three digits of a run of integer digits.
void agruparMiles(std::string_view digitos, std::string& out) {
  const size_t n = digitos.size();
  for (size_t i = 0; i < n; ++i) {
    if (i && (n - i) % 3 == 0) out += '.';
    out += digitos[i];
  }
}

// |v| × 100 rounded to a whole number, exactly: nearest to the exact value of the
// double, an exact tie away from zero. False when it does not fit in 64 bits.
bool centavos(double v, uint64_t& out) {
  int e = 0;
  const double m = std::frexp(v, &e);  // v = m × 2^e, 0.5 <= m < 1
  auto mant = static_cast<uint64_t>(std::ldexp(m, 53));
  int exp2 = e - 53;  // v = mant × 2^exp2 exactly
  if (exp2 >= 0) {
    if (exp2 > 10) return false;
    const uint64_t entero = mant << exp2;
    if (entero > UINT64_MAX / 100) return false;
    out = entero * 100;
    return true;
  }
  const uint64_t escalado = mant * 100;  // < 2^60: no overflow
  const int s = -exp2;
  if (s > 60) {
    out = 0;  // escalado < 2^60 <= 2^(s-1): below half a cent, never a tie
    return true;
  }
  const uint64_t q = escalado >> s;
  const uint64_t r = escalado & ((uint64_t{1} << s) - 1);
  const uint64_t mitad = uint64_t{1} << (s - 1);
  out = q + (r >= mitad ? 1 : 0);
  return true;
}

}  // namespace

std::string fmt(double n) {
  // What is not a figure (NaN, a sum gone past every double) shows as no amount.
  if (!std::isfinite(n)) n = 0;
  std::string out;
  if (n < 0) {
    out += '-';
    n = -n;
  }
  // From 1e21 up JavaScript would write an exponent ("1e+21"); a figure on a screen
  // or a receipt is always written out in digits.
  uint64_t c = 0;
  char buf[400];
  if (centavos(n, c)) {
    // A figure that rounds to nothing has no sign: never "-0.00".
    if (c == 0) out.clear();
    std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(c / 100));
    agruparMiles(buf, out);
    out += '.';
    out += static_cast<char>('0' + c / 10 % 10);
    out += static_cast<char>('0' + c % 10);
    return out;
  }
  // Whole numbers beyond 64 bits of cents: printf writes them exactly.
  std::snprintf(buf, sizeof buf, "%.0f", n);
  agruparMiles(buf, out);
  return out + ".00";
}

namespace {

bool digito(char c) { return c >= '0' && c <= '9'; }

size_t saltarBlancos(std::string_view t, size_t p) {
  while (p < t.size())
    if (size_t n = texto::blanco(t, p))
      p += n;
    else
      break;
  return p;
}

}  // namespace

double parseFloatJs(std::string_view t) {
  size_t p = saltarBlancos(t, 0);
  const size_t inicio = p;
  if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
  if (t.substr(p, 8) == "Infinity") {
    double inf = HUGE_VAL;
    return t[inicio] == '-' ? -inf : inf;
  }
  size_t enteros = 0, decimales = 0;
  while (p < t.size() && digito(t[p])) ++p, ++enteros;
  if (p < t.size() && t[p] == '.') {
    size_t q = p + 1;
    while (q < t.size() && digito(t[q])) ++q, ++decimales;
    if (enteros || decimales) p = q;
  }
  if (!enteros && !decimales) return std::nan("");
  if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
    size_t q = p + 1;
    if (q < t.size() && (t[q] == '+' || t[q] == '-')) ++q;
    if (q < t.size() && digito(t[q])) {
      while (q < t.size() && digito(t[q])) ++q;
      p = q;
    }
  }
  // fast_float reads the literal as strtod does, correctly rounded, minus the
  // leading "+" it does not take.
  std::string_view literal = t.substr(inicio, p - inicio);
  if (literal[0] == '+') literal.remove_prefix(1);
  double v = 0;
  fast_float::from_chars(literal.data(), literal.data() + literal.size(), v);
  return v;
}

double leerMonto(std::string_view texto) {
  std::string t(texto);
  if (auto coma = t.find(','); coma != std::string::npos) t[coma] = '.';
  const double v = parseFloatJs(t);
  // "Infinity", "1e400": no amount a shop types, and no JSON can keep them.
  return std::isfinite(v) && std::fabs(v) <= kMontoMaximo ? v : 0;
}

std::string fmt(const rapidjson::Value& n) {
  if (n.IsNumber()) return fmt(n.GetDouble());
  if (n.IsTrue()) return fmt(1.0);
  if (n.IsString()) return fmt(numeroDeTexto(std::string_view(n.GetString(), n.GetStringLength())).value_or(0));
  return fmt(0.0);
}

std::optional<double> numeroDeTexto(std::string_view t) {
  const std::string s(texto::recortar(t));
  if (s.empty()) return 0.0;
  char* fin = nullptr;
  const double v = std::strtod(s.c_str(), &fin);
  const bool hex = s.find_first_of("xXpP") != std::string::npos;
  const bool nombre = s.find_first_of("nN") != std::string::npos && s.find("Infinity") == std::string::npos;
  if (fin != s.c_str() + s.size() || hex || nombre) return std::nullopt;
  return v;
}

double leerDecimal(std::string_view texto) {
  const double v = parseFloatJs(texto);
  return std::isfinite(v) && std::fabs(v) <= kMontoMaximo ? v : 0;
}

namespace {

double montoDeMiembro(const std::optional<double>& monto, const json::Forma& forma) {
  if (monto) return *monto;
  // A text kept as it came (a member of another kind): the number it holds.
  for (const auto& e : forma.extra()) {
    if (e.nombre != "monto") continue;
    const auto doc = json::parse(e.texto);
    if (doc && doc->IsString())
      if (auto v = numeroDeTexto(std::string_view(doc->GetString(), doc->GetStringLength())); v && enLimite(*v))
        return *v;
  }
  return 0;
}

}  // namespace

double montoDe(const Gasto& g) { return montoDeMiembro(g.monto, g.forma); }
double montoDe(const GastoFijo& f) { return montoDeMiembro(f.monto, f.forma); }

std::optional<std::string> avisoMonto(std::string_view texto, bool conComa, std::string_view moneda) {
  const std::string t(texto::recortar(texto));
  auto digito = [&](size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
  // A period between digits with exactly three digits after it, then the end, a comma
  // or another such period: "5.000", "1.234,56", "12.500.000".
  bool miles = false;
  for (size_t i = 1; i + 3 < t.size() + 1 && !miles; ++i)
    miles = t[i] == '.' && digito(i - 1) && digito(i + 1) && digito(i + 2) && digito(i + 3) &&
            (i + 4 == t.size() || t[i + 4] == ',' || t[i + 4] == '.');
  const bool comaDecimal = !conComa && !miles && t.find(',') != std::string::npos;
  if (!miles && !comaDecimal) return std::nullopt;
  // What the owner meant: periods as thousands (when they are), the comma as decimals.
  std::string quiso;
  for (char c : t) {
    if (c == '.' && miles) continue;
    quiso += c;
  }
  const std::string escribir = conComa ? quiso : [&] {
    std::string s = quiso;
    if (auto c = s.find(','); c != std::string::npos) s[c] = '.';
    return s;
  }();
  const double leido = conComa ? leerMonto(t) : leerDecimal(t);
  const double pensado = leerMonto(quiso);
  if (leido == pensado) return std::nullopt;
  const std::string monto = moneda == "Bs" ? "Bs " + fmt(leido) : std::string(moneda) + fmt(leido);
  if (miles) return "Se leerá como " + monto + ". Si son " + quiso + ", escribe " + escribir + " (sin puntos).";
  return "Se leerá como " + monto + ". Para decimales usa punto: " + escribir + ".";
}

double redondearComoFmt(double v) {
  uint64_t c = 0;
  if (!std::isfinite(v) || !centavos(std::fabs(v), c)) return v;
  const double r = static_cast<double>(c) / 100;
  return v < 0 ? -r : r;
}

double redondear2(double v) {
  const double y = v * 100;
  double r = std::floor(y);
  if (y - r >= 0.5) r += 1;
  if (r == 0 && std::signbit(y)) r = -0.0;  // Math.round keeps the sign of zero
  return r / 100;
}

double precioRep(double costo, std::optional<double> margen, double margenDef) {
  const double m = margen ? *margen : margenDef;
  return redondear2(costo * (1 + m / 100));
}

double moTotal(const Orden& o) {
  double s = 0;
  for (const auto& l : moDe(o)) s += l.precio.value_or(0);
  return s;
}

double repTotal(const Orden& o) {
  double s = 0;
  for (const auto& l : repDe(o)) s += l.precio.value_or(0) * cantidadDe(l);
  return s;
}

double repCosto(const Orden& o) {
  double s = 0;
  for (const auto& l : repDe(o)) s += l.costo.value_or(0) * cantidadDe(l);
  return s;
}

double ordTotal(const Orden& o) { return moTotal(o) + repTotal(o); }

double abonado(const Orden& o) {
  double s = 0;
  for (const auto& a : abonosDe(o)) s += a.monto.value_or(0);
  return s;
}

double saldo(const Orden& o) {
  const double r = redondear2(ordTotal(o) - abonado(o));
  return r > 0 ? r : 0;
}

double gananciaRep(const Orden& o) { return repTotal(o) - repCosto(o); }

double bsDeAbono(const Abono& a, double tasaActual) {
  // The bolivars received, as read, where the payment kept them; older payments, their
  // dollars at their own rate.
  if (a.bs && std::isfinite(*a.bs) && *a.bs > 0) return *a.bs;
  return a.monto.value_or(0) * a.bcv.value_or(tasaActual);
}

namespace {

// parseInt(text, 10): blanks, a sign, then decimal digits; nothing read gives 0.
double enteroInicial(std::string_view t) {
  size_t p = saltarBlancos(t, 0);
  bool negativo = false;
  if (p < t.size() && (t[p] == '+' || t[p] == '-')) negativo = t[p++] == '-';
  const size_t inicio = p;
  while (p < t.size() && digito(t[p])) ++p;
  if (p == inicio) return 0;
  const double v = std::strtod(std::string(t.substr(inicio, p - inicio)).c_str(), nullptr);
  return negativo ? -v : v;
}

}  // namespace

double leerEntero(std::string_view texto) { return enteroInicial(texto); }

std::string nroDe(double n) {
  std::string t = json::numero(n);
  if (t.size() < 4) t.insert(0, 4 - t.size(), '0');
  return "T-" + t;
}

std::string nextNro(const Ordenes& ordenes) { return nroDe(numeroMayor(ordenes) + 1); }

double numeroMayor(const Ordenes& ordenes) {
  double mayor = 0;
  for (const auto& o : ordenes) {
    std::string_view nro = o.nro && !o.nro->empty() ? std::string_view(*o.nro) : std::string_view("T-0");
    const size_t guion = nro.find('-');
    if (guion == std::string_view::npos) continue;
    std::string_view pieza = nro.substr(guion + 1);
    pieza = pieza.substr(0, pieza.find('-'));
    const double v = enteroInicial(pieza);
    if (v > mayor) mayor = v;
  }
  return mayor;
}

std::string miles(unsigned long long n) {
  std::string r;
  agruparMiles(std::to_string(n), r);
  return r;
}

}  // namespace vora
