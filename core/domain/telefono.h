#pragma once
// A customer's phone as the workshop types it ("0414-1234567", "+58 414 123 4567"):
// whether it looks like a Venezuelan number WhatsApp can reach. The intake and the
// customer's card ask the same question about the same rule.

#include <string_view>

namespace vora {

// Empty, or (its digits only) 11 beginning with "0" or 12 beginning with "58".
bool telefonoValido(std::string_view tel);

}  // namespace vora
