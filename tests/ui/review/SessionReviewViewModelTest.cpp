/*
 * Exercises the model behind the session review through fake services, with no real store, device
 * or log parser. The fixture's service callbacks read its fields at call time, so a test edits a
 * field, moves the fake clock or signals the artifact source, and then checks what the model shows
 * and which callbacks ran. Results that travel through the event queue are checked after
 * processEvents. The cases cover where paths and notices come from, one parse per new log path,
 * the periodic tick, and tab names with the export toast.
 */
#include "ui/review/SessionReviewViewModel.h"

#include <gtest/gtest.h>

#include "config/AppSignals.h"
#include "testing/LogCapture.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/review/ReviewTestSupport.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;
using Phase = ReviewArtifactSource::Phase;

// A model over a store of one session the test edits, a device the test holds, summary loads
// and imports counted.
class ReviewModelFixture : public ::testing::Test {
protected:
    testing::TestUiContext desk;
    AppSignals signals;
    // Tests change this after the model is built. The change reaches the model through
    // fetchSession, on a tick or on refreshSession.
    TestSession stored = testing::reviewedSession();
    bool deviceHeld = false;
    // One entry per summary load, holding the session's raw status at that moment, so both the
    // number of loads and their cause can be checked.
    std::vector<std::string> summaryKeys;
    std::vector<std::string> imported;

    // The callbacks hold a pointer to the fixture, not copies of its fields, so later edits to
    // stored or deviceHeld show up in the next call. The models are locals of the test bodies and
    // are gone before the fixture is.
    SessionReviewServices services() {
        SessionReviewServices s;
        s.fetchSession = [this](const Uuid& id) -> std::optional<TestSession> {
            // An unknown id answers nothing, so a model asking for the wrong session would never
            // see the edits made to stored.
            if (id != stored.id) return std::nullopt;
            return stored;
        };
        s.isDeviceHeld = [this](const Uuid&) { return deviceHeld; };
        s.loadSummary = [this](const TestSession& session) -> std::optional<SessionRunSummary> {
            summaryKeys.push_back(session.statusRaw);
            return SessionRunSummary{};
        };
        // Records the path and reports success without reading a file, so the paths used in the
        // tests need not exist.
        s.parsing.import = [this](const Uuid&, const std::string& path, std::stop_token) {
            imported.push_back(path);
            return logviewer::ImportOutcome{logviewer::ImportOutcome::Kind::imported, 1, {}};
        };
        s.signals = &signals;
        return s;
    }
    std::unique_ptr<SessionReviewViewModel> model(SessionReviewInputs inputs) {
        return std::make_unique<SessionReviewViewModel>(std::move(inputs), services(), desk.executor, desk.scheduler);
    }
};

TEST_F(ReviewModelFixture, WithoutALoaderTheOverridesAndTheSessionAreShown) {
    // With every override empty and no loader, the log path falls back to the one the stored
    // session carries. The logcat path has no such fallback here and stays empty.
    auto plain = model({stored, {ScreenshotAnalysis{}}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr});
    EXPECT_EQ(plain->effectiveLogPath(), "/sessions/own.log");
    EXPECT_EQ(plain->effectiveLogcatPath(), std::nullopt);
    EXPECT_EQ(plain->effectiveCloudNotice(), std::nullopt);
    EXPECT_EQ(plain->loaderPhase(), std::nullopt);
    EXPECT_EQ(plain->screenshotCount(), 1);

    // A fixed moment instead of the current time, so the comparison below can be exact.
    const TimePoint finished = TimePoint{} + 5h;
    auto overridden = model({stored, {}, "/cache/a.log", "/cache/logcat.log", finished, QString("Notice"), nullptr});
    EXPECT_EQ(overridden->effectiveLogPath(), "/cache/a.log");
    EXPECT_EQ(overridden->effectiveLogcatPath(), "/cache/logcat.log");
    EXPECT_EQ(overridden->effectiveFinishedAt(), finished);
    EXPECT_EQ(overridden->effectiveCloudNotice(), QString("Notice"));
}

TEST_F(ReviewModelFixture, WithALoaderItsBundleAndPhaseDecide) {
    auto source = std::make_shared<testing::FakeArtifactSource>();
    source->pendingNames = {"a.png", "b.png"};
    source->pendingCount = 2;
    // One analysis in the bundle plus a pending count of 2 gives the screenshot count of 3
    // expected below.
    source->bundleValue.screenshotAnalyses = {ScreenshotAnalysis{}};
    // Availability is partial from the start, yet no notice appears until the phase is done. This
    // shows that the phase, and not just the bundle, gates the notice.
    source->bundleValue.availability = SessionArtifactBundle::Availability::partial({"x"});
    // The overrides are filled in on purpose: once a loader is given, neither the paths nor the
    // notice may come from them.
    auto vm = model({stored, {}, "/ignored.log", "/ignored-logcat.log", std::nullopt, QString("ignored"), source});
    // The bundle has no log yet: the session's own path is not used.
    EXPECT_EQ(vm->effectiveLogPath(), std::nullopt);
    EXPECT_EQ(vm->effectiveLogcatPath(), std::nullopt);
    EXPECT_EQ(vm->screenshotCount(), 3); // the pending ones count
    for (const auto& phase : {Phase::idle(), Phase::downloading(1, 4), Phase::waitingForServer()}) {
        source->set(phase);
        EXPECT_EQ(vm->effectiveCloudNotice(), std::nullopt);
    }
    source->set(Phase::done());
    EXPECT_EQ(vm->effectiveCloudNotice(), QString("Some cloud files are no longer available"));
    source->bundleValue.availability = SessionArtifactBundle::Availability::notAvailable();
    // The notice after a failure is worded from the bundle's availability; the failure's own text,
    // "offline", does not appear in it.
    source->set(Phase::failed("offline"));
    EXPECT_EQ(vm->effectiveCloudNotice(), QString("Cloud copies are no longer available"));
    source->bundleValue.availability = SessionArtifactBundle::Availability::full();
    // The same phase that gave a notice above gives none now, because the bundle is full.
    source->set(Phase::done());
    EXPECT_EQ(vm->effectiveCloudNotice(), std::nullopt);
    vm->retryDownload();
    EXPECT_EQ(source->retries, 1);
}

TEST_F(ReviewModelFixture, AnArrivingLogIsParsedOncePerNewPath) {
    // Declared before the model so that nothing logged from its construction onwards is missed.
    testing::LogCapture log;
    auto source = std::make_shared<testing::FakeArtifactSource>();
    auto vm = model({stored, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, source});
    vm->appear();
    EXPECT_TRUE(imported.empty()); // no path yet
    SessionArtifactBundle bundle;
    bundle.resolvedLogPath = "/cache/s.log";
    source->set(bundle);
    testing::processEvents();
    // A phase change notifies the model while the bundle still has the same log path. Without a
    // check against the last path, the log would be imported a second time.
    source->set(Phase::downloading(2, 3)); // the same path again
    testing::processEvents();
    EXPECT_EQ(imported, std::vector<std::string>{"/cache/s.log"});
    const std::string line = "📄 Execution log arrived for session=" + stored.id.toString() + " — starting parse";
    const auto messages = log.messages("INFO", "TestSessionDetailView");
    // Counts whole equal lines, so a repeated announcement fails the test just as a missing one
    // does.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), line), 1);
    source->set(SessionArtifactBundle{}); // back to none: nothing parsed
    testing::processEvents();
    EXPECT_EQ(imported.size(), 1u);
    // Losing the path does not reset the parse: the status still shows the success of the earlier
    // import.
    EXPECT_EQ(vm->logParsing().status().kind, LogParseStatus::Kind::success);
}

TEST_F(ReviewModelFixture, TheTickFollowsTheDeviceAndTheStoredSession) {
    // Set before the model is built, so the first summary load sees "running".
    stored.statusRaw = "running";
    auto vm = model({stored, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr});
    vm->appear();
    EXPECT_EQ(summaryKeys, std::vector<std::string>{"running"});
    deviceHeld = true;
    // Two seconds on the fake clock are enough for a tick, which asks isDeviceHeld again.
    desk.clock.advance(2s);
    EXPECT_TRUE(vm->deviceAlive());
    EXPECT_FALSE(vm->showsDeviceBanner()); // the run itself is still going

    // The run ends in the store: the next tick reads it and loads the summary again.
    stored.statusRaw = "completed";
    stored.scriptSucceeded = true;
    desk.clock.advance(2s);
    testing::processEvents();
    // The banner needs both an ended run and a held device. Here the device was already held, and
    // the end of the run is what brings the banner up.
    EXPECT_EQ(vm->session().status(), TestSessionStatus::completed);
    EXPECT_TRUE(vm->showsDeviceBanner());
    EXPECT_EQ(summaryKeys, (std::vector<std::string>{"running", "completed"}));

    // A change that leaves the key alone does not reload it.
    stored.applicationName = "Shop 2";
    // The new name reaches the session, but the summary is loaded per status and "completed" has
    // not changed, so the count stays at 2.
    vm->refreshSession();
    testing::processEvents();
    EXPECT_EQ(vm->session().applicationName, "Shop 2");
    EXPECT_EQ(summaryKeys.size(), 2u);
    // The other half of the banner's condition: the run is still completed, but the released
    // device takes the banner down at the next tick.
    deviceHeld = false;
    desk.clock.advance(2s);
    testing::processEvents();
    EXPECT_FALSE(vm->showsDeviceBanner());
}

TEST_F(ReviewModelFixture, TabsAndTheExportedReportToast) {
    EXPECT_EQ(reviewTabFromRaw("Execution Log"), ReviewTab::executionLog);
    // An unknown name gives no tab instead of falling back to a default one.
    EXPECT_EQ(reviewTabFromRaw("Logs"), std::nullopt);
    // Pins the tab order as well as the name: index 2 has to stay Screenshots.
    EXPECT_EQ(toRaw(allReviewTabs[2]), "Screenshots");
    auto vm = model({stored, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr});
    EXPECT_EQ(vm->selectedTab(), ReviewTab::overview);
    QString toast;
    QObject::connect(vm.get(), &SessionReviewViewModel::toastRequested, [&](const QString& text) { toast = text; });
    // The emitted path is not part of the toast, whose text is fixed.
    signals.sessionReportPathCopied.emit("/tmp/report.zip");
    testing::processEvents();
    EXPECT_EQ(toast, "Report exported — path copied to clipboard");
}

} // namespace
} // namespace kelvora::ui
