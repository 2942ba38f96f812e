#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "support/Clock.h"

namespace kelvora {

// A date formatter with a fixed ICU pattern, built once and reused: the session log formats a
// timestamp per line and its readers one per event, too often to build a formatter per call.
// The time zone is fixed when the formatter is made (the machine's zone when none is given).
// Thread-safe.
class LogDateFormatter {
public:
    explicit LogDateFormatter(std::string_view pattern, std::string_view timeZoneId = {},
                              std::string_view locale = "en_US_POSIX");
    ~LogDateFormatter();
    LogDateFormatter(const LogDateFormatter&) = delete;
    LogDateFormatter& operator=(const LogDateFormatter&) = delete;

    std::string format(TimePoint t) const;

private:
    struct Impl;
    mutable std::mutex mutex_;
    std::unique_ptr<Impl> impl_;
};

} // namespace kelvora
