#pragma once

#include <string_view>

#include <QString>

#include "support/Clock.h"

namespace kelvora::ui {

// The applications' dates: abbreviated month, day, (year,) hour and minute, in the user's
// locale unless one is given.
QString applicationDateText(TimePoint t, bool withYear, std::string_view locale = {});

} // namespace kelvora::ui
