#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace kelvora {

// A regular expression that comes from outside (an imported script, the assistant): ICU
// syntax, compiled with no options, matched under a time limit so that a pathological
// pattern cannot stall the application. Step validation and the logcat assertion both
// use it, so a pattern that validates is the pattern that runs. Copies share the compiled
// pattern; matching is safe from several threads.
class UserRegex {
public:
    // ICU match-engine steps; roughly milliseconds on a current machine.
    static constexpr std::int32_t defaultTimeLimit = 1000;

    // timedOut: the time limit (or the backtracking stack) ran out before an answer.
    enum class SearchResult { found, notFound, timedOut };

    // None when the pattern does not compile; `error` then says why.
    static std::optional<UserRegex> compile(std::string_view pattern, std::string* error = nullptr);
    static bool isValid(std::string_view pattern) { return compile(pattern).has_value(); }

    // Whether the pattern matches somewhere in `text` (UTF-8).
    SearchResult search(std::string_view text, std::int32_t timeLimit = defaultTimeLimit) const;

    const std::string& pattern() const { return source_; }

private:
    UserRegex(std::shared_ptr<const icu::RegexPattern> compiled, std::string source);
    std::shared_ptr<const icu::RegexPattern> compiled_;
    std::string source_;
};

} // namespace kelvora
