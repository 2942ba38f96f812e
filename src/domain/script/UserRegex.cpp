/*
 * Patterns and texts arrive as UTF-8 and are converted to ICU strings; the pattern is compiled
 * once, and each search builds a matcher of its own from it.
 */
#include "domain/script/UserRegex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

namespace kelvora {

namespace {
icu::UnicodeString toUnicode(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}
} // namespace

UserRegex::UserRegex(std::shared_ptr<const icu::RegexPattern> compiled, std::string source)
    : compiled_(std::move(compiled)), source_(std::move(source)) {}

std::optional<UserRegex> UserRegex::compile(std::string_view pattern, std::string* error) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::shared_ptr<const icu::RegexPattern> compiled(icu::RegexPattern::compile(toUnicode(pattern), 0, parseError, status));
    if (U_FAILURE(status) || !compiled) {
        if (error) {
            *error = u_errorName(status);
            if (parseError.offset >= 0) *error += " at offset " + std::to_string(parseError.offset);
        }
        return std::nullopt;
    }
    return UserRegex(std::move(compiled), std::string(pattern));
}

UserRegex::SearchResult UserRegex::search(std::string_view text, std::int32_t timeLimit) const {
    // The matcher refers to this string instead of copying it, so the string must outlive the
    // matcher.
    const icu::UnicodeString input = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return SearchResult::notFound;
    // ICU reads a limit of zero as no limit at all, so zero and negative values fall back to the
    // default.
    matcher->setTimeLimit(timeLimit > 0 ? timeLimit : defaultTimeLimit, status);
    const bool found = matcher->find(status);
    // Both codes also count as failures, so they must be tested before U_FAILURE or they would
    // come back as notFound.
    if (status == U_REGEX_TIME_OUT || status == U_REGEX_STACK_OVERFLOW) return SearchResult::timedOut;
    if (U_FAILURE(status)) return SearchResult::notFound;
    return found ? SearchResult::found : SearchResult::notFound;
}

} // namespace kelvora
