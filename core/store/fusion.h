#pragma once
// Two PCs changed the same record from one version: both changes kept, member by
// member. What only one side changed is taken from it; what both changed alike is
// taken once; objects are merged inside; lists whose entries name themselves (an
// "id", or the moment "ts" of a payment or a history entry) are merged entry by
// entry, so a payment taken at the counter and a line added at the bench both stay.
// Only a member both changed differently is a conflict: the result holds the value
// the other PC saved first, and the conflict says both, for the owner to pick.

#include <optional>
#include <string>
#include <vector>

namespace vora::fusion {

struct Choque {
  std::string ruta;       // where: "notas", "cliente.tel", "mo[id=3].precio"
  std::string mio, suyo;  // both values as JSON ("" for a member one side removed)
};

struct Resultado {
  bool ok = false;  // false: a text that is not JSON (nothing merged)
  std::string texto;
  std::vector<Choque> choques;
};

// `base`: the record as both PCs had it; `mio`: as this PC changed it; `suyo`: as the
// other PC saved it. Texts are JSON values; "" stands for a record that is not there.
Resultado fusionar(const std::string& base, const std::string& mio, const std::string& suyo);

// The JSON text `texto` with the member at `ruta` (as a conflict names it) set to
// `valor` (JSON; "" removes it): what the owner picked. Nothing when the place is not
// there or a text is no JSON.
std::optional<std::string> poner(const std::string& texto, const std::string& ruta, const std::string& valor);

}  // namespace vora::fusion
