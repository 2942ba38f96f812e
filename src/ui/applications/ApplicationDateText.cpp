/*
 * Formats a moment as date and time from a locale-aware skeleton; the flag adds the year.
 */
#include "ui/applications/ApplicationDateText.h"

#include "ui/base/Formatting.h"

namespace kelvora::ui {

QString applicationDateText(TimePoint t, bool withYear, std::string_view locale) {
    return formatDateWithSkeleton(t, withYear ? "yMMMdjmm" : "MMMdjmm", locale);
}

} // namespace kelvora::ui
