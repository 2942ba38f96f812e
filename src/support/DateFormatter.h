#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/Clock.h"

namespace kelvora {

// A reusable ICU date formatter for one pattern, zone and locale: build it once and format
// many times (building one costs far more than formatting). Not thread-safe: guard a shared
// one with a lock.
class DateFormatter {
public:
    // An empty time zone means the machine's current zone.
    explicit DateFormatter(std::string_view pattern, std::string_view timeZoneId = {},
                           std::string_view locale = "en_US_POSIX");
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    // Empty when the pattern was rejected.
    std::string format(TimePoint t) const;
    // Strict parse of the whole text; nothing when it does not match.
    std::optional<TimePoint> parse(std::string_view text) const;
    bool valid() const { return impl_ != nullptr; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kelvora
