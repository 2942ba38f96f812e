#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "support/Clock.h"
#include "support/DateFormatter.h"

namespace kelvora {

// The shared DateFormatter behind a lock, for the logs: the session log formats a timestamp per
// line and its readers one per event, from several threads. The time zone is fixed when the
// formatter is made (the machine's zone when none is given).
class LogDateFormatter {
public:
    explicit LogDateFormatter(std::string_view pattern, std::string_view timeZoneId = {},
                              std::string_view locale = "en_US_POSIX");
    ~LogDateFormatter();
    LogDateFormatter(const LogDateFormatter&) = delete;
    LogDateFormatter& operator=(const LogDateFormatter&) = delete;

    std::string format(TimePoint t) const;

private:
    std::string pattern_;
    std::string timeZoneId_;
    std::string locale_;
    mutable std::mutex mutex_;
    DateFormatter formatter_;
};

} // namespace kelvora
