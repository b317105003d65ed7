#pragma once
// Sets the process's time zone for a test, by its IANA name. The Windows C runtime
// reads only the "ABC+hours" form (a three-letter name, the hours west of UTC), so
// there each zone the tests use is given by its offset (none of them keeps summer
// time in the years the tests use).

#include <cstdlib>
#include <ctime>
#include <string_view>

namespace vora::test {

inline void fijarZona(std::string_view iana) {
#ifdef _WIN32
  struct Zona {
    std::string_view iana;
    const char* crt;
  };
  static constexpr Zona kZonas[] = {{"America/Caracas", "VET4"},
                                    {"Asia/Tokyo", "JST-9"},
                                    {"Pacific/Kiritimati", "LNT-14"},
                                    {"Pacific/Pago_Pago", "SST11"},
                                    {"UTC", "UTC0"}};
  const char* crt = nullptr;
  for (const Zona& z : kZonas)
    if (z.iana == iana) crt = z.crt;
  if (!crt) std::abort();  // a zone the table above lacks: add it there
  _putenv_s("TZ", crt);
  _tzset();
#else
  setenv("TZ", std::string(iana).c_str(), 1);
  tzset();
#endif
}

}  // namespace vora::test
