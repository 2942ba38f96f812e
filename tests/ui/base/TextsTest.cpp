/*
 * Checks that a text is looked up in the language's catalogue, then in the English one, and at
 * last read from the key itself, with placeholders filled from arguments. The fixture writes small
 * catalogues of its own to a temporary directory, while the later tests use the bundles that ship
 * with the build.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "logs/RunTextBundleCache.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {
namespace {

class TextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogues differ on purpose: "sim.title" is missing from the German main table but
        // present in its setup table, and "Retry now" has no English entry, so each step of the
        // fallback is reached.
        testing::writeTextFile(dir.path() / "en.lproj" / "Localizable.json",
                               R"({"sim.title": "Simulators", "greeting.count": "%@ has %lld runs"})");
        testing::writeTextFile(dir.path() / "de.lproj" / "Localizable.json",
                               R"({"Retry now": "Jetzt erneut versuchen", "greeting.count": "%@ hat %lld Läufe",
                                   "broken": "%@ %@ %@"})");
        testing::writeTextFile(dir.path() / "de.lproj" / "SetupStrings.json", R"({"sim.title": "Simulatoren"})");
    }
    TempDir dir{"kelvora-texts"};
    // Declared after `dir`, whose path it takes. It is built before SetUp writes the files, so it
    // has to read them on demand.
    RunTextBundleCache bundles{dir.path()};
};

TEST_F(TextsTest, LanguageThenEnglishThenTheKey) {
    const Texts german("de", bundles);
    struct Case {
        std::string_view key, table, expected;
    } cases[] = {
        {"Retry now", Texts::localizable, "Jetzt erneut versuchen"},
        {"sim.title", Texts::localizable, "Simulators"},   // English catalogue
        {"sim.title", Texts::setupStrings, "Simulatoren"}, // per table
        {"Dismiss", Texts::localizable, "Dismiss"},        // the key itself
        {"Close", "NoSuchTable", "Close"},
    };
    for (const auto& c : cases) EXPECT_EQ(german.lookup(c.key, c.table), c.expected) << c.key << " in " << c.table;
    // There is no catalogue for this language and no English entry either, so the key comes back.
    EXPECT_EQ(Texts("pt_BR", bundles).lookup("Retry now"), "Retry now");
}

TEST_F(TextsTest, ArgumentsFillInOrderAndMismatchesFallBack) {
    const Texts german("de", bundles);
    EXPECT_EQ(german.lookup("greeting.count", Texts::localizable, {RunTextArg("Ada"), RunTextArg(3)}), "Ada hat 3 Läufe");
    EXPECT_EQ(Texts("en", bundles).lookup("greeting.count", Texts::localizable, {RunTextArg("Ada"), RunTextArg(3)}),
              "Ada has 3 runs");
    // No catalogue holds this key, yet its placeholder is filled, since the key serves as the
    // format.
    EXPECT_EQ(german.lookup("Wakes at %@.", Texts::localizable, {RunTextArg("9:00")}), "Wakes at 9:00.");
    // A translation whose placeholders disagree with the arguments falls back to the key.
    EXPECT_EQ(german.lookup("broken", Texts::localizable, {RunTextArg("x")}), "broken");
    EXPECT_EQ(german.text("Retry now"), QString::fromUtf8("Jetzt erneut versuchen"));
}

// The English catalogues of src/ui/texts ship with the build and are what every language
// falls back to; a key without an entry anywhere reads as itself.
TEST(ShippedTextsTest, EveryEnglishEntryIsTheFallbackOfAnotherLanguage) {
    const auto& bundles = RunTextBundleCache::shared();
    ASSERT_NE(bundles.bundle("en"), nullptr) << "no en.lproj in " << bundles.resourcesDirectory();
    const Texts other("fr-CA", bundles);
    for (const auto table : {Texts::localizable, Texts::setupStrings}) {
        // The expected texts come from the source tree and the lookups from the shared bundles, so
        // the two copies must agree.
        const std::string file = std::string(KELVORA_TESTS_SOURCE_DIR) + "/../src/ui/texts/en.lproj/" +
                                 std::string(table) + ".json";
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        const auto entries = nlohmann::json::parse(in);
        ASSERT_TRUE(entries.is_object()) << file;
        for (const auto& [key, english] : entries.items()) {
            // Throws when an entry is not a string, which fails the test.
            const std::string text = english.get<std::string>();
            if (RunText::placeholderCount(text) > 0) continue; // filled by the screens that use them
            EXPECT_EQ(other.lookup(key, table), text) << key << " in " << table;
        }
    }
    EXPECT_EQ(other.lookup("no.such.key"), "no.such.key");
    EXPECT_EQ(other.lookup("no.such.key", Texts::setupStrings), "no.such.key");
}

TEST(ShippedTextsTest, CountsOfOneReadInTheSingular) {
    struct Case {
        const char* key;
        // The count selects the singular or plural wording, while `args` fills the placeholders,
        // so the number is given twice and must be the same. One reads "1 case"; zero takes the
        // plural, "0 entries".
        std::int64_t count;
        std::vector<RunTextArg> args;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"addSession.suiteRow.caseCount", 1, {std::int64_t{1}}, "1 case"},
        {"addSession.suiteRow.caseCount", 2, {std::int64_t{2}}, "2 cases"},
        {"%@ (%lld steps)", 1, {RunTextArg("Reinstall & Launch"), std::int64_t{1}}, "Reinstall & Launch (1 step)"},
        {"%@ (%lld steps)", 3, {RunTextArg("Log in"), std::int64_t{3}}, "Log in (3 steps)"},
        {"%lld entries", 1, {std::int64_t{1}}, "1 entry"},
        {"%lld entries", 0, {std::int64_t{0}}, "0 entries"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localizedCount(c.key, c.count, c.args).toStdString(), c.expected) << c.key << " " << c.count;
}

} // namespace
} // namespace kelvora::ui
