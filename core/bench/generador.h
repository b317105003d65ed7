#pragma once
// Generated order lists for the benchmarks: realistic orders with labour, parts
// and payments, optionally one reduced photo (about 15 KB) each.

#include <string>

namespace vora::bench {

std::string ordenesGeneradas(int n, bool conFoto);

}  // namespace vora::bench
