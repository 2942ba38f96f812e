/*
 * Checks the organization settings view model: loading, silent refresh, invitations, renaming, the
 * edit policy, removing members, leaving, and the texts it shows. An action usually raises its
 * flag at once and leaves its work with the held executor, so tests look at the state once before
 * run() and again after it. Scripted failures are keyed by the full call text, and log capture
 * tells failures that are logged from those that are only shown. Time moves only when a test
 * advances the manual clock, which makes the timer limits exact to the millisecond.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "support/DateTime.h"
#include "testing/LogCapture.h"
#include "ui/organization/OrganizationFixture.h"
#include "ui/team/TeamFormatting.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::invitationRecord;
using testing::memberRecord;
using testing::OrganizationFixture;
using ui::OrganizationSettingsViewModel;
using VM = OrganizationSettingsViewModel;

// These two ids differ from the signed-in user's only in the first group.
constexpr const char* kOther = "7C29FC40-CA47-1067-B31D-00DD010662DA";
constexpr const char* kThird = "8D29FC40-CA47-1067-B31D-00DD010662DA";

// Counts pieces, not bytes: 255 repeats of a two-byte letter give 510 bytes.
std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A model whose organization and members are loaded.
struct Loaded : OrganizationFixture {
    // Belongs to the derived part, so it is destroyed before the fixture whose signals and
    // callbacks it uses.
    std::unique_ptr<VM> vm;
    explicit Loaded(std::optional<std::string> role = "OWNER") {
        signIn(std::move(role));
        // The user's own record says OWNER whatever role was passed in. The role argument reaches
        // only the session.
        membersList.members = {memberRecord(userText, "OWNER"), memberRecord(kOther, "MEMBER")};
        vm = model();
        vm->loadOrganization();
        vm->loadMembers();
        run();
        // Drops the two loading calls, so a test compares just what it caused itself.
        clearCalls();
    }
};

TEST(OrganizationSettingsModelTest, OrganizationIdComesFromTheFirstBusinessMembership) {
    OrganizationFixture f;
    auto vm = f.model();
    const auto org = Uuid::fromString(OrganizationFixture::orgText);
    const auto other = Uuid::generate();
    struct Case {
        const char* name;
        std::vector<AuthMembership> memberships;
        std::optional<Uuid> expected;
    };
    const Case cases[] = {
        {"business in any case", {{org.toLowerString(), "business", "OWNER"}}, org},
        {"untyped skipped", {{other.toString(), std::nullopt, "OWNER"}, {org.toString(), "BUSINESS", {}}}, org},
        {"personal skipped", {{other.toString(), "PERSONAL", {}}, {org.toString(), "Business", {}}}, org},
        {"a bad first id does not fall through", {{"not-a-uuid", "BUSINESS", {}}, {org.toString(), "BUSINESS", {}}},
         std::nullopt},
        {"no business", {{org.toString(), "PERSONAL", {}}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes a copy of the current session and swaps only the memberships, so the user stays
        // the same. The model is built once and must read the new state at each question.
        auto session = f.state.session.value();
        session.memberships = c.memberships;
        f.state = AuthState::authenticated(session);
        EXPECT_EQ(vm->currentOrganizationId(), c.expected);
    }
    // Neither state yields an organization or a user, and the role falls back to "Unknown".
    for (const auto& state : {AuthState::refreshingSession(), AuthState::signedOut()}) {
        f.state = state;
        EXPECT_FALSE(vm->currentOrganizationId());
        EXPECT_FALSE(vm->currentUserId());
        EXPECT_EQ(vm->currentRoleDisplayName(), "Unknown");
    }
    // Nothing is asked without a team.
    vm->loadMembers();
    vm->refreshAll();
    f.run();
    EXPECT_TRUE(f.calls.empty());
    // Without a team no answer would ever arrive to lower the flag, so the load must not raise it.
    EXPECT_FALSE(vm->isLoadingMembers());
}

TEST(OrganizationSettingsModelTest, RoleComesFromTheLoadedOrganizationsMembershipInAnyCase) {
    OrganizationFixture f;
    auto vm = f.model();
    // The session already holds an OWNER membership, but the role is looked up for the loaded
    // organization, so there is none until a load has finished.
    EXPECT_FALSE(vm->currentRole()); // before the load
    EXPECT_EQ(vm->currentRoleDisplayName(), "Unknown");
    // currentRole keeps the text as it came, and only the shown name is mapped. Known roles match
    // in any case, so "Billing_Admin" reads "Billing Admin", while "ADMIN" is not among them and
    // is shown unchanged. Only a missing role reads "Unknown".
    const struct {
        std::optional<std::string> role;
        std::string shown;
        bool owner;
    } cases[] = {
        {"owner", "Owner", true},       {"Billing_Admin", "Billing Admin", false}, {"MEMBER", "Member", false},
        {"ADMIN", "ADMIN", false},      {std::nullopt, "Unknown", false},
    };
    for (const auto& c : cases) {
        // The membership carries the id in lower case, so finding it for the loaded organization
        // must ignore case.
        f.signIn(c.role, "BUSINESS", text::lowercased(OrganizationFixture::orgText));
        vm->loadOrganization();
        f.run();
        EXPECT_EQ(vm->currentRole(), c.role);
        EXPECT_EQ(vm->currentRoleDisplayName(), c.shown);
        EXPECT_EQ(vm->isOwner(), c.owner);
    }
    // An empty role stays empty and does not become "Unknown".
    EXPECT_EQ(VM::roleDisplayName(""), "");
    EXPECT_EQ(VM::roleDisplayName("guest"), "guest");
}

TEST(OrganizationSettingsModelTest, LoadsLogAndFailuresKeepWhatWasShown) {
    OrganizationFixture f;
    f.organization.teamPresetEditPolicy = "AUTHOR_ONLY";
    f.membersList.members = {memberRecord(OrganizationFixture::userText, "OWNER")};
    f.membersList.pendingInvitations = {invitationRecord("a@x.io")};
    auto vm = f.model();
    testing::LogCapture log;
    vm->loadOrganization();
    vm->loadMembers();
    // Both flags are up before any work has run, because they are raised by the request itself.
    EXPECT_TRUE(vm->isLoading());
    EXPECT_TRUE(vm->isLoadingMembers());
    f.run();
    EXPECT_FALSE(vm->isLoading());
    EXPECT_EQ(vm->teamPresetEditPolicy(), TeamPresetEditPolicy::authorOnly);
    EXPECT_EQ(f.resolved, std::vector<std::string>{"Acme"});
    EXPECT_TRUE(log.contains("INFO", "OrgSettingsVM", "Organization loaded: Acme policy=AUTHOR_ONLY")) << log.dump();
    EXPECT_TRUE(log.contains("INFO", "OrgSettingsVM", "Loaded 1 members, 1 pending invitations")) << log.dump();

    f.fail("getMembers " + std::string(OrganizationFixture::orgText), std::make_exception_ptr(
                                                                          OrganizationApiError::serverError(503)));
    f.fail("getOrganization " + std::string(OrganizationFixture::orgText), "offline");
    vm->loadOrganization();
    vm->loadMembers();
    f.run();
    EXPECT_EQ(vm->membersErrorMessage(), "Server error (503). Please try again later.");
    // One member and one invitation remain from the first load: a failed load sets its message but
    // does not empty the lists.
    EXPECT_EQ(vm->members().size(), 1U);
    EXPECT_EQ(vm->pendingInvitations().size(), 1U);
    EXPECT_EQ(vm->errorMessage(), "offline");
    EXPECT_TRUE(vm->organization());
    EXPECT_EQ(vm->teamPresetEditPolicy(), TeamPresetEditPolicy::authorOnly);
    EXPECT_TRUE(log.contains("ERROR", "OrgSettingsVM", "Failed to load organization: offline"));

    // Incoming invitations: a failure only logs.
    f.fail("myPendingInvitations", "nope");
    vm->loadIncomingInvitations();
    f.run();
    EXPECT_TRUE(log.contains("ERROR", "OrgSettingsVM", "Failed to load incoming invitations: nope"));
    EXPECT_TRUE(vm->incomingInvitations().empty());

    // Without a team the organization load says so and leaves the flag alone.
    f.signIn("OWNER", "PERSONAL");
    // Refused before any work is queued, so the message is there without a run().
    vm->loadOrganization();
    EXPECT_EQ(vm->errorMessage(), "No organization found in your account.");
    EXPECT_FALSE(vm->isLoading());
}

TEST(OrganizationSettingsModelTest, RefreshIsSilentAndNowTakesThePolicy) {
    Loaded f;
    testing::LogCapture log;
    f.organization.teamPresetEditPolicy = "AUTHOR_ONLY";
    f.organization.name = "Acme 2";
    f.membersList.members.push_back(memberRecord(kThird, "MEMBER"));
    f.vm->refreshAll();
    f.run();
    // A refresh asks for the members first and the organization second, the reverse of the order
    // used when the page is first shown.
    EXPECT_EQ(f.calls, (std::vector<std::string>{std::string("getMembers ") + OrganizationFixture::orgText,
                                                 std::string("getOrganization ") + OrganizationFixture::orgText}));
    EXPECT_EQ(f.vm->members().size(), 3U);
    EXPECT_EQ(f.vm->organization()->name, "Acme 2");
    EXPECT_EQ(f.vm->teamPresetEditPolicy(), TeamPresetEditPolicy::authorOnly);
    EXPECT_EQ(f.resolved.back(), "Acme 2");
    // Even a successful refresh logs nothing, unlike the loads that the user sees.
    EXPECT_TRUE(log.category("OrgSettingsVM").empty()) << log.dump();

    // Failures change nothing and say nothing.
    f.fail(std::string("getMembers ") + OrganizationFixture::orgText, "down");
    f.fail(std::string("getOrganization ") + OrganizationFixture::orgText, "down");
    f.vm->refreshAll();
    f.run();
    EXPECT_EQ(f.vm->members().size(), 3U);
    EXPECT_FALSE(f.vm->membersErrorMessage());
    EXPECT_FALSE(f.vm->errorMessage());
    EXPECT_TRUE(log.category("OrgSettingsVM").empty()) << log.dump();
}

TEST(OrganizationSettingsModelTest, RefreshDuringAPolicySaveLeavesTheChoiceAlone) {
    Loaded f;
    f.vm->updateTeamPresetEditPolicy(TeamPresetEditPolicy::authorOnly);
    f.vm->refreshAll(); // answers EVERYONE while the save is held
    // The refresh was queued after the save, so newest first runs it ahead of the save. Its
    // EVERYONE must not replace the choice still being saved.
    f.executor.runNewestFirst();
    f.run();
    EXPECT_EQ(f.vm->teamPresetEditPolicy(), TeamPresetEditPolicy::authorOnly);
    EXPECT_FALSE(f.vm->isSavingPolicy());
}

TEST(OrganizationSettingsModelTest, AnOlderAnswerIsDroppedAndOnlyItsOwnRequestClearsTheFlag) {
    Loaded f;
    // Two member loads: the newer answers first; the older's late answer is dropped.
    f.membersList.members = {memberRecord(kThird, "MEMBER")};
    f.vm->loadMembers();
    f.membersList.members = {memberRecord(kOther, "MEMBER"), memberRecord(kThird, "MEMBER")};
    f.vm->loadMembers();
    ASSERT_EQ(f.executor.held.size(), 2U);
    // The newer answers first; the older then answers with another list.
    auto works = std::exchange(f.executor.held, {});
    // The entries are in request order, so this is the second load. Each entry reads the list when
    // it runs, so it answers with the two members set last.
    works[1].second();
    testing::processEvents();
    EXPECT_EQ(f.vm->members().size(), 2U);
    EXPECT_FALSE(f.vm->isLoadingMembers());
    f.membersList.members = {memberRecord(kThird, "MEMBER")};
    // The first load now answers with one member. The count staying at 2 shows that an answer
    // older than the one already applied is dropped.
    works[0].second();
    testing::processEvents();
    EXPECT_EQ(f.vm->members().size(), 2U);

    // A refresh's late answer does not undo a load started after it, nor end its flag.
    f.membersList.members = {memberRecord(kThird, "MEMBER")};
    f.vm->refreshAll();
    f.membersList.members = {memberRecord(kOther, "MEMBER"), memberRecord(kThird, "MEMBER"),
                             memberRecord(OrganizationFixture::userText, "OWNER")};
    f.vm->loadMembers();
    works = std::exchange(f.executor.held, {});
    // Two entries, one for each action: the refresh queues a single piece of work although it
    // makes two requests.
    ASSERT_EQ(works.size(), 2U);
    f.membersList.members = {memberRecord(kThird, "MEMBER")};
    works[0].second(); // the refresh, answered with the old list
    testing::processEvents();
    // The refresh was overtaken by a visible load and does not own the flag, so only that load's
    // answer may lower it.
    EXPECT_TRUE(f.vm->isLoadingMembers());
    // Puts the three-member answer back, since the load reads the list only when its work runs.
    f.membersList.members = {memberRecord(kOther, "MEMBER"), memberRecord(kThird, "MEMBER"),
                             memberRecord(OrganizationFixture::userText, "OWNER")};
    works[1].second();
    f.run();
    EXPECT_EQ(f.vm->members().size(), 3U);
    EXPECT_FALSE(f.vm->isLoadingMembers());
}

TEST(OrganizationSettingsModelTest, SendingMergesByLowerCasedAddressAndKeepsTheSheetOnFailure) {
    Loaded f;
    testing::LogCapture log;
    auto& vm = *f.vm;
    // Differs from the invited address only in case. The old entry must be replaced rather than
    // listed beside the new one.
    const auto old = invitationRecord("Bo@X.io");
    f.membersList.pendingInvitations = {invitationRecord("keep@x.io"), old};
    vm.loadMembers();
    f.run();
    f.batch.acceptedCount = 1;
    f.batch.invitations = {invitationRecord("bo@x.io")};
    vm.setShowInviteSheet(true);
    vm.setInviteEmailsInput("bo@x.io, new@x.io");
    vm.sendInvitations();
    EXPECT_TRUE(vm.isInviting());
    f.run();
    ASSERT_EQ(vm.pendingInvitations().size(), 2U);
    EXPECT_EQ(vm.pendingInvitations()[0].email, "keep@x.io");
    EXPECT_EQ(vm.pendingInvitations()[1], f.batch.invitations[0]);
    EXPECT_FALSE(vm.showInviteSheet());
    EXPECT_EQ(vm.inviteEmailsInput(), "");
    EXPECT_FALSE(vm.isInviting());
    EXPECT_TRUE(vm.inviteSuccessMessage());
    EXPECT_TRUE(log.contains("INFO", "OrgSettingsVM",
                             std::string("Invited 1 member(s) to org ") + OrganizationFixture::orgText));
    // The log names the count and the organization but none of the addresses.
    EXPECT_FALSE(log.mentions("OrgSettingsVM", "bo@x.io")) << log.dump();

    const struct {
        std::string input;
        std::exception_ptr failure;
        std::string message;
        bool logged;
    } failures[] = {
        {" ,;\n", nullptr, "Enter at least one email address.", false},
        {"not-an-address", nullptr, "Invalid email: not-an-address", false},
        {"a@x.io", std::make_exception_ptr(std::runtime_error("connection reset")), "connection reset", true},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.message);
        // A null failure lets the call go on to the entry check, which rejects the first two
        // inputs. The third input is valid and fails with the scripted error.
        f.fail("invite", c.failure);
        vm.setShowInviteSheet(true);
        vm.setInviteEmailsInput(c.input);
        vm.sendInvitations();
        f.run();
        EXPECT_EQ(vm.inviteErrorMessage(), c.message);
        // Input and sheet stay after a failure, so the user can correct the text and try again.
        EXPECT_EQ(vm.inviteEmailsInput(), c.input);
        EXPECT_TRUE(vm.showInviteSheet());
        EXPECT_FALSE(vm.isInviting());
        // Rejected input is shown but not logged; only the failed request leaves an error line.
        EXPECT_EQ(log.contains("ERROR", "OrgSettingsVM", "Invite failed: " + c.message), c.logged);
    }

    f.signIn("OWNER", "PERSONAL");
    f.clearCalls();
    // The input still holds the valid address of the last case, so it is the missing team that
    // refuses this, before anything is queued.
    vm.sendInvitations();
    EXPECT_EQ(vm.inviteErrorMessage(), "No organization found in your account.");
    EXPECT_FALSE(vm.isInviting());
    EXPECT_TRUE(f.executor.held.empty());
}

TEST(OrganizationSettingsModelTest, RenameTrimsChecksLengthAndIgnoresReturnWhileSaving) {
    Loaded f;
    testing::LogCapture log;
    auto& vm = *f.vm;
    const std::string e = "\xC3\xA9"; // one accented letter, two bytes
    // Three results are possible: an error and nothing sent, a request, or neither when the
    // trimmed name is the current one. The limit counts letters: 255 accented ones are 510 bytes
    // and pass, while 256 plain ones are refused. The name match is exact, so "ACME" counts as a
    // change from "Acme".
    const struct {
        std::string typed;
        std::optional<std::string> error;
        std::optional<std::string> sent;
    } cases[] = {
        {" \n\t ", "Organization name cannot be empty.", std::nullopt},
        {repeated("a", 256), "Organization name must be at most 255 characters.", std::nullopt},
        {"  " + repeated(e, 255) + "\n", std::nullopt, repeated(e, 255)},
        {"  Acme  ", std::nullopt, std::nullopt}, // unchanged once trimmed
        {"ACME", std::nullopt, "ACME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.size());
        f.organization.name = "Acme";
        // A case that sent a name left the model showing it. The refresh brings back "Acme", which
        // the unchanged case needs to compare with.
        vm.refreshAll();
        f.run();
        f.clearCalls();
        vm.beginEditingName();
        ASSERT_TRUE(vm.isEditingName());
        vm.setEditingNameText(c.typed);
        vm.saveOrganizationName();
        f.run();
        EXPECT_EQ(vm.errorMessage(), c.error);
        EXPECT_EQ(f.calls, c.sent ? std::vector<std::string>{"rename " + *c.sent} : std::vector<std::string>{});
        // The editor stays open exactly when there is an error to correct. An unchanged name
        // closes it without a request.
        EXPECT_EQ(vm.isEditingName(), c.error.has_value());
        // The clock stands still in this test, so the success shown by the third case must be
        // cleared for the fourth by something other than time passing.
        EXPECT_EQ(vm.saveSucceeded(), c.sent.has_value());
        if (c.sent) {
            EXPECT_TRUE(log.contains("INFO", "OrgSettingsVM", "Organization renamed to '" + *c.sent + "'"));
        }
        // Closes the editor that the refused cases left open, so the next case begins a fresh
        // edit.
        vm.setEditingName(false);
    }

    // Return again while the save runs sends nothing more.
    f.clearCalls();
    vm.beginEditingName();
    vm.setEditingNameText("Beta");
    vm.saveOrganizationName();
    // Comes before any work has run, so the first save is still held and this call must be
    // ignored.
    vm.saveOrganizationName();
    f.run();
    EXPECT_EQ(f.calls, std::vector<std::string>{"rename Beta"});

    // A failure keeps the editor open with the text.
    f.fail("rename Gamma", std::make_exception_ptr(OrganizationApiError::validationError("Invalid organization name.")));
    vm.beginEditingName();
    vm.setEditingNameText("Gamma");
    vm.saveOrganizationName();
    f.run();
    EXPECT_EQ(vm.errorMessage(), "Invalid organization name.");
    EXPECT_TRUE(vm.isEditingName());
    EXPECT_EQ(vm.editingName(), "Gamma");
    EXPECT_TRUE(log.contains("ERROR", "OrgSettingsVM", "Failed to rename organization: Invalid organization name."));
}

TEST(OrganizationSettingsModelTest, OnlyTheOwnerEditsTheName) {
    for (const char* role : {"MEMBER", "BILLING_ADMIN"}) {
        // The member list names this user as OWNER while the session says otherwise, so a refusal
        // shows that the session's role decides.
        Loaded f(role);
        f.vm->beginEditingName();
        EXPECT_FALSE(f.vm->isEditingName()) << role;
        f.vm->updateTeamPresetEditPolicy(TeamPresetEditPolicy::authorOnly);
        // The name editor simply doesn't open, but a refused policy change tells the user why.
        // Neither sends a request.
        EXPECT_EQ(f.vm->policyErrorMessage(), "Only the team owner can change this setting.");
        f.run();
        EXPECT_TRUE(f.calls.empty());
    }
    // The role is compared without regard to case here too.
    Loaded owner("owner");
    owner.vm->beginEditingName();
    EXPECT_TRUE(owner.vm->isEditingName());
    EXPECT_EQ(owner.vm->editingName(), "Acme");
}

TEST(OrganizationSettingsModelTest, PolicyShowsAtOnceRollsBackOnFailureAndTakesTheServersAnswer) {
    Loaded f;
    testing::LogCapture log;
    auto& vm = *f.vm;
    vm.updateTeamPresetEditPolicy(TeamPresetEditPolicy::everyone); // already shown: nothing sent
    f.run();
    EXPECT_TRUE(f.calls.empty());

    f.fail("updateSettings AUTHOR_ONLY", "offline");
    vm.updateTeamPresetEditPolicy(TeamPresetEditPolicy::authorOnly);
    // The choice shows before the server has answered, so the model has to remember the earlier
    // one for a rollback.
    EXPECT_EQ(vm.teamPresetEditPolicy(), TeamPresetEditPolicy::authorOnly);
    EXPECT_TRUE(vm.isSavingPolicy());
    f.run();
    // Goes back to the value shown before the attempt.
    EXPECT_EQ(vm.teamPresetEditPolicy(), TeamPresetEditPolicy::everyone);
    EXPECT_EQ(vm.policyErrorMessage(), "offline");
    EXPECT_FALSE(vm.policySaveSucceeded());
    EXPECT_TRUE(log.contains("ERROR", "OrgSettingsVM", "Failed to update team-preset edit policy: offline"));

    // The server answers without a policy: everyone, whatever was asked.
    f.failures.clear();
    f.echoPolicy = false;
    vm.updateTeamPresetEditPolicy(TeamPresetEditPolicy::authorOnly);
    // Starting a new attempt clears the last error at once, before the answer is in.
    EXPECT_FALSE(vm.policyErrorMessage());
    f.run();
    EXPECT_EQ(vm.teamPresetEditPolicy(), TeamPresetEditPolicy::everyone);
    EXPECT_TRUE(vm.policySaveSucceeded());
    // Logs the policy that came back, not the one asked for: AUTHOR_ONLY was sent and EVERYONE is
    // reported.
    EXPECT_TRUE(log.contains("INFO", "OrgSettingsVM", "Team-preset edit policy updated to EVERYONE"));
    // The success mark lasts two seconds after the save.
    f.clock.advance(2s);
    EXPECT_FALSE(vm.policySaveSucceeded());
}

TEST(OrganizationSettingsModelTest, CopiesClearTwoSecondsAfterTheFirst) {
    Loaded f;
    auto& vm = *f.vm;
    vm.copyOrganizationId();
    EXPECT_TRUE(vm.copiedToClipboard());
    f.clock.advance(1500ms);
    // Writes to the clipboard again but doesn't restart the timer started by the first copy: 1500
    // ms plus 500 ms reaches its two seconds, and the mark goes.
    vm.copyOrganizationId();
    f.clock.advance(500ms);
    EXPECT_FALSE(vm.copiedToClipboard());
    EXPECT_EQ(f.clipboard.copied, (std::vector<std::string>{OrganizationFixture::orgText, OrganizationFixture::orgText}));

    vm.copySupportEmail();
    EXPECT_TRUE(vm.copiedSupportEmail());
    EXPECT_EQ(f.clipboard.copied.back(), "help@kelvora.local");
    // One millisecond short of the limit the mark must still be up; the next one clears it.
    f.clock.advance(1999ms);
    EXPECT_TRUE(vm.copiedSupportEmail());
    f.clock.advance(1ms);
    EXPECT_FALSE(vm.copiedSupportEmail());
}

TEST(OrganizationSettingsModelTest, CanLeaveTeamFollowsTheOtherActiveOwners) {
    OrganizationFixture f;
    auto vm = f.model();
    // Builds the signed-in user's own record, active unless a status is given.
    const auto me = [](const std::string& role, const std::string& status = "ACTIVE") {
        return memberRecord(OrganizationFixture::userText, role, status);
    };
    // An owner may leave only if another owner is active, so the "INVITED" second owner doesn't
    // count. Roles and statuses match in any case, as "Owner" with "active" shows. Other roles may
    // leave whatever their own status is, and without an own record the answer is no.
    const struct {
        const char* name;
        std::vector<OrganizationMemberResponse> members;
        bool canLeave;
    } cases[] = {
        {"no members", {}, false},
        {"only owner", {me("OWNER"), memberRecord(kOther, "MEMBER")}, false},
        {"second owner inactive", {me("OWNER"), memberRecord(kOther, "OWNER", "INVITED")}, false},
        {"second active owner", {me("owner"), memberRecord(kOther, "Owner", "active")}, true},
        {"member", {me("MEMBER")}, true},
        {"billing admin, own record inactive", {me("BILLING_ADMIN", "LEFT")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.membersList.members = c.members;
        vm->loadMembers();
        f.run();
        EXPECT_EQ(vm->canLeaveTeam(), c.canLeave);
    }
    // An inactive own record is still the current member, but never listed or found by id.
    EXPECT_TRUE(vm->currentMember());
    // The list of the last case is still loaded: the user's own record with status "LEFT".
    EXPECT_TRUE(vm->activeMembers().empty());
    EXPECT_FALSE(vm->memberForUserId(OrganizationFixture::userText));
}

TEST(OrganizationSettingsModelTest, MemberTextsAndProviderLabels) {
    OrganizationFixture f;
    auto vm = f.model();
    auto own = memberRecord(OrganizationFixture::userText, "OWNER");
    auto other = memberRecord(kOther, "MEMBER");
    f.membersList.members = {own, other};
    vm->loadMembers();
    f.run();
    EXPECT_TRUE(vm->isCurrentUser(own));
    EXPECT_EQ(vm->memberDisplayName(own), "Me"); // from the session
    EXPECT_EQ(vm->memberEmail(own), "me@kelvora.local");
    // The session fills in the name for the user's own record only, so another member without one
    // has none.
    EXPECT_FALSE(vm->memberDisplayName(other));
    other.displayName = "";
    // An empty name from the server is passed on as empty and is not treated as missing.
    EXPECT_EQ(vm->memberDisplayName(other), "");
    // Member records were built from the upper-case id, so the lookup must accept either case.
    EXPECT_EQ(vm->memberForUserId(text::lowercased(kOther))->id, other.id);

    // The provider in the record comes first, in any case. The last sign-in provider is a fallback
    // for the user's own record only, and only when the record names none: "github" is not
    // recognised, gives no label and does not fall back to Apple.
    const struct {
        bool ownRecord;
        std::optional<std::string> provider;
        std::optional<AuthProviderKind> last;
        std::optional<std::string> label;
    } cases[] = {
        {false, "GOOGLE", std::nullopt, "via Google"},
        {false, "apple", std::nullopt, "via Apple"},
        {true, "github", AuthProviderKind::apple, std::nullopt},
        {true, std::nullopt, AuthProviderKind::apple, "via Apple"},
        {true, std::nullopt, AuthProviderKind::google, "via Google"},
        {true, std::nullopt, std::nullopt, std::nullopt},
        {false, std::nullopt, AuthProviderKind::google, std::nullopt},
    };
    for (const auto& c : cases) {
        auto record = c.ownRecord ? own : other;
        record.authProvider = c.provider;
        f.lastProvider = c.last;
        EXPECT_EQ(vm->memberProviderLabel(record), c.label) << c.provider.value_or("none");
    }
}

TEST(OrganizationSettingsModelTest, JoinedAndExpiryTexts) {
    OrganizationFixture f;
    const auto now = f.clock.now();
    // Ahead of now, or under a second ago, reads as now.
    const auto asNow = ui::formatRelativeShortUnits(now, now).toStdString();
    EXPECT_EQ(VM::joinedText(formatIso8601(now + 10min), now), asNow);
    // The expected text comes from the same formatter, so the test fixes which moment is shown and
    // not the wording.
    EXPECT_EQ(VM::joinedText(formatIso8601(now - 2h, true), now), ui::formatRelativeShortUnits(now - 2h, now).toStdString());
    EXPECT_NE(VM::joinedText(formatIso8601(now - 2h), now), asNow);
    // A date that can't be read is shown as it came.
    EXPECT_EQ(VM::joinedText("yesterday", now), "yesterday");

    // Days left are whole days rounded down: 23 hours is none and reads as today, 47 hours is 1,
    // and 73 hours is 3. An expired status wins over a future date, and a past date wins over a
    // pending status. An unreadable date on a pending invitation reads as expiring today.
    const struct {
        std::string status;
        std::string expiresAt;
        std::string text;
    } cases[] = {
        {"PENDING", formatIso8601(now + 23h), "Expires today"},
        {"PENDING", formatIso8601(now + 47h), "Expires in 1 day(s)"},
        {"PENDING", formatIso8601(now + 73h, true), "Expires in 3 day(s)"},
        {"expired", formatIso8601(now + 73h), "Expired"},
        {"PENDING", formatIso8601(now - 1min), "Expired"},
        {"PENDING", "soon", "Expires today"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VM::expiryText(invitationRecord("a@x.io", Uuid::generate(), c.status, c.expiresAt), now), c.text)
            << c.expiresAt;

    MyPendingInvitationResponse incoming;
    incoming.expiresAt = "never";
    // Here an unreadable date becomes a dash, whereas the joined and created texts keep what the
    // server sent.
    EXPECT_EQ(VM::incomingInvitationDateText(incoming), "\u2014");
    incoming.expiresAt = "2030-05-01T10:00:00.250Z";
    const auto withFraction = VM::incomingInvitationDateText(incoming);
    incoming.expiresAt = "2030-05-01T10:00:00Z";
    // A fraction of a second is accepted and doesn't change the text.
    EXPECT_EQ(VM::incomingInvitationDateText(incoming), withFraction);
    EXPECT_NE(withFraction, "\u2014");

    auto vm = f.model();
    // Nothing is loaded yet, so there is no date to show.
    EXPECT_EQ(vm->createdDateText(), "\u2014");
    vm->loadOrganization();
    f.run();
    const auto created = vm->createdDateText();
    f.organization.createdAt = "2026-03-04T10:00:00Z";
    vm->loadOrganization();
    f.run();
    EXPECT_EQ(vm->createdDateText(), created);
    f.organization.createdAt = "last March";
    vm->loadOrganization();
    f.run();
    EXPECT_EQ(vm->createdDateText(), "last March");
}

TEST(OrganizationSettingsModelTest, RemovalReloadsAndAFinishingRemovalKeepsANewerDialog) {
    Loaded f;
    testing::LogCapture log;
    auto& vm = *f.vm;
    // A copy, because the list it comes from may be replaced by the reload after the removal.
    const auto first = vm.members()[1];
    vm.requestRemoveMember(first);
    EXPECT_TRUE(vm.showRemoveConfirmation());
    // Hiding the dialog must not forget the chosen member, since the confirmation on the next line
    // still reads it.
    vm.setShowRemoveConfirmation(false); // the dialog closes on Remove
    vm.confirmRemoveMember();
    EXPECT_TRUE(vm.isRemovingMember());
    // Meanwhile the owner asks to remove someone else.
    auto second = memberRecord(kThird, "MEMBER");
    // Replaces the chosen member while the first removal is still held, so the two requests
    // overlap.
    vm.requestRemoveMember(second);
    f.fail(std::string("getMembers ") + OrganizationFixture::orgText, "reload failed");
    f.run();
    // The list is read again only after the removal has been sent.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"removeMember " + first.id.toString(),
                                                 std::string("getMembers ") + OrganizationFixture::orgText}));
    EXPECT_TRUE(log.contains("INFO", "OrgSettingsVM", "Removed member " + first.id.toString()));
    // The removal itself succeeded. The message comes from the reload that followed it.
    EXPECT_EQ(vm.membersErrorMessage(), "reload failed");
    EXPECT_FALSE(vm.isRemovingMember());
    // A finishing removal clears the choice only if it is still its own. Otherwise the dialog just
    // opened for the second member would vanish.
    EXPECT_EQ(vm.memberToRemove(), second);
    EXPECT_TRUE(vm.showRemoveConfirmation());

    // A failed removal resets its own dialog and keeps the list.
    f.failures.clear();
    f.fail("removeMember " + second.id.toString(), std::make_exception_ptr(OrganizationApiError::conflict(
                                                        "Cannot remove this member.")));
    // The dialog is still open this time, so the failure has to close it as well as clear the
    // choice.
    vm.confirmRemoveMember();
    f.run();
    EXPECT_EQ(vm.membersErrorMessage(), "Cannot remove this member.");
    EXPECT_FALSE(vm.memberToRemove());
    EXPECT_FALSE(vm.showRemoveConfirmation());
    EXPECT_TRUE(log.contains("ERROR", "OrgSettingsVM", "Failed to remove member: Cannot remove this member."));

    // Without a team nothing happens at all.
    vm.requestRemoveMember(second);
    f.signIn("OWNER", "PERSONAL");
    f.clearCalls();
    vm.confirmRemoveMember();
    f.run();
    EXPECT_TRUE(f.calls.empty());
    // Unlike after a failed removal, the choice stays, and the earlier message is left in place.
    EXPECT_EQ(vm.memberToRemove(), second);
    EXPECT_EQ(vm.membersErrorMessage(), "Cannot remove this member.");
}

TEST(OrganizationSettingsModelTest, LeavingRefreshesTheSessionWithTheFlagHeld) {
    OrganizationFixture f;
    f.signIn("MEMBER");
    f.membersList.members = {memberRecord(kOther, "OWNER"), memberRecord(OrganizationFixture::userText, "MEMBER")};
    // Removal takes the id of the membership record and not the user's id, so it is kept here for
    // comparison.
    const auto ownId = f.membersList.members[1].id;
    testing::LogCapture log;
    // Declared before the callback that captures it by reference. The callback runs only after the
    // model has been assigned.
    std::unique_ptr<VM> vm;
    bool loggedFirst = false;
    bool flagHeld = false;
    auto s = f.services();
    // Replaced before the model is built. It notes what was already true when the refresh is
    // requested: the departure has been logged and the leaving flag is still up.
    s.forceSessionRefresh = [&] {
        f.calls.push_back("refreshSession");
        loggedFirst = log.contains("INFO", "OrgSettingsVM",
                                   std::string("Left organization ") + OrganizationFixture::orgText +
                                       " (self-removal, member " + ownId.toString() + ")");
        flagHeld = vm->isLeavingTeam();
    };
    vm = std::make_unique<VM>(s, f.executor, f.scheduler, f.clipboard);
    vm->loadMembers();
    f.run();
    f.clearCalls();
    vm->setShowLeaveConfirmation(true);
    vm->confirmLeaveTeam();
    EXPECT_TRUE(vm->isLeavingTeam());
    f.run();
    // After leaving, the session is refreshed and the member list is not read again.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"removeMember " + ownId.toString(), "refreshSession"}));
    EXPECT_TRUE(loggedFirst) << log.dump();
    EXPECT_TRUE(flagHeld);
    EXPECT_FALSE(vm->isLeavingTeam());
    EXPECT_FALSE(vm->showLeaveConfirmation());

    f.fail("removeMember " + ownId.toString(), std::make_exception_ptr(OrganizationApiError::forbidden()));
    vm->setShowLeaveConfirmation(true);
    vm->confirmLeaveTeam();
    f.run();
    // The error's own text is shown, as with the other member actions.
    EXPECT_EQ(vm->membersErrorMessage(), "You don't have permission to perform this action.");
    EXPECT_FALSE(vm->isLeavingTeam());
    EXPECT_FALSE(vm->showLeaveConfirmation());
    EXPECT_TRUE(log.contains("ERROR", "OrgSettingsVM",
                             "Failed to leave team: You don't have permission to perform this action."));
}

TEST(OrganizationSettingsModelTest, RevokeEdgeCases) {
    Loaded f;
    testing::LogCapture log;
    auto& vm = *f.vm;
    // Put in the list twice below, so two entries share one id.
    const auto twice = invitationRecord("a@x.io");
    const auto anonymous = invitationRecord("b@x.io", std::nullopt);
    f.membersList.pendingInvitations = {twice, anonymous, twice, invitationRecord("c@x.io")};
    vm.loadMembers();
    f.run();

    vm.setInvitationToRevoke(anonymous);
    vm.confirmRevokeInvitation();
    EXPECT_TRUE(log.contains("WARN", "OrgSettingsVM", "confirmRevokeInvitation: missing orgId or invitation"))
        << log.dump();
    // Without an id nothing can be asked of the server. The attempt leaves only a warning in the
    // log, and the choice stays.
    EXPECT_EQ(vm.invitationToRevoke(), anonymous);
    EXPECT_FALSE(vm.isRevokingInvitation());

    vm.setInvitationToRevoke(twice);
    vm.confirmRevokeInvitation();
    EXPECT_TRUE(vm.isRevokingInvitation());
    f.run();
    ASSERT_EQ(vm.pendingInvitations().size(), 2U); // both copies went
    EXPECT_EQ(vm.pendingInvitations()[0], anonymous);
    EXPECT_FALSE(vm.invitationToRevoke());
    EXPECT_FALSE(vm.isRevokingInvitation());
    EXPECT_TRUE(log.contains("INFO", "OrgSettingsVM", "Invitation revoked: " + twice.invitationId->toString()));

    // One no longer listed: logged, list unchanged.
    vm.setInvitationToRevoke(twice);
    vm.confirmRevokeInvitation();
    f.run();
    EXPECT_EQ(vm.pendingInvitations().size(), 2U);

    const auto last = vm.pendingInvitations()[1];
    f.fail("cancelInvitation " + last.invitationId->toString(),
           std::make_exception_ptr(OrganizationApiError::validationError("Invitation is no longer pending.")));
    vm.setInvitationToRevoke(last);
    vm.confirmRevokeInvitation();
    f.run();
    EXPECT_EQ(vm.revokeErrorMessage(), "Invitation is no longer pending.");
    // A failed revocation keeps the entry in the list but still clears the choice, so trying again
    // means choosing it anew.
    EXPECT_EQ(vm.pendingInvitations().size(), 2U);
    EXPECT_FALSE(vm.invitationToRevoke());
    EXPECT_TRUE(log.contains("ERROR", "OrgSettingsVM",
                             "Revoke failed for " + last.invitationId->toString() + ": Invitation is no longer pending."));
}

TEST(OrganizationSettingsModelTest, ResendEdgeCases) {
    Loaded f;
    testing::LogCapture log;
    auto& vm = *f.vm;
    const auto target = invitationRecord("a@x.io", Uuid::generate(), "PENDING", "2030-01-01T00:00:00Z");
    // Shares the target's id and differs only in its address, so the checks below can tell which
    // of the two was replaced.
    auto copy = target;
    copy.email = "copy@x.io";
    f.membersList.pendingInvitations = {invitationRecord("first@x.io"), target, copy};
    vm.loadMembers();
    f.run();

    // Refused at once because it has no id: the message is set and no work is queued.
    vm.resendInvitation(invitationRecord("b@x.io", std::nullopt));
    EXPECT_EQ(vm.resendErrorMessage(), "Cannot resend this invitation.");
    EXPECT_FALSE(vm.resendingInvitationId());
    EXPECT_TRUE(f.executor.held.empty());

    auto renewed = target;
    renewed.expiresAt = "2031-01-01T00:00:00Z";
    // The server's answer differs from the target only in its expiry, so comparing with it shows
    // that the entry was replaced.
    f.resent = renewed;
    vm.resendInvitation(target);
    // Holds the id of the invitation being resent until the answer arrives, and is cleared on
    // success and failure alike.
    EXPECT_EQ(vm.resendingInvitationId(), target.invitationId);
    EXPECT_FALSE(vm.resendErrorMessage());
    f.run();
    ASSERT_EQ(vm.pendingInvitations().size(), 3U);
    EXPECT_EQ(vm.pendingInvitations()[1], renewed); // only the first match, in place
    EXPECT_EQ(vm.pendingInvitations()[2], copy);
    EXPECT_FALSE(vm.resendingInvitationId());
    EXPECT_TRUE(log.contains("INFO", "OrgSettingsVM", "Resent invitation " + target.invitationId->toString()));

    f.fail("resend " + target.invitationId->toString(),
           std::make_exception_ptr(OrganizationApiError::invitationExpired()));
    vm.resendInvitation(target);
    f.run();
    EXPECT_EQ(vm.resendErrorMessage(), "This invitation has expired.");
    // The failed attempt leaves the entry as the earlier success renewed it.
    EXPECT_EQ(vm.pendingInvitations()[1], renewed);
    EXPECT_FALSE(vm.resendingInvitationId());
    EXPECT_TRUE(log.contains("ERROR", "OrgSettingsVM",
                             "Resend failed for " + target.invitationId->toString() + ": This invitation has expired."));
}

TEST(OrganizationSettingsModelTest, ShownPageLoadsInTurnThenRefreshesEveryThirtySecondsAndOnActivation) {
    OrganizationFixture f;
    auto vm = f.model();
    const std::string org = OrganizationFixture::orgText;
    // Showing the page starts the first loads. They go out one after another: the organization,
    // the members, then the user's own invitations.
    vm->setShown(true);
    f.run();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"getOrganization " + org, "getMembers " + org, "myPendingInvitations"}));
    f.clearCalls();
    f.clock.advance(30s);
    f.run();
    // The periodic refresh covers the members and the organization only. Incoming invitations are
    // not asked for again.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"getMembers " + org, "getOrganization " + org}));
    f.clearCalls();
    // Becoming active refreshes at once, without the clock moving.
    f.becameActive.emit();
    f.run();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"getMembers " + org, "getOrganization " + org}));

    // Hidden: neither the loop nor activation asks anything more.
    vm->setShown(false);
    f.clearCalls();
    // Long enough for three periods, so a loop still running would show up in the calls.
    f.clock.advance(90s);
    f.becameActive.emit();
    f.run();
    EXPECT_TRUE(f.calls.empty());
}

TEST(OrganizationSettingsModelTest, HighlightClearsItselfAfterOneAndAHalfSeconds) {
    OrganizationFixture f;
    auto vm = f.model();
    // Counts the model's change notices, so that setting the same value twice can be seen to send
    // just one.
    QSignalSpy changes(vm.get(), &VM::changed);
    vm->setHighlightMembers(true);
    vm->setHighlightMembers(true); // unchanged: nobody told
    EXPECT_EQ(changes.count(), 1);
    // One millisecond before the limit the highlight is still on, and the next one ends it.
    f.clock.advance(1499ms);
    EXPECT_TRUE(vm->highlightMembers());
    f.clock.advance(1ms);
    EXPECT_FALSE(vm->highlightMembers());
}

} // namespace
} // namespace kelvora
