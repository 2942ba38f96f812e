// The preview of a queued case: its pending steps (the preflight step first), its card and its
// log that has not started.
#include <QLabel>
#include <QSplitter>

#include <gtest/gtest.h>

#include "domain/script/ScriptStep.h"
#include "testing/RunQueueFakes.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/livesession/SessionLogColumn.h"
#include "ui/suitedriver/PendingCasePreview.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

// Builds an execution holding one case on the given device. An empty script leaves the case as the
// helper made it, which the tables use for a case without a script. The file name follows the
// platform, so the card can be checked against it.
RunPlanExecution executionOn(const RunQueueDevice& device, Platform platform, const std::string& script) {
    auto testCase = testing::queueCase("Checkout with a saved card");
    if (!script.empty()) testCase.testScript = script;
    auto file = testing::queueTestFile(std::string(toRaw(platform)));
    file.fileName = platform == Platform::android ? "shop.apk" : "Shop.app";
    return RunPlanExecution::make(testing::queuePlan({testCase}), platform, device, file, RunInitiator::user,
                                  testing::queueOptions());
}

// Encodes the steps as script text, numbering them from 0 in the order given.
std::string scriptOf(const std::vector<BrickType>& bricks) {
    std::vector<ScriptStep> steps;
    for (std::size_t i = 0; i < bricks.size(); ++i) steps.emplace_back(bricks[i], static_cast<std::int64_t>(i));
    return *ScriptStep::encodeSteps(steps);
}

// The preview always starts with one preflight step. A missing or unreadable script gives that
// step alone, a script without one gets it put in front, and a script that brings its own does not
// get a second.
TEST(PendingCasePreviewTest, TheStepsArePendingWithThePreflightStepFirst) {
    struct Row {
        const char* name;
        std::string script;
        std::vector<BrickType> bricks;
    };
    const Row rows[] = {
        {"no script", "", {BrickType::preflight}},
        {"not script text", "{ not json", {BrickType::preflight}},
        {"no preflight step", scriptOf({BrickType::setTimezone, BrickType::setDate}),
         {BrickType::preflight, BrickType::setTimezone, BrickType::setDate}},
        {"its own preflight step", scriptOf({BrickType::preflight, BrickType::setDate}),
         {BrickType::preflight, BrickType::setDate}},
    };
    testing::TestUiContext desk;
    const auto device = RunQueueDevice::android(testing::queueAvd("Pixel_7"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the preview, so the execution and its queue item outlive the widget
        // built from them.
        auto execution = executionOn(device, Platform::android, row.script);
        PendingCasePreview preview(execution.queueItems[0], execution, desk.context);
        const auto& steps = preview.previewSteps();
        // Must hold before the loop, which uses the same index for both lists.
        ASSERT_EQ(steps.size(), row.bricks.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Indexes are numbered anew after the insertion. For the script with setTimezone at 0
            // and setDate at 1, the preview holds preflight at 0, setTimezone at 1 and setDate at
            // 2.
            EXPECT_EQ(steps[i].index, static_cast<std::int64_t>(i));
            EXPECT_EQ(steps[i].brickType, row.bricks[i]);
            EXPECT_EQ(steps[i].state, StepExecutionState::pending());
        }
    }
}

// The captions depend on the platform: Android shows "APK" and "AVD", iOS shows "Test File" and
// "Simulator". The file title appears twice, as the title of the box and as the caption inside it,
// and both must agree.
TEST(PendingCasePreviewTest, SmokeTheCardNamesTheBuildAndTheDeviceOfEachPlatform) {
    struct Row {
        Platform platform;
        RunQueueDevice device;
        const char* platformText;
        const char* fileTitle;
        const char* fileName;
        const char* deviceCaption;
        const char* deviceText;
    };
    const Row rows[] = {
        {Platform::android, RunQueueDevice::android(testing::queueAvd("Pixel_7")), "Android", "APK", "shop.apk", "AVD",
         "Pixel_7 (display)"},
        {Platform::iOS, RunQueueDevice::ios(testing::queueSimulator("SIM-UDID-1", "iPhone 15 Pro")), "iOS", "Test File",
         "Shop.app", "Simulator", "iPhone 15 Pro"},
    };
    testing::TestUiContext desk;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.platformText);
        // The script is left empty because this test is about the card and the log, not the steps.
        auto execution = executionOn(row.device, row.platform, "");
        PendingCasePreview preview(execution.queueItems[0], execution, desk.context);
        preview.resize(1000, 600);
        testing::showAtDefaultSize(preview);
        // Reads a label of the current preview by its object name, so the checks below compare
        // plain texts.
        const auto text = [&](const char* name) { return findByName<QLabel>(preview, name)->text(); };
        EXPECT_EQ(text("suiteDriver.preview.platform"), row.platformText);
        EXPECT_EQ(text("suiteDriver.preview.testFileBoxTitle"), row.fileTitle);
        EXPECT_EQ(text("suiteDriver.preview.testFileCaption"), row.fileTitle);
        EXPECT_EQ(text("suiteDriver.preview.testFile"), row.fileName);
        EXPECT_EQ(text("suiteDriver.preview.deviceCaption"), row.deviceCaption);
        EXPECT_EQ(text("suiteDriver.preview.device"), row.deviceText);
        // The name given to the case in executionOn, which is the same for both platforms.
        EXPECT_EQ(text("suiteDriver.preview.testCase"), "Checkout with a saved card");
        // The log has not started: its empty state with the hint.
        auto* hint = findByName<QLabel>(preview, "liveSession.log.emptyHint");
        // Stops the test if the label is missing, since the next line dereferences it.
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isVisible());
        // The live mark exists in the log column but stays hidden, because a queued case has no
        // running log.
        EXPECT_FALSE(findByName(preview, "liveSession.log.live")->isVisible());
        const auto sizes = preview.splitter().sizes();
        // The three panes must be there before the first is read by index. The width of that pane,
        // the first one, has to stay between 220 and 300 px.
        ASSERT_EQ(sizes.size(), 3);
        EXPECT_GE(sizes[0], 220);
        EXPECT_LE(sizes[0], 300);
        // The text after << is evaluated only on failure, so the second call and its front() run
        // only when there is a problem to name.
        EXPECT_TRUE(testing::layoutProblems(preview).empty()) << testing::layoutProblems(preview).front();
    }
}

} // namespace
} // namespace kelvora::ui
