/*
 * Checks the cloud sync settings from the rounding of the cache limit up to the buttons of the
 * pane. The view model works on real AppSettings over test defaults, while the cache behind it is
 * a fake made of four callables that can be told to fail. Clearing, deleting and reading the size
 * go through an executor and report back through the event loop, so tests call processEvents()
 * before they look at a result. Where the state during a job matters, a HeldExecutor keeps the job
 * queued until runAll().
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "support/DateTime.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/settings/CloudSyncSettingsView.h"
#include "ui/settings/CloudSyncSettingsViewModel.h"

namespace kelvora::ui {
namespace {


// An artifact cache and its records, with failures on demand.
struct FakeArtifactCache {
    std::int64_t bytes = 3'000'000;
    bool filesPresent = true;
    bool recordsDownloaded = true;
    bool failFiles = false;
    bool failRead = false;
    std::vector<TimePoint> cutoffs;

    // The callables capture this, so the fake must outlive any model built from them; as a fixture
    // member it outlives the models the tests hold locally.
    CloudSyncSettingsViewModel::Services services() {
        return {[this] {
                    if (failRead) throw std::runtime_error("store closed");
                    // The size follows the records and not the files: once the records are marked,
                    // it is 0 even if the files are still there.
                    return recordsDownloaded ? bytes : 0;
                },
                [this] { recordsDownloaded = false; },
                [this] {
                    if (failFiles) throw std::runtime_error("permission denied");
                    filesPresent = false;
                },
                [this](TimePoint cut) {
                    cutoffs.push_back(cut);
                    // Two deleted ids and an empty second list, which is where the "2" in the
                    // expected log line comes from.
                    return DeleteOldSessionsUseCase::Result{{Uuid::generate(), Uuid::generate()}, {}};
                }};
    }
};

// The order of the members matters: settings is built on ui.defaults, so ui has to come first.
struct CloudSyncSettingsTest : ::testing::Test {
    testing::TestUiContext ui;
    AppSettings settings{ui.defaults};
    FakeArtifactCache cache;

    // The zone is passed in and defaults to UTC, so that cutoffs do not depend on where the tests
    // run.
    std::unique_ptr<CloudSyncSettingsViewModel> makeModel(WorkExecutor& executor, std::string zone = "UTC") {
        return std::make_unique<CloudSyncSettingsViewModel>(settings, cache.services(), executor, ui.clock, std::move(zone));
    }
};

// Steps are 500,000,000 bytes wide and run from 500,000,000 to 10,000,000,000. A value halfway
// between two steps goes up, so 750,000,000 becomes 1,000,000,000 while one byte less falls to
// 500,000,000. Anything outside the range, zero and negative values included, lands on the nearer
// end.
TEST(CloudSyncSnapping, SnapsToTheNearestStepWithinTheRange) {
    struct Case {
        std::int64_t written;
        std::int64_t stored;
    };
    const std::vector<Case> cases{
        {749'999'999, 500'000'000},      {750'000'000, 1'000'000'000},   {1'249'999'999, 1'000'000'000},
        {10'000'000'001, 10'000'000'000}, {50'000'000'000, 10'000'000'000}, {499'999'999, 500'000'000},
        {0, 500'000'000},                 {-5, 500'000'000},                {9'750'000'000, 10'000'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(CloudSyncSettingsViewModel::snapCacheLimit(c.written), c.stored);
    }
}

TEST_F(CloudSyncSettingsTest, TheSliderWritesStepsAndTheDefaultStaysUntilItMoves) {
    auto model = makeModel(ui.executor);
    // The default of 2,147,483,648 is not itself a step. The slider shows the nearest, 4
    // (2,000,000,000), but merely showing it must not store anything, or the default would be
    // replaced by a rounded value.
    EXPECT_EQ(model->cacheLimit(), 2'147'483'648);
    EXPECT_EQ(model->sliderStep(), 4);
    EXPECT_FALSE(ui.defaults.contains("settings.artifactDownloadCacheMaxBytes"));
    EXPECT_TRUE(model->autoUploadArtifacts());
    EXPECT_TRUE(model->usageStatisticsEnabled());

    // A step is a multiple of 500,000,000 bytes, so 20 is the upper end of the range and 1 the
    // lower.
    model->setSliderStep(20);
    EXPECT_EQ(ui.defaults.integer("settings.artifactDownloadCacheMaxBytes"), 10'000'000'000);
    model->setSliderStep(1);
    EXPECT_EQ(settings.artifactDownloadCacheMaxBytes.get(), 500'000'000);
}

TEST_F(CloudSyncSettingsTest, SwitchesLogThenStore) {
    testing::LogCapture log;
    auto model = makeModel(ui.executor);
    model->setAutoUploadArtifacts(false);
    model->setUsageStatisticsEnabled(false);
    EXPECT_EQ(ui.defaults.boolean("settings.autoUploadArtifacts"), false);
    EXPECT_EQ(ui.defaults.boolean("settings.usageStatisticsEnabled"), false);
    // Compares the whole list for the category, so an additional or reordered message fails as
    // well as a missing one.
    EXPECT_EQ(log.category("CloudSyncSettings"), (std::vector<std::string>{"INFO User toggled autoUploadArtifacts to false",
                                                                           "INFO User toggled usageStatisticsEnabled to false"}));
}

// The number of days belongs to one model and is not carried over: a 7 chosen earlier must not
// quietly widen what a later pane deletes.
TEST_F(CloudSyncSettingsTest, EveryNewPaneStartsAtNinetyDays) {
    auto first = makeModel(ui.executor);
    first->setDeleteOlderThanDays(7);
    EXPECT_EQ(makeModel(ui.executor)->deleteOlderThanDays(), 90);
}

TEST_F(CloudSyncSettingsTest, TheCutoffIsCalendarDaysInTheLocalZone) {
    // Seven days before 12:00 on 2026-04-01 in Berlin crosses the change to summer time on
    // 2026-03-29: the local clock time stays, so the span is 7 days less one hour.
    const auto now = *parseIso8601("2026-04-01T10:00:00Z");
    EXPECT_EQ(CloudSyncSettingsViewModel::cutoff(now, 7, "Europe/Berlin"), *parseIso8601("2026-03-25T11:00:00Z"));
    // UTC has no summer time, so the same seven days are a full 168 hours here, against 167 in
    // Berlin.
    EXPECT_EQ(CloudSyncSettingsViewModel::cutoff(now, 7, "UTC"), *parseIso8601("2026-03-25T10:00:00Z"));
}

TEST_F(CloudSyncSettingsTest, DeleteUsesTheChosenCutoffLogsAndRereadsTheSize) {
    testing::LogCapture log;
    // Fixes "now" before the delete, since the cutoff is counted back from this clock: seven days
    // before 1 April is 25 March at the same hour.
    ui.clock.set(*parseIso8601("2026-04-01T10:00:00Z"));
    auto model = makeModel(ui.executor);
    model->setDeleteOlderThanDays(7);
    ASSERT_TRUE(model->deleteOldSessions());
    testing::processEvents();
    ASSERT_EQ(cache.cutoffs.size(), 1U);
    EXPECT_EQ(cache.cutoffs.front(), *parseIso8601("2026-03-25T10:00:00Z"));
    EXPECT_TRUE(log.contains("INFO", "CloudSyncSettings", "deleted 2 old session folders (cutoff 2026-03-25 10:00:00 +0000)"));
    // The test never asks for a refresh itself; the figure is expected to follow from the delete.
    EXPECT_EQ(model->totalCachedBytes(), 3'000'000);
}

TEST_F(CloudSyncSettingsTest, ClearMarksTheRecordsBeforeRemovingTheFiles) {
    testing::LogCapture log;
    auto model = makeModel(ui.executor);
    model->refreshCachedBytes();
    testing::processEvents();
    EXPECT_EQ(model->totalCachedBytes(), 3'000'000);

    cache.failFiles = true;
    ASSERT_TRUE(model->clearCache());
    testing::processEvents();
    // The files stayed, but no record claims a download that is gone.
    EXPECT_TRUE(cache.filesPresent);
    EXPECT_FALSE(cache.recordsDownloaded);
    EXPECT_TRUE(log.contains("ERROR", "CloudSyncSettings", "clear cache failed: permission denied"));
    // The size is read again after a failed clear too, and is 0 because the records no longer
    // count as downloaded.
    EXPECT_EQ(model->totalCachedBytes(), 0);

    cache.failFiles = false;
    ASSERT_TRUE(model->clearCache());
    testing::processEvents();
    EXPECT_FALSE(cache.filesPresent);
    EXPECT_TRUE(log.contains("INFO", "CloudSyncSettings", "cleared artifact cache"));
}

// An accepted job makes the model busy at once, before the executor has run anything. Until it has
// finished, both clear and delete return false and queue nothing, so a single held job remains.
TEST_F(CloudSyncSettingsTest, OneJobAtATimeAndFailuresAreOnlyLogged) {
    testing::HeldExecutor held;
    testing::LogCapture log;
    auto model = makeModel(held);
    ASSERT_TRUE(model->clearCache());
    EXPECT_TRUE(model->isBusy());
    EXPECT_FALSE(model->clearCache());
    EXPECT_FALSE(model->deleteOldSessions());
    EXPECT_EQ(held.held.size(), 1U);
    held.runAll();
    testing::processEvents();
    EXPECT_FALSE(model->isBusy());

    // A failed read keeps the size shown.
    cache.bytes = 0;
    cache.recordsDownloaded = true;
    cache.failRead = true;
    model->refreshCachedBytes();
    held.runAll();
    testing::processEvents();
    EXPECT_EQ(model->totalCachedBytes(), 0);
    EXPECT_TRUE(log.contains("ERROR", "CloudSyncSettings", "failed to read cached bytes: store closed"));
}

TEST_F(CloudSyncSettingsTest, PaneSmokeDisablesBothButtonsWhileAJobRuns) {
    testing::HeldExecutor held;
    CloudSyncSettingsView pane(makeModel(held));
    pane.resize(600, 700);
    testing::showAtDefaultSize(pane);
    held.runAll();  // the read at first showing
    testing::processEvents();
    auto* usage = testing::findByName<QLabel>(pane, "cloudSync.usage");
    ASSERT_NE(usage, nullptr);
    // Sizes are shown in decimal units with one digit: 3,000,000 bytes give 3.0 MB, and the
    // default limit of 2,147,483,648 gives 2.1 GB.
    EXPECT_EQ(usage->text(), "3.0 MB / 2.1 GB used");
    EXPECT_EQ(testing::findByName<QLabel>(pane, "cloudSync.limit")->text(), "2.1 GB");

    // Starts the job on the model and not by a click, so the buttons have to follow the model's
    // state. Both are disabled, whichever job is running.
    pane.model().clearCache();
    auto* clear = testing::findByName<QPushButton>(pane, "cloudSync.clearCache");
    auto* remove = testing::findByName<QPushButton>(pane, "cloudSync.delete");
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    held.runAll();
    testing::processEvents();
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(testing::layoutProblems(pane), std::vector<std::string>{});
}

} // namespace
} // namespace kelvora::ui
