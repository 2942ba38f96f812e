/*
 * Drives the organization, invitation, feedback and update-feed clients against a local backend.
 * Each User bundles the client side of one account, whose API client and request interceptor share
 * one session store, so a saved refresh is what later calls work with. Most scenarios run against
 * the backend's real rules, while queued faults supply answers that it would not give on its own.
 * Backend and clients are given the same clock, so advancing it tests expiry and daily limits
 * without waiting.
 */
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BackendHarness.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthCoordinator.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "backend/FeedUpdater.h"
#include "backend/HTTPInterceptionError.h"
#include "config/AppSettings.h"
#include "organization/CreateOrganizationUseCase.h"
#include "organization/InviteMembersUseCase.h"
#include "organization/OrganizationApiClient.h"
#include "organization/OrganizationApiError.h"
#include "organization/ResendInvitationUseCase.h"
#include "platform/http/HttpClient.h"
#include "support/FileUtil.h"
#include "support/Text.h"
#include "support/UserDefaults.h"
#include "telemetry/FeedbackApiClient.h"
#include "testing/AuthFakes.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using backend::Fault;
using backend::testing::BackendHarness;
using nlohmann::json;
using E = OrganizationApiError;

// Used for each client here, so that they all report the same channel.
AppEnvironment environment() {
    AppEnvironment e;
    e.channel = "stable";
    return e;
}

// One signed-in user of the application against the local backend.
struct User {
    // Members are initialized in the order of their declaration, not of this list: auth needs
    // http, the interceptor needs auth and store, and the client needs all of these. Moving a
    // field can hand an object out before it is constructed.
    explicit User(BackendHarness& backend)
        : auth(backend.server().url(), http, environment(), backend.clock()),
          interceptor(auth, store, backend.clock()),
          client(backend.server().url(), interceptor, store, environment(), http, backend.clock()) {}
    // Trades the member's refresh token for a session and saves it; no provider sign-in takes
    // part. It must run before calls that need a session.
    void signIn(const BackendHarness::Member& member) { store.save(auth.refresh(member.refreshToken, std::nullopt)); }
    // Refreshes first, because the stored session lists the memberships known when it was issued.
    // The user must be signed in, as the loaded session is dereferenced. The ids are upper-cased
    // so that they can be compared with the text of Uuid::toString().
    std::vector<std::string> organizationsInSession() {
        const auto refreshed = auth.refresh(store.load()->refreshToken, store.load());
        // Saved back, so that later requests continue from the refreshed session and not from the
        // one it replaced.
        store.save(refreshed);
        std::vector<std::string> ids;
        for (const auto& m : refreshed.memberships) ids.push_back(text::uppercased(m.organizationId));
        return ids;
    }

    HttpClient http;
    BackendAuthApiClient auth;
    InMemorySessionStore store;
    AuthenticatedRequestInterceptor interceptor;
    OrganizationApiClient client;
};

// Paths are written without a leading slash. The body is empty unless given, which the rows called
// "bare" rely on to reach the client's default messages.
Fault fault(const std::string& method, const std::string& path, int status, std::string body = {}) {
    Fault f;
    f.method = method;
    f.path = path;
    f.status = status;
    f.body = std::move(body);
    return f;
}

class OrganizationE2ETest : public ::testing::Test {
protected:
    // Seeds one team with an owner and a member, plus a guest outside it, and signs all three in.
    // The user ids are read by position, so the order of the seeded users decides who becomes
    // owner, member and guest.
    OrganizationE2ETest() {
        const auto seeded = backend.server().seed(json{{"organization", {{"name", "Acme"}}},
                                                       {"users",
                                                        {{{"email", "owner@kelvora.local"}, {"displayName", "Owner"}},
                                                         {{"email", "member@kelvora.local"}, {"displayName", "Mem"}},
                                                         {{"email", "guest@kelvora.local"}, {"noTeam", true}}}}}
                                                      .dump());
        org = Uuid::fromString(seeded.orgId);
        owner.signIn(backend.signIn(seeded.userIds[0], seeded.orgId));
        member.signIn(backend.signIn(seeded.userIds[1], seeded.orgId));
        guest.signIn(backend.signIn(seeded.userIds[2], seeded.orgId));
    }

    // A limit of two lets the feedback test reach it with few requests. The backend is declared
    // before the users because their constructors take its address and clock.
    BackendHarness backend{[](backend::BackendOptions& o) { o.feedbackPerDay = 2; }};
    User owner{backend}, member{backend}, guest{backend};
    Uuid org;
};

// Each row queues one answer, runs one operation and compares both the error and the client's
// ERROR lines. The same status can mean different things: 409 is a conflict for create, an expired
// invitation for resend and a plain server error for rename. A shared mapping for all operations
// would break these rows.
TEST_F(OrganizationE2ETest, EveryStatusRowAgainstTheFaultPlan) {
    const std::string o = "api/v1/organizations/" + org.toString();
    // Serves as both an invitation id and a member id. The faults supply the answers, so no such
    // record has to exist.
    const Uuid inv = Uuid::fromString("1f8fad5b-d9cb-469f-a165-70867728950e");
    const std::string i = inv.toString();
    auto& c = owner.client;
    using Op = std::function<void()>;
    // The operations capture local variables by reference and are run only inside this test.
    const Op create = [&] { c.createOrganization("Team"); };
    const Op get = [&] { c.getOrganization(org); };
    const Op rename = [&] { c.renameOrganization(org, "New"); };
    const Op settings = [&] { c.updateSettings(org, TeamPresetEditPolicy::everyone); };
    const Op invite = [&] { c.inviteMembers(org, {"a@x.io"}); };
    const Op resend = [&] { c.resendInvitation(org, inv); };
    const Op members = [&] { c.getMembers(org); };
    const Op remove = [&] { c.removeMember(org, inv); };
    const Op cancel = [&] { c.cancelInvitation(org, inv); };
    const Op mine = [&] { c.myPendingInvitations(); };
    const Op lookup = [&] { c.resolvePublicInvitation(inv); };
    const Op accept = [&] { c.acceptInvitation(inv); };
    // The team name is expected from the quoted part of the message, whatever the case of the
    // words before it: "MEMBER OF 'Other Co'" gives "Other Co".
    const std::string named = R"({"errorCode":"already_has_organization","message":"You're a MEMBER OF 'Other Co'."})";
    // The outer code is empty, so the nested one has to be used, and its mixed case must not
    // matter. With no message there is no team name, hence std::nullopt in the expected error.
    const std::string nested = R"({"errorCode":"","error":{"code":"Already_Has_Organization"}})";
    const struct {
        const char* name;
        Op op;
        Fault answer;
        // A status in the 200 range is not enough for success: create with 200, members with 205
        // and mine with 204 all have to end as server errors carrying that status.
        E error;
        // Outside accept, an answer the client maps to a specific error leaves no line, and an
        // unmapped one is logged with status and body: get with 404 logs nothing, get with 503
        // logs "Get organization failed: 503 — down". Accept logs in each of its rows. A body that
        // is not UTF-8 appears as "unknown" for create and as "<empty>" for accept.
        std::vector<std::string> lines; // ERROR lines of the client
    } rows[] = {
        {"create 200", create, fault("POST", "api/v1/organizations", 200, "{}"), E::serverError(200),
         {"Create organization failed: 200 — {}"}},
        {"create 400", create, fault("POST", "api/v1/organizations", 400, R"({"message":"Too long"})"),
         E::validationError("Invalid organization name."), {}},
        {"create 401", create, fault("POST", "api/v1/organizations", 401), E::notAuthenticated(), {}},
        {"create 409 named", create, fault("POST", "api/v1/organizations", 409, named),
         E::alreadyInAnotherOrg("Other Co"), {}},
        {"create 409 nested code", create, fault("POST", "api/v1/organizations", 409, nested),
         E::alreadyInAnotherOrg(std::nullopt), {}},
        {"create 409 other", create, fault("POST", "api/v1/organizations", 409, R"({"errorCode":"X"})"),
         E::conflict("Organization already exists."), {}},
        {"create 409 message", create, fault("POST", "api/v1/organizations", 409, R"({"error":{"message":"Taken"}})"),
         E::conflict("Taken"), {}},
        {"create 500 not UTF-8", create, fault("POST", "api/v1/organizations", 500, "\xff\xfe"), E::serverError(500),
         {"Create organization failed: 500 — unknown"}},
        {"get 403", get, fault("GET", o, 403), E::forbidden(), {}},
        {"get 404", get, fault("GET", o, 404), E::notFound(), {}},
        {"get 503", get, fault("GET", o, 503, "down"), E::serverError(503), {"Get organization failed: 503 — down"}},
        {"rename 400", rename, fault("PATCH", o, 400, R"({"message":"x"})"),
         E::validationError("Invalid organization name."), {}},
        {"rename 409", rename, fault("PATCH", o, 409), E::serverError(409), {"Update organization failed: 409 — "}},
        {"settings 400 message", settings, fault("PATCH", o + "/settings", 400, R"({"message":"Bad policy"})"),
         E::validationError("Bad policy"), {}},
        {"settings 400 bare", settings, fault("PATCH", o + "/settings", 400), E::validationError("Invalid policy value."),
         {}},
        {"settings 500", settings, fault("PATCH", o + "/settings", 500), E::serverError(500),
         {"Update org settings failed: 500 — "}},
        {"invite 400 bare", invite, fault("POST", o + "/members/invite", 400, "{}"),
         E::validationError("Invalid invite request."), {}},
        {"invite 400 message", invite, fault("POST", o + "/members/invite", 400, R"({"message":"No more seats"})"),
         E::validationError("No more seats"), {}},
        {"invite 409", invite, fault("POST", o + "/members/invite", 409), E::serverError(409),
         {"Invite members failed: 409 — "}},
        {"invite 429", invite, fault("POST", o + "/members/invite", 429), E::rateLimited(), {}},
        {"resend 409", resend, fault("POST", o + "/members/invitations/" + i + "/resend", 409), E::invitationExpired(),
         {}},
        {"resend 400", resend, fault("POST", o + "/members/invitations/" + i + "/resend", 400),
         E::validationError("Invitation is no longer pending."), {}},
        {"members 205", members, fault("GET", o + "/members", 205), E::serverError(205), {"Get members failed: 205 — "}},
        {"members 409", members, fault("GET", o + "/members", 409, R"({"message":"ignored"})"),
         E::conflict("Operation conflict."), {}},
        {"members 400", members, fault("GET", o + "/members", 400), E::validationError("Invalid request."), {}},
        {"remove 400", remove, fault("DELETE", o + "/members/" + i, 400), E::serverError(400),
         {"Remove member failed: 400 — "}},
        {"remove 429", remove, fault("DELETE", o + "/members/" + i, 429), E::serverError(429),
         {"Remove member failed: 429 — "}},
        {"remove 409", remove, fault("DELETE", o + "/members/" + i, 409), E::conflict("Cannot remove this member."), {}},
        {"cancel 401", cancel, fault("DELETE", o + "/members/invitations/" + i, 401), E::serverError(401),
         {"Cancel invitation failed: 401 — "}},
        {"cancel 403", cancel, fault("DELETE", o + "/members/invitations/" + i, 403), E::serverError(403),
         {"Cancel invitation failed: 403 — "}},
        {"cancel 409", cancel, fault("DELETE", o + "/members/invitations/" + i, 409), E::serverError(409),
         {"Cancel invitation failed: 409 — "}},
        {"mine 204", mine, fault("GET", "api/v1/invitations/me", 204), E::serverError(204),
         {"Get my pending invitations failed: 204 — "}},
        {"mine 401", mine, fault("GET", "api/v1/invitations/me", 401), E::notAuthenticated(), {}},
        {"lookup 404", lookup, fault("GET", "api/v1/public/invitations/" + i, 404), E::notFound(), {}},
        {"lookup 429", lookup, fault("GET", "api/v1/public/invitations/" + i, 429), E::rateLimited(), {}},
        {"lookup 401", lookup, fault("GET", "api/v1/public/invitations/" + i, 401), E::serverError(401),
         {"Resolve public invitation failed: 401 — "}},
        {"accept 400 email", accept, fault("POST", "api/v1/invitations/" + i + "/accept", 400,
                                           R"({"message":"Sent to another EMAIL address"})"),
         E::invitationEmailMismatch(),
         {R"(Accept invitation failed: HTTP 400 body={"message":"Sent to another EMAIL address"})"}},
        {"accept 400 other", accept, fault("POST", "api/v1/invitations/" + i + "/accept", 400, R"({"message":"No"})"),
         E::validationError("No"), {R"(Accept invitation failed: HTTP 400 body={"message":"No"})"}},
        {"accept 400 bare", accept, fault("POST", "api/v1/invitations/" + i + "/accept", 400),
         E::validationError("Cannot accept this invitation."), {"Accept invitation failed: HTTP 400 body="}},
        {"accept 403", accept, fault("POST", "api/v1/invitations/" + i + "/accept", 403), E::invitationEmailMismatch(),
         {"Accept invitation failed: HTTP 403 body="}},
        {"accept 404", accept, fault("POST", "api/v1/invitations/" + i + "/accept", 404),
         E::validationError("This invitation no longer exists."), {"Accept invitation failed: HTTP 404 body="}},
        {"accept 409 named", accept, fault("POST", "api/v1/invitations/" + i + "/accept", 409, named),
         E::alreadyInAnotherOrg("Other Co"), {"Accept invitation failed: HTTP 409 body=" + named}},
        {"accept 409 bare", accept, fault("POST", "api/v1/invitations/" + i + "/accept", 409),
         E::conflict("This invitation has already been accepted."), {"Accept invitation failed: HTTP 409 body="}},
        {"accept 410 bare", accept, fault("POST", "api/v1/invitations/" + i + "/accept", 410), E::invitationExpired(),
         {"Accept invitation failed: HTTP 410 body="}},
        {"accept 410 canceled", accept,
         fault("POST", "api/v1/invitations/" + i + "/accept", 410, R"({"message":"Invitation was CANCELED"})"),
         E::validationError("Invitation was CANCELED"),
         {R"(Accept invitation failed: HTTP 410 body={"message":"Invitation was CANCELED"})"}},
        {"accept 500 message", accept,
         fault("POST", "api/v1/invitations/" + i + "/accept", 500, R"({"message":"boom"})"),
         E::validationError("Server error (500): boom"),
         {R"(Accept invitation failed: HTTP 500 body={"message":"boom"})"}},
        {"accept 500 bare", accept, fault("POST", "api/v1/invitations/" + i + "/accept", 500), E::serverError(500),
         {"Accept invitation failed: HTTP 500 body="}},
        {"accept 502 not UTF-8", accept, fault("POST", "api/v1/invitations/" + i + "/accept", 502, "\xc3"),
         E::serverError(502), {"Accept invitation failed: HTTP 502 body=<empty>"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Queued before the operation runs, so that the request meets this answer and not the
        // backend's own.
        backend.server().faults().add(row.answer);
        // Starts empty for each row, so the comparison below sees the lines of this operation
        // alone.
        testing::LogCapture log;
        try {
            row.op();
            // Records the failure without leaving the loop body, so the log is still compared. An
            // exception of another type is not caught here and ends the whole test.
            ADD_FAILURE() << "no error";
        } catch (const E& e) {
            EXPECT_EQ(e, row.error) << e.what();
        }
        EXPECT_EQ(log.messages("ERROR", "OrganizationApiClient"), row.lines);
    }
    // Every row was answered by its fault.
    EXPECT_FALSE(backend.server().faults().take("POST", "api/v1/organizations"));

    // A 426 is the gate's error, before any mapping and without a line of the client.
    backend.server().faults().add(fault("GET", o, 426));
    testing::LogCapture log;
    // The type matters: this is not an OrganizationApiError, so code that catches only that type
    // will not handle it.
    EXPECT_THROW(get(), HTTPInterceptionError);
    EXPECT_TRUE(log.messages("ERROR", "OrganizationApiClient").empty());
}

// One continuous story, in which each step depends on the state left by the earlier ones: invite
// three, resend one, cancel one, accept one, let one expire, then remove members. Moving a step
// changes the counts and the refusals after it.
TEST_F(OrganizationE2ETest, InvitationsFromInviteToJoinedTeam) {
    auto& c = owner.client;
    const InviteMembersUseCase invite(c);
    testing::LogCapture log;

    // Turns a thrown error into a value that can be compared. Success gives std::nullopt, so an
    // operation that unexpectedly goes through fails the comparison too. Other exception types
    // pass through.
    const auto refusal = [](const std::function<void()>& op) -> std::optional<E> {
        try {
            op();
        } catch (const E& e) {
            return e;
        }
        return std::nullopt;
    };

    // Only the owner changes the team.
    EXPECT_EQ(refusal([&] { member.client.inviteMembers(org, {"x@y.io"}); }), E::forbidden());
    EXPECT_EQ(refusal([&] { member.client.renameOrganization(org, "Mine"); }), E::forbidden());
    EXPECT_EQ(c.renameOrganization(org, "Acme Labs").name, "Acme Labs");
    // The request takes an enum value, while the answer carries the backend's own text for it.
    EXPECT_EQ(c.updateSettings(org, TeamPresetEditPolicy::authorOnly).teamPresetEditPolicy, "AUTHOR_ONLY");

    const auto batch = invite.execute(org, {"Guest@Kelvora.local", "late@kelvora.local", "gone@kelvora.local"});
    EXPECT_EQ(batch.acceptedCount, 3);
    // Fatal, because the next lines index the batch and dereference its ids. They also rely on the
    // invitations coming back in the order of the addresses.
    ASSERT_EQ(batch.invitations.size(), 3u);
    const auto guestInvitation = *batch.invitations[0].invitationId;
    const auto lateInvitation = *batch.invitations[1].invitationId;
    const auto goneInvitation = *batch.invitations[2].invitationId;
    EXPECT_EQ(c.getMembers(org).pendingInvitations.size(), 3u);

    // Resending keeps the id, so it renews the invitation and adds no second one. That is why the
    // pending count below is 3 - 1 = 2 after the cancellation.
    const auto resent = ResendInvitationUseCase(c).execute(org, lateInvitation);
    EXPECT_EQ(resent.invitationId, lateInvitation);
    c.cancelInvitation(org, goneInvitation);
    EXPECT_EQ(c.getMembers(org).pendingInvitations.size(), 2u);

    // The public lookup needs no session.
    InMemorySessionStore none;
    HttpClient http;
    // Built on the empty store, so it has no session of its own to offer. It is used again after
    // the clock has moved.
    const OrganizationApiClient anonymous(backend.server().url(), owner.interceptor, none, environment(), http,
                                          backend.clock());
    const auto lookup = anonymous.resolvePublicInvitation(guestInvitation);
    EXPECT_EQ(lookup.organizationName, "Acme Labs");
    EXPECT_EQ(lookup.status, "PENDING");

    // Another address cannot take it; a cancelled invitation cannot be accepted.
    EXPECT_EQ(refusal([&] { member.client.acceptInvitation(guestInvitation); }), E::invitationEmailMismatch());
    // Tried while the guest still has no team, so the refusal can only concern the invitation and
    // not an existing membership.
    EXPECT_EQ(refusal([&] { guest.client.acceptInvitation(goneInvitation); }),
              E::validationError("This invitation was canceled."));

    // Joining does not change the session the guest already holds; the check below sees the new
    // team because organizationsInSession() refreshes first.
    const auto joined = guest.client.acceptInvitation(guestInvitation);
    EXPECT_EQ(joined.organizationId, org);
    EXPECT_EQ(joined.role, "MEMBER");
    EXPECT_EQ(guest.organizationsInSession(), std::vector<std::string>{org.toString()});
    EXPECT_EQ(refusal([&] { guest.client.acceptInvitation(guestInvitation); }),
              E::conflict("This invitation has already been accepted."));

    // A week later the other invitation has expired.
    backend.clock().advance(std::chrono::hours(24 * 8));
    EXPECT_EQ(refusal([&] { c.resendInvitation(org, lateInvitation); }), E::invitationExpired());
    // An expired invitation can still be looked up and reports its status, rather than being
    // answered as not found.
    EXPECT_EQ(anonymous.resolvePublicInvitation(lateInvitation).status, "EXPIRED");

    // The last owner cannot leave; a member can, and the owner can remove one.
    const auto list = c.getMembers(org).members;
    // Finds a member's id by role and display name, treating a missing name as empty. Without a
    // match it returns a default Uuid, which belongs to nobody in the list, so the removal that
    // uses it would not give the expected result.
    const auto find = [&](const std::string& role, const std::string& name) {
        for (const auto& m : list)
            if (m.role == role && m.displayName.value_or("") == name) return m.id;
        return Uuid();
    };
    // The two refusals have different grounds: the owner may remove people but not the last owner,
    // while a member has no right to remove the owner at all.
    EXPECT_EQ(refusal([&] { c.removeMember(org, find("OWNER", "Owner")); }), E::conflict("Cannot remove this member."));
    EXPECT_EQ(refusal([&] { member.client.removeMember(org, find("OWNER", "Owner")); }), E::forbidden());
    // The member removes their own entry, which is how leaving works here. Of the three people two
    // remain, the owner and the guest.
    member.client.removeMember(org, find("MEMBER", "Mem"));
    EXPECT_EQ(c.getMembers(org).members.size(), 2u);

    // The capture was opened at the start of the test, so this covers the whole story. Both
    // spellings are searched for because the invitation used a capital letter and the account does
    // not.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("guest@"), std::string::npos) << line;
        EXPECT_EQ(line.find("Guest@"), std::string::npos) << line;
    }
}

// Covers both ways into a second team, accepting an invitation and creating a team. The error has
// to name the team the user is already in, "Acme", and not the inviting one, "Other".
TEST_F(OrganizationE2ETest, AUserWithATeamCannotJoinAnother) {
    const auto other = backend.server().seed(
        json{{"organization", {{"name", "Other"}}}, {"users", {{{"email", "boss@other.local"}}}}}.dump());
    User boss(backend);
    boss.signIn(backend.signIn(other.userIds[0], other.orgId));
    // The invitation goes to the member's own address, so a mismatch of addresses cannot be the
    // reason for the refusal below.
    const auto batch = boss.client.inviteMembers(Uuid::fromString(other.orgId), {"member@kelvora.local"});
    try {
        // at(0) throws if the batch is empty, where operator[] would be undefined behaviour.
        member.client.acceptInvitation(*batch.invitations.at(0).invitationId);
        ADD_FAILURE() << "joined";
    } catch (const E& e) {
        EXPECT_EQ(e, E::alreadyInAnotherOrg("Acme"));
    }
    try {
        member.client.createOrganization("Second");
        ADD_FAILURE() << "created";
    } catch (const E& e) {
        EXPECT_EQ(e, E::alreadyInAnotherOrg("Acme"));
    }
}

// Four submissions meet a limit of two. The first and third are counted, the second is answered by
// the queued fault and uses up nothing, and the fourth is refused.
TEST_F(OrganizationE2ETest, FeedbackIsAcceptedUpToTheDailyLimit) {
    const FeedbackApiClient feedback(backend.server().url(), owner.interceptor, owner.store, environment(), owner.http,
                                     backend.clock());
    const FeedbackSubmitRequest report{FeedbackCategory::bug, "Crash on start", 5, "1.0", "Debian 12", std::nullopt};
    EXPECT_TRUE(feedback.submit(report).feedbackId.has_value());
    backend.server().faults().add(fault("POST", "api/feedback", 204));
    // A 204 has no body, so the client has to return an empty response instead of failing to parse
    // one.
    EXPECT_EQ(feedback.submit(report), FeedbackSubmitResponse{});
    EXPECT_TRUE(feedback.submit(report).feedbackId.has_value());
    try {
        feedback.submit(report);
        ADD_FAILURE() << "accepted";
    } catch (const FeedbackApiError& e) {
        EXPECT_EQ(e, FeedbackApiError::rateLimited());
    }
    // One day later a submission is accepted again, on the same clock the backend was given and
    // without waiting.
    backend.clock().advance(std::chrono::hours(24));
    EXPECT_TRUE(feedback.submit(report).feedbackId.has_value());
}

// Creating a team and learning of the membership are separate steps. The refresh after the
// creation is made to fail, so the team exists but the session does not list it. The use case must
// report that without treating the creation as failed, and a later refresh must make up for it.
TEST(OrganizationCreateE2ETest, AMissedMembershipIsReportedAndFoundOnRetry) {
    // The user starts without a team; otherwise the creation would be refused.
    BackendHarness backend([](backend::BackendOptions& o) { o.noTeam = true; });
    HttpClient http;
    UserDefaults defaults;
    AppSettings settings{defaults};
    testing::FakeAuthProvider google{AuthProviderKind::google};
    AppleAuthProvider apple{defaults};
    BackendAuthApiClient auth(backend.server().url(), http, environment(), backend.clock());
    InMemorySessionStore store;
    AuthenticatedRequestInterceptor interceptor(auth, store, backend.clock());
    // The coordinator refreshes through the same interceptor the API client uses, so both work on
    // one session store.
    AuthCoordinator coordinator(AuthCoordinator::Services{
        google, apple, auth, store, settings, backend.clock(),
        [&](const AuthSession& s) { return interceptor.refresh(s); }, {}, "E2E box"});
    // The fake provider skips the Google flow but returns a token obtained from this backend, so
    // the backend's own sign-in still runs.
    const auto idToken = backend::testing::devIdToken(backend);
    google.onAuthenticate = [idToken] {
        return ProviderAuthResult{AuthProviderKind::google, idToken, {}, {}, {}, {}, {}, {}, {}, {}};
    };
    coordinator.signIn(AuthProviderKind::google);
    ASSERT_EQ(coordinator.state().kind, AuthState::Kind::authenticated);
    // The missing membership is the starting point of the test; if one were listed already, the
    // checks below would prove nothing.
    ASSERT_TRUE(coordinator.state().session->memberships.empty());

    const OrganizationApiClient client(backend.server().url(), interceptor, store, environment(), http,
                                       backend.clock());
    const CreateOrganizationUseCase useCase(client, coordinator);
    // Opened after the sign-in, so that it captures only what follows from the creation on.
    testing::LogCapture log;
    // Queued after the sign-in and just before the creation, so that the use case's own refresh is
    // the request that meets it.
    backend.server().faults().add(fault("POST", "api/v1/auth/refresh", 503));
    const auto created = useCase.execute("  Night Shift ");
    EXPECT_EQ(created.organization.name, "Night Shift"); // the backend trims; the client sent it as given
    // The failed refresh shows up only in this flag; the user stays signed in, as the next check
    // confirms.
    EXPECT_FALSE(created.membershipListed);
    EXPECT_EQ(coordinator.state().kind, AuthState::Kind::authenticated);

    // The queued fault has been used up, so this refresh reaches the backend and brings the
    // membership.
    EXPECT_TRUE(useCase.refreshMembership(created.organization.id));
    const auto lines = log.category("CreateOrganizationUseCase");
    // Fatal, because all four lines are indexed. The first one keeps the spaces around the name,
    // which shows that the use case does not trim it.
    ASSERT_EQ(lines.size(), 4u) << log.dump();
    EXPECT_EQ(lines[0], "INFO Creating organization:   Night Shift ");
    EXPECT_EQ(lines[1], "INFO Organization created: " + created.organization.id.toString());
    EXPECT_TRUE(lines[2].starts_with("WARN Session refresh did not bring the membership")) << lines[2];
    EXPECT_EQ(lines[3], "INFO Session refreshed after org creation");
}

TEST(UpdateFeedE2ETest, TheBackendServesItsFeedFile) {
    // Declared before the backend, so that it is destroyed after the backend that serves a file
    // from it.
    TempDir folder("kelvora-feed");
    const auto feedFile = folder.path() / "feed.json";
    // The item is for the channel "stable" and has build 7, above the 1 the updater is given
    // below, so an update has to be found.
    writeFileAtomically(feedFile, R"({"items":[{"channel":"stable","build":7,"version":"1.7"}]})");
    BackendHarness backend([&](backend::BackendOptions& o) { o.updateFeedFile = feedFile; });
    HttpClient http;
    FeedUpdater updater(backend.server().url() + "/api/v1/public/update-feed", "stable", 1, http);
    UpdateAvailabilityCoordinator coordinator;
    // The updater lives on the stack, so the shared pointer gets a deleter that does nothing; the
    // default one would delete a local object. The updater is declared before the coordinator and
    // therefore outlives it.
    coordinator.setUpdater(std::shared_ptr<Updater>(&updater, [](Updater*) {}));
    EXPECT_EQ(coordinator.checkForUpdates().kind, UpdateCheckOutcome::Kind::updateFound);
    // The feed item holds only a channel, a build and a version, so the second field stays empty.
    EXPECT_EQ(coordinator.available(), (AvailableUpdate{"1.7", std::nullopt}));
}

} // namespace
} // namespace kelvora
