#pragma once
// Every key of the store, with the text a reader falls back on when the key is
// absent or unreadable. Every key begins with "taller_": backups copy exactly those.

namespace vora::claves {

inline constexpr const char* kPrefijo = "taller_";

inline constexpr const char* kTema = "taller_theme";
inline constexpr const char* kOrdenes = "taller_ordenes";
inline constexpr const char* kRepuestos = "taller_repuestos";
inline constexpr const char* kTrabajos = "taller_trabajos";
inline constexpr const char* kGastos = "taller_gastos";
inline constexpr const char* kGastosFijos = "taller_gastosfijos";
// The expenses removed today, each recoverable until the day ends.
inline constexpr const char* kGastosBorrados = "taller_gastosBorrados";
inline constexpr const char* kPerfil = "taller_perfil";
inline constexpr const char* kCfg = "taller_cfg";
inline constexpr const char* kBcv = "taller_bcv";
// The rate of each day it was set, the last 400 days, newest first: [{"fecha","tasa"}].
inline constexpr const char* kTasas = "taller_tasas";
inline constexpr const char* kPin = "taller_pin";          // plain text, never JSON-encoded
inline constexpr const char* kCierres = "taller_cierres";  // read and written directly
inline constexpr const char* kFinanzas = "taller_finanzas";

inline constexpr const char* kTemaDefecto = "dark";
inline constexpr double kBcvDefecto = 92.47;
// The defaults of the profile, the configuration and the finance settings are
// those of their records (domain/ajustes.h).

// Closings kept, newest first.
inline constexpr int kCierresMax = 120;

}  // namespace vora::claves
