/*
 * Checks the two notices AppState holds, a required upgrade and a closed channel, how both are
 * decoded from JSON, and the streams that deliver app activations. Reporting a notice sets an
 * observable value that signals on a change. An activation stream buffers signal emissions until a
 * reader takes them, and cancelling it or requesting a stop ends a wait.
 */
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/AppActivationObserver.h"
#include "config/AppState.h"

namespace kelvora {
namespace {

TEST(AppStateTest, NoticesNotifyOnlyWhenTheyChange) {
    AppState state;
    int upgrades = 0, closures = 0;
    auto a = state.upgradeRequired.changed.connect([&](const auto&) { ++upgrades; });
    auto b = state.channelClosed.changed.connect([&](const auto&) { ++closures; });

    const UpgradeRequired notice{10, 12, "stable", "https://kelvora.app/download", std::nullopt};
    state.reportUpgradeRequired(notice);
    state.reportUpgradeRequired(notice);
    EXPECT_EQ(upgrades, 1);
    // One differing field is enough for a new notification: here the release notes link goes from
    // absent to present.
    auto withNotes = notice;
    withNotes.releaseNotesUrl = "https://kelvora.app/notes";
    state.reportUpgradeRequired(withNotes);
    EXPECT_EQ(upgrades, 2);
    EXPECT_EQ(state.upgradeRequired.get(), withNotes);

    state.reportChannelClosed("beta", std::nullopt);
    state.reportChannelClosed("beta", std::nullopt);
    EXPECT_EQ(closures, 1);
    // Going from no message to a text and from one text to another both count as changes, so the
    // five reports give three notifications.
    state.reportChannelClosed("beta", "closed for good");
    state.reportChannelClosed("beta", "closed for good");
    state.reportChannelClosed("beta", "another text");
    EXPECT_EQ(closures, 3);
    // Both notices stay set.
    EXPECT_TRUE(state.upgradeRequired.get().has_value());
    EXPECT_EQ(state.channelClosed.get(), (ChannelClosed{"beta", "another text"}));
}

TEST(AppStateTest, DecodesTheRefusalBodies) {
    const auto upgrade = nlohmann::json::parse(
        R"({"error":"upgrade_required","min_version":5,"latest_version":7,"channel":"stable","download_url":"https://d","release_notes_url":null})")
                             .get<UpgradeRequired>();
    EXPECT_EQ(upgrade, (UpgradeRequired{5, 7, "stable", "https://d", std::nullopt}));
    // Numbers are not converted from text, so "5" for min_version throws, as does a missing
    // download_url. A null release_notes_url reads as absent, and the extra error key is ignored.
    EXPECT_THROW(nlohmann::json::parse(R"({"min_version":"5","latest_version":7,"channel":"s","download_url":"d"})")
                     .get<UpgradeRequired>(),
                 nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json::parse(R"({"min_version":5,"latest_version":7,"channel":"s"})").get<UpgradeRequired>(),
                 nlohmann::json::exception);
    EXPECT_EQ(nlohmann::json::parse(R"({"error":"channel_closed","channel":"beta","message":"bye"})").get<ChannelClosed>(),
              (ChannelClosed{"beta", "bye"}));
    EXPECT_THROW(nlohmann::json::parse(R"({"message":"bye"})").get<ChannelClosed>(), nlohmann::json::exception);
}

TEST(AppActivationObserverTest, BuffersActivationsInOrderUntilCancelled) {
    Signal<> becameActive;
    AppActivationObserver observer(becameActive);
    becameActive.emit(); // before the stream: not seen
    auto stream = observer.activations();
    auto other = observer.activations();
    becameActive.emit();
    becameActive.emit();
    EXPECT_EQ(stream->buffered(), 2u);
    EXPECT_TRUE(stream->next());
    EXPECT_TRUE(stream->next());
    // Streams have separate buffers, so draining the first leaves the other's two activations in
    // place.
    EXPECT_EQ(other->buffered(), 2u);

    // The buffer is empty here, so next() has to wait. Whether cancel() comes before or during
    // that wait, the result must be false, or join would hang.
    std::thread waiter([&] { EXPECT_FALSE(stream->next()); });
    stream->cancel();
    waiter.join();
    stream->cancel();
    EXPECT_EQ(becameActive.size(), 1u); // only the other stream is registered
    becameActive.emit();
    EXPECT_EQ(stream->buffered(), 0u);
    other.reset(); // ending a stream removes its registration
    EXPECT_EQ(becameActive.size(), 0u);
}

TEST(AppActivationObserverTest, AStopRequestEndsTheWait) {
    Signal<> becameActive;
    AppActivationObserver observer(becameActive);
    auto stream = observer.activations();
    std::stop_source stop;
    // The stop token ends an empty wait without cancelling the stream, and a request made before
    // next() is entered has to count as well.
    std::thread waiter([&] { EXPECT_FALSE(stream->next(stop.get_token())); });
    stop.request_stop();
    waiter.join();
}

} // namespace
} // namespace kelvora
