#pragma once
// The first-run setup: how its fields are read, what its hints say, and what
// starting does (empty, through the bound records; with sample data, written
// straight into the store before the program starts over).

#include <optional>
#include <string>

namespace vora {

class App;

// What the form holds, as typed.
struct FormBienvenida {
  std::string rubro;  // empty until a line is chosen
  std::string nombre;
  std::string tarifa;  // text of the rate field
  std::string margen;  // text of the margin field
  bool conEjemplo = false;
};

// A decimal field of this form: its leading number (a comma ends it), or the
// default when there is none or it is 0.
double leerCampoBienvenida(const std::string& texto, double defecto);

// "Con 30%: un repuesto que te cuesta $10 se vende en $13.00."
std::string pistaMargen(const std::string& margenTexto);

// "Se activarán los equipos: 📱 Teléfono, 💻 Computadora, 🔌 Electrodoméstico." or nothing.
std::optional<std::string> equiposDeRubro(const std::string& rubro);

std::string placeholderNombre(const std::string& rubro);

bool puedeEmpezar(const FormBienvenida& f);

enum class Arranque { Nada, Listo, Recargar };

// Starts the workshop. Recargar: the store holds the sample data and the program
// must start over.
Arranque empezar(App& app, const FormBienvenida& f);

}  // namespace vora
