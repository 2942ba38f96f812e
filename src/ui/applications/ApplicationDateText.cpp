#include "ui/applications/ApplicationDateText.h"

#include <chrono>
#include <memory>
#include <string>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace kelvora::ui {

QString applicationDateText(TimePoint t, bool withYear, std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = locale.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(locale).c_str());
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createInstanceForSkeleton(
        icu::UnicodeString(withYear ? "yMMMdjmm" : "MMMdjmm"), icuLocale, status));
    if (U_FAILURE(status) || !format) return {};
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    icu::UnicodeString out;
    format->format(static_cast<UDate>(millis), out);
    std::string utf8;
    out.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

} // namespace kelvora::ui
