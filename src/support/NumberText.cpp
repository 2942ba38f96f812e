#include "support/NumberText.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace kelvora {

std::optional<std::int64_t> parseWholeDecimal(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // Parsed with its sign, so that the most negative value still fits.
    const std::string signedText = negative ? "-" + std::string(digits) : std::string(digits);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    if (ec != std::errc() || end != signedText.data() + signedText.size()) return std::nullopt;
    return value;
}

std::string wholeOrOneDecimal(double value) {
    const bool whole = std::isfinite(value) && value == std::trunc(value);
    return whole ? fmt::format("{:.0f}", value) : fmt::format("{:.1f}", value);
}

std::string shortestWithDecimal(double value) {
    auto text = fmt::format("{}", value);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

std::string megabytesOneDecimal(std::uint64_t bytes) {
    return fmt::format("{:.1f}", static_cast<double>(bytes) / 1048576.0);
}

} // namespace kelvora
