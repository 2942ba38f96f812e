/*
 * Runs the bridge's tools through a ConnectorLink and a socket into a real ConnectorServer with a
 * small backend, all in one process. The link finds the server through connector.json, which
 * startServer writes with the socket path and the pairing token, while the server checks tokens
 * against the in-memory keychain. The tests stop and restart the server under a living link to see
 * which faults become tool errors, which tools stay listed and when the link connects again.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "connector/InMemoryConnectorKeychain.h"
#include "connector/methods/ConnectorBackend.h"
#include "connector/methods/ConnectorCapabilities.h"
#include "connector/protocol/RPCErrorBody.h"
#include "connector/server/ConnectorPairing.h"
#include "connector/server/ConnectorServer.h"
#include "mcpbridge/BridgeError.h"
#include "mcpbridge/BridgeTools.h"
#include "mcpbridge/ConnectorLink.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

// sessions.list answers, scenario.get refuses as the dispatcher does, run.wait never answers
// until the server stops it.
class SmallBackend final : public ConnectorBackend {
public:
    JSONValue handle(const std::string& method, const std::optional<JSONValue>& params, const ConnectorProtocol::ScopeSet&,
                     std::stop_token stop) override {
        if (method == "sessions.list") return JSONValue::object({{"sessions", JSONValue::array({"S-1"})}});
        if (method == "scenario.get") {
            const auto* id = params ? params->member("id") : nullptr;
            // The error text carries the id, which is left blank when the parameter is missing or
            // not a string.
            throw RPCErrorBody(ConnectorErrorCode::notFound,
                               "scenario " + (id && id->isString() ? *id->asString() : std::string()) + " not found");
        }
        if (method == "run.wait") {
            std::mutex m;
            std::condition_variable_any cv;
            std::unique_lock lock(m);
            // Nothing notifies this variable and the predicate stays false, so only a stop request
            // ends the wait. It is a condition_variable_any because the plain one has no wait that
            // takes a stop token.
            cv.wait(lock, stop, [] { return false; });
            throw CancellationError();
        }
        throw RPCErrorBody(ConnectorErrorCode::methodNotFound, "method " + method + " not available");
    }
};

class BridgeToolsTest : public ::testing::Test {
protected:
    // The token must be in the keychain before a server starts, since startServer writes this copy
    // to the discovery file and the verifier compares with the keychain.
    BridgeToolsTest() { token = loadOrCreatePairingToken(keychain); }

    void startServer(ConnectorProtocol::ScopeSet scopes = ConnectorProtocol::allScopes()) {
        ConnectorServerOptions o;
        o.socketPath = socket();
        o.org = ConnectorOrg{"org-1", "Acme"};
        o.grantedScopes = std::move(scopes);
        o.backend = backend;
        // Reads the keychain at each check, so a replaced token counts without a new verifier. It
        // captures this, so the server must not outlive the fixture.
        o.tokenVerifier = [this](std::string_view t) { return verifyPairingToken(keychain, t); };
        o.appInfo = [] { return ConnectorAppInfo{"1.0", "1"}; };
        // The new server is built before the assignment destroys an old one, and both would use
        // the same socket path. Tests therefore reset server before they call startServer again.
        server = std::make_unique<ConnectorServer>(std::move(o));
        server->start();
        // Written only after start has returned, so that a link reading the file finds a server
        // behind the socket it names.
        writeConnectorDiscoveryFile(token, dir.path(), socket());
    }
    std::filesystem::path socket() const { return dir / "run" / "connector.sock"; }

    ConnectorLink::Options linkOptions() {
        ConnectorLink::Options o;
        o.discoveryFile = dir / "connector.json";
        o.clientVersion = "1.0";
        // Long enough that a slow machine does not cause a timeout; the test of the timeout sets
        // its own short one.
        o.requestTimeout = 60s;
        return o;
    }

    // Dereferences the member unchecked, so successful results must carry isError as well.
    static bool isError(const JSONValue& result) { return *result.member("isError") == JSONValue(true); }
    static std::string text(const JSONValue& result) {
        return *(*result.member("content")->asArray())[0].member("text")->asString();
    }
    static std::vector<std::string> names(const JSONValue& tools) {
        std::vector<std::string> out;
        for (const auto& t : *tools.asArray()) out.push_back(*t.member("name")->asString());
        return out;
    }

    TempDir dir;
    testing::InMemoryConnectorKeychain keychain;
    std::string token;
    std::shared_ptr<SmallBackend> backend = std::make_shared<SmallBackend>();
    // Declared last and so destroyed first, while the keychain and the directory it uses still
    // exist.
    std::unique_ptr<ConnectorServer> server;
};

TEST_F(BridgeToolsTest, ToolsComeFromTheConnectorsDescriptionAndItsScopes) {
    startServer();
    ConnectorLink link(linkOptions());
    BridgeTools tools(link);
    const auto all = tools.listTools({});
    // With every scope granted, each advertised method yields one tool.
    EXPECT_EQ(names(all).size(), advertisedConnectorMethods.size());
    const JSONValue* getRun = nullptr;
    // getRun points into all, so that list has to stay alive for the checks below.
    for (const auto& t : *all.asArray())
        if (*t.member("name") == JSONValue("klvr_get_run")) getRun = &t;
    ASSERT_TRUE(getRun);
    EXPECT_EQ(*getRun->member("inputSchema")->member("required"), JSONValue::array({"runId"}));
    EXPECT_TRUE(getRun->member("inputSchema")->member("properties")->member("runId"));

    // A session granted read alone sees neither the run nor the live nor the author tools.
    server.reset();
    startServer({ConnectorProtocol::Scope::read});
    const auto readOnly = names(tools.listTools({}));
    EXPECT_GT(tools.toolsGeneration(), 1u);
    for (const char* name : {"klvr_get_run", "klvr_list_sessions", "klvr_get_connector_status", "klvr_describe_bricks"})
        EXPECT_NE(std::find(readOnly.begin(), readOnly.end(), name), readOnly.end()) << name;
    for (const char* name : {"klvr_start_run", "klvr_execute_brick", "klvr_create_scenario"})
        EXPECT_EQ(std::find(readOnly.begin(), readOnly.end(), name), readOnly.end()) << name;
}

TEST_F(BridgeToolsTest, ResultsCarryTheJsonAndConnectorErrorsTheirMessage) {
    startServer();
    ConnectorLink link(linkOptions());
    BridgeTools tools(link);
    const auto sessions = tools.callTool("klvr_list_sessions", JSONValue::object(), {});
    EXPECT_FALSE(isError(sessions));
    EXPECT_EQ(text(sessions), R"({"sessions":["S-1"]})");
    EXPECT_EQ(*sessions.member("structuredContent"), JSONValue::object({{"sessions", JSONValue::array({"S-1"})}}));

    // A refusal by the connector does not throw: it comes back as a result with isError set and
    // the message as text, without structured content. Only a tool name the bridge does not know
    // throws.
    const auto missing = tools.callTool("klvr_get_scenario", JSONValue::object({{"id", "abc"}}), {});
    EXPECT_TRUE(isError(missing));
    EXPECT_EQ(text(missing), "scenario abc not found");
    EXPECT_FALSE(missing.member("structuredContent"));
    EXPECT_THROW(tools.callTool("klvr_no_such_tool", JSONValue::object(), {}), UnknownToolError);
}

TEST_F(BridgeToolsTest, FaultsSayWhatToDoAndTheNextCallReconnects) {
    // Creating the link needs neither a server nor a discovery file; the missing file shows up
    // only when a call is made.
    ConnectorLink link(linkOptions());
    BridgeTools tools(link);
    // Before Kelvora was ever reached: the status tool alone, and a call that says what to do.
    EXPECT_EQ(names(tools.listTools({})), std::vector<std::string>{"klvr_get_connector_status"});
    const auto none = tools.callTool("klvr_list_sessions", JSONValue::object(), {});
    EXPECT_TRUE(isError(none));
    EXPECT_NE(text(none).find("connector.json does not exist"), std::string::npos) << text(none);
    EXPECT_NE(text(none).find(BridgeError::whatToDo), std::string::npos);

    startServer();
    // The same link and tools recover by themselves once the server is up; nothing has to be
    // rebuilt.
    EXPECT_FALSE(isError(tools.callTool("klvr_list_sessions", JSONValue::object(), {})));
    const auto listed = tools.listTools({}).asArray()->size();

    // Kelvora quits: a tool error; the tools it had stay listed.
    server.reset();
    const auto gone = tools.callTool("klvr_list_sessions", JSONValue::object(), {});
    EXPECT_TRUE(isError(gone));
    EXPECT_NE(text(gone).find(BridgeError::whatToDo), std::string::npos) << text(gone);
    EXPECT_EQ(tools.listTools({}).asArray()->size(), listed);

    // Back, with a new pairing token: the bridge reads connector.json again.
    keychain.setItem(std::string(connectorKeychainService), std::string(connectorKeychainAccount), makePairingToken());
    // The fixture's copy must be refreshed before startServer, which writes it to connector.json;
    // the old token would no longer match the keychain.
    token = *readPairingToken(keychain);
    startServer();
    EXPECT_FALSE(isError(tools.callTool("klvr_list_sessions", JSONValue::object(), {})));
}

TEST_F(BridgeToolsTest, LinkFaultsByKind) {
    using Kind = BridgeError::Kind;
    const auto kindOf = [](ConnectorLink& link) -> std::optional<Kind> {
        try {
            // SmallBackend does not know connector.status, so the server answers it without the
            // backend. An empty result means the call succeeded; exceptions other than BridgeError
            // escape and fail the test.
            link.call("connector.status", std::nullopt);
        } catch (const BridgeError& e) {
            return e.kind();
        }
        return std::nullopt;
    };
    {
        // Has to come before startServer, which creates the discovery file.
        ConnectorLink link(linkOptions());
        EXPECT_EQ(kindOf(link), Kind::noDiscoveryFile);
    }
    startServer();
    {
        // A token that is not the stored one: the hello is refused.
        writeConnectorDiscoveryFile("not-the-token", dir.path(), socket());
        ConnectorLink link(linkOptions());
        EXPECT_EQ(kindOf(link), Kind::helloRefused);
        writeConnectorDiscoveryFile(token, dir.path(), socket());
        // The link that was just refused now succeeds, so it reads the file again instead of
        // keeping the rejected token.
        EXPECT_EQ(kindOf(link), std::nullopt);
    }
    {
        // A request past its time.
        auto options = linkOptions();
        options.requestTimeout = 300ms;
        ConnectorLink link(options);
        try {
            link.call("run.wait", JSONValue::object());
            ADD_FAILURE() << "run.wait answered";
        } catch (const BridgeError& e) {
            EXPECT_EQ(e.kind(), Kind::timedOut);
            EXPECT_NE(std::string(e.what()).find("did not answer run.wait"), std::string::npos) << e.what();
        }
        // A timeout gives up the connection, and the next call opens a new one. A stop request,
        // tested last, leaves it open.
        EXPECT_FALSE(link.isConnected());
        EXPECT_EQ(kindOf(link), std::nullopt);
    }
    {
        // Nothing listens on the socket the file names.
        ConnectorLink link(linkOptions());
        // Stopping the server leaves the discovery file in place, so the fault is notRunning and
        // not noDiscoveryFile.
        server.reset();
        EXPECT_EQ(kindOf(link), Kind::notRunning);
    }
    {
        // A stop request ends the wait and keeps the connection.
        startServer();
        ConnectorLink link(linkOptions());
        // Connects first, so the final check shows that this connection survived the cancelled
        // call.
        link.connect();
        std::stop_source stop;
        // Stopping before the call avoids a second thread and any timing: the call must notice a
        // token that is already stopped, or it would wait out the 60 seconds.
        stop.request_stop();
        EXPECT_THROW(link.call("run.wait", JSONValue::object(), stop.get_token()), CancellationError);
        EXPECT_TRUE(link.isConnected());
    }
}

} // namespace
} // namespace kelvora
