/*
 * Holds texts that can be resolved in a locale after they were created and turns them into strings
 * and JSON. The constructor works out the English text once; resolved later looks the key up for
 * the wanted locale and falls back to that English text when the lookup or the formatting fails.
 * resolveWithin and formatWithin call each other for nested texts and share one Budget, which
 * bounds the whole expansion. Decoding rebuilds texts from their stored fields without any lookup,
 * so a text read back keeps the English it was written with.
 */
#include "logs/RunText.h"

#include <array>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/locid.h>

#include "logs/RunTextBundle.h"
#include "logs/RunTextBundleCache.h"
#include "support/KelvoraError.h"
#include "support/JsonFields.h"

namespace kelvora {

namespace {

constexpr std::string_view kEnglish = "en";
// Nested texts read from a file deeper than this are refused rather than recursed into.
constexpr int kMaxNesting = 32;
// A text may use one nested argument several times (%1$@%1$@), so resolution can grow
// exponentially with the nesting: it stops at this many bytes, counted through every level.
constexpr std::size_t kMaxResolvedLength = 64 * 1024;

// What is left of the resolution's length; each substitution costs at least one unit, so an
// expansion into empty texts is bounded too.
struct Budget {
    std::size_t left = kMaxResolvedLength;
    bool exhausted = false;
    // Checks before subtracting, because `left` is unsigned and would wrap. Once a request has
    // failed, all later ones fail too, even small ones, and `exhausted` lets resolveWithin tell a
    // spent budget from a format that does not fit.
    bool spend(std::size_t n) {
        if (exhausted || n > left) {
            exhausted = true;
            return false;
        }
        left -= n;
        return true;
    }
};

std::optional<std::string> formatWithin(std::string_view format, const std::vector<RunTextArg>& args,
                                        std::string_view locale, const RunTextBundleCache& bundles, Budget& budget);

// The text resolved in `locale`, its own English text where it misses; nullopt only once the
// budget is spent.
std::optional<std::string> resolveWithin(const RunText& text, std::string_view locale,
                                         const RunTextBundleCache& bundles, Budget& budget) {
    const auto english = [&]() -> std::optional<std::string> {
        if (!budget.spend(text.en().size())) return std::nullopt;
        return text.en();
    };
    // No key means a verbatim text, the same in every locale.
    if (text.key().empty()) return english();
    std::optional<std::string> format;
    // Without a table the key itself is the format, as with the "%@ %@" of appendingNote.
    if (text.table().empty()) format = text.key();
    else format = RunText::localizedFormat(text.key(), text.table(), locale, bundles);
    if (!format) return english();
    auto formatted = formatWithin(*format, text.args(), locale, bundles, budget);
    if (formatted) return formatted;
    // A format that does not suit its arguments falls back to English, but a spent budget has to
    // travel up to the outermost call, or each outer level would go on expanding.
    if (budget.exhausted) return std::nullopt;
    return english();
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool isConversionCharacter(char c) {
    // Wider than what formatWithin can format: a "%s" still counts as a placeholder and is then
    // refused there, rather than passing as plain text.
    static constexpr std::string_view kConversions = "@diouxXeEfgGaAcsSnp";
    return kConversions.find(c) != std::string_view::npos;
}

// Reads the whole digit run as a decimal integer; nullopt on overflow.
std::optional<std::int64_t> readInteger(std::string_view digits) {
    std::int64_t v = 0;
    for (const char c : digits) {
        const int d = c - '0';
        // Rearranged from v * 10 + d > max so that the test itself cannot overflow. No digits at
        // all give 0.
        if (v > (std::numeric_limits<std::int64_t>::max() - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

std::string runTextDetail(jsonfields::Fault fault, const char* key, jsonfields::Kind kind) {
    if (fault == jsonfields::Fault::missing) return std::string("no \"") + key + "\"";
    return std::string("\"") + key + "\" is not " + jsonfields::expectedText(kind);
}
constexpr jsonfields::Wording kRunTextWording{"The run text could not be read: ", runTextDetail};

// Does not return, so decodeArg can use `kind` right after testing it.
[[noreturn]] void malformed(const std::string& what) { jsonfields::fail(kRunTextWording, what); }

// The value of an argument of the given kind, or nothing when it does not fit the kind.
template <class T>
std::optional<RunTextArg> argOf(const nlohmann::json& v) {
    auto read = jsonfields::Reader<T>::read(v);
    if (!read.value) return std::nullopt;
    return RunTextArg(std::move(*read.value));
}

RunText decodeText(const nlohmann::json& j, int depth);

RunTextArg decodeArg(const nlohmann::json& j, int depth) {
    if (!j.is_object()) malformed("an argument is not an object");
    const auto k = j.find("k");
    const auto v = j.find("v");
    if (k == j.end() || v == j.end()) malformed("an argument lacks \"k\" or \"v\"");
    const auto kind = runTextArgKindFromRaw(jsonfields::requiredKey<std::string>(j, "k", kRunTextWording));
    if (!kind) malformed("unknown argument kind");
    std::optional<RunTextArg> arg;
    switch (*kind) {
    case RunTextArg::Kind::int_: arg = argOf<std::int64_t>(*v); break;
    case RunTextArg::Kind::double_: arg = argOf<double>(*v); break;
    case RunTextArg::Kind::string: arg = argOf<std::string>(*v); break;
    case RunTextArg::Kind::text:
        // The top text has depth 0 and each nested one adds 1, so a text at depth 32 may still be
        // read but not one inside it.
        if (depth >= kMaxNesting) malformed("texts nested too deeply");
        return RunTextArg(decodeText(*v, depth + 1));
    }
    if (!arg) malformed("an argument's value does not fit its kind");
    return std::move(*arg);
}

RunText decodeText(const nlohmann::json& j, int depth) {
    if (!j.is_object()) malformed("not an object");
    std::vector<RunTextArg> args;
    // A missing list and a null one both mean no arguments, which matches encodeText: it leaves
    // "args" out when the list is empty.
    if (const auto it = j.find("args"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) malformed("\"args\" is not a list");
        args.reserve(it->size());
        for (const auto& a : *it) args.push_back(decodeArg(a, depth));
    }
    const auto text = [&](const char* key) {
        return jsonfields::optionalKey<std::string>(j, key, kRunTextWording).value_or(std::string());
    };
    // fromFields rather than the constructor, which would work out the English text afresh from
    // the current bundles and ignore the stored one.
    return RunText::fromFields(text("table"), text("key"), std::move(args), text("en"));
}

template <class Json>
void encodeArg(Json& j, const RunTextArg& arg) {
    j = Json::object();
    j["k"] = std::string(toRaw(arg.kind()));
    switch (arg.kind()) {
    case RunTextArg::Kind::int_: j["v"] = arg.intValue(); break;
    case RunTextArg::Kind::double_: j["v"] = arg.doubleValue(); break;
    case RunTextArg::Kind::string: j["v"] = arg.stringValue(); break;
    case RunTextArg::Kind::text: {
        Json nested;
        to_json(nested, arg.textValue());
        j["v"] = std::move(nested);
        break;
    }
    }
}

template <class Json>
void encodeText(Json& j, const RunText& text) {
    j = Json::object();
    j["table"] = text.table();
    j["key"] = text.key();
    if (!text.args().empty()) {
        Json args = Json::array();
        for (const auto& a : text.args()) {
            Json encoded;
            encodeArg(encoded, a);
            args.push_back(std::move(encoded));
        }
        j["args"] = std::move(args);
    }
    j["en"] = text.en();
}

} // namespace

// A RunText has arguments that can hold texts in turn, so the nested text sits behind a pointer to
// a constant copy instead of inline.
RunTextArg::RunTextArg(RunText value) : value_(std::make_shared<const RunText>(std::move(value))) {}

bool operator==(const RunTextArg& a, const RunTextArg& b) {
    // Kinds are compared first, so the integer 1 and the double 1.0 differ. Nested texts compare
    // by content, not by pointer.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case RunTextArg::Kind::int_: return a.intValue() == b.intValue();
    case RunTextArg::Kind::double_: return a.doubleValue() == b.doubleValue();
    case RunTextArg::Kind::string: return a.stringValue() == b.stringValue();
    case RunTextArg::Kind::text: return a.textValue() == b.textValue();
    }
    return false;
}

// These letters are the "k" values in the JSON and must stay the inverse of runTextArgKindFromRaw;
// changing one makes lines already written unreadable.
std::string_view toRaw(RunTextArg::Kind kind) {
    switch (kind) {
    case RunTextArg::Kind::int_: return "i";
    case RunTextArg::Kind::double_: return "d";
    case RunTextArg::Kind::string: return "s";
    case RunTextArg::Kind::text: return "t";
    }
    return "s";
}

std::optional<RunTextArg::Kind> runTextArgKindFromRaw(std::string_view raw) {
    if (raw == "i") return RunTextArg::Kind::int_;
    if (raw == "d") return RunTextArg::Kind::double_;
    if (raw == "s") return RunTextArg::Kind::string;
    if (raw == "t") return RunTextArg::Kind::text;
    return std::nullopt;
}

RunText::RunText(std::string key, std::string table, std::vector<Arg> args)
    : RunText(std::move(key), std::move(table), std::move(args), RunTextBundleCache::shared()) {}

RunText::RunText(std::string key, std::string table, std::vector<Arg> args, const RunTextBundleCache& bundles)
    : table_(std::move(table)), key_(std::move(key)), args_(std::move(args)) {
    if (key_.empty()) return;
    // A key missing from the table serves as its own format: key "Step %lld" with argument 3 gives
    // "Step 3".
    std::string format = key_;
    if (!table_.empty()) {
        if (auto english = localizedFormat(key_, table_, kEnglish, bundles)) format = std::move(*english);
    }
    auto formatted = formatArguments(format, args_, kEnglish, bundles);
    // Arguments that do not fit the format leave the bare key, placeholders included, as the
    // English text.
    en_ = formatted ? std::move(*formatted) : key_;
}

RunText RunText::verbatim(std::string en) { return fromFields({}, {}, {}, std::move(en)); }

RunText RunText::fromFields(std::string table, std::string key, std::vector<Arg> args, std::string en) {
    RunText t;
    t.table_ = std::move(table);
    t.key_ = std::move(key);
    t.args_ = std::move(args);
    t.en_ = std::move(en);
    return t;
}

RunText RunText::appendingNote(const RunText& message, const std::optional<RunText>& note) {
    if (!note) return message;
    std::vector<Arg> args;
    args.reserve(2);
    // Both parts go in as nested texts, so each is still resolved in the reader's locale; joining
    // their English strings would lose that.
    args.emplace_back(message);
    args.emplace_back(*note);
    return RunText("%@ %@", "", std::move(args));
}

std::string RunText::resolved(std::string_view locale) const { return resolved(locale, RunTextBundleCache::shared()); }

std::string RunText::resolved(std::string_view locale, const RunTextBundleCache& bundles) const {
    Budget budget;
    // Once the budget is spent nothing of the partial result is kept: the stored English text is
    // returned whole.
    return resolveWithin(*this, locale, bundles, budget).value_or(en_);
}

std::optional<std::string> RunText::localizedFormat(std::string_view key, std::string_view table,
                                                    std::string_view locale, const RunTextBundleCache& bundles) {
    const auto bundle = bundles.bundle(locale);
    if (!bundle) return std::nullopt;
    // Asking with a sentinel as the fallback tells a miss from a translation that happens to equal
    // its key.
    auto answer = bundle->localizedString(key, table, missSentinel);
    if (answer == missSentinel) return std::nullopt;
    return answer;
}

// Gives the number of arguments a format needs. The highest explicit index wins over the plain
// count: "%2$@ %1$@" needs 2 and "%1$@ %1$@" needs 1, though both hold two placeholders. A bare
// percent sign counts as well when a conversion letter follows somewhere: "100% done" gives 1
// because the search passes the blank and stops at the d.
int RunText::placeholderCount(std::string_view format) {
    std::int64_t count = 0;
    std::int64_t largestIndex = 0;
    std::size_t i = 0;
    const std::size_t n = format.size();
    while (i < n) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        if (i + 1 >= n) break;
        if (format[i + 1] == '%') {
            i += 2;
            continue;
        }
        std::size_t digitsEnd = i + 1;
        while (digitsEnd < n && isAsciiDigit(format[digitsEnd])) ++digitsEnd;
        std::size_t search = i + 1;
        if (digitsEnd < n && format[digitsEnd] == '$') {
            // The extra test on `digitsEnd` keeps "%$@" from counting as positional, since
            // readInteger turns an empty run into 0.
            if (const auto index = readInteger(format.substr(i + 1, digitsEnd - i - 1));
                index && digitsEnd > i + 1) {
                largestIndex = std::max(largestIndex, *index);
                search = digitsEnd + 1;
            }
        }
        while (search < n && !isConversionCharacter(format[search])) ++search;
        if (search >= n) break;
        ++count;
        i = search + 1;
    }
    const std::int64_t result = largestIndex >= 1 ? largestIndex : count;
    return static_cast<int>(std::min<std::int64_t>(result, std::numeric_limits<int>::max()));
}

std::optional<std::string> RunText::formatArguments(std::string_view format, const std::vector<Arg>& args,
                                                    std::string_view locale, const RunTextBundleCache& bundles) {
    Budget budget;
    return formatWithin(format, args, locale, bundles, budget);
}

namespace {

// Walks the format once, copying text and substituting arguments; nullopt means either a mismatch
// or a spent budget, told apart by the `exhausted` flag.
std::optional<std::string> formatWithin(std::string_view format, const std::vector<RunTextArg>& args,
                                        std::string_view locale, const RunTextBundleCache& bundles, Budget& budget) {
    using Arg = RunTextArg;
    const int count = RunText::placeholderCount(format);
    // Without arguments the format is not walked but returned as written, provided it asks for
    // none.
    if (args.empty()) {
        if (count == 0 && budget.spend(format.size())) return std::string(format);
        return std::nullopt;
    }
    // Surplus arguments are refused just like missing ones.
    if (count != static_cast<int>(args.size())) return std::nullopt;

    enum class Conversion { object, integer, floating };
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t nextSequential = 0;
    bool usedPositional = false;
    bool usedSequential = false;
    const std::size_t n = format.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = format[i];
        if (!budget.spend(1)) return std::nullopt;  // the character or the conversion
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= n) { // a lone percent sign at the end stays as written
            out.push_back('%');
            break;
        }
        if (format[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        std::optional<std::size_t> position;
        std::size_t digitsEnd = j;
        while (digitsEnd < n && isAsciiDigit(format[digitsEnd])) ++digitsEnd;
        // Digits without a dollar sign are a field width. They are not skipped, so "%5d" finds no
        // known conversion below and is refused.
        if (digitsEnd > j && digitsEnd < n && format[digitsEnd] == '$') {
            const auto index = readInteger(format.substr(j, digitsEnd - j));
            if (!index || *index < 1 || *index > static_cast<std::int64_t>(args.size())) return std::nullopt;
            position = static_cast<std::size_t>(*index - 1);
            j = digitsEnd + 1;
        }
        std::optional<int> precision;
        if (j < n && format[j] == '.') {
            std::size_t k = j + 1;
            while (k < n && isAsciiDigit(format[k])) ++k;
            // At most two digits, so readInteger cannot overflow and its result can be
            // dereferenced unchecked. A dot without digits means 0, as in C.
            if (k - (j + 1) > 2) return std::nullopt;
            precision = k == j + 1 ? 0 : static_cast<int>(*readInteger(format.substr(j + 1, k - j - 1)));
            j = k;
        }
        Conversion conversion;
        // substr may start at the very end of the format and then yields an empty view, so a
        // cut-off placeholder such as "%1$" matches nothing and is refused.
        if (format.substr(j, 1) == "@") {
            conversion = Conversion::object;
            j += 1;
        } else if (format.substr(j, 1) == "d") {
            conversion = Conversion::integer;
            j += 1;
        } else if (format.substr(j, 3) == "lld") {
            conversion = Conversion::integer;
            j += 3;
        } else if (format.substr(j, 1) == "f") {
            conversion = Conversion::floating;
            j += 1;
        } else {
            return std::nullopt; // a conversion we do not format
        }
        if (precision && conversion != Conversion::floating) return std::nullopt;

        std::size_t argIndex;
        if (position) {
            // Numbered and unnumbered placeholders cannot be mixed in one format, in either order.
            if (usedSequential) return std::nullopt;
            usedPositional = true;
            argIndex = *position;
        } else {
            if (usedPositional) return std::nullopt;
            usedSequential = true;
            argIndex = nextSequential++;
        }
        if (argIndex >= args.size()) return std::nullopt;
        const Arg& arg = args[argIndex];
        switch (conversion) {
        case Conversion::object:
            if (arg.kind() == Arg::Kind::string) {
                if (!budget.spend(arg.stringValue().size())) return std::nullopt;
                out += arg.stringValue();
            } else if (arg.kind() == Arg::Kind::text) {
                // The nested call charges the budget for its own output, so `nested` is not
                // charged again here.
                const auto nested = resolveWithin(arg.textValue(), locale, bundles, budget);
                if (!nested) return std::nullopt;
                out += *nested;
            } else {
                return std::nullopt;
            }
            break;
        case Conversion::integer:
            if (arg.kind() != Arg::Kind::int_) return std::nullopt;
            // Costs just the unit spent above, as an int64 has 20 characters at most.
            out += fmt::format("{}", arg.intValue());
            break;
        case Conversion::floating: {
            if (arg.kind() != Arg::Kind::double_) return std::nullopt;
            // Without a precision there are 6 decimals: 2.5 gives "2.500000", and "%.2f" gives
            // "2.50". fmt uses a point whatever the locale.
            const auto digits = fmt::format("{:.{}f}", arg.doubleValue(), precision.value_or(6));
            if (!budget.spend(digits.size())) return std::nullopt;  // 1e308 has 309 digits
            out += digits;
            break;
        }
        }
        i = j;
    }
    return out;
}

} // namespace

// The ICU name of the process default, such as en_US.
std::string RunText::currentLocale() { return icu::Locale::getDefault().getName(); }

bool operator==(const RunText& a, const RunText& b) {
    return a.table_ == b.table_ && a.key_ == b.key_ && a.args_ == b.args_ && a.en_ == b.en_;
}

void to_json(nlohmann::json& j, const RunText& text) { encodeText(j, text); }
void to_json(nlohmann::ordered_json& j, const RunText& text) { encodeText(j, text); }
void from_json(const nlohmann::json& j, RunText& text) { text = decodeText(j, 0); }
void to_json(nlohmann::json& j, const RunTextArg& arg) { encodeArg(j, arg); }
void to_json(nlohmann::ordered_json& j, const RunTextArg& arg) { encodeArg(j, arg); }

} // namespace kelvora
