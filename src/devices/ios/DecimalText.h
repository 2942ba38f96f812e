#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvora {

// A whole signed decimal number: an optional "+" or "-", then digits only, within 64 bits.
// Anything else (blanks included) gives none.
std::optional<std::int64_t> parseWholeDecimal(std::string_view text);

} // namespace kelvora
