#pragma once
// Search as people type at the counter: without caring for capitals or accents
// ("maria" finds María; "ñ" typed finds only ñ, "n" finds both), phones by their
// digits whatever the separators or the country code (0412…, 412…, +58 412…), plates
// and serials without their blanks, hyphens and dots, and several words each found
// in any field. Everything the plain search finds (the query, lower-cased, inside a
// lower-cased field) is still found.

#include <string>
#include <string_view>
#include <vector>

#include "text/firma.h"

namespace vora::texto {

// Lower case without accents: "José Ñandú" -> "jose nandu"; told `conEnie`, the ñ
// stays ("jose ñandu"). Other characters are left alone.
std::string plegado(std::string_view t, bool conEnie = false);

// The digits of a phone with the country code (58) and the trunk 0 taken off:
// "0412-777 8899", "+58 412 7778899" and "4127778899" all give "4127778899".
std::string telefonoNormal(std::string_view t);

// Without blanks, hyphens and dots, folded: "AB 123-CD" -> "ab123cd".
std::string compacto(std::string_view t, bool conEnie = false);

// The searchable text of a record: its fields folded (each apart, so that a query
// never matches across two), again keeping the ñ when a field has one, and the
// compact and phone forms of the fields that have them.
class TextoBuscable {
 public:
  TextoBuscable& campo(std::string_view t);     // a text field (name, brand, number…)
  TextoBuscable& codigo(std::string_view t);    // a plate, serial or order number
  TextoBuscable& telefono(std::string_view t);  // a phone
  // An order's number: as a code, and by its letters and value ("T-0042" is found
  // typed "t42", "T-42" or "t-042", and never by "t420").
  TextoBuscable& numeroDeOrden(std::string_view t);
  std::string fin();

 private:
  std::string sinEnie_, conEnie_, extra_;
  bool hayEnie_ = false;
};

// "t42" for "T-0042", "t-042" or "T 42": an order number's letters (folded) and its
// value without leading zeros; empty for a text that is no such number.
std::string numeroNormal(std::string_view t);

// A query worked out once per keystroke.
class Consulta {
 public:
  explicit Consulta(std::string_view q);
  bool vacia() const { return vacia_; }
  // Whether the searchable text (TextoBuscable::fin) passes.
  bool coincide(std::string_view buscable) const;
  // The same, told the text's firmaDe: most texts are passed over by it alone.
  bool coincide(std::string_view buscable, const Firma& firma) const;
  // Whether every record this query passes is one `antes` passed too (so only those
  // need looking at again): typing on at the end of a search, as a rule, but it is
  // worked out from what each query looks for, never assumed.
  bool estrechaA(const Consulta& antes) const;

 private:
  struct Alternativa {
    std::vector<std::string> textos;   // what a record must all hold to pass this way
    std::vector<std::string> implica;  // what every record that passes this way holds
    Firma firma;                       // the bits of all of textos
    bool bastaLaFirma = false;         // every text one letter or digit: its bit says it exactly
  };
  // Whether each text of `debil` lies within one that every record passing by
  // `fuerte` holds: such a record then passes by `debil` too.
  static bool cubre(const Alternativa& debil, const Alternativa& fuerte);
  std::vector<Alternativa> alternativas_;
  bool vacia_ = true;
  std::string entera_;                 // the whole query, folded
  std::vector<std::string> palabras_;  // each must be found
  std::string compacta_;               // the whole query without blanks, hyphens and dots
  std::string telefono_;               // a query that is a phone: its normal digits
  std::string numero_;                 // a query that is an order number: its marked normal form
  // Short words of letters and digits together ("AB 123 CD"): a plate or serial typed
  // with blanks, found whole, never word by word in separate fields.
  bool codigoConBlancos_ = false;
};

}  // namespace vora::texto
