/*
 * Tests how the probe turns an adb device list into one snapshot per emulator, with its AVD name,
 * boot state and offline flag. Most tests put a scripted client behind the probe that can answer,
 * hang or throw for chosen serials; the last one runs the real client against a fake adb. For each
 * emulator the probe asks questions that run concurrently under a time limit, and a question that
 * fails costs its own field alone. A failed listing, in contrast, reaches the caller. The client's
 * tables must be filled before the probe starts, because they are read without a lock.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include "devices/android/AndroidTestSupport.h"
#include "devices/android/adb/ADBClient.h"
#include "devices/android/emulator/EmulatorProbe.h"
#include "support/FileUtil.h"
#include "support/KelvoraError.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

// A scripted adb client: answers from maps; a serial listed in `hang` blocks until cancelled.
class ScriptedAdbClient final : public ADBClientProtocol {
public:
    std::vector<ADBDevice> list;
    // A serial that is missing here and one mapped to an empty optional give the same answer: no
    // name.
    std::map<std::string, std::optional<std::string>> names;
    std::map<std::string, bool> booted;
    // Serials whose question blocks until cancelled or throws. Name and boot questions have
    // separate sets, so one can fail while the other answers.
    std::set<std::string> hangName, hangBoot, throwName;
    bool failListing = false;
    // Guards asked alone, the one member that changes while questions run.
    std::mutex mutex;
    std::vector<std::string> asked;

    std::vector<ADBDevice> devices(std::stop_token) override {
        if (failListing) throw KelvoraError("listing failed");
        return list;
    }
    std::optional<std::string> getProperty(const std::string&, const std::string&, std::stop_token) override {
        return std::nullopt;
    }
    std::optional<std::string> avdName(const std::string& serial, std::stop_token stop) override {
        // Recorded before the throw and the wait, so asked also holds questions that never got a
        // useful answer.
        record("name " + serial);
        if (throwName.contains(serial)) throw KelvoraError("console refused");
        // Once cancelled, the call goes on to the lookup below and returns normally; it does not
        // throw.
        if (hangName.contains(serial)) waitForStop(stop);
        const auto it = names.find(serial);  // read-only: the questions run concurrently
        return it == names.end() ? std::nullopt : it->second;
    }
    bool isBootCompleted(const std::string& serial, std::stop_token stop) override {
        record("boot " + serial);
        if (hangBoot.contains(serial)) {
            waitForStop(stop);
            // A late "true" is the harder case: if the probe used it, the snapshot would show a
            // booted emulator.
            return true;  // too late: the timer already won
        }
        const auto it = booted.find(serial);
        return it != booted.end() && it->second;
    }

private:
    void record(const std::string& s) {
        std::lock_guard lock(mutex);
        asked.push_back(s);
    }
    // The predicate is never true and nobody notifies, so the stop request is the one way out; a
    // token that can never be stopped would block for good. Mutex and condition are local, so a
    // waiting question does not hold up the others.
    static void waitForStop(std::stop_token stop) {
        std::mutex m;
        std::condition_variable_any cv;
        std::unique_lock lock(m);
        cv.wait(lock, stop, [] { return false; });
    }
};

// Looks snapshots up by serial, so the tests do not depend on their order. A missing serial is
// recorded as a failure and yields an empty snapshot, which lets the remaining checks run.
EmulatorSnapshot find(const std::vector<EmulatorSnapshot>& list, const std::string& serial) {
    for (const auto& s : list)
        if (s.serial == serial) return s;
    ADD_FAILURE() << "no snapshot for " << serial;
    return {};
}

TEST(EmulatorProbeTest, SnapshotsPerEmulatorStatus) {
    auto client = std::make_shared<ScriptedAdbClient>();
    // Three of the six rows become snapshots. The upper-case serial, the host:port one and the
    // plain device serial are dropped even though their state is "device".
    client->list = {{"emulator-5554", "device"}, {"emulator-5556", "offline"}, {"emulator-5558", "unauthorized"},
                    {"EMULATOR-5560", "device"}, {"localhost:5555", "device"}, {"R58M", "device"}};
    client->names = {{"emulator-5554", "Pixel_7"}, {"emulator-5556", "Tablet"}, {"emulator-5558", ""}};
    // emulator-5556 is listed as booted on purpose: its snapshot must still say false, because an
    // offline emulator is not asked.
    client->booted = {{"emulator-5554", true}, {"emulator-5556", true}};
    testing::LogCapture log;
    EmulatorProbe probe(client, 10s);
    const auto snaps = probe.collectSnapshots();
    ASSERT_EQ(snaps.size(), 3u);
    EXPECT_EQ(find(snaps, "emulator-5554"), (EmulatorSnapshot{"emulator-5554", "Pixel_7", true, true, false}));
    EXPECT_EQ(find(snaps, "emulator-5556"), (EmulatorSnapshot{"emulator-5556", "Tablet", true, false, true}));
    // The scripted name is an empty string, which the snapshot reports as no name.
    EXPECT_EQ(find(snaps, "emulator-5558"), (EmulatorSnapshot{"emulator-5558", std::nullopt, true, false, false}));
    // The boot question is asked only of emulators in state "device".
    EXPECT_EQ(std::count(client->asked.begin(), client->asked.end(), "boot emulator-5556"), 0);
    EXPECT_EQ(std::count(client->asked.begin(), client->asked.end(), "boot emulator-5558"), 0);
    // An unauthorized emulator is still asked for its name, once; just the boot question is
    // skipped.
    EXPECT_EQ(std::count(client->asked.begin(), client->asked.end(), "name emulator-5558"), 1);
    EXPECT_TRUE(log.contains("DEBUG", "EmulatorProbe", "Probe found 3 emulator(s)"));
    EXPECT_TRUE(log.contains("DEBUG", "EmulatorProbe", "Collected 3 snapshot(s)"));
}

TEST(EmulatorProbeTest, NothingListed) {
    auto client = std::make_shared<ScriptedAdbClient>();
    client->list = {{"R58M", "device"}};
    testing::LogCapture log;
    EXPECT_TRUE(EmulatorProbe(client, 10s).collectSnapshots().empty());
    EXPECT_TRUE(log.contains("DEBUG", "EmulatorProbe", "Probe found 0 emulator(s)"));
    EXPECT_TRUE(log.contains("DEBUG", "EmulatorProbe", "Collected 0 snapshot(s)"));
}

TEST(EmulatorProbeTest, HangingQuestionsDegradeQuietlyAndFailuresAreLogged) {
    auto client = std::make_shared<ScriptedAdbClient>();
    client->list = {{"emulator-5554", "device"}, {"emulator-5556", "device"}, {"emulator-5558", "device"}};
    client->names = {{"emulator-5556", "Pixel_7"}};
    client->booted = {{"emulator-5558", true}};
    // Each emulator loses one answer and keeps the other: 5554 has no name, 5556 keeps its name
    // but counts as not booted, and 5558 has no name but is booted.
    client->hangName = {"emulator-5554"};
    client->hangBoot = {"emulator-5556"};
    client->throwName = {"emulator-5558"};
    testing::LogCapture log;
    // The hanging questions never answer, so the timer always wins; the bound leaves the
    // answering ones time enough on a loaded machine.
    const auto snaps = EmulatorProbe(client, 2s).collectSnapshots();
    ASSERT_EQ(snaps.size(), 3u);
    EXPECT_EQ(find(snaps, "emulator-5554"), (EmulatorSnapshot{"emulator-5554", std::nullopt, true, false, false}));
    EXPECT_EQ(find(snaps, "emulator-5556"), (EmulatorSnapshot{"emulator-5556", "Pixel_7", true, false, false}));
    EXPECT_EQ(find(snaps, "emulator-5558"), (EmulatorSnapshot{"emulator-5558", std::nullopt, true, true, false}));
    // Exactly one warning is expected, for the question that threw. The two that ran out of time
    // leave none.
    EXPECT_EQ(log.messages("WARN", "EmulatorProbe"),
              std::vector<std::string>{"Timeout or error in probe operation: console refused"});
}

TEST(EmulatorProbeTest, ListingFailurePropagates) {
    auto client = std::make_shared<ScriptedAdbClient>();
    client->failListing = true;
    // An empty result would look like "no emulators running", so a failed listing has to stay
    // distinguishable from it.
    EXPECT_THROW(EmulatorProbe(client, 10s).collectSnapshots(), KelvoraError);
}

TEST(EmulatorProbeTest, WorksOverTheRealClientAndFakeAdb) {
    testing::ScenarioAdb adb;
    adb.setDevices("emulator-5554\tdevice\nemulator-5556\toffline\n");
    adb.setAvdName("emulator-5554", "Pixel_7");
    adb.setProperty("emulator-5554", "sys.boot_completed", "1");
    // The client takes a function that supplies the adb path; the lambda holds its own copy of the
    // path.
    auto client = std::make_shared<ADBClient>([path = adb.path()] { return path; });
    const auto snaps = EmulatorProbe(client, 10s).collectSnapshots();
    ASSERT_EQ(snaps.size(), 2u);
    EXPECT_EQ(find(snaps, "emulator-5554"), (EmulatorSnapshot{"emulator-5554", "Pixel_7", true, true, false}));
    // No name was set for this serial in the fake adb, so the snapshot has none, while the offline
    // flag comes from the listing.
    EXPECT_EQ(find(snaps, "emulator-5556"), (EmulatorSnapshot{"emulator-5556", std::nullopt, true, false, true}));
}

} // namespace
} // namespace kelvora
