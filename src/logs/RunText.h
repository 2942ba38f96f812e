#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kelvora {

class RunText;
class RunTextBundleCache;

// One argument of a run text: an integer, a double, a string or a nested run text.
class RunTextArg {
public:
    // JSON kind codes "i", "d", "s", "t".
    enum class Kind { int_, double_, string, text };

    template <std::integral T>
        requires(!std::same_as<T, bool>)
    RunTextArg(T value) : value_(static_cast<std::int64_t>(value)) {}
    RunTextArg(double value) : value_(value) {}
    RunTextArg(std::string value) : value_(std::move(value)) {}
    RunTextArg(std::string_view value) : value_(std::string(value)) {}
    RunTextArg(const char* value) : value_(std::string(value)) {}
    RunTextArg(RunText value);

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    // Each accessor requires the matching kind.
    std::int64_t intValue() const { return std::get<0>(value_); }
    double doubleValue() const { return std::get<1>(value_); }
    const std::string& stringValue() const { return std::get<2>(value_); }
    const RunText& textValue() const { return *std::get<3>(value_); }

    // Same kind and equal payloads; doubles compare numerically, nested texts field by field.
    friend bool operator==(const RunTextArg& a, const RunTextArg& b);

private:
    std::variant<std::int64_t, double, std::string, std::shared_ptr<const RunText>> value_;
};

std::string_view toRaw(RunTextArg::Kind kind);
std::optional<RunTextArg::Kind> runTextArgKindFromRaw(std::string_view raw);

// A localizable message of a run: the lookup key of a format string, the strings table that
// holds it, the arguments, and the finished English text. Immutable.
//
// Keys and arguments may come back from imported files, so formatting never goes through
// printf: our own formatter knows only %@, %d, %lld, %f, %.Nf, %% and positional %n$, checks
// each conversion against its argument's kind, and any mismatch falls back to the English text.
class RunText {
public:
    using Arg = RunTextArg;

    // The table of run-log texts, whose keys are their English format strings.
    static constexpr std::string_view logStrings = "LogStrings";
    // Default value of every table lookup, so a miss differs from a translation equal to its key.
    static constexpr std::string_view missSentinel = "\x01KLVR_RUNTEXT_MISS\x01";

    // The empty text (verbatim, empty English text).
    RunText() = default;
    // A localized text (table "LogStrings") or a composition (empty table); `en` is computed
    // from the English table, falling back to the key itself.
    RunText(std::string key, std::string table, std::vector<Arg> args = {});
    RunText(std::string key, std::string table, std::vector<Arg> args, const RunTextBundleCache& bundles);

    // A message that is never translated: empty table and key, no arguments.
    static RunText verbatim(std::string en);
    // All four fields as given, `en` not recomputed (the decoded form).
    static RunText fromFields(std::string table, std::string key, std::vector<Arg> args, std::string en);

    // The message unchanged without a note, else the composition "%@ %@" of message and note.
    static RunText appendingNote(const RunText& message, const std::optional<RunText>& note);

    const std::string& table() const { return table_; }
    const std::string& key() const { return key_; }
    const std::vector<Arg>& args() const { return args_; }
    const std::string& en() const { return en_; }

    // The text in the given locale ("de", "pt_BR", "pt-BR"); never absent: anything that
    // misses ends in `en`.
    std::string resolved(std::string_view locale) const;
    std::string resolved(std::string_view locale, const RunTextBundleCache& bundles) const;

    // The translated format of `key` in `table`, or nullopt on a miss.
    static std::optional<std::string> localizedFormat(std::string_view key, std::string_view table,
                                                      std::string_view locale, const RunTextBundleCache& bundles);
    // The format filled with the arguments, or nullopt when placeholders and arguments do not
    // agree. Numbers always use a point and no grouping; nested texts resolve in `locale`.
    static std::optional<std::string> formatArguments(std::string_view format, const std::vector<Arg>& args,
                                                      std::string_view locale, const RunTextBundleCache& bundles);
    // How many arguments the format expects: the largest positional index, else the number of
    // conversions (a lenient count, also of conversions we refuse to format).
    static int placeholderCount(std::string_view format);

    // The system's current locale identifier ("de_DE"), the locale the engine resolves in.
    static std::string currentLocale();

    friend bool operator==(const RunText& a, const RunText& b);

private:
    std::string table_;
    std::string key_;
    std::vector<Arg> args_;
    std::string en_;
};

// JSON form: {"table", "key", "args" (only when not empty), "en"}; an argument is {"k", "v"}.
// Decoding treats the text's members as optional and requires both members of an argument;
// a malformed value throws (nlohmann's errors or KelvoraError).
void to_json(nlohmann::json& j, const RunText& text);
void to_json(nlohmann::ordered_json& j, const RunText& text);
void from_json(const nlohmann::json& j, RunText& text);
void to_json(nlohmann::json& j, const RunTextArg& arg);
void to_json(nlohmann::ordered_json& j, const RunTextArg& arg);

} // namespace kelvora
