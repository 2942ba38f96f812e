/*
 * Covers the pieces that connect view models to the rest of the app: the slot that caches a model,
 * the team sync observer, the launchers that carry an id to a window, and the factory's wiring of
 * the update check. The first three are tested alone with small local objects. The last test
 * builds a content view model through the factory and follows one check from the click to the
 * update shown.
 */
#include <atomic>

#include <QObject>

#include <gtest/gtest.h>

#include "backend/UpdateAvailabilityCoordinator.h"
#include "config/AppSignals.h"
#include "ui/UiTestSupport.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/app/WindowLaunchers.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/MainWindowTestSupport.h"

namespace kelvora::ui {
namespace {

struct ListModel {
    std::optional<std::string> currentUserID;
    int reloads = 0;
};

TEST(CachedModelTest, BuildsOnceAndWritesTheCurrentIdsOnEveryCall) {
    CachedModel<ListModel> slot;
    int builds = 0;
    const auto build = [&] {
        ++builds;
        return std::make_unique<ListModel>();
    };
    // The first call builds the model and then applies the writer; the second skips the build but
    // still applies its own writer, which is why the id ends as "b" with builds at 1.
    auto& first = slot.get(build, [](ListModel& m) { m.currentUserID = "a"; });
    auto& second = slot.get(build, [](ListModel& m) { m.currentUserID = "b"; });
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(second.currentUserID, std::optional<std::string>("b"));
    EXPECT_EQ(slot.peek(), &first);
}

TEST(CachedModelTest, ListsReloadOnEveryTeamSyncWhateverTheCount) {
    AppSignals signals;
    QObject owner;
    UiPoster poster(&owner);
    std::vector<int> counts;
    auto connection = observeTeamSync(signals, poster, [&](int processed) { counts.push_back(processed); });
    signals.teamSyncDidComplete.emit(0);
    // A count of 0 must be passed on like any other, so both values are expected, in the order
    // emitted.
    signals.teamSyncDidComplete.emit(3);
    testing::processEvents();
    EXPECT_EQ(counts, (std::vector<int>{0, 3}));
}

TEST(WindowLauncherTest, TheIdIsStoredBeforeTheCounterMoves) {
    OpenSuiteLauncher launcher;
    const auto id = Uuid::generate();
    std::optional<Uuid> seen;
    // The id is read inside the slot, at the moment the counter changes. Were the counter moved
    // first, the slot would see no id on the first open.
    auto connection = launcher.openTriggerChanged.connect([&](int) { seen = launcher.requestedSuiteId(); });
    launcher.open(id);
    EXPECT_EQ(seen, id);
    EXPECT_EQ(launcher.openTrigger(), 1);
    launcher.open(id); // the same request again is served again
    EXPECT_EQ(launcher.openTrigger(), 2);
    EXPECT_EQ(launcher.take(), id);
    // take() hands out the id and clears it, so one request cannot be served twice.
    EXPECT_EQ(launcher.requestedSuiteId(), std::nullopt);

    // A separate instance keeps the shared launcher's counter out of this test. Opening without an
    // id still moves the counter, once per call.
    const auto wizard = std::make_unique<NewTestSessionLauncher>();
    for (int i = 0; i < 3; ++i) wizard->open(std::nullopt);
    EXPECT_EQ(wizard->openTrigger(), 3);
    EXPECT_EQ(&NewTestSessionLauncher::shared(), &NewTestSessionLauncher::shared());
}

class UpdateCardFactoryTest : public ::testing::Test, protected testing::MainWindowFixture {};

// Counts the user's checks.
class CountingUpdater final : public Updater {
public:
    UpdateCheckOutcome probe(std::stop_token) override {
        ++probes;
        return {UpdateCheckOutcome::Kind::updateFound, AvailableUpdate{"3.0", std::nullopt}, {}};
    }
    // Atomic, so the count stays readable should a probe run on another thread.
    std::atomic<int> probes{0};
};

TEST_F(UpdateCardFactoryTest, AClickOnTheCardRunsTheUsersCheck) {
    auto updater = std::make_shared<CountingUpdater>();
    ViewModelFactory factory(*context, workspace, localRuntime(), updater);
    ASSERT_NE(factory.updateCoordinator(), nullptr);
    auto model = factory.makeContentViewModel(session(), {newTestSession, openSuite, openTestCase, openTestFile});
    EXPECT_TRUE(model->hasUpdateCoordinator());
    EXPECT_EQ(model->availableUpdate(), std::nullopt);
    model->checkForUpdates();
    EXPECT_EQ(updater->probes.load(), 1);
    // The probe has already run by now; its result is looked for in the model once the queued
    // events are handled.
    testing::processEvents();
    EXPECT_EQ(model->availableUpdate(), (AvailableUpdate{"3.0", std::nullopt}));
}

} // namespace
} // namespace kelvora::ui
