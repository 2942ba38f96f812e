/*
 * Wraps an ICU date format and converts between its UTF-16 text and UTF-8. The constructor leaves
 * the implementation pointer null when ICU rejects the pattern, and formatting and parsing test
 * that pointer first and return an empty result.
 */
#include "support/DateFormatter.h"

#include <cmath>

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace kelvora {

namespace {
icu::UnicodeString toU(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}
} // namespace

struct DateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter(std::string_view pattern, std::string_view timeZoneId, std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_unique<icu::SimpleDateFormat>(toU(pattern), icu::Locale(std::string(locale).c_str()), status);
    if (U_FAILURE(status)) return;
    // The format takes ownership of the zone. An id ICU does not know still gives a zone, one that
    // behaves as GMT, so it does not make the formatter invalid.
    f->adoptTimeZone(timeZoneId.empty() ? icu::TimeZone::createDefault() : icu::TimeZone::createTimeZone(toU(timeZoneId)));
    impl_ = std::make_unique<Impl>();
    impl_->format = std::move(f);
}

// Defined here because unique_ptr needs the complete Impl to delete it. A moved-from formatter has
// a null pointer and acts like one with a rejected pattern.
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::string DateFormatter::format(TimePoint t) const {
    if (!impl_) return {};
    // ICU dates count milliseconds, so anything finer is dropped.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    icu::UnicodeString out;
    impl_->format->format(static_cast<UDate>(ms), out);
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

std::optional<TimePoint> DateFormatter::parse(std::string_view text) const {
    if (!impl_) return std::nullopt;
    // Lenient parsing would roll 2024-02-30 over into March; strict parsing rejects it.
    impl_->format->setLenient(false);
    const auto input = toU(text);
    icu::ParsePosition pos(0);
    const UDate d = impl_->format->parse(input, pos);
    // The error index stays -1 on success. ICU also succeeds on a matching prefix, so the position
    // must have reached the end; both lengths count UTF-16 units.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(d)))));
}

} // namespace kelvora
