/*
 * Supplies the settings view model with scripted services, so its tests need neither a server nor
 * real time. Each service is a callback that reads this object's public fields when the held work
 * runs, so a test can change an answer between the request and its delivery. The usual order is to
 * set answers, start an action on the model, call run(), and compare the recorded calls and the
 * model's state. The fixture must outlive the models it builds, because the callbacks and signals
 * refer back to it.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "auth/AuthModel.h"
#include "organization/InviteMembersUseCase.h"
#include "organization/OrganizationApiError.h"
#include "support/Clock.h"
#include "support/Scheduler.h"
#include "support/Text.h"
#include "ui/FakeDesktopServices.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/organization/OrganizationSettingsViewModel.h"

namespace kelvora::testing {

// Each call makes a new record id, so two records for one user are not equal. A test that compares
// or removes a record must keep the one it put in the list.
inline OrganizationMemberResponse memberRecord(const std::string& userId, const std::string& role,
                                               const std::string& status = "ACTIVE") {
    OrganizationMemberResponse m;
    m.id = Uuid::generate();
    // Must match orgText in the fixture, so that the records belong to the scripted organization.
    m.organizationId = Uuid::fromString("0F8FAD5B-D9CB-469F-A165-70867728950E");
    m.userId = Uuid::fromString(userId);
    m.role = role;
    m.status = status;
    m.joinedAt = "2026-01-02T03:04:05Z";
    return m;
}

// The default id is generated anew at each call. Passing nullopt gives an invitation without an
// id, which can be neither revoked nor resent, and the far expiry keeps the default one pending.
inline OrganizationInvitation invitationRecord(const std::string& email, std::optional<Uuid> id = Uuid::generate(),
                                               const std::string& status = "PENDING",
                                               const std::string& expiresAt = "2099-01-01T00:00:00Z") {
    return OrganizationInvitation{id, email, status, expiresAt};
}

// The organization client, use cases and sign-in state of the settings model, scripted by
// the test; every call is recorded, in order. Work is held until run().
struct OrganizationFixture {
    static constexpr const char* orgText = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    static constexpr const char* userText = "6B29FC40-CA47-1067-B31D-00DD010662DA";

    HeldExecutor executor;
    ManualClock clock;
    // Members are built in declaration order, so the clock has to stay above the scheduler that is
    // given it.
    Scheduler scheduler{clock};
    FakeClipboard clipboard;
    Signal<const AuthState&> stateChanged;
    Signal<> becameActive;
    // Assigning a new state does not emit stateChanged. The model sees it the next time it asks
    // for the state.
    AuthState state;
    std::optional<AuthProviderKind> lastProvider;
    std::vector<std::string> calls;
    std::vector<std::string> resolved;

    OrganizationResponse organization;
    OrganizationMembersListResponse membersList;
    std::vector<MyPendingInvitationResponse> incoming;
    // When set, the named call ("getOrganization", "getMembers", ...) throws it.
    std::map<std::string, std::exception_ptr> failures;
    // Used only while echoPolicy is false. Left unset, it makes the server's answer carry no
    // policy at all.
    std::optional<std::string> renamedPolicy; // the server's policy text after updateSettings
    bool echoPolicy = true;
    InvitationBatchResponse batch;
    // While unset, resending answers with a default-constructed invitation.
    std::optional<OrganizationInvitation> resent;

    OrganizationFixture() {
        organization.id = Uuid::fromString(orgText);
        organization.name = "Acme";
        organization.createdAt = "2026-03-04T10:00:00.123Z";
        organization.teamPresetEditPolicy = "EVERYONE";
        signIn("OWNER");
    }

    // Signed in as the user with one BUSINESS membership of the organization in that role.
    void signIn(std::optional<std::string> role, std::string type = "BUSINESS", std::string orgId = orgText) {
        AuthSession session;
        session.accessToken = "t";
        // The session holds the user id in lower case, while the tests build member records from
        // the upper-case text, so recognising the user has to work across case.
        session.user = {text::lowercased(userText), "me@kelvora.local", "Me"};
        session.memberships = {{std::move(orgId), std::move(type), std::move(role)}};
        state = AuthState::authenticated(session);
    }

    // The key is the whole recorded text, arguments included: a failure for "rename Gamma" leaves
    // "rename Beta" working. A null error switches an earlier failure off.
    void fail(const std::string& call, std::exception_ptr error) { failures[call] = std::move(error); }
    void fail(const std::string& call, const std::string& message) {
        fail(call, std::make_exception_ptr(std::runtime_error(message)));
    }
    // Records the call before throwing, so failed calls are listed too. A failure is not used up
    // and repeats until it is replaced or cleared.
    void check(const std::string& call) {
        calls.push_back(call);
        // Rethrowing a null pointer is not allowed, so an entry without an error counts as
        // success.
        if (const auto it = failures.find(call); it != failures.end() && it->second) std::rethrow_exception(it->second);
    }

    // Returned by value, so a test can replace single callbacks before it builds its own model.
    ui::OrganizationSettingsViewModel::Services services() {
        ui::OrganizationSettingsViewModel::Services s;
        s.authState = [this] { return state; };
        s.authStateChanged = &stateChanged;
        // Recorded directly and not through check(), so a scripted failure can't make this one
        // throw.
        s.forceSessionRefresh = [this] { calls.push_back("refreshSession"); };
        s.lastAuthProvider = [this] { return lastProvider; };
        s.getOrganization = [this](const Uuid& id, std::stop_token) {
            check("getOrganization " + id.toString());
            return organization;
        };
        s.getMembers = [this](const Uuid& id, std::stop_token) {
            check("getMembers " + id.toString());
            return membersList;
        };
        s.myPendingInvitations = [this](std::stop_token) {
            check("myPendingInvitations");
            return incoming;
        };
        s.renameOrganization = [this](const Uuid&, const std::string& name, std::stop_token) {
            check("rename " + name);
            // The reply is a changed copy. The stored organization keeps its name, so a later
            // refresh brings the old one back unless the test changes it.
            auto renamed = organization;
            renamed.name = name;
            return renamed;
        };
        s.updateSettings = [this](const Uuid&, TeamPresetEditPolicy policy, std::stop_token) {
            check("updateSettings " + std::string(serverValue(policy)));
            auto updated = organization;
            updated.teamPresetEditPolicy = echoPolicy ? std::optional<std::string>(serverValue(policy)) : renamedPolicy;
            return updated;
        };
        s.removeMember = [this](const Uuid&, const Uuid& member, std::stop_token) {
            check("removeMember " + member.toString());
        };
        s.cancelInvitation = [this](const Uuid&, const Uuid& invitation, std::stop_token) {
            check("cancelInvitation " + invitation.toString());
        };
        s.inviteMembers = [this](const Uuid&, const std::vector<std::string>& entries, std::stop_token) {
            check("invite");
            // Runs after the scripted failure, so a scripted error wins over bad entries. Entries
            // it rejects reach the model along the same path as an error from the server.
            InviteMembersUseCase::validate(entries);
            return batch;
        };
        s.resendInvitation = [this](const Uuid&, const Uuid& invitation, std::stop_token) {
            check("resend " + invitation.toString());
            return resent.value_or(OrganizationInvitation{});
        };
        s.onOrganizationResolved = [this](const std::string& name) { resolved.push_back(name); };
        s.didBecomeActive = &becameActive;
        s.supportEmailAddress = "help@kelvora.local";
        return s;
    }

    std::unique_ptr<ui::OrganizationSettingsViewModel> model() {
        return std::make_unique<ui::OrganizationSettingsViewModel>(services(), executor, scheduler, clipboard);
    }

    // Runs the held work, and what it posts back, until nothing more is queued.
    void run() {
        // The first pass runs even with nothing held, to deliver events already posted. Handling
        // an answer may queue more work, which the next pass picks up, and the limit of 20 ends
        // the loop if work keeps queueing itself.
        for (int i = 0; i < 20 && (!executor.held.empty() || i == 0); ++i) {
            executor.runAll();
            processEvents();
        }
    }
    void clearCalls() { calls.clear(); }
};

} // namespace kelvora::testing
