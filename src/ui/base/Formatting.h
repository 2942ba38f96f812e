#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QString>

#include "support/Clock.h"

namespace kelvora::ui {

// A byte count in decimal units ("512 bytes", "1.5 MB", "2.1 GB") in the locale (the user's
// when empty).
QString formatByteCount(std::int64_t bytes, std::string_view locale = {});

enum class DateStyle { relative, shortStyle, medium, longStyle };

// A date in the locale's own form; `relative` says "Today"/"Yesterday" where it can. With
// `withTime` the short time follows. The machine's time zone unless one is given.
QString formatDate(TimePoint t, DateStyle style, bool withTime = true, std::string_view locale = {},
                   std::string_view timeZoneId = {});
// A date in the locale's own order of the fields an ICU skeleton names ("yMMMdjmm").
QString formatDateWithSkeleton(TimePoint t, std::string_view skeleton, std::string_view locale = {},
                               std::string_view timeZoneId = {});

} // namespace kelvora::ui
