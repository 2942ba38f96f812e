/*
 * Drives a real ConnectorController over a temporary folder, with an in-memory keychain, a manual
 * clock and a recording desktop. A test makes the controller, starts it, then connects a Python
 * client, which finds the server through the discovery file that start() writes; client()
 * therefore works only after a successful start. Events from the connection reach the controller
 * on their own time, so its counters and the bridge version are polled with eventually().
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "connector/InMemoryConnectorKeychain.h"
#include "connector/PythonConnectorClient.h"
#include "connector/methods/AppConnectorBackend.h"
#include "connector/protocol/RPCErrorBody.h"
#include "connector/server/ConnectorController.h"
#include "connector/server/ConnectorDesktop.h"
#include "connector/server/ConnectorPairing.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Records the paths instead of showing anything. Opening and revealing are kept apart, because a
// test must tell which of the two was asked for.
class FakeDesktop final : public ConnectorDesktop {
public:
    void open(const std::filesystem::path& item) override { opened.push_back(item); }
    void reveal(const std::filesystem::path& file) override { revealed.push_back(file); }
    std::vector<std::filesystem::path> opened, revealed;
};

class ConnectorControllerTest : public ::testing::Test {
protected:
    ConnectorControllerTest() {
        // Left over from earlier settings: the constructor of the controller is expected to remove
        // it.
        defaults.setValue("connector.scopes", json::array({"read"}));
        // The environment keeps plain pointers to the fixture's members, which outlive each
        // controller because tests hold it in a local variable.
        env.keychain = &keychain;
        env.desktop = &desktop;
        env.clock = &clock;
        env.discoveryFolder = dir / "data";
        env.socketPath = dir / "run" / "connector.sock";
        env.resourcesFolder = dir / "share";
        env.bridgeLogsDirectory = [this] { return std::optional(dir / "bridge"); };
        // The version that bridgeNeedsUpdate() is measured against in these tests: 2.0.0.
        env.appInfo = [] { return ConnectorAppInfo{"2.0.0", "7"}; };
    }

    std::unique_ptr<ConnectorController> make() {
        // The organization is read through a callback, so a test can change org and the controller
        // sees the current value.
        return std::make_unique<ConnectorController>([this] { return org; }, std::make_shared<AppConnectorBackend>(),
                                                     defaults, env);
    }

    std::unique_ptr<testing::PythonConnectorClient> client() {
        auto c = std::make_unique<testing::PythonConnectorClient>(dir / "data" / "connector.json");
        EXPECT_EQ(c->connect(), json({{"connected", true}}));
        return c;
    }

    TempDir dir;
    ManualClock clock;
    UserDefaults defaults;
    testing::InMemoryConnectorKeychain keychain;
    FakeDesktop desktop;
    ConnectorControllerEnvironment env;
    // Signed in by default; a test resets it to act as signed out.
    std::optional<ConnectorOrg> org = ConnectorOrg{"org-1", std::nullopt};
};

TEST_F(ConnectorControllerTest, ANewControllerIsOffAndForgetsTheOldScopesKey) {
    auto c = make();
    EXPECT_EQ(c->status(), ConnectorStatus::off());
    EXPECT_FALSE(c->connectedBridgeVersion());
    EXPECT_EQ(c->activityToken(), 0);
    EXPECT_EQ(c->handshakeToken(), 0);
    EXPECT_FALSE(c->lastActivityAt());
    EXPECT_FALSE(defaults.contains("connector.scopes"));
    EXPECT_FALSE(c->bridgeNeedsUpdate());
}

TEST_F(ConnectorControllerTest, StartWithoutAnOrganizationFailsAndWritesNothing) {
    org.reset();
    auto c = make();
    std::vector<ConnectorStatus> seen;
    auto sub = c->statusChanged.connect([&](const ConnectorStatus& s) { seen.push_back(s); });
    try {
        c->start();
        FAIL();
    } catch (const ConnectorError& e) {
        // The exception carries the technical reason, while the status below carries the sentence
        // meant for the user.
        EXPECT_EQ(std::string(e.what()), "no current organization");
    }
    EXPECT_EQ(c->status(), ConnectorStatus::error("Sign in to an organization first"));
    // The organization is checked before anything is stored, so neither the discovery file nor the
    // enabled flag is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "connector.json"));
    EXPECT_FALSE(defaults.contains("connector.enabled"));
    EXPECT_THROW(c->start(), ConnectorError);
    EXPECT_EQ(seen.size(), 1u); // told once: the second error is the same value
}

TEST_F(ConnectorControllerTest, StartListensAndABridgeIsCounted) {
    testing::LogCapture log;
    auto c = make();
    c->start();
    EXPECT_EQ(c->status(), ConnectorStatus::listening());
    EXPECT_EQ(defaults.boolean("connector.enabled"), true);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "connector.json"));
    EXPECT_EQ(log.messages("INFO", "ConnectorController"), std::vector<std::string>{"connector listening"});

    auto bridge = client();
    bridge->command({{"op", "hello"}, {"id", 1}, {"client", {{"name", "bridge"}, {"version", "1.4"}}}});
    EXPECT_TRUE(bridge->recv().contains("result"));
    EXPECT_EQ(bridge->call("devices.list", 2)["error"]["code"], -32601); // no handler registered yet
    // The client can have its reply before the controller has noted the event. The hello raises
    // only the handshake count and devices.list only the activity count, so both end at 1.
    ASSERT_TRUE(testing::eventually([&] {
        return c->handshakeToken() == 1 && c->activityToken() == 1 && c->connectedBridgeVersion() == "1.4";
    }));
    // Exact equality works because the manual clock moves only when a test advances it.
    EXPECT_EQ(c->lastActivityAt(), clock.now());
    // The bridge said 1.4 and the app is 2.0.0.
    EXPECT_TRUE(c->bridgeNeedsUpdate());
    EXPECT_TRUE(log.contains("INFO", "ConnectorController", "klvr request: devices.list"));

    // A wrong token is still a hello: counted, but the version stays.
    bridge->command({{"op", "hello"}, {"id", 3}, {"token", "wrong"}, {"client", {{"name", "b"}, {"version", "9"}}}});
    EXPECT_EQ(bridge->recv()["error"]["message"], "invalid token");
    ASSERT_TRUE(testing::eventually([&] { return c->handshakeToken() == 2; }));
    EXPECT_EQ(c->connectedBridgeVersion(), "1.4");
}

TEST_F(ConnectorControllerTest, BridgeNeedsUpdateOnlyForAnotherKnownVersion) {
    auto c = make();
    c->start();
    auto bridge = client();
    struct Case {
        const char* version;
        bool needsUpdate;
    };
    int id = 1;
    // "unknown" and "0" stand for no usable version and ask for nothing. 2.0.1 is newer than the
    // app's 2.0.0 and still needs an update: the test is for a difference, not for an older
    // version.
    for (const Case& v : {Case{"unknown", false}, Case{"0", false}, Case{"2.0.0", false}, Case{"2.0.1", true}}) {
        bridge->command({{"op", "hello"}, {"id", id++}, {"client", {{"name", "b"}, {"version", v.version}}}});
        bridge->recv();
        // Waits for this very version; otherwise the next line could still judge the one from the
        // previous round.
        ASSERT_TRUE(testing::eventually([&] { return c->connectedBridgeVersion() == v.version; }));
        EXPECT_EQ(c->bridgeNeedsUpdate(), v.needsUpdate) << v.version;
    }
}

TEST_F(ConnectorControllerTest, StopKeepsCountersFilesAndOpenConnections) {
    testing::LogCapture log;
    auto c = make();
    c->start();
    auto bridge = client();
    bridge->hello(1);
    bridge->recv();
    // The version and the activity are noted apart: wait for both.
    ASSERT_TRUE(testing::eventually([&] { return c->connectedBridgeVersion().has_value() && c->handshakeToken() == 1; }));
    c->stop();
    EXPECT_EQ(c->status(), ConnectorStatus::off());
    EXPECT_FALSE(c->connectedBridgeVersion());
    EXPECT_FALSE(c->isServerRunning());
    EXPECT_EQ(c->handshakeToken(), 1);
    EXPECT_TRUE(c->lastActivityAt());
    EXPECT_EQ(defaults.boolean("connector.enabled"), false);
    // The discovery file and the keychain item survive a stop; only the enabled flag and the
    // bridge version are cleared.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "connector.json"));
    EXPECT_TRUE(keychain.item(std::string(connectorKeychainService), std::string(connectorKeychainAccount)));
    EXPECT_TRUE(log.contains("INFO", "ConnectorController", "connector stopped"));
    // The connection opened before the stop is still served, with the organization it was paired
    // for.
    EXPECT_EQ(bridge->call("connector.status", 2)["result"]["org"], "org-1");
    testing::PythonConnectorClient late(dir / "data" / "connector.json");
    // The discovery file can still be read, but nobody accepts new connections any more.
    EXPECT_TRUE(late.connect().contains("error"));
}

TEST_F(ConnectorControllerTest, ASecondStartReplacesTheServerAndAFailedOneLeavesNone) {
    auto c = make();
    c->start();
    c->start();
    EXPECT_TRUE(c->isServerRunning());
    // This client skips the hello, so -32001 is the expected answer; getting it shows that the
    // second server is reachable.
    EXPECT_EQ(client()->call("connector.status", 1)["error"]["code"], -32001);

    // Pairing fails: the running server stays.
    keychain.readStatus = -25308;
    EXPECT_THROW(c->start(), RPCErrorBody);
    EXPECT_TRUE(c->isServerRunning());
    // Without this the next start would fail in pairing again and never reach the bind.
    keychain.readStatus.reset();

    // The new server cannot bind: the old one was stopped first, so none runs.
    std::filesystem::remove(env.socketPath);
    // A directory with something in it cannot be removed by a plain delete, so the socket path
    // stays taken.
    std::filesystem::create_directories(env.socketPath / "in-the-way");
    EXPECT_THROW(c->start(), ConnectorError);
    EXPECT_FALSE(c->isServerRunning());
    EXPECT_EQ(c->status(), ConnectorStatus::listening());
}

TEST_F(ConnectorControllerTest, RevealsThePackageOnlyWhenShipped) {
    testing::LogCapture log;
    auto c = make();
    EXPECT_FALSE(c->hasBridgePackage());
    // With no package there is nothing to show: the call logs an error and does not throw.
    c->revealBridgePackage();
    EXPECT_EQ(log.messages("ERROR", "ConnectorController"),
              std::vector<std::string>{"bundled .mcpb not found in app resources"});
    EXPECT_TRUE(desktop.opened.empty());

    std::filesystem::create_directories(dir / "share");
    // Added while the controller already exists: the package is looked up at each call, not once
    // at construction.
    writeFileAtomically(dir / "share" / "klvr-mcp-bridge.mcpb", "zip");
    EXPECT_EQ(c->bridgePackageURL(), dir / "share" / "klvr-mcp-bridge.mcpb");
    c->revealBridgePackage();
    EXPECT_EQ(desktop.opened, std::vector<std::filesystem::path>{dir / "share" / "klvr-mcp-bridge.mcpb"});
}

TEST_F(ConnectorControllerTest, RevealsTheNewestBridgeLogOrElseTheFolder) {
    auto c = make();
    // The folder does not exist yet, and the desktop is still asked to open it.
    c->revealBridgeLog();
    EXPECT_EQ(desktop.opened, std::vector<std::filesystem::path>{dir / "bridge"});

    std::filesystem::create_directories(dir / "bridge");
    const auto now = std::filesystem::file_time_type::clock::now();
    struct Log {
        const char* name;
        std::chrono::hours age;
    };
    // bridge_b.log is the newest match at one hour. other.log and bridge_d.txt are younger, at
    // zero hours, but fail on the prefix and on the extension, so picking either would show a
    // missing filter.
    for (const Log& l : {Log{"bridge_a.log", 3h}, Log{"bridge_b.log", 1h}, Log{"bridge_c.log", 2h}, Log{"other.log", 0h},
                         Log{"bridge_d.txt", 0h}}) {
        writeFileAtomically(dir / "bridge" / l.name, "x");
        // The files are written almost at once, so their ages must be set by hand. The newest is
        // neither the first nor the last by name.
        std::filesystem::last_write_time(dir / "bridge" / l.name, now - l.age);
    }
    c->revealBridgeLog();
    EXPECT_EQ(desktop.revealed, std::vector<std::filesystem::path>{dir / "bridge" / "bridge_b.log"});
}

} // namespace
} // namespace kelvora
