/*
 * Formats times through one formatter kept for reuse, serialising the calls with a mutex.
 */
#include "logs/LogDateFormatter.h"

#include "support/DateTime.h"

namespace kelvora {

// The formatter is built from the three string members, so they must stay declared before it.
LogDateFormatter::LogDateFormatter(std::string_view pattern, std::string_view timeZoneId, std::string_view locale)
    : pattern_(pattern),
      timeZoneId_(timeZoneId.empty() ? currentTimeZoneId() : std::string(timeZoneId)),
      locale_(locale),
      formatter_(pattern_, timeZoneId_, locale_) {}

LogDateFormatter::~LogDateFormatter() = default;

std::string LogDateFormatter::format(TimePoint t) const {
    // The fallback reads only members that never change, so it takes no lock.
    if (!formatter_.valid()) return formatDate(t, pattern_, timeZoneId_, locale_);
    std::lock_guard guard(mutex_);
    return formatter_.format(t);
}

} // namespace kelvora
