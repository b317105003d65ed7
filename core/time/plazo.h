#pragma once
// A slice of the window's idle time. Work done while the owner is not looking (the
// lists' positions, the returning customers, the search texts) runs in slices of a
// few milliseconds, so a click that comes meanwhile waits for one slice at most.

#include <chrono>

namespace vora {

class Plazo {
 public:
  // Until the work is done: what a screen that needs it now asks for.
  static Plazo sinLimite() { return Plazo(); }
  explicit Plazo(double ms)
      : limitado_(true),
        fin_(Reloj::now() +
             std::chrono::duration_cast<Reloj::duration>(std::chrono::duration<double, std::milli>(ms))) {}

  // A slice the page asked for: `ms` of its idle time, or the whole work when it
  // gave no (or no sensible) figure.
  static Plazo de(double ms) { return ms >= 0 && ms <= 1000 ? Plazo(ms) : sinLimite(); }

  bool limitado() const { return limitado_; }
  // Asked after each step, so every slice moves the work on by one step at least.
  bool agotado() const { return limitado_ && Reloj::now() >= fin_; }

 private:
  using Reloj = std::chrono::steady_clock;
  Plazo() = default;
  bool limitado_ = false;
  Reloj::time_point fin_{};
};

}  // namespace vora
