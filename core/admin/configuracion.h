#pragma once
// The administration's edits: the profile as typed, the business line, the pricing
// fields and the frequent jobs read from their texts, and the reset of the data.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vora {

class App;

namespace admin {

// What a number field shows after the user typed `tecleado` and `guardado` was
// stored from it: the typed text while it reads as that number ("12." while typing
// 12.5), otherwise the stored number ("" shows 0, "12,5" shows 12).
std::string textoCampo(std::string_view tecleado, double guardado);

enum class CampoMotor { TarifaHora, MargenRep, GarantiaDias };
std::optional<CampoMotor> campoMotor(std::string_view nombre);
// Reads the field's text as its number (0 when none) and stores it in the configuration.
double cambiarMotor(App& app, CampoMotor campo, std::string_view texto);

// Stores a profile field exactly as typed; false for a field the profile lacks.
bool cambiarPerfil(App& app, std::string_view campo, const std::string& valor);
// Stores a business line of the catalogue; false for any other key.
bool cambiarRubro(App& app, std::string_view rubro);

// A listed job's price from its text, without the comma rule (0 when none).
std::optional<double> cambiarPrecioTrabajo(App& app, size_t i, std::string_view texto);
bool quitarTrabajo(App& app, size_t i);
// Appends a job when the trimmed name is not empty and the price (read as amounts
// are) is above 0; false when nothing was added.
bool agregarTrabajo(App& app, const std::string& nombre, std::string_view precio);

// The keys the reset removes; the profile, rate, theme, fixed costs and finance
// settings stay.
inline constexpr std::array<const char*, 7> kClavesReinicio{"taller_ordenes",  "taller_repuestos", "taller_gastos",
                                                            "taller_trabajos", "taller_cierres",   "taller_cfg",
                                                            "taller_pin"};
void reiniciar(App& app);

// The exchange-rate editor.
enum class EstadoTasa { Guardada, Guardar, SinCambios };
// The rate a text holds, rounded to cents; nothing when it is not a rate (not a
// finite number, or nothing left above 0 once rounded).
std::optional<double> tasaDeTexto(std::string_view texto);
EstadoTasa estadoTasa(std::string_view texto, double actual, bool recienGuardada, bool atrasada = false);

}  // namespace admin
}  // namespace vora
