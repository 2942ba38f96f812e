/*
 * Checks how a RunText turns a printf-like key and typed arguments into text, from counting
 * placeholders up to translation, nesting and the JSON form. Construction fills the English text
 * at once, while resolved() looks the key up for a language through a RunTextBundleCache and
 * formats the translation with the stored arguments. Where lookup or formatting fails, the tests
 * expect the stored English text or the key, while malformed JSON arguments throw. The plain tests
 * need no tables of their own; the fixture writes tables to a temporary folder and passes its own
 * cache to each lookup.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "logs/RunText.h"
#include "logs/RunTextBundleCache.h"
#include "support/FileUtil.h"
#include "support/JsonWriter.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using Arg = RunText::Arg;
const std::string RunTextLS(RunText::logStrings);

// The count is the number of arguments a format asks for, not the number of placeholders seen.
// Sequential ones add up, so "%@%@" gives 2, but positional ones count by their highest index:
// "%5$@" gives 5 and "%1$@" used twice gives 1.
TEST(RunTextTest, PlaceholderCount) {
    const struct {
        const char* format;
        int expected;
    } cases[] = {
        {"", 0},
        {"plain text", 0},
        {"%@", 1},
        {"%@ and %@", 2},
        {"%@%@", 2},
        {"%1$@ then %1$@", 1},
        {"%2$@ before %1$@", 2},
        {"%5$@", 5},
        {"%0$@", 1},                        // index 0 is no positional count
        {"%99999999999999999999$@", 1},     // does not fit: counted as a plain conversion
        {"%.1f MB", 1},
        {"%lld", 1},
        {"%llds left", 1},
        {"ends in a lone %", 0},
        {"100%% sure", 0},
        {"5% of them", 1},                  // the o of "of" is taken as a conversion
        {"%n", 1},
        {"%s", 1},
        {"%z", 0},                          // no conversion character before the end
        {"%@ at 100%", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(RunText::placeholderCount(c.format), c.expected) << c.format;
}

// formatArguments answers nullopt when it refuses a format, so callers can tell a refusal from an
// empty result. The argument count has to match exactly: a surplus argument is refused just like a
// missing one. A doubled percent sign collapses when there are arguments to fill in, but with an
// empty list the format comes back unchanged.
TEST(RunTextTest, FormatArguments) {
    // No row gets as far as translating a nested text, so the result does not depend on any table.
    const RunTextBundleCache none("");
    const struct {
        const char* format;
        std::vector<Arg> args;
        // A value here also pins the argument kind: %@ takes strings, %lld and %d take integers,
        // %f takes doubles. There is no conversion between them, so an integer 3 is refused for
        // %f.
        std::optional<std::string> expected;
    } cases[] = {
        {"step hung for %@ s — device unreachable?", {"30"}, "step hung for 30 s — device unreachable?"},
        {"%lld items", {3}, "3 items"},
        {"%d items", {-7}, "-7 items"},
        {"%lld big", {std::int64_t{9000000000}}, "9000000000 big"},
        {"%.1f MB", {2.26}, "2.3 MB"},
        {"%.0f s", {12.0}, "12 s"},
        {"%.2f", {1.0 / 3.0}, "0.33"},
        {"%f", {1.5}, "1.500000"},
        {"%2$@ before %1$@", {"a", "b"}, "b before a"},
        {"%1$@ and %1$@", {"x"}, "x and x"},
        {"%1$lld/%2$.1f", {4, 0.26}, "4/0.3"},
        {"100%% of %@", {"x"}, "100% of x"},
        {"%@ at 100%", {"x"}, "x at 100%"},
        {"%% stays doubled", {}, "%% stays doubled"},
        {"no placeholders", {}, "no placeholders"},
        // placeholders and arguments disagree
        {"%@", {}, std::nullopt},
        {"%@ %@", {"one"}, std::nullopt},
        {"%@%@", {"one"}, std::nullopt},
        {"%2$@ %1$@", {"a", "b", "c"}, std::nullopt},
        {"plain", {"extra"}, std::nullopt},
        // conversions we do not format
        {"%n", {"x"}, std::nullopt},
        {"%s", {"x"}, std::nullopt},
        {"%x", {255}, std::nullopt},
        {"%5d", {1}, std::nullopt},
        {"%.123f", {1.0}, std::nullopt},
        {"%.1d", {1}, std::nullopt},
        {"%1$@ %@", {"a"}, std::nullopt}, // positional and sequential mixed
        // conversion and argument kind disagree
        {"%d", {"x"}, std::nullopt},
        {"%lld", {2.0}, std::nullopt},
        {"%@", {3}, std::nullopt},
        {"%f", {3}, std::nullopt},
        {"%.1f", {RunText::verbatim("t")}, std::nullopt},
    };
    // The format is printed on failure, since the loop alone would not show which row broke.
    for (const auto& c : cases)
        EXPECT_EQ(RunText::formatArguments(c.format, c.args, "en", none), c.expected) << c.format;
}

TEST(RunTextTest, ConstructionFillsEnglishText) {
    // The second argument names the table and the third holds the arguments. en() is already
    // filled when the constructor returns, so later steps can fall back to it.
    const RunText hung("step hung for %@ s — device unreachable?", RunTextLS, {"30"});
    EXPECT_EQ(hung.table(), "LogStrings");
    EXPECT_EQ(hung.key(), "step hung for %@ s — device unreachable?");
    // Stops the test here on a wrong size, because the next check indexes the first element.
    ASSERT_EQ(hung.args().size(), 1u);
    EXPECT_EQ(hung.args()[0].stringValue(), "30");
    EXPECT_EQ(hung.en(), "step hung for 30 s — device unreachable?");

    // An empty key stays empty even with a surplus argument; the mismatch adds no text of its own.
    EXPECT_EQ(RunText("", RunTextLS, {"x"}).en(), "");
    EXPECT_EQ(RunText("", RunTextLS).resolved("de"), "");
    EXPECT_EQ(RunText("PREFLIGHT OK", RunTextLS).en(), "PREFLIGHT OK");
    // Without arguments the key is taken as it stands, so the doubled percent sign survives.
    EXPECT_EQ(RunText("50%% done", RunTextLS).en(), "50%% done");
    // A mismatch keeps the key itself, unformatted; hostile keys never reach a printf.
    for (const char* key : {"%n", "%s", "%@%@", "%@ %@", "%d%d%d%n"})
        EXPECT_EQ(RunText(key, RunTextLS, {"x"}).en(), key) << key;
    EXPECT_EQ(RunText("%n", RunTextLS).en(), "%n");
    // One argument for two placeholders already made the English text equal to the raw key at
    // construction, and resolving in German ends in that same text.
    EXPECT_EQ(RunText("%@ %@", RunTextLS, {"one"}).resolved("de"), "%@ %@");
}

TEST(RunTextTest, CompositionsAndNotes) {
    const RunText message("Tapped '%@'", RunTextLS, {"OK"});
    // Without a note the message comes back equal to itself, not wrapped in an outer "%@" text.
    EXPECT_EQ(RunText::appendingNote(message, std::nullopt), message);
    // The note and the message become two text arguments of a new composition. Each keeps its own
    // table and key, so each can still be translated separately.
    const RunText withNote = RunText::appendingNote(message, RunText("(closest text on screen: «%@»)", RunTextLS, {"0K"}));
    EXPECT_EQ(withNote.table(), "");
    EXPECT_EQ(withNote.key(), "%@ %@");
    EXPECT_EQ(withNote.en(), "Tapped 'OK' (closest text on screen: «0K»)");

    // An empty text serves as an optional suffix: it fills the last %@ of the popup key with
    // nothing, so one key covers both the plain and the extended message.
    const RunText empty = RunText::fromFields("", "", {}, "");
    const RunText popup("Popup %@: tapped '%@'%@", RunTextLS, {"'Allow'", "Allow", empty});
    EXPECT_EQ(popup.en(), "Popup 'Allow': tapped 'Allow'");
    const RunText suffix(", %@, %@", "", {RunText::verbatim("a"), RunText::verbatim("b")});
    // Nested texts are expanded first: the suffix becomes ", a, b", which then fills the first %@
    // after "OK". The plain string and the verbatim text fill the other two in order.
    EXPECT_EQ(RunText("OK%@ — %@%@", "", {suffix, "done", RunText::verbatim("!")}).en(), "OK, a, b — done!");
}

// Texts as a file may hold them: each level uses its one nested argument twice.
RunText doublingChain(int depth, const RunText& leaf) {
    // With depth 0 the leaf itself is returned.
    RunText text = leaf;
    // Each turn wraps the text so far as a single argument that is used twice, so n levels expand
    // to 2^n leaves while the structure grows by one level at a time. The stored English text
    // names the level, which shows where a fallback took place: depth 32 ends with "level 31"
    // outermost.
    for (int i = 0; i < depth; ++i) text = RunText::fromFields("", "%1$@%1$@", {Arg(text)}, "level " + std::to_string(i));
    return text;
}

// A small nested structure can describe an enormous result, so expansion has to stop on a budget.
// When it does, the outermost text falls back as a whole; no partly expanded text comes out.
TEST(RunTextTest, ExponentialExpansionFallsBackToTheEnglishText) {
    const auto x = RunText::verbatim("x");
    // Ten doublings give 2^10 = 1024 copies, which is still within the budget.
    EXPECT_EQ(doublingChain(10, x).resolved("en"), std::string(1024, 'x'));
    // Thirty-two doublings would need 2^32 copies, so the stored text of the outermost level is
    // used instead.
    EXPECT_EQ(doublingChain(32, x).resolved("en"), "level 31");
    // Nothing but empty texts: the substitutions themselves are counted.
    EXPECT_EQ(doublingChain(32, RunText::verbatim("")).resolved("en"), "level 31");
    // The chain of 31 plus the doubling in this format makes 32 levels again. Called directly, the
    // formatter has no stored text to fall back to and reports nullopt.
    EXPECT_EQ(RunText::formatArguments("%1$@%1$@", {Arg(doublingChain(31, x))}, "en", RunTextBundleCache::shared()),
              std::nullopt);
    // A single long argument is within the bound; twice over the bound it is not.
    const std::string half(40 * 1024, 'h');
    EXPECT_EQ(RunText::fromFields("", "%@", {half}, "short").resolved("en"), half);
    EXPECT_EQ(RunText::fromFields("", "%1$@%1$@", {half}, "short").resolved("en"), "short");
}

// Equality covers the table, the key, the arguments with their kinds, and the stored English text.
TEST(RunTextTest, Equality) {
    // Doubles compare by value and not by bit pattern, so the two zeros are equal.
    EXPECT_EQ(RunText("%@", "", {0.0}), RunText("%@", "", {-0.0}));
    // The kind is part of the value: an integer 1 and a double 1.0 differ although the numbers are
    // the same.
    EXPECT_NE(Arg(1), Arg(1.0));
    EXPECT_NE(RunText("%lld", RunTextLS, {1}), RunText("%lld", RunTextLS, {2}));
    EXPECT_EQ(Arg(RunText("a %@", RunTextLS, {"x"})), Arg(RunText("a %@", RunTextLS, {"x"})));
    EXPECT_NE(Arg(RunText("a %@", RunTextLS, {"x"})), Arg(RunText("a %@", "", {"x"})));
    // Two texts that would translate identically still differ if their stored English texts do.
    EXPECT_NE(RunText::fromFields(RunTextLS, "k", {}, "a"), RunText::fromFields(RunTextLS, "k", {}, "b"));
}

// Gives each test its own folder of language tables and a cache rooted there, so a result cannot
// come from another test's tables or from a miss remembered earlier.
class RunTextBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each German entry serves one case: a plain hit, a translation with too few placeholders,
        // a decimal number, a changed argument order, and a translation equal to its key.
        table("de", R"({"Hello %@": "Hallo %@", "Two %@ %@": "Zwei %@", "Rate %.1f": "Rate: %.1f",
                        "Order %@ %@": "Reihenfolge %2$@ %1$@", "Same": "Same"})");
        table("pt", R"({"Hello %@": "Olá %@"})");
        table("en", R"({"PREFLIGHT OK": "Preflight passed"})");
        // Lies beside the language folders, where a table name with ".." would reach it. If "LEAK"
        // ever shows up in a result, the name check has failed.
        testing::writeTextFile(dir / "secret.json", R"({"k": "LEAK"})");
    }
    // Writes the whole table, so a second call for the same language replaces it. Tables already
    // looked up through the cache may not be read again.
    void table(const std::string& language, const std::string& json) {
        testing::writeTextFile(dir / (language + ".lproj") / "LogStrings.json", json);
    }

    // Must stay declared before the cache: members are initialised in declaration order, and the
    // cache is built from this path.
    TempDir dir;
    RunTextBundleCache cache{dir.path()};
};

TEST_F(RunTextBundleTest, ResolvesInTheRequestedLanguage) {
    const RunText hello("Hello %@", RunTextLS, {"Bob"}, cache);
    EXPECT_EQ(hello.en(), "Hello Bob");
    EXPECT_EQ(hello.resolved("de", cache), "Hallo Bob");
    // There is no table for the region, so the lookup goes on from "de-AT" to "de". Underscore and
    // hyphen forms behave the same.
    EXPECT_EQ(hello.resolved("de_AT", cache), "Hallo Bob");
    EXPECT_EQ(hello.resolved("pt_BR", cache), "Olá Bob");
    EXPECT_EQ(hello.resolved("pt-BR", cache), "Olá Bob");
    // The translation "%2$@ %1$@" takes its arguments by index, so "a", "b" come out as "b a"
    // although the key is sequential.
    EXPECT_EQ(RunText("Order %@ %@", RunTextLS, {"a", "b"}, cache).resolved("de", cache), "Reihenfolge b a");
    // A point as decimal separator in every language.
    EXPECT_EQ(RunText("Rate %.1f", RunTextLS, {2.5}, cache).resolved("de", cache), "Rate: 2.5");
}

TEST_F(RunTextBundleTest, MissesEndInTheEnglishText) {
    // Key missing from the table: the stored English text, not the key.
    EXPECT_EQ(RunText("Bye %@", RunTextLS, {"Bob"}, cache).resolved("de", cache), "Bye Bob");
    // "stored" differs from what formatting the key would give, "Bye Bob", which proves that the
    // stored text is used and not a newly computed one.
    EXPECT_EQ(RunText::fromFields(RunTextLS, "Bye %@", {"Bob"}, "stored").resolved("de", cache), "stored");
    // Translation whose placeholders do not fit the arguments.
    EXPECT_EQ(RunText("Two %@ %@", RunTextLS, {"a", "b"}, cache).resolved("de", cache), "Two a b");
    // No table of that name, no folder for the language.
    EXPECT_EQ(RunText("Hello %@", "Other", {"Bob"}, cache).resolved("de", cache), "Hello Bob");
    EXPECT_EQ(RunText("Hello %@", RunTextLS, {"Bob"}, cache).resolved("fr_FR", cache), "Hello Bob");
    // A translation equal to its key is a hit, not a miss.
    EXPECT_EQ(RunText::localizedFormat("Same", RunTextLS, "de", cache), "Same");
    // nullopt is what sets a miss apart from the hit above, whose result also equals its key.
    EXPECT_EQ(RunText::localizedFormat("Missing", RunTextLS, "de", cache), std::nullopt);
    // A table name read from a file cannot leave the language folder.
    EXPECT_EQ(RunText::fromFields("../secret", "k", {}, "safe").resolved("de", cache), "safe");
    // An absolute name needs its own case: joining it with the / operator of std::filesystem would
    // replace the base folder altogether.
    EXPECT_EQ(RunText::fromFields("/etc/passwd", "k", {}, "safe").resolved("de", cache), "safe");
}

// The constructor consults the English table too, so en() can differ from the key.
TEST_F(RunTextBundleTest, EnglishTableFeedsConstruction) {
    EXPECT_EQ(RunText("PREFLIGHT OK", RunTextLS, {}, cache).en(), "Preflight passed");
    EXPECT_EQ(RunText("PREFLIGHT OK", "", {}, cache).en(), "PREFLIGHT OK"); // compositions are never looked up
}

TEST_F(RunTextBundleTest, CompositionsResolveTheirPartsInTheCallersLanguage) {
    const RunText hello("Hello %@", RunTextLS, {"Bob"}, cache);
    const RunText missing("Bye %@", RunTextLS, {"Bob"}, cache);
    const RunText joined("%@ (%@)", "", {hello, missing}, cache);
    EXPECT_EQ(joined.en(), "Hello Bob (Bye Bob)");
    // The fallback works for each part separately: the first has a German entry, the second does
    // not, and the missing one does not pull the whole composition back to English.
    EXPECT_EQ(joined.resolved("de", cache), "Hallo Bob (Bye Bob)");
}

TEST_F(RunTextBundleTest, MissingLanguageIsRememberedAndCandidatesAreOrdered) {
    const RunText hello("Hello %@", RunTextLS, {"Bob"}, cache);
    EXPECT_EQ(hello.resolved("fr_CA", cache), "Hello Bob");
    // Written after the first lookup on purpose, to see whether the cache goes back to disk.
    table("fr", R"({"Hello %@": "Bonjour %@"})");
    EXPECT_EQ(hello.resolved("fr_CA", cache), "Hello Bob"); // the miss was cached under "fr-CA"
    EXPECT_EQ(hello.resolved("fr", cache), "Bonjour Bob");   // another cache key searches again

    using V = std::vector<std::string>;
    EXPECT_EQ(RunTextBundleCache::languageCandidates("pt_BR"), (V{"pt-BR", "pt"}));
    EXPECT_EQ(RunTextBundleCache::languageCandidates("pt-BR"), (V{"pt-BR", "pt"}));
    EXPECT_EQ(RunTextBundleCache::languageCandidates("de"), (V{"de"}));
    // The script is dropped before the region: the full tag comes first, then language and region,
    // then the language alone.
    EXPECT_EQ(RunTextBundleCache::languageCandidates("zh-Hans_CN"), (V{"zh-Hans-CN", "zh-CN", "zh"}));
    EXPECT_EQ(RunTextBundleCache::languageCandidates(""), V{});
    // An empty language yields no candidates, so there is nothing to search and no bundle.
    EXPECT_EQ(cache.bundle(""), nullptr);
}

// With all three options off, the output has no spaces, plain slashes and members in insertion
// order; the expected strings below are written in that form.
std::string compact(const nlohmann::ordered_json& j) { return JsonWriter::write(j, {false, false, false}); }

TEST(RunTextJsonTest, EncodesMembersInOrderWithArgsOnlyWhenPresent) {
    nlohmann::ordered_json j = RunText("step hung for %@ s — device unreachable?", RunTextLS, {"30"});
    EXPECT_EQ(compact(j), R"({"table":"LogStrings","key":"step hung for %@ s — device unreachable?",)"
                          R"("args":[{"k":"s","v":"30"}],"en":"step hung for 30 s — device unreachable?"})");
    j = RunText("PREFLIGHT OK", RunTextLS);
    EXPECT_EQ(compact(j), R"({"table":"LogStrings","key":"PREFLIGHT OK","en":"PREFLIGHT OK"})");
    // Covers the kind tags i, d and t. The double 2.0 is written as 2, so the tag "d" is what
    // keeps it from being read back as an integer.
    j = RunText("%lld/%.1f/%@", "", {5, 2.0, RunText::verbatim("v")});
    EXPECT_EQ(compact(j), R"({"table":"","key":"%lld/%.1f/%@","args":[{"k":"i","v":5},{"k":"d","v":2},)"
                          R"({"k":"t","v":{"table":"","key":"","en":"v"}}],"en":"5/2.0/v"})");
}

TEST(RunTextJsonTest, RoundTripsAndDecodesLeniently) {
    // 0.125 is exact in binary, so the round trip can be compared for equality without rounding.
    const RunText nested("Outer %@ %lld %.2f", RunTextLS, {RunText("Inner %@", RunTextLS, {"x"}), -3, 0.125});
    const nlohmann::json j = nested;
    EXPECT_EQ(j.get<RunText>(), nested);

    const auto onlyKey = nlohmann::json::parse(R"({"key":"Screenshot failed"})").get<RunText>();
    EXPECT_EQ(onlyKey.table(), "");
    EXPECT_TRUE(onlyKey.args().empty());
    EXPECT_EQ(onlyKey.en(), "");
    // With neither a translation nor a stored English text, the key is the last resort.
    EXPECT_EQ(onlyKey.resolved("de"), "Screenshot failed");

    // The stored English text is kept as read, never recomputed.
    const auto stored = nlohmann::json::parse(R"({"table":"LogStrings","key":"A %@","args":[{"k":"s","v":"b"}],"en":"old"})");
    EXPECT_EQ(stored.get<RunText>().en(), "old");
    // A null member counts as absent and leaves the default, so old or partial records still load.
    EXPECT_EQ(nlohmann::json::parse(R"({"table":null,"args":null})").get<RunText>(), RunText());
}

TEST(RunTextJsonTest, RejectsMalformedArguments) {
    std::string deep = R"({"key":"%@","args":[{"k":"s","v":"end"}]})";
    // Each turn wraps the text as the only argument of another one, giving 40 levels around the
    // innermost. The JSON itself is valid; decoding must refuse the nesting depth.
    for (int i = 0; i < 40; ++i) deep = R"({"key":"%@","args":[{"k":"t","v":)" + deep + "}]}";
    // All of these parse as JSON, so the throw comes from decoding. Kind tags are case-sensitive,
    // a value has to fit its tag, and 18446744073709551615 is 2^64 - 1, too large for a signed
    // 64-bit integer.
    const char* cases[] = {
        R"({"args":[{"k":"x","v":1}]})",
        R"({"args":[{"k":"I","v":1}]})",
        R"({"args":[{"k":"s"}]})",
        R"({"args":[{"v":"s"}]})",
        R"({"args":[{"kind":"s","value":"x"}]})",
        R"({"args":[{"k":"i","v":"3"}]})",
        R"({"args":[{"k":"i","v":2.5}]})",
        R"({"args":[{"k":"i","v":18446744073709551615}]})",
        R"({"args":[{"k":"d","v":"x"}]})",
        R"({"args":[{"k":"s","v":5}]})",
        R"({"args":[{"k":"t","v":"x"}]})",
        R"({"args":["x"]})",
        R"({"args":{"k":"s","v":"x"}})",
        R"({"key":5})",
        R"([])",
    };
    for (const char* c : cases)
        EXPECT_ANY_THROW(nlohmann::json::parse(c).get<RunText>()) << c;
    EXPECT_ANY_THROW(nlohmann::json::parse(deep).get<RunText>());
    // A whole number is accepted for a double, as the encoder writes 2.0 as 2. The reverse, 2.5
    // for an integer, is refused above.
    EXPECT_EQ(nlohmann::json::parse(R"({"args":[{"k":"d","v":3}]})").get<RunText>().args()[0].doubleValue(), 3.0);
}

} // namespace
} // namespace kelvora
