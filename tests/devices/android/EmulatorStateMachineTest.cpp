/*
 * Fixes the behaviour of the emulator state logic: a reducer turns the current state and an
 * optional snapshot into the next state, and a separate function turns a pair of states into at
 * most one lifecycle event. Two table-like tests cross starting states with observations and with
 * target states. A third test chains reducer and events through a loss and a return, which is how
 * the two are meant to fit together. The rest pins the text forms and the translation into the
 * device-level states and events.
 */
#include <gtest/gtest.h>

#include "devices/android/AndroidTestSupport.h"
#include "devices/android/emulator/EmulatorDeviceMapping.h"
#include "devices/android/emulator/EmulatorStateMachine.h"

namespace kelvora {
namespace {

using S = EmulatorRuntimeState;
using E = EmulatorLifecycleEvent;

// Starting states carry this serial and snapshots carry kNew, so an expected value shows whether
// the reducer kept the remembered serial or took the observed one.
const std::string kOld = "emulator-5554";
const std::string kNew = "emulator-5556";

// Both parameters are bools, so mind their order: snap(true, false) is booted and online,
// snap(false, true) is not booted and offline.
EmulatorSnapshot snap(bool booted, bool offline) {
    return EmulatorSnapshot{kNew, "Pixel", true, booted, offline};
}

// One starting state with the state expected after each kind of observation. A single offline
// column serves two checks.
struct TransitionRow {
    S current;
    S none;        // no snapshot
    S online;      // online, not booted
    S onlineBooted;
    S offline;     // offline (booted or not)
};

// Rows worth knowing before changing the reducer: a running emulator seen online but not booted
// stays running and does not fall back to booting. A missing snapshot turns unknown into stopped
// but leaves starting alone. Offline makes running lost under its old serial, while booting and
// stopping keep both state and serial.
TEST(EmulatorStateMachineTest, ReducerTableOverEveryStateAndObservation) {
    const TransitionRow rows[] = {
        {S::visibleInAdb(kOld), S::lost(kOld), S::booting(kNew), S::running(kNew), S::visibleInAdb(kOld)},
        {S::booting(kOld), S::lost(kOld), S::booting(kNew), S::running(kNew), S::booting(kOld)},
        {S::running(kOld), S::lost(kOld), S::running(kNew), S::running(kNew), S::lost(kOld)},
        {S::stopping(kOld), S::stopped(), S::stopping(kNew), S::stopping(kNew), S::stopping(kOld)},
        {S::lost(kOld), S::lost(kOld), S::visibleInAdb(kNew), S::running(kNew), S::lost(kOld)},
        {S::lost(std::nullopt), S::lost(std::nullopt), S::visibleInAdb(kNew), S::running(kNew), S::lost(std::nullopt)},
        {S::failed("boom"), S::failed("boom"), S::visibleInAdb(kNew), S::running(kNew), S::failed("boom")},
        {S::unknown(), S::stopped(), S::visibleInAdb(kNew), S::running(kNew), S::visibleInAdb(kNew)},
        {S::stopped(), S::stopped(), S::visibleInAdb(kNew), S::running(kNew), S::visibleInAdb(kNew)},
        {S::starting(), S::starting(), S::visibleInAdb(kNew), S::running(kNew), S::visibleInAdb(kNew)},
    };
    const EmulatorStateMachine machine;
    for (const auto& r : rows) {
        const auto name = r.current.toString();
        EXPECT_EQ(machine.reduce(r.current, std::nullopt), r.none) << name;
        EXPECT_EQ(machine.reduce(r.current, snap(false, false)), r.online) << name;
        EXPECT_EQ(machine.reduce(r.current, snap(true, false)), r.onlineBooted) << name;
        EXPECT_EQ(machine.reduce(r.current, snap(false, true)), r.offline) << name;
        // Same expectation as the line above: once a snapshot is offline, its booted flag must not
        // change the result.
        EXPECT_EQ(machine.reduce(r.current, snap(true, true)), r.offline) << name;
    }
}

TEST(EmulatorStateMachineTest, TransitionEvents) {
    const EmulatorIdentity i{"Pixel"};
    // The starting kinds recur as targets below, so same-kind pairs are covered too: running(kOld)
    // to running(kNew) still yields a running event.
    const S all[] = {S::visibleInAdb(kOld), S::booting(kOld), S::running(kOld), S::stopping(kOld), S::lost(kOld),
                     S::failed("r"),        S::unknown(),      S::stopped(),      S::starting()};
    for (const auto& from : all) {
        const auto name = from.toString();
        const auto fk = from.kind();
        using K = S::Kind;
        // Coming from one of these kinds, a move to visibleInAdb is silent. Stopping and lost are
        // not among them, so an emulator that comes back after a loss is announced again.
        const bool wasListed = fk == K::visibleInAdb || fk == K::booting || fk == K::running;
        EXPECT_EQ(transitionEvent(i, from, S::visibleInAdb(kNew)),
                  wasListed ? std::nullopt : std::optional(E::appeared(i, kNew))) << name;
        // Unlike visibleInAdb, booting announces the emulator from whichever state it came, even
        // from one that was already listed.
        EXPECT_EQ(transitionEvent(i, from, S::booting(kNew)), E::appeared(i, kNew)) << name;
        // Only a move out of booting counts as a completed boot. Going from visibleInAdb or lost
        // straight to running gives the plain running event.
        EXPECT_EQ(transitionEvent(i, from, S::running(kNew)),
                  fk == K::booting ? E::bootCompleted(i, kNew) : E::running(i, kNew)) << name;
        EXPECT_EQ(transitionEvent(i, from, S::stopping(kNew)), E::stopping(i, kNew)) << name;
        EXPECT_EQ(transitionEvent(i, from, S::lost(std::nullopt)), E::lost(i, std::nullopt)) << name;
        EXPECT_EQ(transitionEvent(i, from, S::failed("why")), E::failed(i, "why")) << name;
        EXPECT_EQ(transitionEvent(i, from, S::stopped()), E::stopped(i)) << name;
        // Unknown and starting produce no event, so listeners cannot learn of them through this
        // function.
        EXPECT_EQ(transitionEvent(i, from, S::unknown()), std::nullopt) << name;
        EXPECT_EQ(transitionEvent(i, from, S::starting()), std::nullopt) << name;
    }
}

TEST(EmulatorStateMachineTest, LostAfterRunningThenBackOnAnotherSerial) {
    const EmulatorStateMachine m;
    const EmulatorIdentity i{"Pixel"};
    const auto lost = m.reduce(S::running(kOld), std::nullopt);
    EXPECT_EQ(lost, S::lost(kOld));
    EXPECT_EQ(transitionEvent(i, S::running(kOld), lost), E::lost(i, kOld));
    // The lost state remembers kOld, but the snapshot's serial replaces it, and a booted emulator
    // skips visibleInAdb.
    const auto back = m.reduce(lost, snap(true, false));
    EXPECT_EQ(back, S::running(kNew));
    EXPECT_EQ(transitionEvent(i, lost, back), E::running(i, kNew));
    // The serial must take part in equality. Otherwise the expectations on lost(kOld) and
    // lost(std::nullopt) would accept each other.
    EXPECT_NE(S::lost(std::nullopt), S::lost(kOld));
}

TEST(EmulatorStateMachineTest, TextForms) {
    const EmulatorIdentity i{"Pixel_7"};
    EXPECT_EQ(S::running(kOld).toString(), "running(emulator-5554)");
    EXPECT_EQ(S::lost(std::nullopt).toString(), "lost(nil)");
    EXPECT_EQ(E::appeared(i, kOld).toString(), "appeared(Pixel_7, emulator-5554)");
    EXPECT_EQ(E::stopped(i).toString(), "stopped(Pixel_7)");
    EXPECT_EQ(E::failed(i, "x").toString(), "failed(Pixel_7, x)");
}

TEST(EmulatorStateMachineTest, DeviceFormsOfStatesAndEvents) {
    using DS = DeviceRuntimeState;
    // The device level has no separate form for an emulator that is merely listed, so two emulator
    // states fold into booting and the mapping cannot be reversed.
    EXPECT_EQ(toDeviceRuntimeState(S::visibleInAdb(kOld)), DS::booting(kOld));
    EXPECT_EQ(toDeviceRuntimeState(S::booting(kOld)), DS::booting(kOld));
    EXPECT_EQ(toDeviceRuntimeState(S::running(kOld)), DS::running(kOld));
    EXPECT_EQ(toDeviceRuntimeState(S::stopping(kOld)), DS::stopping(kOld));
    EXPECT_EQ(toDeviceRuntimeState(S::lost(std::nullopt)), DS::lost(std::nullopt));
    EXPECT_EQ(toDeviceRuntimeState(S::failed("r")), DS::failed("r"));
    EXPECT_EQ(toDeviceRuntimeState(S::unknown()), DS::unknown());
    EXPECT_EQ(toDeviceRuntimeState(S::stopped()), DS::stopped());
    EXPECT_EQ(toDeviceRuntimeState(S::starting()), DS::starting());

    using D = DeviceLifecycleEvent;
    const EmulatorIdentity i{"Pixel_7"};
    const auto a = Platform::android;
    // The identity is reduced to its name string and the platform is added; serial, missing serial
    // and failure reason pass through unchanged.
    EXPECT_EQ(toDeviceLifecycleEvent(E::appeared(i, kOld)), D::appeared("Pixel_7", kOld, a));
    EXPECT_EQ(toDeviceLifecycleEvent(E::bootCompleted(i, kOld)), D::bootCompleted("Pixel_7", kOld, a));
    EXPECT_EQ(toDeviceLifecycleEvent(E::running(i, kOld)), D::running("Pixel_7", kOld, a));
    EXPECT_EQ(toDeviceLifecycleEvent(E::stopping(i, kOld)), D::stopping("Pixel_7", kOld, a));
    EXPECT_EQ(toDeviceLifecycleEvent(E::stopped(i)), D::stopped("Pixel_7", a));
    EXPECT_EQ(toDeviceLifecycleEvent(E::lost(i, std::nullopt)), D::lost("Pixel_7", std::nullopt, a));
    EXPECT_EQ(toDeviceLifecycleEvent(E::failed(i, "why")), D::failed("Pixel_7", "why", a));
}

} // namespace
} // namespace kelvora
