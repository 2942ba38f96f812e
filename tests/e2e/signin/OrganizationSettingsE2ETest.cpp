/*
 * Drives the organization settings model over real HTTP requests to a local backend, as the owner
 * and as a plain member. Each `Page` has its own HTTP client, session store and model, so both
 * users are signed in at once against the same organization. A call on a model does its work
 * inline but posts the answer, so `settle()` has to run before any result is read. The steps of
 * the test build on each other: the invitations sent first are the ones resent and revoked, and
 * the member who may not rename the organization is removed at the end.
 */
#include <algorithm>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BackendHarness.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "organization/InviteMembersUseCase.h"
#include "organization/OrganizationApiClient.h"
#include "organization/ResendInvitationUseCase.h"
#include "platform/http/HttpClient.h"
#include "support/Scheduler.h"
#include "ui/UiTestSupport.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/WorkExecutor.h"
#include "ui/organization/OrganizationSettingsViewModel.h"

namespace kelvora {
namespace {

using backend::testing::BackendHarness;
using nlohmann::json;
using ui::OrganizationSettingsViewModel;

// Drops the copied text, so a test run leaves the desktop's clipboard as it was.
struct NoClipboard final : ui::ClipboardService {
    void copyText(const std::string&) override {}
};

// One signed-in user's settings page model over the organization client and the local backend.
struct Page {
    Page(BackendHarness& backend, const BackendHarness::Member& member)
        : auth(backend.server().url(), http, AppEnvironment{}, backend.clock()),
          interceptor(auth, store, backend.clock()),
          client(backend.server().url(), interceptor, store, AppEnvironment{}, http, backend.clock()),
          invite(client), resend(client), scheduler(backend.clock()) {
        // The session is saved before the model is built, because `authState` below dereferences
        // `store.load()` and needs one to be there.
        store.save(auth.refresh(member.refreshToken, std::nullopt));
        auto s = OrganizationSettingsViewModel::Services::of(&client, nullptr, &invite, &resend, nullptr, nullptr);
        // The state is read from the store at each call, not copied once. The lambda keeps this
        // page's address, so a `Page` must stay where it was constructed.
        s.authState = [this] { return AuthState::authenticated(*store.load()); };
        vm = std::make_unique<OrganizationSettingsViewModel>(std::move(s), executor, scheduler, clipboard);
    }
    // Runs one operation to its end (the work is inline; its answer is posted).
    void settle() {
        for (int i = 0; i < 5; ++i) testing::processEvents();
    }

    // Members are built in this order, whatever the constructor's list says: `http` before `auth`,
    // `auth` and `store` before `interceptor`, and `client` before the use cases. `vm` comes last
    // so that it is destroyed first, while all it refers to still exists.
    HttpClient http;
    BackendAuthApiClient auth;
    InMemorySessionStore store;
    AuthenticatedRequestInterceptor interceptor;
    OrganizationApiClient client;
    InviteMembersUseCase invite;
    ResendInvitationUseCase resend;
    ui::InlineExecutor executor;
    Scheduler scheduler;
    NoClipboard clipboard;
    std::unique_ptr<OrganizationSettingsViewModel> vm;
};

TEST(OrganizationSettingsE2ETest, TheOwnerLoadsInvitesResendsRevokesAndRemovesOverHttp) {
    BackendHarness backend;
    // The ids come back in the order of the users listed, and the first user is the owner, as the
    // role names checked below confirm.
    const auto seeded = backend.server().seed(json{{"organization", {{"name", "Acme"}}},
                                                   {"users",
                                                    {{{"email", "owner@kelvora.local"}, {"displayName", "Owner"}},
                                                     {{"email", "member@kelvora.local"}, {"displayName", "Mem"}}}}}
                                                  .dump());
    Page owner(backend, backend.signIn(seeded.userIds[0], seeded.orgId));
    Page member(backend, backend.signIn(seeded.userIds[1], seeded.orgId));
    auto& vm = *owner.vm;

    vm.loadOrganization();
    vm.loadMembers();
    vm.loadIncomingInvitations();
    // One call delivers the answers of all three loads.
    owner.settle();
    ASSERT_TRUE(vm.organization()) << vm.errorMessage().value_or("");
    EXPECT_EQ(vm.organization()->name, "Acme");
    EXPECT_EQ(vm.currentRoleDisplayName(), "Owner");
    EXPECT_EQ(vm.activeMembers().size(), 2U);
    EXPECT_FALSE(vm.canLeaveTeam()); // the only owner

    vm.setInviteEmailsInput("one@kelvora.local\ntwo@kelvora.local");
    vm.sendInvitations();
    owner.settle();
    // The message is dereferenced only when the assertion fails, which is just when there is one.
    ASSERT_FALSE(vm.inviteErrorMessage()) << *vm.inviteErrorMessage();
    // Two lines of input make two invitations. The count is asserted because entries 0 and 1 are
    // indexed below.
    ASSERT_EQ(vm.pendingInvitations().size(), 2U);

    // A copy, since the model may replace its list during the resend and the old id is still
    // needed for the comparison.
    const auto first = vm.pendingInvitations()[0];
    vm.resendInvitation(first);
    owner.settle();
    EXPECT_FALSE(vm.resendErrorMessage()) << vm.resendErrorMessage().value_or("");
    EXPECT_EQ(vm.pendingInvitations()[0].invitationId, first.invitationId);

    vm.setInvitationToRevoke(vm.pendingInvitations()[1]);
    vm.confirmRevokeInvitation();
    owner.settle();
    EXPECT_FALSE(vm.revokeErrorMessage()) << vm.revokeErrorMessage().value_or("");
    EXPECT_EQ(vm.pendingInvitations().size(), 1U);

    // The member, as the model sees it: renaming is the owner's, and the backend says so.
    auto& mine = *member.vm;
    mine.loadOrganization();
    // `settle()` uses nothing of its own page, so the owner's call delivers the member's answer as
    // well.
    owner.settle();
    EXPECT_EQ(mine.currentRoleDisplayName(), "Member");
    mine.setEditingNameText("Mine");
    mine.saveOrganizationName();
    member.settle();
    EXPECT_EQ(mine.errorMessage(), "You don't have permission to perform this action.");

    // The result is used without a check against `end()`, which relies on the loaded list holding
    // someone besides the owner.
    const auto other = *std::find_if(vm.members().begin(), vm.members().end(),
                                     [&](const auto& m) { return !vm.isCurrentUser(m); });
    vm.requestRemoveMember(other);
    vm.confirmRemoveMember();
    owner.settle();
    EXPECT_FALSE(vm.membersErrorMessage()) << vm.membersErrorMessage().value_or("");
    EXPECT_EQ(vm.activeMembers().size(), 1U);
    // Confirming also clears the pending choice, so a second confirm has no one left to remove.
    EXPECT_FALSE(vm.memberToRemove());
}

} // namespace
} // namespace kelvora
