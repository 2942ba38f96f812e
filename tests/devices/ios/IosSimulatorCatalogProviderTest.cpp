#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "devices/ios/IosSimulatorCatalogProvider.h"
#include "devices/ios/IosTestSupport.h"

namespace kelvora {
namespace {

using iostest::LogLines;
using nlohmann::json;

json device(const std::string& udid, const std::string& name, bool available = true,
            const std::string& state = "Shutdown") {
    return {{"udid", udid}, {"name", name}, {"state", state}, {"isAvailable", available},
            {"deviceTypeIdentifier", "com.apple.CoreSimulator.SimDeviceType.iPhone-15"}};
}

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
    json noType = {{"udid", "U2"}, {"name", "iPhone SE"}, {"state", "Shutdown"}, {"isAvailable", true}};
    const json listing = {{"devices",
                           {{"com.apple.CoreSimulator.SimRuntime.iOS-17-2", {entry, noType}},
                            {"com.apple.CoreSimulator.SimRuntime.watchOS-10-2", {device("W1", "Watch")}},
                            {"com.apple.CoreSimulator.SimRuntime.iOS-18-0", json::array()},
                            {"com.apple.CoreSimulator.SimRuntime.xrOS-1-0", {device("X1", "Vision")}}}}};
    const auto list = IosSimulatorCatalogProvider::parseSimulators(listing.dump(), {});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].udid, "U2");  // available first
    EXPECT_EQ(list[0].deviceTypeIdentifier, "");
    EXPECT_EQ(list[0].availabilityError, std::nullopt);
    EXPECT_EQ(list[0].dataPath, std::nullopt);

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
    auto list = IosSimulatorCatalogProvider::parseSimulators(listing.dump(), {});
    EXPECT_EQ(names(list), (std::vector<std::string>{"A/18.0", "B/17.5", "C/16.4"}));
    EXPECT_EQ(list[0].osMajor, 18);
    EXPECT_EQ(list[0].osMinor, 0);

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
    EXPECT_EQ(names(list), (std::vector<std::string>{"Z/18.2", "Z/17.5", "Zebra/18.0", "apple/17.5", "iPad mini/18.0",
                                                     "iPhone 15/18.0", "iPhone 15/17.5", "A/17.5"}));
}

TEST(IosSimulatorCatalogProviderTest, AListingThatDoesNotDecodeGivesNothing) {
    json missing = device("U1", "iPhone");
    missing.erase("isAvailable");
    json wrongType = device("U1", "iPhone");
    wrongType["dataPath"] = 7;
    const std::vector<std::string> bad = {
        "", "not json", "[]", R"({"runtimes": []})", R"({"devices": []})",
        json{{"devices", {{"com.apple.CoreSimulator.SimRuntime.iOS-17-2", {device("A", "A"), missing}}}}}.dump(),
        json{{"devices", {{"com.apple.CoreSimulator.SimRuntime.iOS-17-2", {wrongType}}}}}.dump(),
        "{\"devices\": {\"com.apple.CoreSimulator.SimRuntime.iOS-17-2\": [{\"udid\": \"\xff\"}]}}",
    };
    for (const auto& text : bad) {
        LogLines log;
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
