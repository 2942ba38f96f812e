/*
 * Drives one slot value through claim, release and finish, and checks what is left in it by
 * comparing whole slots. A claim is a plain assignment of a session id with the preparing flag
 * set; release drops the flag but keeps the id, while finish empties the slot and returns whether
 * it did so. Both change nothing when given an id other than the one held.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control/PreparationSlot.h"

namespace kelvora {
namespace {

const Uuid kA = Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
const Uuid kB = Uuid::fromString("0b7d3c4e-1f2a-4b5c-8d9e-0a1b2c3d4e5f");

TEST(PreparationSlotTest, ReleaseAndFinishTouchOnlyTheHeldSession) {
    struct Case {
        std::string name;
        PreparationSlot before;
        std::function<bool(PreparationSlot&)> act; // the result of finish, true for release
        PreparationSlot after;
        bool result;
    };
    const std::vector<Case> cases{
        {"release own", {kA, true}, [](PreparationSlot& s) { s.release(kA); return true; }, {kA, false}, true},
        {"release other", {kA, true}, [](PreparationSlot& s) { s.release(kB); return true; }, {kA, true}, true},
        {"finish empty", {}, [](PreparationSlot& s) { return s.finish(kA); }, {}, false},
        {"finish other", {kA, true}, [](PreparationSlot& s) { return s.finish(kB); }, {kA, true}, false},
        {"finish after release", {kA, false}, [](PreparationSlot& s) { return s.finish(kA); }, {}, true},
        {"finish while preparing", {kA, true}, [](PreparationSlot& s) { return s.finish(kA); }, {}, true},
    };
    for (const auto& c : cases) {
        // Works on a copy, since act changes the slot and the table is const.
        auto slot = c.before;
        EXPECT_EQ(c.act(slot), c.result) << c.name;
        EXPECT_EQ(slot, c.after) << c.name;
    }
}

TEST(PreparationSlotTest, ASecondClaimOverwritesAndTheEarlierRunChangesNothing) {
    PreparationSlot slot{kA, true};
    slot = {kB, true};
    slot.release(kA);
    EXPECT_FALSE(slot.finish(kA));
    EXPECT_EQ(slot, (PreparationSlot{kB, true}));
    EXPECT_EQ(slot.preparingSessionId(), kB);
    slot.release(kB);
    EXPECT_TRUE(slot.holds(kB));
    // After release the slot still holds kB but no longer counts as preparing, so the two queries
    // differ.
    EXPECT_EQ(slot.preparingSessionId(), std::nullopt);
    EXPECT_NE((PreparationSlot{kA, true}), (PreparationSlot{kA, false}));
}

} // namespace
} // namespace kelvora
