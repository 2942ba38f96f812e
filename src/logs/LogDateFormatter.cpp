#include "logs/LogDateFormatter.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "support/DateTime.h"

namespace kelvora {

namespace {
icu::UnicodeString unicode(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}
} // namespace

struct LogDateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> formatter;
    std::string pattern;
    std::string timeZoneId;
    std::string locale;
};

LogDateFormatter::LogDateFormatter(std::string_view pattern, std::string_view timeZoneId, std::string_view locale)
    : impl_(std::make_unique<Impl>()) {
    impl_->pattern = std::string(pattern);
    impl_->timeZoneId = timeZoneId.empty() ? currentTimeZoneId() : std::string(timeZoneId);
    impl_->locale = std::string(locale);
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), icu::Locale(impl_->locale.c_str()), status);
    if (U_FAILURE(status)) return;
    f->adoptTimeZone(icu::TimeZone::createTimeZone(unicode(impl_->timeZoneId)));
    impl_->formatter = std::move(f);
}

LogDateFormatter::~LogDateFormatter() = default;

std::string LogDateFormatter::format(TimePoint t) const {
    std::lock_guard guard(mutex_);
    if (!impl_->formatter) return formatDate(t, impl_->pattern, impl_->timeZoneId, impl_->locale);
    icu::UnicodeString out;
    impl_->formatter->format(static_cast<UDate>(toUnixMillis(t)), out);
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

} // namespace kelvora
