/*
 * Picks bytes, KB or MB by the size of the count, rounds to that unit and puts the sign back in
 * front.
 */
#include "support/ByteCountText.h"

#include <cmath>

namespace kelvora {

namespace {

std::string grouped(std::int64_t whole) {
    const std::string digits = std::to_string(whole);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one before
        // the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

std::string byteCountText(std::int64_t bytes) {
    const bool negative = bytes < 0;
    // Taken as a double because negating the smallest int64 would overflow.
    const double magnitude = std::fabs(static_cast<double>(bytes));
    const std::string sign = negative ? "-" : "";
    if (bytes == 0) return "Zero KB";
    if (magnitude < 1000) return sign + std::to_string(static_cast<std::int64_t>(magnitude)) + (magnitude == 1 ? " byte" : " bytes");
    const auto kilobytes = static_cast<std::int64_t>(std::llround(magnitude / 1000.0));
    // Tested after rounding: 999,499 gives "999 KB", while 999,500 rounds to 1000 and goes on to
    // become "1 MB".
    if (kilobytes < 1000) return sign + grouped(kilobytes) + " KB";
    const auto tenths = static_cast<std::int64_t>(std::llround(magnitude / 100'000.0));
    std::string text = sign + grouped(tenths / 10);
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    return text + " MB";
}

} // namespace kelvora
