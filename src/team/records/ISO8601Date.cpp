/*
 * Turns timestamp text into time points and back through the shared ISO 8601 functions.
 */
#include "team/records/ISO8601Date.h"

#include "support/DateTime.h"

namespace kelvora {

std::optional<TimePoint> parseISO8601Date(const std::optional<std::string>& text) {
    // Tested before the dereference below, which needs a value.
    if (!text || text->empty()) return std::nullopt;
    return parseIso8601(*text);
}

std::string formatISO8601FractionalDate(TimePoint date) { return formatIso8601(date, true); }

} // namespace kelvora
