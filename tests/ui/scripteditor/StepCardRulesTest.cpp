/*
 * Checks the text rules behind a step card's header and the list of recognition languages, without
 * building a widget. A step goes into StepCardRules and an optional string comes back, where
 * nullopt means there is nothing to display. The catalogue tests construct OcrLanguageCatalog from
 * supported identifiers and a display locale, then check its names, its order and the language it
 * suggests for a text. The tests share no state, so their order does not matter.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/scripteditor/OcrLanguageCatalog.h"
#include "ui/scripteditor/StepCardRules.h"

namespace kelvora::ui {
namespace {

// Starts from a default-constructed step, so whatever fill leaves alone stays unset. The
// constructor that takes a brick and an index would give a wait step a duration, and the rows for
// unset values would then test something else.
ScriptStep stepOf(BrickType brick, const std::function<void(ScriptStep&)>& fill) {
    ScriptStep s;
    s.brickType = brick;
    fill(s);
    return s;
}

TEST(StepCardRulesTest, HeaderSummaryPerBrick) {
    using B = BrickType;
    using S = ScriptStep;
    // Typed as the optional so that rows can state "no summary", which is a different result from
    // an empty string.
    const std::optional<std::string> none;
    struct Case {
        std::string name;
        ScriptStep step;
        std::optional<std::string> expected;
    };
    // Several rows mark edges. Density "RESET" matches in any case but is not trimmed, so " reset"
    // becomes " reset dpi". A width of "reset" decides for both sides, while an empty width still
    // gives "×1920". An offset or duration of 0 counts as nothing to show. A button pair with only
    // its second text shows empty quotes for the first, but a popup without its first text shows
    // nothing. Only the exact "left" gives ⇤; "LEFT" and an unset side give ⇥. A hold of 0.25 lies
    // exactly between two tenths and comes out as 0.2.
    const std::vector<Case> cases{
        {"zone", stepOf(B::setTimezone, [](S& s) { s.timeZoneId = "Europe/Berlin"; }), "«Europe/Berlin»"},
        {"empty zone", stepOf(B::setTimezone, [](S& s) { s.timeZoneId = ""; }), none},
        {"date as stored", stepOf(B::setDate, [](S& s) { s.dateString = "2026-1-2"; }), "2026-1-2"},
        {"time", stepOf(B::setTime, [](S& s) { s.timeString = "09:30"; }), "09:30"},
        {"+30 min", stepOf(B::timeTravel, [](S& s) { s.minutesOffset = 30; }), "+30 min"},
        {"-90 min", stepOf(B::timeTravel, [](S& s) { s.minutesOffset = -90; }), "-90 min"},
        {"offset 0", stepOf(B::timeTravel, [](S& s) { s.minutesOffset = 0; }), none},
        {"offset unset", stepOf(B::timeTravel, [](S&) {}), none},
        {"density RESET", stepOf(B::setDensity, [](S& s) { s.densityDpi = "RESET"; }), "reset"},
        {"density 440", stepOf(B::setDensity, [](S& s) { s.densityDpi = "440"; }), "440 dpi"},
        {"density padded reset is not exact", stepOf(B::setDensity, [](S& s) { s.densityDpi = " reset"; }), " reset dpi"},
        {"density empty", stepOf(B::setDensity, [](S& s) { s.densityDpi = ""; }), none},
        {"width reset",
         stepOf(B::setScreenSize, [](S& s) { s.screenWidth = "reset", s.screenHeight = "800"; }), "reset"},
        {"empty width", stepOf(B::setScreenSize, [](S& s) { s.screenWidth = "", s.screenHeight = "1920"; }), "×1920"},
        {"both sides",
         stepOf(B::setScreenSize, [](S& s) { s.screenWidth = "1280", s.screenHeight = "800"; }), "1280×800"},
        {"no sides", stepOf(B::setScreenSize, [](S&) {}), none},
        {"wait 2.0", stepOf(B::wait, [](S& s) { s.duration = 2.0; }), "2 sec"},
        {"wait 1.5", stepOf(B::wait, [](S& s) { s.duration = 1.5; }), "1.5 sec"},
        {"wait 0", stepOf(B::wait, [](S& s) { s.duration = 0.0; }), none},
        {"wait unset", stepOf(B::wait, [](S&) {}), none},
        {"hold 0.25 rounds to one place", stepOf(B::tapAtPoint, [](S& s) { s.duration = 0.25; }), "0.2 sec"},
        {"find", stepOf(B::findLabel, [](S& s) { s.targetText = " OK "; }), "« OK »"},
        {"tap empty", stepOf(B::tapButton, [](S& s) { s.targetText = ""; }), none},
        {"pair, second only", stepOf(B::findButtonPair, [](S& s) { s.secondTargetText = "OK"; }), "«» / «OK»"},
        {"pair", stepOf(B::findButtonPair, [](S& s) { s.targetText = "No", s.secondTargetText = "Yes"; }),
         "«No» / «Yes»"},
        {"fill", stepOf(B::fillField, [](S& s) { s.targetText = "Email", s.inputText = "a@b.c"; }), "«Email» → «a@b.c»"},
        {"popup, second only", stepOf(B::handlePopup, [](S& s) { s.secondTargetText = "OK"; }), none},
        {"popup, first only", stepOf(B::handlePopup, [](S& s) { s.targetText = "Allow"; }), "«Allow»"},
        {"popup", stepOf(B::handlePopup, [](S& s) { s.targetText = "A", s.secondTargetText = "B"; }), "«A» / «B»"},
        {"pick", stepOf(B::pickFromList, [](S& s) { s.targetText = "City", s.secondTargetText = "Berlin"; }),
         "«City» → «Berlin»"},
        {"filter", stepOf(B::filterAndTap, [](S& s) { s.targetText = "x", s.secondTargetText = "Berlin"; }),
         "🔍«Berlin»"},
        {"toggle left", stepOf(B::toggleRowControl, [](S& s) { s.targetText = "Wi-Fi", s.controlSide = "left"; }),
         "«Wi-Fi» ⇤"},
        {"toggle LEFT", stepOf(B::toggleRowControl, [](S& s) { s.targetText = "Wi-Fi", s.controlSide = "LEFT"; }),
         "«Wi-Fi» ⇥"},
        {"toggle unset side", stepOf(B::toggleRowControl, [](S& s) { s.targetText = "Wi-Fi"; }), "«Wi-Fi» ⇥"},
        {"absent", stepOf(B::assertLabelAbsent, [](S& s) { s.targetText = "Error"; }), "≠ «Error»"},
        {"logcat", stepOf(B::assertLogcat, [](S& s) { s.targetText = "a.*b"; }), "log ~ «a.*b»"},
        {"swipe", stepOf(B::swipeScreen, [](S& s) { s.swipeDirection = SwipeDirection::up; }), "Up"},
        {"pinch", stepOf(B::pinchElement, [](S& s) { s.pinchDirection = PinchDirection::in; }), "Pinch In"},
        {"permission", stepOf(B::handlePermission, [](S& s) { s.permissionAction = PermissionAction::deny; }), "Deny"},
        {"no direction", stepOf(B::swipeElement, [](S&) {}), none},
        {"other brick", stepOf(B::backPress, [](S& s) { s.targetText = "x"; }), none},
    };
    // EXPECT lets the loop go on after a mismatch, and the row's name tells which case failed.
    for (const auto& c : cases) EXPECT_EQ(StepCardRules::headerSummary(c.step), c.expected) << c.name;
}

TEST(StepCardRulesTest, LanguageChipOnlyForBricksThatReadText) {
    EXPECT_EQ(StepCardRules::languageChip(stepOf(BrickType::findLabel, [](ScriptStep& s) { s.targetLanguage = "ja"; })),
              "ja");
    // An empty identifier is treated like an unset one, so no empty chip appears.
    EXPECT_EQ(StepCardRules::languageChip(stepOf(BrickType::findLabel, [](ScriptStep& s) { s.targetLanguage = ""; })),
              std::nullopt);
    // The wait step does carry a language, but the brick reads no text, so the chip is withheld.
    EXPECT_EQ(StepCardRules::languageChip(stepOf(BrickType::wait, [](ScriptStep& s) { s.targetLanguage = "ja"; })),
              std::nullopt);
}

// Keeps the catalogue's own order, so one comparison checks both the contents and the sorting.
std::vector<std::string> identifiers(const OcrLanguageCatalog& catalog) {
    std::vector<std::string> out;
    for (const auto& o : catalog.options()) out.push_back(o.identifier);
    return out;
}

TEST(OcrLanguageCatalogTest, NamedAndSortedInTheDisplayLocale) {
    const std::vector<std::string> supported{"ja", "en-US", "de-DE", "zh-Hans"};
    const OcrLanguageCatalog english(supported, "en");
    // Sorted by displayed name, not by identifier: Chinese, English, German, Japanese. By
    // identifier, "zh-Hans" would come last.
    EXPECT_EQ(identifiers(english), (std::vector<std::string>{"zh-Hans", "en-US", "de-DE", "ja"}));
    EXPECT_EQ(english.displayName("ja"), "Japanese");
    // Not listed: the locale's own name, else the identifier itself.
    EXPECT_EQ(english.displayName("fr"), "French");
    // ICU has no name for this, so the identifier comes back unchanged and the caller still has
    // text to show.
    EXPECT_EQ(english.displayName("qq-Zzzz-bogus!"), "qq-Zzzz-bogus!");

    const OcrLanguageCatalog german(supported, "de-DE");
    EXPECT_EQ(german.displayName("ja"), "Japanisch");
    // The same languages change places with the locale: Deutsch sorts before Englisch, whereas
    // English sorts before German.
    EXPECT_EQ(identifiers(german), (std::vector<std::string>{"zh-Hans", "de-DE", "en-US", "ja"}));
}

TEST(OcrLanguageCatalogTest, SortingIgnoresCase) {
    // An identifier ICU cannot name keeps its own lower-case text as its name, which a byte
    // order would put after every capital.
    const OcrLanguageCatalog catalog({"en-US", "aaa-bogus!", "de-DE"}, "en");
    // With case ignored, "aaa" comes before "English"; by bytes, 'a' is 97 and 'E' is 69, which
    // would reverse them.
    EXPECT_EQ(identifiers(catalog), (std::vector<std::string>{"aaa-bogus!", "en-US", "de-DE"}));
}

TEST(OcrLanguageCatalogTest, SuggestsOnlySupportedLanguages) {
    const OcrLanguageCatalog catalog({"en-US", "ja-JP"}, "en");
    // The suggestion is the identifier as the catalogue lists it, region included, so it can be
    // stored in the step directly.
    EXPECT_EQ(catalog.suggestedLanguage("ログイン"), "ja-JP");
    // Latin text gives no suggestion even though en-US is supported.
    EXPECT_EQ(catalog.suggestedLanguage("Login"), std::nullopt);
    // Cyrillic text matches neither listed language, so nothing is suggested.
    EXPECT_EQ(catalog.suggestedLanguage("Войти"), std::nullopt);
}

} // namespace
} // namespace kelvora::ui
