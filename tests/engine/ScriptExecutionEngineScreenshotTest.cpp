/*
 * Checks the pictures that the engine takes when a run ends: the file name, the log line, the
 * stored record, and what happens when the driver refuses, hangs or is absent. A capture asks the
 * driver first; an accepted picture gives a line with its name and a record, a refused one gives
 * just a failure line. The fake driver writes no image, so the tests compare the paths it was
 * asked for. For a hanging driver the test moves the manual clock up to the budget.
 */
#include "engine/EngineFixture.h"

namespace kelvora {
namespace {

using Level = SessionLogService::LogLevel;
using std::chrono::milliseconds;
using std::chrono::seconds;

class ScriptExecutionEngineScreenshotTest : public testing::EngineFixture {};

TEST_F(ScriptExecutionEngineScreenshotTest, StopPictureIsNamedAfterTheStepAndRecorded) {
    // The manual clock stands still until it is moved, so the record's time can be compared for
    // equality.
    const auto before = clock.now();
    engine->captureScreenAtStop(0);
    EXPECT_EQ(driver->destinations(), std::vector{log.dir.path() / "0_post_mortem.png"});
    const auto events = log.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text.key(), "SCREEN AT STOP — file=%@");
    EXPECT_EQ(events[0].text.args(), std::vector<RunText::Arg>{std::string("0_post_mortem.png")});
    EXPECT_EQ(events[0].level, Level::warn);
    // The line belongs to the run and not to a step, although the step's index is in the file
    // name.
    EXPECT_FALSE(events[0].step.has_value());
    ASSERT_EQ(repository->stored.size(), 1u);
    const auto& record = repository->stored[0];
    EXPECT_EQ(record.sessionId, engine->context.sessionId);
    EXPECT_EQ(record.imageName, "0_post_mortem.png");
    EXPECT_EQ(record.imagePath, (log.dir.path() / "0_post_mortem.png").string());
    EXPECT_EQ(record.screenshotTakenAt, before);
    // The record is stored as a finished success with a placeholder text, while the fields of a
    // real analysis stay empty.
    EXPECT_EQ(record.analysisResultMessage, ScreenshotAnalysis::placeholderMessage("0_post_mortem.png", before));
    EXPECT_TRUE(record.analysisSuccess);
    EXPECT_FALSE(record.analysisPrompt || record.analysisResultJSON || record.analysisDoneAt || record.analysisError);
}

TEST_F(ScriptExecutionEngineScreenshotTest, FinalPictureNameAndLineFollowTheVerdict) {
    // The final picture takes its index from the context, unlike captureScreenAtStop(), which is
    // given one. With index 4 the names are 4_final.png on success and 4_post_mortem.png on
    // failure.
    engine->context.stepIndex = 4;
    engine->captureFinalScreenshot(true);
    engine->captureFinalScreenshot(false);
    EXPECT_EQ(driver->destinations(), (std::vector{log.dir.path() / "4_final.png", log.dir.path() / "4_post_mortem.png"}));
    const auto events = log.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text.en(), "FINAL SCREENSHOT — file=4_final.png");
    EXPECT_EQ(events[0].level, Level::ok);
    EXPECT_EQ(events[1].text.en(), "POST-MORTEM SCREENSHOT — file=4_post_mortem.png");
    EXPECT_EQ(events[1].level, Level::warn);
}

TEST_F(ScriptExecutionEngineScreenshotTest, RefusedPictureGivesTheFailedLinesOnly) {
    driver->captureAnswer = false;
    engine->captureFinalScreenshot(true);
    engine->captureFinalScreenshot(false);
    engine->captureScreenAtStop(2);
    EXPECT_EQ(lines(), (std::vector<std::string>{"FINAL SCREENSHOT FAILED — device may be offline",
                                                 "POST-MORTEM SCREENSHOT FAILED — device may be offline",
                                                 "SCREEN AT STOP FAILED — device may be offline"}));
    // Even the failed picture of a successful run is a warning and not an error.
    for (const auto& e : log.events()) EXPECT_EQ(e.level, Level::warn);
    EXPECT_TRUE(repository->stored.empty());
    // A refusal is an answer, so the line about a driver that did not return must not appear.
    EXPECT_EQ(log.appLog().find("giving up on the frame"), std::string::npos);
}

TEST_F(ScriptExecutionEngineScreenshotTest, FailingRecordSaveStillWritesTheLine) {
    // The repository throws on insert. The exception must neither reach the caller nor cost the
    // log line.
    repository->failing = true;
    engine->captureScreenAtStop(1);
    EXPECT_EQ(lines(), std::vector<std::string>{"SCREEN AT STOP — file=1_post_mortem.png"});
}

TEST_F(ScriptExecutionEngineScreenshotTest, DriverThatNeverAnswersIsGivenUpAtTheBudget) {
    struct Case {
        std::optional<Duration> override;
        Duration advance;
        std::string written;
    };
    // Without an override the budget is 40 s; the last case shows that an override may also be
    // longer. Whole seconds are written without decimals, so 2500 ms gives "2.5" and 60 s gives
    // "60".
    const std::vector<Case> cases{{std::nullopt, seconds(40), "40"},
                                  {milliseconds(2500), milliseconds(2500), "2.5"},
                                  {milliseconds(500), milliseconds(500), "0.5"},
                                  {seconds(60), seconds(60), "60"}};
    driver->block = true;
    // The gate stays closed through all cases and its count keeps growing, so the fourth capture
    // is awaited with 4.
    int arrivals = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        engine->watchdogBudgetOverride = c.override;
        bool captured = true;
        // Needs its own thread, because the call returns only after this thread has moved the
        // clock.
        std::jthread capture([&] { captured = engine->captureBoundedScreenshot(log.dir.path() / "x.png"); });
        // The clock may move only once the capture is under way, or the time would pass before its
        // budget had begun.
        driver->gate.waitForArrivals(++arrivals);
        // Two steps that land exactly on the deadline: for 2.5 s the clock goes to 2499 ms and
        // then to 2500 ms.
        clock.advance(c.advance - milliseconds(1));
        clock.advance(milliseconds(1));
        // captured is a plain bool written by the other thread, so it is read after the join.
        capture.join();
        EXPECT_FALSE(captured);
        EXPECT_NE(log.appLog().find("[Script] the run's last screenshot did not return within " +
                                                c.written + "s — giving up on the frame"),
                  std::string::npos);
    }
}

TEST_F(ScriptExecutionEngineScreenshotTest, WithoutDriverTheCaptureFails) {
    engine->context.deviceDriverOverride = nullptr;
    // Nobody moves the clock here, so the failure has to come at once and not through the budget.
    EXPECT_FALSE(engine->captureBoundedScreenshot(log.dir.path() / "x.png"));
}

} // namespace
} // namespace kelvora
