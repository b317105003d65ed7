#pragma once
// The program's identity, fixed at build time.

namespace vora::host {

inline constexpr const char* kProducto = "VORA Dozezu";
inline constexpr const char* kVersion = "1.0.0";
// Names the per-user data folder.
inline constexpr const char* kIdentificador = "com.vora.taller";
inline constexpr const char* kTitulo = "VORA · Dozezu & Servicio Técnico";
inline constexpr int kAnchoInicial = 1150;
inline constexpr int kAltoInicial = 740;
inline constexpr int kAnchoMinimo = 380;
inline constexpr int kAltoMinimo = 600;

// The app's own scheme: vora://app/index.html. No other host of it answers.
inline constexpr const char* kEsquema = "vora";
inline constexpr const char* kHostApp = "app";
inline constexpr const char* kInicio = "vora://app/index.html";
// The web profile whose storage survives restarts.
inline constexpr const char* kPerfilWeb = "vora";

}  // namespace vora::host
