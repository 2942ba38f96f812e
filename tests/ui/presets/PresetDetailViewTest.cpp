/*
 * Checks how a preset is shown in detail, first through the static functions that compute its
 * texts, colours and mode spans, then through the built view. The function tests feed hand-made
 * steps and presets to tables of expected results. The smoke test builds two views, one of a
 * filled preset and one of an empty preset, and looks up labels by object name to see which are
 * present and what they say.
 */
#include <gtest/gtest.h>

#include <clocale>

#include <QLabel>

#include "ui/UiTestSupport.h"
#include "ui/presets/PresetDetailView.h"
#include "ui/presets/PresetsTestSupport.h"

namespace kelvora::ui {
namespace {

using testing::presetStep;
using testing::storedPreset;

// Starts from `presetStep`, which sets an id and the brick type, and applies `change` to that
// copy, so a case spells out just the fields it is about.
PresetStep step(BrickType brick, const std::function<void(PresetStep&)>& change) {
    auto s = presetStep(brick);
    change(s);
    return s;
}

TEST(PresetDetailViewTest, TheDetailLineJoinsSummaryTimeOutAndRetries) {
    struct Case {
        const char* label;
        PresetStep step;
        std::optional<std::string> line;
    };
    // A part that says nothing is left out: a time-out of 0 reads like no time-out, and 0 retries
    // like none set. When no part remains the result is `nullopt`, not an empty string. Otherwise
    // the parts are joined by " · " in the order summary, time-out, retries.
    const Case cases[] = {
        {"time-out of 5", step(BrickType::launchApp, [](PresetStep& s) { s.timeout = 5; }), "timeout: 5s"},
        {"time-out of 2.5", step(BrickType::launchApp, [](PresetStep& s) { s.timeout = 2.5; }), "timeout: 2.5s"},
        {"time-out of 0", step(BrickType::launchApp, [](PresetStep& s) { s.timeout = 0; }), std::nullopt},
        {"no time-out", step(BrickType::launchApp, [](PresetStep&) {}), std::nullopt},
        {"no retries", step(BrickType::launchApp, [](PresetStep& s) { s.retryCount = 0; }), std::nullopt},
        {"three retries", step(BrickType::launchApp, [](PresetStep& s) { s.retryCount = 3; }), "retries: 3"},
        {"all three parts", step(BrickType::tapButton,
                                 [](PresetStep& s) {
                                     s.targetText = "Sign in";
                                     s.timeout = 10;
                                     s.retryCount = 2;
                                 }),
         "«Sign in» · timeout: 10s · retries: 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PresetDetailView::stepDetailLine(c.step), c.line);
    }
}

TEST(PresetDetailViewTest, SecondsShowWithoutDecimalsWhenWholeAndWithAPointInAnyLocale) {
    // Whether a number is whole is judged before rounding: 120.04 is not whole, so it keeps one
    // decimal and reads "120.0", while 5 reads "5". 0.25 lies exactly halfway between two results
    // and is expected as "0.2".
    const std::pair<double, const char*> cases[] = {{5, "5"}, {2.5, "2.5"}, {0, "0"}, {0.25, "0.2"}, {120.04, "120.0"}};
    // Passing `nullptr` merely asks for the current locale. The answer is copied into a string
    // because the next `setlocale` call may overwrite its buffer, and it is needed below to
    // restore this process-wide setting for later tests.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A comma locale where the machine has one; the text keeps its point either way.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const auto& [seconds, text] : cases) EXPECT_EQ(PresetDetailView::formattedSeconds(seconds), text) << seconds;
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(PresetDetailViewTest, KindsAndCategoryColoursFollowTheirTables) {
    // Both built in and shared with the team, to show that being built in takes precedence when
    // the kind is chosen.
    auto teamBuiltIn = storedPreset("T", [](ScriptPreset& p) {
        p.isBuiltIn = true;
        p.sharingScope = SharingScope::team;
    });
    EXPECT_EQ(presetKind(teamBuiltIn), PresetKind::builtIn);
    EXPECT_EQ(presetKindColor(PresetKind::builtIn), NamedColor::indigo);
    EXPECT_EQ(presetKind(storedPreset("T", [](ScriptPreset& p) { p.sharingScope = SharingScope::team; })), PresetKind::team);
    EXPECT_EQ(presetKindLabel(presetKind(storedPreset("L"))), "My");
    EXPECT_EQ(categoryColor(BrickType::setDensity), NamedColor::blue);
    EXPECT_EQ(categoryColor(BrickType::tapButton), NamedColor::red);
    EXPECT_EQ(categoryColor(BrickType::wait), NamedColor::orange);
}

TEST(PresetDetailViewTest, TheGutterShowsOnlyWhenASpanExists) {
    auto withoutSpan = storedPreset("Reset only", [](ScriptPreset& p) {
        // None of these steps opens a span. The reset step has nothing to close, and a density of
        // " RESET " counts as a reset too, whatever its case and surrounding blanks.
        p.steps = {presetStep(BrickType::launchApp), presetStep(BrickType::resetDeviceOverrides),
                   step(BrickType::setDensity, [](PresetStep& s) { s.densityDpi = " RESET "; })};
    });
    EXPECT_EQ(ModeSpan::laneCount(PresetDetailView::modeSpans(withoutSpan)), 0);

    auto withSpan = storedPreset("Density", [](ScriptPreset& p) {
        p.steps = {step(BrickType::setDensity, [](PresetStep& s) { s.densityDpi = "320"; }),
                   presetStep(BrickType::launchApp), presetStep(BrickType::resetDeviceOverrides),
                   presetStep(BrickType::takeScreenshot)};
    });
    // The density of 320 at index 0 opens the span and the reset step at index 2 closes it. The
    // end index is that of the reset step itself, so the screenshot at index 3 lies outside.
    const auto spans = PresetDetailView::modeSpans(withSpan);
    ASSERT_EQ(ModeSpan::laneCount(spans), 1);
    EXPECT_EQ(spans.front().startIndex, 0);
    EXPECT_EQ(spans.front().endIndex, 2);
}

TEST(PresetDetailViewTest, SmokeShowsHeaderStepsAndOnlyThePresentDetails) {
    auto preset = storedPreset("Login", [](ScriptPreset& p) {
        p.sharingScope = SharingScope::team;
        p.isArchived = true;
        p.ownerID = "user-7";
        p.steps = {step(BrickType::wait, [](PresetStep& s) { s.failurePolicy = FailurePolicy::ignore; })};
    });
    PresetDetailView view(preset);
    testing::showAtDefaultSize(view);
    // Returns a marker for an absent label, so the comparison fails with a readable text instead
    // of dereferencing a null pointer.
    const auto text = [&](const char* name) {
        auto* label = testing::findByName<QLabel>(view, name);
        return label ? label->text().toStdString() : std::string("<missing>");
    };
    EXPECT_EQ(text("presets.detail.kindBadge"), "Team");
    EXPECT_EQ(text("presets.detail.archivedBadge"), "Archived");
    EXPECT_EQ(text("presets.detail.stepCount"), "1 step");
    EXPECT_EQ(text("presets.detail.stepsHeadingCount"), "(1)");
    EXPECT_EQ(text("presets.detail.step.failurePolicy"), "On failure: Ignore");
    // The version comes from `storedPreset`, which sets it to 4.
    EXPECT_EQ(text("presets.detail.version"), "v4");
    EXPECT_EQ(text("presets.detail.owner"), "user-7");
    // `storedPreset` sets neither a description nor an update time, and the view must leave out
    // both labels instead of showing them blank.
    EXPECT_EQ(testing::findByName(view, "presets.detail.description"), nullptr);
    EXPECT_EQ(testing::findByName(view, "presets.detail.updated"), nullptr);

    auto empty = storedPreset("Nothing", [](ScriptPreset& p) {
        p.steps.clear();
        p.createdAt.reset();
        // Blank but set: the description label is expected all the same, so having a value is what
        // counts here, not having visible text.
        p.presetDescription = "   ";
    });
    PresetDetailView none(empty);
    testing::showAtDefaultSize(none);
    EXPECT_NE(testing::findByName(none, "presets.detail.noSteps"), nullptr);
    EXPECT_NE(testing::findByName(none, "presets.detail.description"), nullptr);
    EXPECT_EQ(testing::findByName(none, "presets.detail.created"), nullptr);
    EXPECT_EQ(testing::findByName<QLabel>(none, "presets.detail.stepCount")->text(), "0 steps");
    EXPECT_TRUE(testing::layoutProblems(view).empty());
}

} // namespace
} // namespace kelvora::ui
