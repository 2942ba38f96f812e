/*
 * Checks the two halves of update detection. The coordinator asks an Updater for an outcome,
 * remembers the update on offer and signals when that changes; FeedUpdater produces such outcomes
 * by choosing a newer build for its channel from a JSON feed. The coordinator tests use a scripted
 * updater and hand-driven clocks, so hours pass without waiting. The final test fetches a feed
 * from a local HTTP server and covers the choice between FeedUpdater and NullUpdater.
 */
#include <atomic>
#include <deque>

#include <gtest/gtest.h>

#include "backend/FeedUpdater.h"
#include "backend/UpdateAvailabilityCoordinator.h"
#include "config/AppEnvironment.h"
#include "config/BundleInfo.h"
#include "platform/http/HttpClient.h"
#include "testing/LogCapture.h"
#include "testing/RecordingHttpServer.h"
#include "testing/ScopedEnv.h"
#include "testing/SteppedClock.h"

namespace kelvora {
namespace {

using UpdateAvailabilityCoordinatorKind = UpdateCheckOutcome::Kind;

// An updater that answers the scripted outcomes in turn (then noUpdate) and counts probes.
class ScriptedUpdater final : public Updater {
public:
    // The probe loop may call this away from the test's thread, so the queue is only touched under
    // the mutex.
    UpdateCheckOutcome probe(std::stop_token) override {
        std::lock_guard lock(mutex);
        ++probes;
        if (outcomes.empty()) return {UpdateAvailabilityCoordinatorKind::noUpdate, std::nullopt, {}};
        auto next = outcomes.front();
        outcomes.pop_front();
        return next;
    }
    std::mutex mutex;
    std::deque<UpdateCheckOutcome> outcomes;
    // Atomic because the tests read the count without taking the mutex.
    std::atomic<int> probes{0};
};

UpdateCheckOutcome found(std::string version, std::optional<std::string> notes = std::nullopt) {
    return {UpdateAvailabilityCoordinatorKind::updateFound, AvailableUpdate{std::move(version), std::move(notes)}, {}};
}

TEST(UpdateAvailabilityCoordinatorTest, PublishesOnlyChangesAndLogsItsLines) {
    ManualClock clock;
    UpdateAvailabilityCoordinator coordinator(clock);
    auto updater = std::make_shared<ScriptedUpdater>();
    coordinator.setUpdater(updater);
    std::vector<std::optional<AvailableUpdate>> heard;
    auto connection = coordinator.availableChanged().connect([&](const auto& v) { heard.push_back(v); });
    testing::LogCapture log;

    updater->outcomes = {found("1.2"),
                         found("1.2"),
                         found("1.2", "https://kelvora.app/notes/1.2"),
                         {UpdateAvailabilityCoordinatorKind::failed, std::nullopt, "malformed"},
                         {UpdateAvailabilityCoordinatorKind::noUpdate, std::nullopt, {}},
                         {UpdateAvailabilityCoordinatorKind::noUpdate, std::nullopt, {}}};
    for (int i = 0; i < 6; ++i) coordinator.probeNow();

    // Six probes give three signals. The first 1.2 is new and its repeat is silent; the same
    // version with a notes link counts as a change. The failed probe keeps what was known, the
    // first noUpdate clears it, and the second finds nothing left to clear.
    const std::vector<std::optional<AvailableUpdate>> expected{
        AvailableUpdate{"1.2", std::nullopt}, AvailableUpdate{"1.2", "https://kelvora.app/notes/1.2"}, std::nullopt};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(coordinator.available(), std::nullopt);
    // Logging follows other rules than the signal: each found update is logged, even when nothing
    // changed, but noUpdate is logged only when it clears something. The failed probe adds no line
    // in this category.
    EXPECT_EQ(log.category("UpdateAvailability"),
              (std::vector<std::string>{"INFO Appcast: update available — 1.2", "INFO Appcast: update available — 1.2",
                                        "INFO Appcast: update available — 1.2",
                                        "INFO Appcast: no newer version — clearing badge"}));

    // A user check is the same probe, with its outcome returned.
    updater->outcomes = {found("2.0")};
    EXPECT_EQ(coordinator.checkForUpdates().kind, UpdateAvailabilityCoordinatorKind::updateFound);
    EXPECT_EQ(coordinator.available(), (AvailableUpdate{"2.0", std::nullopt}));

    // Changing the updater does not forget the known update, and an unsupported outcome leaves it
    // in place just as a failed one does.
    coordinator.setUpdater(std::make_shared<NullUpdater>());
    EXPECT_EQ(coordinator.checkForUpdates().kind, UpdateAvailabilityCoordinatorKind::unsupported);
    EXPECT_EQ(coordinator.available(), (AvailableUpdate{"2.0", std::nullopt}));
}

TEST(UpdateAvailabilityCoordinatorTest, OneProbeLoopFirstProbingAfterOneInterval) {
    testing::SteppedClock clock;
    auto updater = std::make_shared<ScriptedUpdater>();
    {
        UpdateAvailabilityCoordinator coordinator(clock);
        coordinator.setUpdater(updater);
        coordinator.startProbing(std::chrono::hours(1));
        // The loop has to be asleep before the clock moves, or the step could pass before it has
        // begun to wait. The count runs on across loops: one sleep for the first loop, a second
        // for its replacement, then one more after each probe.
        clock.waitForSleeps(1);
        coordinator.startProbing(std::chrono::hours(1)); // ends the first loop
        clock.waitForSleeps(2);
        EXPECT_EQ(updater->probes, 0);

        // 59 minutes must not trigger a probe; the single minute added next completes the hour.
        clock.advance(std::chrono::minutes(59));
        EXPECT_EQ(updater->probes, 0);
        clock.advance(std::chrono::minutes(1));
        clock.waitForSleeps(3); // the probe ran, the next sleep began
        EXPECT_EQ(updater->probes, 1);
        clock.advance(std::chrono::hours(1));
        clock.waitForSleeps(4);
        EXPECT_EQ(updater->probes, 2);
    }
    // Gone with its coordinator: no further probe.
    clock.advance(std::chrono::hours(5));
    // Destroying the coordinator ended the loop, so five more hours bring neither a probe nor a
    // fifth sleep.
    EXPECT_EQ(updater->probes, 2);
    EXPECT_EQ(clock.sleeps().size(), 4u);
}

TEST(FeedUpdaterTest, OffersOurChannelsHighestBuildAboveOurs) {
    HttpClient http;
    // The updater stands for build 5 on the stable channel. The rows hand their text straight to
    // evaluate, so the address is not fetched here.
    const FeedUpdater updater("https://updates.example", "stable", 5, http);
    // In the first row builds 6, 9 and 7 are all above 5, and 9 wins wherever it stands in the
    // list; its missing notes link is not borrowed from build 6. The build must be strictly
    // higher, so 5 against 5 is noUpdate. A feed that cannot be read is failed and not noUpdate,
    // which matters because the coordinator clears a known update on noUpdate.
    const struct {
        const char* name;
        const char* feed;
        UpdateAvailabilityCoordinatorKind kind;
        std::optional<AvailableUpdate> update;
    } rows[] = {
        {"newer",
         R"({"items":[{"channel":"stable","build":6,"version":"1.1","releaseNotesURL":"https://k.app/1.1"},
                      {"channel":"stable","build":9,"version":"1.4"},{"channel":"stable","build":7,"version":"1.2"}]})",
         UpdateAvailabilityCoordinatorKind::updateFound, AvailableUpdate{"1.4", std::nullopt}},
        {"notes link kept", R"({"items":[{"channel":"stable","build":6,"version":"1.1","releaseNotesURL":"https://k.app/n"}]})",
         UpdateAvailabilityCoordinatorKind::updateFound, AvailableUpdate{"1.1", "https://k.app/n"}},
        {"plain link dropped",
         R"({"items":[{"channel":"stable","build":6,"version":"1.1","releaseNotesURL":"http://k.app/n"}]})",
         UpdateAvailabilityCoordinatorKind::updateFound, AvailableUpdate{"1.1", std::nullopt}},
        {"same build", R"({"items":[{"channel":"stable","build":5,"version":"1.0"}]})", UpdateAvailabilityCoordinatorKind::noUpdate, std::nullopt},
        {"older", R"({"items":[{"channel":"stable","build":3,"version":"0.9"}]})", UpdateAvailabilityCoordinatorKind::noUpdate, std::nullopt},
        {"other channel", R"({"items":[{"channel":"beta","build":30,"version":"2.0"}]})", UpdateAvailabilityCoordinatorKind::noUpdate, std::nullopt},
        {"empty", R"({"items":[]})", UpdateAvailabilityCoordinatorKind::noUpdate, std::nullopt},
        {"not json", "<rss/>", UpdateAvailabilityCoordinatorKind::failed, std::nullopt},
        {"no items", R"({"entries":[]})", UpdateAvailabilityCoordinatorKind::failed, std::nullopt},
        {"item without build", R"({"items":[{"channel":"stable","version":"1.0"}]})", UpdateAvailabilityCoordinatorKind::failed, std::nullopt},
        {"build as text", R"({"items":[{"channel":"stable","build":"9","version":"1.0"}]})", UpdateAvailabilityCoordinatorKind::failed,
         std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto outcome = updater.evaluate(row.feed);
        EXPECT_EQ(outcome.kind, row.kind);
        EXPECT_EQ(outcome.update, row.update);
    }
}

TEST(FeedUpdaterTest, FeedAddressesAndAProbeOverHttp) {
    // With true, plain http is refused even for the loopback address. With false, loopback may use
    // it, but another host may not, and a file address is refused.
    EXPECT_TRUE(FeedUpdater::isAcceptableFeedURL("https://updates.kelvora.app/feed.json", true));
    EXPECT_FALSE(FeedUpdater::isAcceptableFeedURL("http://127.0.0.1:8080/feed", true));
    EXPECT_TRUE(FeedUpdater::isAcceptableFeedURL("http://127.0.0.1:8080/feed", false));
    EXPECT_FALSE(FeedUpdater::isAcceptableFeedURL("http://updates.kelvora.app/feed", false));
    EXPECT_FALSE(FeedUpdater::isAcceptableFeedURL("file:///etc/passwd", false));

    testing::RecordingHttpServer server;
    server.answer(200, R"({"items":[{"channel":"stable","build":3,"version":"1.3"}]})");
    HttpClient http;
    AppEnvironment env;
    env.isProduction = false;
    env.channel = "stable";
    // Our build is 2, which makes the feed's build 3 an update.
    const auto bundle = BundleInfo::parse(R"({"CFBundleVersion":"2"})");
    {
        // The feed address comes from an environment variable, so it has to be set before
        // fromEnvironment runs.
        testing::ScopedEnv feed(FeedUpdater::feedURLVariable, server.url("/feed.json"));
        const auto updater = FeedUpdater::fromEnvironment(env, bundle, http);
        ASSERT_NE(dynamic_cast<FeedUpdater*>(updater.get()), nullptr);
        // The empty braces give a default stop_token, which can never ask the probe to stop.
        const auto outcome = updater->probe({});
        EXPECT_EQ(outcome.update, (AvailableUpdate{"1.3", std::nullopt}));
        server.answer(500, "{}");
        // Each probe fetches again: the same updater now meets the 500 and reports failed, with no
        // memory of the earlier update.
        EXPECT_EQ(updater->probe({}).kind, UpdateAvailabilityCoordinatorKind::failed);

        env.isProduction = true;
        // The local server's address is plain http, which is refused in production, so the factory
        // falls back to NullUpdater.
        EXPECT_NE(dynamic_cast<NullUpdater*>(FeedUpdater::fromEnvironment(env, bundle, http).get()), nullptr);
    }
    EXPECT_NE(dynamic_cast<NullUpdater*>(FeedUpdater::fromEnvironment(env, bundle, http).get()), nullptr);
}

} // namespace
} // namespace kelvora
