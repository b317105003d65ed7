#include "text/busqueda.h"

#include "text/texto.h"

namespace vora::texto {

namespace {

// Between the fields of a searchable text; never typed.
constexpr char kCampo = '\x01';

// The letter without its accent for the second byte of "é" and the like (after
// 0xC3), in lower case; 0 when it is no accented vowel.
char sinAcento(unsigned char b) {
  switch (b) {
    case 0xA0:
    case 0xA1:
    case 0xA2:
    case 0xA3:
    case 0xA4:
    case 0xA5:
      return 'a';
    case 0xA7:
      return 'c';
    case 0xA8:
    case 0xA9:
    case 0xAA:
    case 0xAB:
      return 'e';
    case 0xAC:
    case 0xAD:
    case 0xAE:
    case 0xAF:
      return 'i';
    case 0xB2:
    case 0xB3:
    case 0xB4:
    case 0xB5:
    case 0xB6:
      return 'o';
    case 0xB9:
    case 0xBA:
    case 0xBB:
    case 0xBC:
      return 'u';
    case 0xBD:
    case 0xBF:
      return 'y';
    default:
      return 0;
  }
}

bool esTelefono(std::string_view q) {
  int cifras = 0;
  for (char c : q) {
    if (c >= '0' && c <= '9')
      ++cifras;
    else if (c != ' ' && c != '+' && c != '-' && c != '.' && c != '(' && c != ')')
      return false;
  }
  return cifras >= 7;
}

}  // namespace

std::string plegado(std::string_view t, bool conEnie) {
  const std::string m = minusculas(t);
  std::string out;
  out.reserve(m.size());
  for (size_t i = 0; i < m.size(); ++i) {
    const auto c = static_cast<unsigned char>(m[i]);
    if (c == 0xC3 && i + 1 < m.size()) {
      const auto b = static_cast<unsigned char>(m[i + 1]);
      if (b == 0xB1 && !conEnie) {
        out += 'n';
        ++i;
        continue;
      }
      if (const char l = sinAcento(b)) {
        out += l;
        ++i;
        continue;
      }
    }
    out += static_cast<char>(c);
  }
  return out;
}

std::string telefonoNormal(std::string_view t) {
  std::string d = digitos(t);
  // 58 and then an area code (2xx, 4xx): the country's code, written or not, and
  // written before the trunk 0 too ("+58 0414…", as people copy it from a card).
  if (d.size() > 2 && d[0] == '5' && d[1] == '8' && (d[2] == '2' || d[2] == '4')) d.erase(0, 2);
  if (d.size() > 3 && d[0] == '5' && d[1] == '8' && d[2] == '0' && (d[3] == '2' || d[3] == '4')) d.erase(0, 2);
  if (!d.empty() && d[0] == '0') d.erase(0, 1);
  return d;
}

std::string compacto(std::string_view t, bool conEnie) {
  std::string out;
  for (char c : plegado(t, conEnie))
    if (c != ' ' && c != '-' && c != '.') out += c;
  return out;
}

TextoBuscable& TextoBuscable::campo(std::string_view t) {
  // Folded once; the ñ-less form differs only where a ñ stands.
  const std::string con = plegado(t, true);
  conEnie_ += kCampo;
  conEnie_ += con;
  sinEnie_ += kCampo;
  if (con.find("\xC3\xB1") == std::string::npos) {
    sinEnie_ += con;
    return *this;
  }
  hayEnie_ = true;
  for (size_t i = 0; i < con.size(); ++i) {
    if (con[i] == '\xC3' && i + 1 < con.size() && con[i + 1] == '\xB1') {
      sinEnie_ += 'n';
      ++i;
    } else {
      sinEnie_ += con[i];
    }
  }
  return *this;
}

TextoBuscable& TextoBuscable::codigo(std::string_view t) {
  campo(t);
  extra_ += kCampo;
  extra_ += compacto(t);
  return *this;
}

TextoBuscable& TextoBuscable::telefono(std::string_view t) {
  campo(t);
  extra_ += kCampo;
  extra_ += telefonoNormal(t);
  return *this;
}

std::string numeroNormal(std::string_view t) {
  const std::string f = compacto(recortar(t));
  size_t i = 0;
  while (i < f.size() && f[i] >= 'a' && f[i] <= 'z') ++i;
  if (i == 0 || i > 3 || i == f.size()) return "";
  size_t j = i;
  while (j < f.size() && f[j] == '0') ++j;
  for (size_t k = i; k < f.size(); ++k)
    if (f[k] < '0' || f[k] > '9') return "";
  return f.substr(0, i) + (j == f.size() ? "0" : f.substr(j));
}

namespace {
// An order number's normal form, each character marked: only the same whole number
// typed matches it, never a part of it ("t4" is T-0004, not T-0042).
std::string marcado(const std::string& n) {
  std::string m;
  for (char c : n) {
    m += '\x02';
    m += c;
  }
  return m + '\x03';
}
}  // namespace

TextoBuscable& TextoBuscable::numeroDeOrden(std::string_view t) {
  codigo(t);
  if (const std::string n = numeroNormal(t); !n.empty()) {
    extra_ += kCampo;
    extra_ += marcado(n);
  }
  return *this;
}

std::string TextoBuscable::fin() { return sinEnie_ + extra_ + (hayEnie_ ? conEnie_ : std::string()); }

Consulta::Consulta(std::string_view q) {
  const std::string_view r = recortar(q);
  vacia_ = r.empty();
  if (vacia_) return;
  entera_ = plegado(q, true);
  std::string palabra;
  for (char c : entera_) {
    if (c == ' ' || c == '\t') {
      if (!palabra.empty()) palabras_.push_back(std::move(palabra));
      palabra.clear();
    } else {
      palabra += c;
    }
  }
  if (!palabra.empty()) palabras_.push_back(std::move(palabra));
  compacta_ = compacto(r, true);
  if (esTelefono(r)) telefono_ = telefonoNormal(r);
  if (const std::string n = numeroNormal(r); !n.empty()) numero_ = marcado(n);
  if (palabras_.size() >= 2 && compacta_.size() >= 5) {
    bool letras = false, cifras = false, cortas = true;
    for (const auto& p : palabras_) {
      cortas = cortas && p.size() <= 4;
      for (char c : p) {
        letras = letras || (c >= 'a' && c <= 'z');
        cifras = cifras || (c >= '0' && c <= '9');
      }
    }
    codigoConBlancos_ = cortas && letras && cifras;
  }
  // The same text twice is looked for once: a single word is the whole query, and
  // most queries have nothing to compact (a hundred thousand orders a keystroke).
  if (compacta_ == entera_ || compacta_.size() < 3) compacta_.clear();
  if (palabras_.size() == 1 && palabras_[0] == entera_) palabras_.clear();

  // The ways a record passes, each a set of texts it must all hold. One that holds
  // another's texts within its own finds nothing that other does not ("04127778899"
  // in full finds no record its phone digits "4127778899" miss): it is not looked for.
  std::vector<Alternativa> todas{{{entera_}, {entera_}, {}}};
  for (const std::string* f : {&telefono_, &compacta_})
    if (!f->empty()) todas.push_back({{*f}, {*f}, {}});
  if (!numero_.empty()) {
    // A record of that number holds, besides its marked form, the number's letters and
    // its value in its own field ("T-0042" holds "t" and "42").
    const std::string n = numeroNormal(r);
    const size_t cifras = n.find_first_of("0123456789");
    Alternativa a{{numero_}, {numero_}, {}};
    if (cifras != std::string::npos && cifras > 0) a.implica.push_back(n.substr(0, cifras));
    if (cifras != std::string::npos) a.implica.push_back(n.substr(cifras));
    todas.push_back(std::move(a));
  }
  if (!codigoConBlancos_ && !palabras_.empty()) todas.push_back({palabras_, palabras_, {}});
  for (size_t i = 0; i < todas.size(); ++i) {
    bool sobra = false;
    for (size_t j = 0; j < todas.size() && !sobra; ++j)
      // Of two that say the same, the first stays.
      sobra = j != i && cubre(todas[j], todas[i]) && (!cubre(todas[i], todas[j]) || j < i);
    if (!sobra) alternativas_.push_back(todas[i]);
  }
  for (auto& a : alternativas_) {
    a.bastaLaFirma = true;
    for (const auto& t : a.textos) {
      a.firma |= firmaDe(t);
      a.bastaLaFirma = a.bastaLaFirma && t.size() == 1 && firmaExacta(t[0]);
    }
  }
}

bool Consulta::cubre(const Alternativa& debil, const Alternativa& fuerte) {
  for (const auto& d : debil.textos) {
    bool dentro = false;
    for (const auto& f : fuerte.implica) dentro = dentro || contiene(f, d);
    if (!dentro) return false;
  }
  return true;
}

bool Consulta::coincide(std::string_view b) const {
  if (vacia_) return true;
  for (const auto& alternativa : alternativas_) {
    bool todas = true;
    for (const auto& t : alternativa.textos) todas = todas && contiene(b, t);
    if (todas) return true;
  }
  return false;
}

bool Consulta::coincide(std::string_view b, const Firma& firma) const {
  if (vacia_) return true;
  for (const auto& alternativa : alternativas_) {
    if (!firma.abarca(alternativa.firma)) continue;
    if (alternativa.bastaLaFirma) return true;
    bool todas = true;
    for (const auto& t : alternativa.textos) todas = todas && contiene(b, t);
    if (todas) return true;
  }
  return false;
}

bool Consulta::estrechaA(const Consulta& antes) const {
  if (vacia_) return antes.vacia_;
  if (antes.vacia_) return true;
  // Every way this query passes a record demands, within its texts, all of one way
  // the shorter query passed it.
  for (const auto& nueva : alternativas_) {
    bool cubierta = false;
    for (const auto& vieja : antes.alternativas_) cubierta = cubierta || cubre(vieja, nueva);
    if (!cubierta) return false;
  }
  return true;
}

}  // namespace vora::texto
