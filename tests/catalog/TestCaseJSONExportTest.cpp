/*
 * Checks the JSON document written for a test case: which keys each brick gets, how unusual values
 * are written, and whether the import reads the same steps back. Exact output is compared with
 * fixture files, so a change of layout, key order or escaping has to be made there too. The import
 * is the stricter side: it refuses some documents that the export is willing to write.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "catalog/TestCaseJSONExport.h"
#include "catalog/TestCaseJSONImport.h"
#include "domain/script/BrickCatalogue.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

// The path is built from a macro with the source directory, so the working directory does not
// matter. A missing file is reported with its name and then read as empty text, which lets the
// comparison in the caller go on and fail too.
std::string fixture(const std::string& name) {
    const auto text = readFile(std::filesystem::path(KELVORA_TESTS_SOURCE_DIR) / "catalog" / "fixtures" / name);
    EXPECT_TRUE(text) << name;
    return text.value_or("");
}

// A step of the brick holding only what the test gives it (no defaults).
ScriptStep bare(BrickType type) {
    ScriptStep step;
    step.brickType = type;
    return step;
}

TEST(TestCaseJSONExportTest, WritesOnlyTheKeysEachBrickUsesSortedAndPretty) {
    auto find = bare(BrickType::findLabel);
    find.targetText = "Sign in/Up";
    find.timeout = 30.0;
    find.retryCount = 2;
    find.swipeDirection = SwipeDirection::left; // not a parameter of the brick

    auto wait = bare(BrickType::wait);
    wait.failurePolicy = FailurePolicy::pauseSession;
    wait.duration = 2.5;
    // wait has no timeout parameter, so this value must not reach the document.
    wait.timeout = 10;
    wait.retryCount = 3;
    wait.retryDelay = 1;

    auto density = bare(BrickType::setDensity);
    density.densityDpi = " 213\n";
    density.timeout = 30;

    auto size = bare(BrickType::setScreenSize);
    size.screenWidth = "reset";
    size.screenHeight = "";

    auto legacyTwo = bare(BrickType::tapButton);
    legacyTwo.targetText = "OK";
    legacyTwo.partialMatch = true;
    legacyTwo.legacyMatchIndex = 2;
    // A copy, so the two steps differ only in their text and in the legacy index, which puts zero
    // beside an ordinary value.
    auto legacyZero = legacyTwo;
    legacyZero.targetText = "Cancel";
    legacyZero.legacyMatchIndex = 0;

    auto zone = bare(BrickType::setTimezone);
    zone.timeZoneId = "Europe/Paris";
    zone.timeout = 5;

    // preflight stands both at the head and between other steps, so its handling is covered in
    // both places.
    const std::vector<ScriptStep> steps{bare(BrickType::preflight), find, wait, density, bare(BrickType::preflight),
                                        size, legacyTwo, legacyZero, zone};
    EXPECT_EQ(exportTestCaseJSON("Login", "Checks / the login", steps), fixture("export-login.json"));
}

TEST(TestCaseJSONExportTest, APreflightOnlyScriptOrAnEmptyTitleExportsButDoesNotImport) {
    const auto onlyPreflight = exportTestCaseJSON("Only/preflight", "", {ScriptStep(BrickType::preflight, 0)});
    EXPECT_EQ(onlyPreflight, fixture("export-preflight-only.json"));
    try {
        importTestCaseJSON(onlyPreflight);
        // Reached only if the import returns; the expected exception jumps past it.
        ADD_FAILURE() << "imported";
    } catch (const TestCaseImportError& e) {
        EXPECT_EQ(e.errorDescription(), "Test case has no steps.");
    }
    try {
        // The script holds a real step here, so the empty title is the only reason left to refuse
        // it.
        importTestCaseJSON(exportTestCaseJSON("", "", {ScriptStep(BrickType::backPress, 0)}));
        ADD_FAILURE() << "imported";
    } catch (const TestCaseImportError& e) {
        EXPECT_EQ(e.errorDescription(), "Title is empty.");
    }
}

TEST(TestCaseJSONExportTest, DensityTextsThatAreNotWholeNumbersStayText) {
    struct Case {
        std::string text;
        std::string written;
    };
    // A whole number may have whitespace around it and one sign: " 213 " gives 213 and "+7" gives
    // 7. Other texts are kept exactly as given, so " 1.5" keeps its leading space. The twenty
    // nines do not fit a 64-bit integer and therefore stay text instead of being cut.
    const std::vector<Case> cases{
        {"reset", "\"reset\""}, {" 213 ", "213"}, {"+7", "7"}, {"-7", "-7"}, {"", "\"\""}, {"+-7", "\"+-7\""},
        {"12a", "\"12a\""}, {" 1.5", "\" 1.5\""}, {"99999999999999999999", "\"99999999999999999999\""},
    };
    for (const auto& c : cases) {
        auto step = bare(BrickType::setDensity);
        step.densityDpi = c.text;
        const auto text = exportTestCaseJSON("T", "", {step});
        // The newline is part of the search, so 213 cannot match the start of a longer number.
        // With no comma before it, the key must also be the last in its object.
        EXPECT_NE(text.find("\"densityDpi\" : " + c.written + "\n"), std::string::npos) << c.text << "\n" << text;
    }
}

TEST(TestCaseJSONExportTest, AValueThatCannotBeWrittenGivesAnEmptyObject) {
    auto infinite = bare(BrickType::findLabel);
    infinite.targetText = "OK";
    // JSON has no number for infinity. The whole document becomes "{}", not just the key that
    // cannot be written.
    infinite.timeout = std::numeric_limits<double>::infinity();
    EXPECT_EQ(exportTestCaseJSON("T", "", {infinite}), "{}");
    auto notUtf8 = bare(BrickType::findLabel);
    // Neither byte can occur in valid UTF-8, so this text cannot be written as a JSON string.
    notUtf8.targetText = std::string("\xff\xfe");
    EXPECT_EQ(exportTestCaseJSON("T", "", {notUtf8}), "{}");
    // Outside the brick's parameters a value is never looked at.
    auto unused = bare(BrickType::wait);
    unused.timeout = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(exportTestCaseJSON("T", "", {unused}), "{}");
}

// Every brick of the catalogue, filled with valid values, comes back from its document with
// the same values for every key written.
TEST(TestCaseJSONExportTest, ImportReadsBackWhatTheExportWroteForEveryBrick) {
    std::vector<ScriptStep> steps;
    for (const auto& entry : BrickCatalogue::entries()) {
        // A preflight does not come back as a step, as the preflight-only test shows, so including
        // it would upset the step counts compared below.
        if (entry.type == BrickType::preflight) continue;
        // Numbered by the steps collected so far, not by the catalogue position, so the skipped
        // entry leaves no gap and the indexes match those the import assigns.
        ScriptStep s(entry.type, static_cast<std::int64_t>(steps.size()));
        // From here every step gets the same values, whatever its brick uses; the export picks out
        // the ones that belong to it. A new brick in the catalogue is covered without a change
        // here, as long as its parameters are among these.
        s.failurePolicy = FailurePolicy::pauseSession;
        s.timeout = 12.5;
        s.retryCount = 2;
        s.retryDelay = 0.5;
        s.targetText = "OK";
        s.secondTargetText = "Two";
        s.pairTargetIndex = 1;
        s.inputText = "abc";
        s.partialMatch = false;
        s.matchIndexV2 = 1;
        s.verifyFirstChar = true;
        s.targetLanguage = "en";
        s.duration = 1.5;
        s.swipeDirection = SwipeDirection::up;
        s.distancePercent = 50;
        s.startPercent = 80;
        s.endPercent = 20;
        s.maxSwipes = 3;
        s.minChange = 2;
        s.minPixelPercent = 3;
        s.stablePolls = 2;
        s.controlSide = "right";
        s.pinchDirection = PinchDirection::out;
        s.pinchAngle = 45;
        s.pinchDistance = 100;
        s.permissionAction = PermissionAction::deny;
        s.permissionAutoMode = PermissionAutoMode::off;
        s.timeZoneId = "Europe/Paris";
        s.dateString = "2026-01-02";
        s.timeString = "09:30";
        s.minutesOffset = 60;
        s.densityDpi = "213";
        s.screenWidth = "1280";
        s.screenHeight = "800";
        steps.push_back(s);
    }
    const auto document = exportTestCaseJSON("Every brick", "All of them", steps);
    const auto imported = importTestCaseJSON(document);
    EXPECT_EQ(imported.title, "Every brick");
    EXPECT_EQ(imported.description, "All of them");
    // Stops the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(imported.steps.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(imported.steps[i].brickType, steps[i].brickType);
        EXPECT_EQ(imported.steps[i].orderIndex, static_cast<std::int64_t>(i));
        // The steps are compared through their own exports, not field by field: the original also
        // holds values its brick does not use, which the document drops, so the two would not be
        // equal as they stand.
        EXPECT_EQ(exportTestCaseJSON("", "", {imported.steps[i]}), exportTestCaseJSON("", "", {steps[i]}))
            << toRaw(steps[i].brickType);
    }
    // Exporting the imported steps has to give the same text again, which also covers the order of
    // the steps and the title and description.
    EXPECT_EQ(exportTestCaseJSON("Every brick", "All of them", imported.steps), document);
}

} // namespace
} // namespace kelvora
