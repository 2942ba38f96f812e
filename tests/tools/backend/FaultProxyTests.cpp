#include <gtest/gtest.h>

#include "BackendHarness.h"
#include "fakes/proxy/TcpFaultProxy.h"
#include "support/Uuid.h"

namespace kelvora::backend::testing {
namespace {

using kelvora::testing::TcpFaultProxy;
using nlohmann::json;

class FaultProxyTest : public ::testing::Test {
protected:
    HttpReply createThroughProxy(const std::string& id, int readTimeoutMs = 10000) {
        HttpCall c;
        c.method = "POST";
        c.path = "/api/v1/applications";
        c.body = json{{"appName", "Shop"}, {"id", id}}.dump();
        c.headers["Authorization"] = "Bearer " + member.accessToken;
        c.port = proxy.port();
        c.readTimeoutMs = readTimeoutMs;
        return backend.call(c);
    }
    std::size_t applicationsStored() {
        return backend.get("/api/v1/sync", member.accessToken).json()["applications"].size();
    }
    std::size_t journalled(const std::string& path) {
        std::size_t n = 0;
        for (const auto& e : backend.server().journal()) n += e.path == path;
        return n;
    }

    BackendHarness backend;
    BackendHarness::Member member = backend.seedMember();
    TcpFaultProxy proxy{"127.0.0.1", backend.server().port()};
};

TEST_F(FaultProxyTest, ReplayAfterAResetAfterCommitGetsTheStoredAnswer) {
    const std::string id = Uuid::generate().toString();
    proxy.setMode(TcpFaultProxy::Mode::resetAfterCommit);
    EXPECT_EQ(createThroughProxy(id).status, -1);
    EXPECT_EQ(applicationsStored(), 1u); // the server did the work

    const auto retried = createThroughProxy(id);
    EXPECT_EQ(retried.status, 201);
    EXPECT_EQ(retried.json()["id"], id);
    EXPECT_EQ(retried.json()["version"], 1);
    EXPECT_EQ(applicationsStored(), 1u);
    EXPECT_EQ(proxy.faulted(), 1);
}

TEST_F(FaultProxyTest, AResetBeforeTheRequestReachesNoServer) {
    proxy.setMode(TcpFaultProxy::Mode::resetBeforeRequest);
    EXPECT_EQ(createThroughProxy(Uuid::generate().toString()).status, -1);
    EXPECT_EQ(journalled("api/v1/applications"), 0u);
    EXPECT_EQ(applicationsStored(), 0u);
    EXPECT_EQ(createThroughProxy(Uuid::generate().toString()).status, 201);
}

TEST_F(FaultProxyTest, RefusedUntilPassingAgain) {
    proxy.setMode(TcpFaultProxy::Mode::refuse);
    EXPECT_EQ(createThroughProxy(Uuid::generate().toString()).status, -1);
    EXPECT_EQ(proxy.connections(), 0);
    proxy.setMode(TcpFaultProxy::Mode::pass);
    EXPECT_EQ(createThroughProxy(Uuid::generate().toString()).status, 201);
}

TEST_F(FaultProxyTest, AnAnswerHeldPastTheClientsTimeOutNeverArrives) {
    const std::string id = Uuid::generate().toString();
    proxy.setMode(TcpFaultProxy::Mode::replyAfterTimeout);
    EXPECT_EQ(createThroughProxy(id, 200).status, -1);
    // The server committed; the client learns it on its retry.
    EXPECT_EQ(createThroughProxy(id).json()["id"], id);
    EXPECT_EQ(applicationsStored(), 1u);
}

} // namespace
} // namespace kelvora::backend::testing
