#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// A whole signed decimal number: an optional "+" or "-", then digits only, within 64 bits.
// Anything else (blanks included) gives none.
std::optional<std::int64_t> parseWholeDecimal(std::string_view text);

// "3" for a whole number, else rounded to one decimal: "2.5" (seconds in log lines and labels).
std::string wholeOrOneDecimal(double value);

// The shortest text that reads back, always with a fraction: "15.0", "0.25" ("1e-09" stays).
std::string shortestWithDecimal(double value);

// "150.0": bytes as mebibytes with one decimal.
std::string megabytesOneDecimal(std::uint64_t bytes);

} // namespace kelvora
