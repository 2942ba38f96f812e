#pragma once

#include <string_view>

#include <QString>

#include "support/Clock.h"

namespace kelvora::ui {

// A change's moment with its seconds: abbreviated month, day, hour (with the locale's AM/PM
// marker where it has one), minutes and seconds ("Jan 15, 8:00:05 AM"). The user's locale and
// the machine's time zone unless given.
QString formatDateWithSeconds(TimePoint t, std::string_view locale = {}, std::string_view timeZoneId = {});

// `t` relative to `now` in the named form with full unit names: "now", "yesterday",
// "5 minutes ago", "in 2 hours". The largest whole unit is used.
QString formatRelativeNamed(TimePoint t, TimePoint now, std::string_view locale = {});
// The same in numbers with short unit names: "10 min. ago", "in 3 hr.", "in 0 sec.".
QString formatRelativeShortUnits(TimePoint t, TimePoint now, std::string_view locale = {});

} // namespace kelvora::ui
