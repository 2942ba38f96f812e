#include <gtest/gtest.h>

#include "logs/RunTextBundleCache.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {
namespace {

class TextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::writeTextFile(dir.path() / "en.lproj" / "Localizable.json",
                               R"({"sim.title": "Simulators", "greeting.count": "%@ has %lld runs"})");
        testing::writeTextFile(dir.path() / "de.lproj" / "Localizable.json",
                               R"({"Retry now": "Jetzt erneut versuchen", "greeting.count": "%@ hat %lld Läufe",
                                   "broken": "%@ %@ %@"})");
        testing::writeTextFile(dir.path() / "de.lproj" / "SetupStrings.json", R"({"sim.title": "Simulatoren"})");
    }
    TempDir dir{"kelvora-texts"};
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
    EXPECT_EQ(Texts("pt_BR", bundles).lookup("Retry now"), "Retry now");
}

TEST_F(TextsTest, ArgumentsFillInOrderAndMismatchesFallBack) {
    const Texts german("de", bundles);
    EXPECT_EQ(german.lookup("greeting.count", Texts::localizable, {RunTextArg("Ada"), RunTextArg(3)}), "Ada hat 3 Läufe");
    EXPECT_EQ(Texts("en", bundles).lookup("greeting.count", Texts::localizable, {RunTextArg("Ada"), RunTextArg(3)}),
              "Ada has 3 runs");
    EXPECT_EQ(german.lookup("Wakes at %@.", Texts::localizable, {RunTextArg("9:00")}), "Wakes at 9:00.");
    // A translation whose placeholders disagree with the arguments falls back to the key.
    EXPECT_EQ(german.lookup("broken", Texts::localizable, {RunTextArg("x")}), "broken");
    EXPECT_EQ(german.text("Retry now"), QString::fromUtf8("Jetzt erneut versuchen"));
}

} // namespace
} // namespace kelvora::ui
