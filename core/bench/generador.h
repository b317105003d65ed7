#pragma once
// Generated order lists for the benchmarks: realistic orders with labour, parts
// and payments, optionally one reduced photo (about 15 KB) each.

#include <string>

namespace vora::bench {

std::string ordenesGeneradas(int n, bool conFoto);
// Each order with a photo of its own, `largo` characters of data URL (the intake
// makes about 20,000), as a shop that photographs every intake has them.
std::string ordenesConFotosPropias(int n, size_t largo);
// A shop after years: every order delivered but the `activas` newest, which are all
// overdue (the first ones above have about half of them overdue, the worst case).
std::string ordenesDeUnTaller(int n, int activas);

}  // namespace vora::bench
