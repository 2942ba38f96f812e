/*
 * Sends organization requests over HTTP to a local recording server and checks what arrives, how
 * often the session is refreshed, which error comes out and what is logged. The fixture joins the
 * client to a real interceptor, an in-memory session store, a fake auth API and a manual clock, so
 * token age is set by the test. A test stores a session and sets the server's answer before it
 * calls the client, then reads the recorded requests. The last test goes through the invite use
 * case, which validates the list before the client is reached.
 */
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "auth/AuthFailure.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "organization/CreateOrganizationUseCase.h"
#include "organization/InviteMembersUseCase.h"
#include "organization/OrganizationApiClient.h"
#include "organization/OrganizationApiError.h"
#include "platform/http/HttpClient.h"
#include "testing/AuthFakes.h"
#include "testing/LogCapture.h"
#include "testing/RecordingHttpServer.h"

namespace kelvora {
namespace {

using nlohmann::json;

// Each id is given in lower case and expected in upper case, since the client writes ids into
// paths in upper case whatever form they were parsed from.
constexpr const char* kOrg = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* kOrgUpper = "0F8FAD5B-D9CB-469F-A165-70867728950E";
constexpr const char* kInv = "1f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* kInvUpper = "1F8FAD5B-D9CB-469F-A165-70867728950E";

// A session store whose load always fails.
class BrokenSessionStore final : public SessionStore {
public:
    // The client has to report this as notAuthenticated, just as it does for an empty store; the
    // session failure itself must not reach the caller.
    std::optional<AuthSession> load() override { throw AuthFailure::sessionRestoreFailed(); }
    void save(const AuthSession&) override {}
    void clear() override {}
    bool saveIf(const AuthSession&, const WriteCondition&) override { return false; }
};

class OrganizationApiClientTest : public ::testing::Test {
protected:
    static AppEnvironment environment() {
        AppEnvironment e;
        e.channel = "beta";
        return e;
    }
    // The base URL ends in a slash here, while the expected paths begin with a single one, so the
    // client must not double it when joining the two.
    OrganizationApiClient clientOver(SessionStore& s) {
        return OrganizationApiClient(server.url() + "/", interceptor, s, environment(), http, clock);
    }
    // A stored session with `secondsLeft` of validity.
    void storeSession(double secondsLeft) {
        // The instant passed is one hour before the wanted expiry: with 61 seconds left it is now
        // minus 3539 seconds. Counting in milliseconds keeps fractions of a second.
        store.save(testing::testSession("u1", "t", clock.now() - std::chrono::seconds(3600) +
                                                        std::chrono::milliseconds(static_cast<long>(secondsLeft * 1000))));
    }

    // Members are initialised in the order they are declared. The interceptor needs authApi, store
    // and clock, and client calls clientOver, which uses server, interceptor, http and clock, so
    // client has to stay below them.
    testing::RecordingHttpServer server;
    ManualClock clock;
    InMemorySessionStore store;
    testing::FakeAuthApiClient authApi{clock};
    AuthenticatedRequestInterceptor interceptor{authApi, store, clock};
    HttpClient http;
    OrganizationApiClient client = clientOver(store);
    const Uuid org = Uuid::fromString(kOrg);
    const Uuid inv = Uuid::fromString(kInv);
};

// One client call and the request it should produce. The contentType and accept flags say whether
// that header must be application/json, and an empty body means that none may be sent.
struct Operation {
    const char* name;
    std::function<void(OrganizationApiClient&, const Uuid& org, const Uuid& inv)> call;
    const char* method;
    std::string path;
    bool contentType;
    bool accept;
    bool authorized;
    std::string body;
};

// Names and addresses are expected exactly as passed in: " Team " keeps its spaces, and the
// addresses keep their case and order. The inv id also serves as the member id in "remove". The
// public lookup is the one row without authorization, which the test without a session relies on.
std::vector<Operation> operations() {
    const std::string o = std::string("/api/v1/organizations/") + kOrgUpper;
    return {
        {"create", [](auto& c, auto&, auto&) { c.createOrganization(" Team "); }, "POST", "/api/v1/organizations",
         true, false, true, R"({"name":" Team "})"},
        {"get", [](auto& c, auto& g, auto&) { c.getOrganization(g); }, "GET", o, false, true, true, ""},
        {"rename", [](auto& c, auto& g, auto&) { c.renameOrganization(g, "New"); }, "PATCH", o, true, true, true,
         R"({"name":"New"})"},
        {"settings", [](auto& c, auto& g, auto&) { c.updateSettings(g, TeamPresetEditPolicy::authorOnly); }, "PATCH",
         o + "/settings", true, true, true, R"({"teamPresetEditPolicy":"AUTHOR_ONLY"})"},
        {"invite", [](auto& c, auto& g, auto&) { c.inviteMembers(g, {"B@x.io", "a@x.io"}); }, "POST",
         o + "/members/invite", true, true, true, R"({"emails":["B@x.io","a@x.io"]})"},
        {"resend", [](auto& c, auto& g, auto& i) { c.resendInvitation(g, i); }, "POST",
         o + "/members/invitations/" + kInvUpper + "/resend", false, true, true, ""},
        {"members", [](auto& c, auto& g, auto&) { c.getMembers(g); }, "GET", o + "/members", false, true, true, ""},
        {"remove", [](auto& c, auto& g, auto& i) { c.removeMember(g, i); }, "DELETE",
         o + "/members/" + kInvUpper, false, false, true, ""},
        {"cancel", [](auto& c, auto& g, auto& i) { c.cancelInvitation(g, i); }, "DELETE",
         o + "/members/invitations/" + kInvUpper, false, true, true, ""},
        {"mine", [](auto& c, auto&, auto&) { c.myPendingInvitations(); }, "GET", "/api/v1/invitations/me", false, true,
         true, ""},
        {"public", [](auto& c, auto&, auto& i) { c.resolvePublicInvitation(i); }, "GET",
         std::string("/api/v1/public/invitations/") + kInvUpper, false, true, false, ""},
        {"accept", [](auto& c, auto&, auto& i) { c.acceptInvitation(i); }, "POST",
         std::string("/api/v1/invitations/") + kInvUpper + "/accept", false, true, true, ""},
    };
}

TEST_F(OrganizationApiClientTest, EveryOperationSendsItsMethodPathHeadersAndBody) {
    storeSession(3600);
    server.answer(418); // no success anywhere: only the request matters here
    const auto ops = operations();
    for (const auto& op : ops) {
        SCOPED_TRACE(op.name);
        // The 418 makes each call throw, so the exception has to be absorbed for the loop to reach
        // the next operation.
        EXPECT_ANY_THROW(op.call(client, org, inv));
    }
    const auto requests = server.requests();
    // One request for each operation, with no retries, is what lets requests[i] be matched with
    // ops[i]. The assertion stops the test before a shorter list could be read out of range.
    ASSERT_EQ(requests.size(), ops.size());
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const auto& op = ops[i];
        const auto& r = requests[i];
        SCOPED_TRACE(op.name);
        EXPECT_EQ(r.method, op.method);
        EXPECT_EQ(r.path, op.path);
        // The transport's own defaults (Accept */*) may stand where the operation sets nothing.
        EXPECT_EQ(r.header("content-type") == "application/json", op.contentType);
        EXPECT_EQ(r.header("accept") == "application/json", op.accept);
        EXPECT_EQ(r.header("authorization"),
                  op.authorized ? std::optional<std::string>("Bearer access-t") : std::nullopt);
        EXPECT_EQ(r.header("x-app-channel"), "beta");
        // Presence alone is checked, because the version and system values depend on the build and
        // the machine.
        EXPECT_TRUE(r.header("x-app-version").has_value());
        EXPECT_TRUE(r.header("x-app-os").has_value());
        // Bodies are compared as parsed JSON, so key order and spacing do not matter.
        if (op.body.empty()) EXPECT_TRUE(r.body.empty());
        else EXPECT_EQ(json::parse(r.body), json::parse(op.body));
    }
    EXPECT_EQ(authApi.refreshCalls, 0);
}

// The limit is inclusive: 61 seconds left sends the stored token, while 60 triggers a refresh, as
// does a token that expired 5 seconds ago.
TEST_F(OrganizationApiClientTest, ATokenWithSixtySecondsOrLessLeftIsRefreshedFirst) {
    server.answer(200, "[]");
    const struct {
        double secondsLeft;
        int refreshes;
        std::string bearer;
    } rows[] = {
        {61, 0, "Bearer access-t"},
        {60, 1, "Bearer access-refresh-t+"},
        {-5, 1, "Bearer access-refresh-t+"},
    };
    // The server keeps its requests across rows, so the expected total grows by one each time.
    std::size_t sent = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.secondsLeft);
        // Replaces the session left by the previous row, which may be a refreshed one with a
        // different token and expiry.
        storeSession(row.secondsLeft);
        authApi.refreshCalls = 0;
        EXPECT_TRUE(client.myPendingInvitations().empty());
        EXPECT_EQ(authApi.refreshCalls, row.refreshes);
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), ++sent);
        EXPECT_EQ(requests.back().header("authorization"), row.bearer);
    }
}

TEST_F(OrganizationApiClientTest, WithoutASessionNothingIsSentButThePublicLookup) {
    BrokenSessionStore broken;
    InMemorySessionStore empty;
    server.answer(200, R"({"status":"PENDING","organizationName":"T","email":"e@x.io","expiresAt":"x"})");
    // The casts give both pointers the same type; a braced list of two different pointer types
    // could not be deduced.
    for (SessionStore* s : {static_cast<SessionStore*>(&empty), static_cast<SessionStore*>(&broken)}) {
        auto c = clientOver(*s);
        for (const auto& op : operations()) {
            if (!op.authorized) continue;
            SCOPED_TRACE(op.name);
            try {
                op.call(c, org, inv);
                ADD_FAILURE() << "no error";
            } catch (const OrganizationApiError& e) {
                EXPECT_EQ(e, OrganizationApiError::notAuthenticated());
            }
        }
        // Checked after each store, so a request sent with either one would show up here.
        EXPECT_TRUE(server.requests().empty());
    }
    // The public lookup works without a session and sends no authorization header. Its answer has
    // "x" as expiresAt, so decoding must not insist on a real date.
    EXPECT_EQ(clientOver(empty).resolvePublicInvitation(inv).organizationName, "T");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("authorization"), std::nullopt);
}

TEST_F(OrganizationApiClientTest, AFailedRefreshIsPassedOnAndA401IsNeverRetried) {
    // Ten seconds is under the refresh limit, so the next call has to refresh before it can send.
    storeSession(10);
    authApi.onRefresh = [](const std::string&, const std::optional<AuthSession>&) -> AuthSession {
        throw AuthFailure::backendUnavailable(503);
    };
    try {
        client.getMembers(org);
        ADD_FAILURE() << "no error";
    } catch (const AuthFailure& f) {
        // The refresh failure arrives as an AuthFailure with its status of 503, not turned into an
        // OrganizationApiError, and the ageing token is not sent in its place.
        EXPECT_EQ(f, AuthFailure::backendUnavailable(503));
    }
    EXPECT_TRUE(server.requests().empty());

    storeSession(3600);
    // Clears the count from the failed refresh above, so the final check shows that the 401 itself
    // led to no refresh.
    authApi.refreshCalls = 0;
    server.answer(401, R"({"message":"expired"})");
    EXPECT_THROW(client.getMembers(org), OrganizationApiError);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(authApi.refreshCalls, 0);
}

TEST_F(OrganizationApiClientTest, ErrorLinesMaskAddressesAndStayShort) {
    storeSession(3600);
    testing::LogCapture log;
    // Long enough to push the body well past the limit of 512 checked below.
    const std::string longTail(2000, 'x');
    // The raw string stops inside the value of "t"; the tail fills that value, and the appended
    // quote and brace close the JSON.
    server.answer(500, R"({"message":"ann.lee@example.com is already invited","email":"bob@example.org","t":")" +
                           longTail + "\"}");
    EXPECT_THROW(client.inviteMembers(org, {"ann.lee@example.com"}), OrganizationApiError);
    const auto lines = log.messages("ERROR", "OrganizationApiClient");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Invite members failed: 500 — {\"message\":\"***@example.com is already invited\""))
        << lines[0];
    EXPECT_EQ(lines[0].find("ann.lee"), std::string::npos);
    EXPECT_EQ(lines[0].find("bob@"), std::string::npos);
    // The size is in bytes and leaves out the prefix, so the closing ellipsis, which takes three
    // bytes in UTF-8, has to fit within the 512.
    EXPECT_LE(lines[0].size(), std::string("Invite members failed: 500 — ").size() + 512);
    EXPECT_TRUE(lines[0].ends_with("…"));
}

TEST_F(OrganizationApiClientTest, ARefusedListSendsAndLogsNothing) {
    storeSession(3600);
    testing::LogCapture log;
    const InviteMembersUseCase useCase(client);
    // One bad entry refuses the whole list, so the valid first address is not invited either.
    EXPECT_THROW(useCase.execute(org, {"first@x.io", "not an address"}), InviteValidationError);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(log.category("InviteMembersUseCase").empty());

    server.answer(200, json{{"organizationId", kOrg}, {"acceptedCount", 1}, {"invitations", json::array()}}.dump());
    // Outer spaces and the tab are trimmed, but the capitals are sent as typed.
    const auto batch = useCase.execute(org, {"  Ann@X.io\t"});
    EXPECT_EQ(batch.acceptedCount, 1);
    EXPECT_EQ(json::parse(server.requests().at(0).body), json::parse(R"({"emails":["Ann@X.io"]})"));
    // The log gives the number of addresses, not the addresses themselves.
    EXPECT_EQ(log.category("InviteMembersUseCase"),
              std::vector<std::string>{std::string("INFO Inviting 1 email(s) to org ") + kOrgUpper});
}

} // namespace
} // namespace kelvora
