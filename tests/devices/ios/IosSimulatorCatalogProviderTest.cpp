/*
 * Checks the path from simctl's JSON to a sorted list of iOS simulators and then to a status
 * value. The first tests call the parser directly with built listings and, where needed, a runtime
 * table that supplies exact versions. The later ones run the whole discovery against a
 * FakeToolBed, where the runtime listing comes before the device listing. Discovery reports a
 * failed device listing by throwing, while the status call turns the same failure into a plain
 * not-found value, so both ways out are covered.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "devices/ios/IosSimulatorCatalogProvider.h"
#include "devices/ios/IosTestSupport.h"
#include "testing/LogCapture.h"
#include "devices/ios/SimulatorDiscoveryError.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using nlohmann::json;

// Builds a device entry with the keys the tests need most and leaves out dataPath and
// availabilityError, so a test that wants an optional key adds it itself. The defaults describe an
// available simulator that is shut down.
json device(const std::string& udid, const std::string& name, bool available = true,
            const std::string& state = "Shutdown") {
    return {{"udid", udid}, {"name", name}, {"state", state}, {"isAvailable", available},
            {"deviceTypeIdentifier", "com.apple.CoreSimulator.SimDeviceType.iPhone-15"}};
}

// Joins name and version, as in "Z/18.2", so that one vector comparison checks the order and the
// version of every simulator.
std::vector<std::string> names(const std::vector<SimulatorInfo>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s.name + "/" + s.runtimeVersion);
    return out;
}

TEST(IosSimulatorCatalogProviderTest, KeepsOnlyIosRuntimesAndMapsEveryField) {
    json entry = device("U1", "iPhone 15", false, "Booted");
    entry["dataPath"] = "/Users/tester/Devices/U1/data";
    entry["availabilityError"] = "runtime profile not found";
    entry["logPath"] = "/ignored";
    // Has no deviceTypeIdentifier, which must come out as an empty string and not make the listing
    // fail.
    json noType = {{"udid", "U2"}, {"name", "iPhone SE"}, {"state", "Shutdown"}, {"isAvailable", true}};
    // nlohmann turns a brace list of pairs that start with a string into an object, and other
    // lists into arrays. The runtime without devices uses json::array() because empty braces would
    // not give an array.
    const json listing = {{"devices",
                           {{"com.apple.CoreSimulator.SimRuntime.iOS-17-2", {entry, noType}},
                            {"com.apple.CoreSimulator.SimRuntime.watchOS-10-2", {device("W1", "Watch")}},
                            {"com.apple.CoreSimulator.SimRuntime.iOS-18-0", json::array()},
                            {"com.apple.CoreSimulator.SimRuntime.xrOS-1-0", {device("X1", "Vision")}}}}};
    const auto list = IosSimulatorCatalogProvider::parseSimulators(listing.dump(), {});
    ASSERT_EQ(list.size(), 2u);
    // U1 comes first in the listing but is not available, so U2 moves ahead of it. The indexes
    // below depend on this order.
    EXPECT_EQ(list[0].udid, "U2");  // available first
    EXPECT_EQ(list[0].deviceTypeIdentifier, "");
    EXPECT_EQ(list[0].availabilityError, std::nullopt);
    EXPECT_EQ(list[0].dataPath, std::nullopt);

    // The whole struct is compared, so a field that is mapped wrongly or left unset shows up here.
    // With no runtime table, the version comes from the key: iOS-17-2 gives "17.2", major 17 and
    // minor 2.
    SimulatorInfo expected;
    expected.udid = "U1";
    expected.name = "iPhone 15";
    expected.deviceTypeIdentifier = "com.apple.CoreSimulator.SimDeviceType.iPhone-15";
    expected.runtimeIdentifier = "com.apple.CoreSimulator.SimRuntime.iOS-17-2";
    expected.runtimeVersion = "17.2";
    expected.osMajor = 17;
    expected.osMinor = 2;
    expected.isAvailable = false;
    expected.availabilityError = "runtime profile not found";
    expected.dataPath = "/Users/tester/Devices/U1/data";
    expected.state = "Booted";
    EXPECT_EQ(list[1], expected);
}

TEST(IosSimulatorCatalogProviderTest, RuntimeVersionFromTheTableElseFromTheKey) {
    const json listing = {{"devices",
                           {{"com.apple.CoreSimulator.SimRuntime.iOS-18-0", {device("A", "A")}},
                            {"com.apple.CoreSimulator.SimRuntime.iOS.17.5", {device("B", "B")}},
                            {"com.apple.CoreSimulator.SimRuntime.iOS-16-4", {device("C", "C")}}}}};
    // The empty table forces each version to be read from its key. Both spellings work: iOS-18-0
    // gives 18.0 and iOS.17.5 gives 17.5.
    auto list = IosSimulatorCatalogProvider::parseSimulators(listing.dump(), {});
    EXPECT_EQ(names(list), (std::vector<std::string>{"A/18.0", "B/17.5", "C/16.4"}));
    EXPECT_EQ(list[0].osMajor, 18);
    EXPECT_EQ(list[0].osMinor, 0);

    // Two builds share one identifier. The table keeps 18.0.1, the first, and that value then
    // replaces the 18.0 which the key alone would give.
    const auto table = IosSimulatorCatalogProvider::runtimeTable(
        {{"com.apple.CoreSimulator.SimRuntime.iOS-18-0", "18.0.1", "iOS 18.0", true},
         {"com.apple.CoreSimulator.SimRuntime.iOS-18-0", "18.0.2", "iOS 18.0", true}});
    list = IosSimulatorCatalogProvider::parseSimulators(listing.dump(), table);
    EXPECT_EQ(list[0].runtimeVersion, "18.0.1");  // the first build listed under an identifier
}

TEST(IosSimulatorCatalogProviderTest, SortsAvailableFirstThenByNameThenNewestOs) {
    const json listing = {
        {"devices",
         {{"com.apple.CoreSimulator.SimRuntime.iOS-17-5",
           {device("1", "A", false), device("2", "Z"), device("3", "iPhone 15"), device("4", "apple")}},
          {"com.apple.CoreSimulator.SimRuntime.iOS-18-0",
           {device("5", "iPhone 15"), device("6", "iPad mini"), device("7", "Zebra")}},
          {"com.apple.CoreSimulator.SimRuntime.iOS-18-2", {device("8", "Z")}}}}};
    const auto list = IosSimulatorCatalogProvider::parseSimulators(listing.dump(), {});
    // Names compare by character code, so capitals come before small letters: Zebra precedes
    // apple, and iPad precedes iPhone because a is less than h. Equal names put the newer system
    // first, 18.2 before 17.5. A/17.5 would lead by name but is last because it is not available.
    EXPECT_EQ(names(list), (std::vector<std::string>{"Z/18.2", "Z/17.5", "Zebra/18.0", "apple/17.5", "iPad mini/18.0",
                                                     "iPhone 15/18.0", "iPhone 15/17.5", "A/17.5"}));
}

TEST(IosSimulatorCatalogProviderTest, AListingThatDoesNotDecodeGivesNothing) {
    json missing = device("U1", "iPhone");
    missing.erase("isAvailable");
    json wrongType = device("U1", "iPhone");
    // dataPath may be absent, but when present it has to be a string; a number fails the decoding.
    wrongType["dataPath"] = 7;
    // One bad device discards the whole listing: the entry that pairs the valid device A with the
    // one lacking isAvailable must still give nothing. The last text holds a byte that is not
    // valid UTF-8.
    const std::vector<std::string> bad = {
        "", "not json", "[]", R"({"runtimes": []})", R"({"devices": []})",
        json{{"devices", {{"com.apple.CoreSimulator.SimRuntime.iOS-17-2", {device("A", "A"), missing}}}}}.dump(),
        json{{"devices", {{"com.apple.CoreSimulator.SimRuntime.iOS-17-2", {wrongType}}}}}.dump(),
        "{\"devices\": {\"com.apple.CoreSimulator.SimRuntime.iOS-17-2\": [{\"udid\": \"\xff\"}]}}",
    };
    for (const auto& text : bad) {
        // A new capture for each text makes the count of one error apply to that text alone.
        testing::LogCapture log;
        EXPECT_TRUE(IosSimulatorCatalogProvider::parseSimulators(text, {}).empty()) << text;
        const auto errors = log.messages("ERROR", "SimulatorCatalog");
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_TRUE(errors[0].starts_with("Failed to parse devices JSON: ")) << errors[0];
    }
    // A null optional value counts as absent.
    json nullPath = device("U1", "iPhone");
    nullPath["dataPath"] = nullptr;
    EXPECT_EQ(IosSimulatorCatalogProvider::parseSimulators(
                  json{{"devices", {{"com.apple.CoreSimulator.SimRuntime.iOS-17-2", {nullPath}}}}}.dump(), {})
                  .size(),
              1u);
}

} // namespace
} // namespace kelvora

namespace kelvora {
namespace {

using testing::FakeToolBed;

TEST(IosSimulatorCatalogProviderTest, DiscoversTheHostsSimulators) {
    // Simulators A and B name no runtime, and the fake lists them under iOS 17.2, as the version
    // checked below shows. W names the watchOS runtime and must be dropped.
    FakeToolBed bed(R"({"ios": {
        "runtimes": [{"identifier": "com.apple.CoreSimulator.SimRuntime.iOS-17-2", "version": "17.2.1",
                      "name": "iOS 17.2", "isAvailable": true},
                     {"identifier": "com.apple.CoreSimulator.SimRuntime.watchOS-10-2", "version": "10.2",
                      "name": "watchOS 10.2", "isAvailable": true}],
        "simulators": [{"udid": "B", "name": "iPhone 15", "state": "Booted"},
                       {"udid": "A", "name": "iPad mini", "state": "Shutdown"},
                       {"udid": "W", "name": "Watch", "runtime": "com.apple.CoreSimulator.SimRuntime.watchOS-10-2"}]}})");
    testing::LogCapture log;
    const auto status = IosSimulatorCatalogProvider::status();
    ASSERT_EQ(status.kind(), IosSimulatorCatalogProvider::SimulatorStatus::Kind::found);
    ASSERT_EQ(status.simulators().size(), 2u);
    // A precedes B because "iPad mini" sorts before "iPhone 15"; being booted gives B no priority.
    EXPECT_EQ(status.simulators()[0].udid, "A");
    EXPECT_EQ(status.simulators()[1].udid, "B");
    // The key alone would give 17.2, so 17.2.1 shows that the runtime listing reached the parser.
    EXPECT_EQ(status.simulators()[1].runtimeVersion, "17.2.1");
    EXPECT_EQ(status.simulators()[1].dataPath, "/Users/tester/Library/Developer/CoreSimulator/Devices/B/data");
    EXPECT_EQ(log.messages("INFO", "SimulatorCatalog"),
              (std::vector<std::string>{"Starting iOS simulator discovery...", "Discovered 2 iOS simulator(s)"}));
    std::vector<std::vector<std::string>> args;
    for (const auto& c : bed.callsTo("xcrun")) args.push_back(c.args);
    // Exactly two calls, runtimes first, since the device parser needs the table built from them.
    EXPECT_EQ(args, (std::vector<std::vector<std::string>>{{"simctl", "list", "runtimes", "-j"},
                                                           {"simctl", "list", "devices", "-j"}}));
}

TEST(IosSimulatorCatalogProviderTest, FailedRuntimeListingFallsBackToTheKeys) {
    // The rule fails only the runtime listing. Discovery goes on without a table and takes 17.2
    // from the device key instead of throwing.
    FakeToolBed bed(R"({"rules": [{"tool": "xcrun", "argsGlob": ["simctl", "list", "runtimes", "**"], "exitCode": 72}],
                        "ios": {"simulators": [{"udid": "B", "name": "iPhone 15"}]}})");
    const auto list = IosSimulatorCatalogProvider::discover();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].runtimeVersion, "17.2");
}

TEST(IosSimulatorCatalogProviderTest, StatusIsNotFoundWhenListingFailsOrListsNothing) {
    {
        // This bed lives in its own block so that it is gone before the second one below is set
        // up.
        FakeToolBed bed(R"({"rules": [{"tool": "xcrun", "argsGlob": ["simctl", "list", "devices", "**"],
                                       "exitCode": 1, "stderr": "service unavailable"}]})");
        testing::LogCapture log;
        try {
            IosSimulatorCatalogProvider::discover();
            FAIL() << "no error";
        } catch (const SimulatorDiscoveryError& e) {
            EXPECT_EQ(e.exitCode(), 1);
            EXPECT_STREQ(e.what(), "simctl exited with code 1: service unavailable");
        }
        EXPECT_EQ(IosSimulatorCatalogProvider::status(), IosSimulatorCatalogProvider::SimulatorStatus::notFound());
        // The capture spans both calls. discover() logs the first line and throws; status() runs
        // discovery again, logs the same line, then catches the error and adds the third.
        EXPECT_EQ(log.messages("ERROR", "SimulatorCatalog"),
                  (std::vector<std::string>{"simctl list devices exited with 1: service unavailable",
                                            "simctl list devices exited with 1: service unavailable",
                                            "Simulator discovery failed: simctl exited with code 1: service unavailable"}));
    }
    FakeToolBed bed(R"({"ios": {"simulators": []}})");
    testing::LogCapture log;
    // An empty but successful listing gives the same status as a failed one. Only the log tells
    // them apart: no error line here.
    EXPECT_EQ(IosSimulatorCatalogProvider::status(), IosSimulatorCatalogProvider::SimulatorStatus::notFound());
    EXPECT_TRUE(log.messages("ERROR", "SimulatorCatalog").empty());
    // The unknown status must stay distinct from having looked and found nothing.
    EXPECT_NE(IosSimulatorCatalogProvider::SimulatorStatus::unknown(),
              IosSimulatorCatalogProvider::SimulatorStatus::notFound());
}

} // namespace
} // namespace kelvora
