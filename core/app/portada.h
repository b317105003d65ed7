#pragma once
// The first screen of a start, as it would look now: the shell's view as a start
// leaves it (the home screen, locked) and the home screen's own. The page keeps it
// with each batch, and the next start draws it while core is still reading the store.

#include <cstddef>
#include <string>

namespace vora {

class App;

// The shell's view; `alArrancar`: as a start shows it, whatever screen is open now.
std::string vistaDelShell(App& app, bool alArrancar);
// The home screen's view with `cuantas` ready orders named (caja/inicio_handlers.cpp).
std::string vistaDeInicio(App& app, size_t cuantas);

}  // namespace vora
