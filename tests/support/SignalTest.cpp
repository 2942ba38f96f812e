/*
 * Connects slots to a Signal, emits, and records the calls to check order and the lifetime of
 * connections. A Connection ends its slot when it is disconnected or destroyed, so tests keep the
 * handle for as long as calls are wanted. Changes made during an emission, use from several
 * threads, and ObservableValue, which emits through its changed signal, are covered too.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "support/Signal.h"

namespace kelvora {
namespace {

TEST(SignalTest, CallsConnectedSlotsInOrderUntilTheirConnectionEnds) {
    Signal<int> signal;
    std::vector<std::string> calls;
    auto first = signal.connect([&](int v) { calls.push_back("first " + std::to_string(v)); });
    {
        // Leaves at the end of this block, and its slot with it, so the call with 2 reaches only
        // the first.
        auto second = signal.connect([&](int v) { calls.push_back("second " + std::to_string(v)); });
        signal.emit(1);
        EXPECT_EQ(signal.size(), 2u);
    }
    signal(2);
    first.disconnect();
    first.disconnect();
    signal.emit(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2"}));
    EXPECT_EQ(signal.size(), 0u);
    EXPECT_FALSE(first.connected());
}

TEST(SignalTest, ASlotMayChangeTheConnectionsWhileTheSignalRuns) {
    Signal<> signal;
    std::vector<std::string> calls;
    // Declared ahead of the slots so that the first one can capture all three by reference.
    Connection self, victim, added;
    self = signal.connect([&] {
        calls.push_back("self");
        self.disconnect();      // itself
        victim.disconnect();    // a later slot of the same emission: not called any more
        added = signal.connect([&] { calls.push_back("added"); });  // called from the next emission on
    });
    victim = signal.connect([&] { calls.push_back("victim"); });
    signal.emit();
    signal.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
}

TEST(SignalTest, AConnectionMayOutliveItsSignal) {
    Connection connection;
    {
        Signal<> signal;
        connection = signal.connect([] {});
    }
    // connected() tells whether the handle was disconnected, not whether the signal still exists.
    EXPECT_TRUE(connection.connected());
    connection.disconnect();
    EXPECT_FALSE(connection.connected());
}

TEST(SignalTest, ThreadsConnectEmitAndDisconnectAtOnce) {
    Signal<int> signal;
    std::atomic<long> total{0};
    auto observer = signal.connect([&](int v) { total += v; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // Disconnected at the end of each round, while other threads may be emitting.
                auto extra = signal.connect([](int) {});
                signal.emit(1);
            }
        });
    }
    for (auto& t : threads) t.join();
    // 4 threads times 200 emissions of 1, none lost.
    EXPECT_EQ(total.load(), 800);
    EXPECT_EQ(signal.size(), 1u);
}

TEST(ObservableValueTest, TellsObserversOnlyOfChanges) {
    ObservableValue<std::optional<std::string>> value;
    std::vector<std::optional<std::string>> seen;
    auto connection = value.changed.connect([&](const std::optional<std::string>& v) { seen.push_back(v); });
    // set returns whether the value changed. It starts as nullopt, so "a" is a change, the second
    // "a" is not, and going back to nullopt is one again.
    EXPECT_TRUE(value.set("a"));
    EXPECT_FALSE(value.set("a"));
    EXPECT_TRUE(value.set(std::nullopt));
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"a", std::nullopt}));
    EXPECT_EQ(value.get(), std::nullopt);
}

} // namespace
} // namespace kelvora
