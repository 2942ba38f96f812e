/*
 * Tests the presets list model: who may edit, how the lists are filled, and what becomes of
 * creating, editing, rescuing, copying and archiving. The services come from `PresetListBed`,
 * which records the requests and fails on demand. With `PresetListFixture` the work runs inline,
 * while tests that must look at a state in mid-work use a `HeldExecutor` and release the work with
 * `runAll`. `processEvents` then delivers pending results before the test looks at the model, its
 * replies or the captured log.
 */
#include <gtest/gtest.h>

#include "team/TeamApiError.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/base/Texts.h"
#include "ui/presets/PresetsTestSupport.h"

namespace kelvora::ui {
namespace {

using testing::PresetListBed;
using testing::PresetListFixture;
using testing::storedPreset;

constexpr const char* modelCategory = "TeamPresetListViewModel";
// Must be a well-formed UUID, because the policy is requested by a `Uuid`; an id that is not one
// leads to no request.
const std::string organization = "6A2F41A8-0D5C-4C3B-9C5E-3F0A9B1D2E4F";

ScriptPreset teamPreset(const std::string& name, std::optional<std::string> owner) {
    return storedPreset(name, [&](ScriptPreset& p) {
        p.sharingScope = SharingScope::team;
        // `storedPreset` calls this once, before it returns, so the captured parameter is still
        // alive and can be moved from.
        p.ownerID = std::move(owner);
    });
}

TEST(TeamPresetListViewModelTest, CanEditFollowsScopePolicyOwnershipAndAuthorship) {
    struct Case {
        const char* label;
        SharingScope scope;
        std::optional<std::string> policy;
        std::optional<std::string> role;
        std::optional<std::string> user; // none: signed out
        std::optional<std::string> owner;
        bool editable;
    };
    // Each row leaves one reason to allow or refuse. The first has a strict policy, a plain member
    // and a foreign owner, so the local scope alone makes it editable. Author ids are compared
    // without regard to case: "ab-CD" matches "AB-cd". A preset without an author, or a model
    // without a user, matches nobody.
    const Case cases[] = {
        {"local always", SharingScope::local, "AUTHOR_ONLY", "MEMBER", "u1", "someone", true},
        {"everyone", SharingScope::team, "EVERYONE", "MEMBER", "u1", "someone", true},
        {"owner of the organization", SharingScope::team, "AUTHOR_ONLY", "OWNER", "u1", "someone", true},
        {"author equal but for case", SharingScope::team, "AUTHOR_ONLY", "MEMBER", "ab-CD", "AB-cd", true},
        {"another author", SharingScope::team, "AUTHOR_ONLY", "MEMBER", "u1", "u2", false},
        {"no author", SharingScope::team, "AUTHOR_ONLY", "MEMBER", "u1", std::nullopt, false},
        {"no user", SharingScope::team, "AUTHOR_ONLY", "MEMBER", std::nullopt, "u1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PresetListFixture bed;
        bed.policy = c.policy;
        // Signed out, the last policy still holds: fetch it first, then sign out.
        bed.auth = testing::signedIn(c.user.value_or("u0"), {testing::teamMembership(organization, c.role)});
        // For the case without a user this first fetch matters: the policy starts out as everyone,
        // so without it the preset would be editable and the case would prove nothing.
        bed.model.refreshPermissions();
        testing::processEvents();
        if (!c.user) {
            bed.auth = AuthState::signedOut();
            bed.model.refreshPermissions();
            testing::processEvents();
        }
        auto preset = storedPreset("P", [&](ScriptPreset& p) {
            p.sharingScope = c.scope;
            p.ownerID = c.owner;
        });
        EXPECT_EQ(bed.model.canEdit(preset), c.editable);
    }
}

TEST(TeamPresetListViewModelTest, PermissionsComeFromTheTeamMembershipAndTheOrganizationsPolicy) {
    struct Case {
        const char* label;
        std::vector<AuthMembership> memberships;
        std::optional<std::string> policy;
        bool owner;
        bool requested;
        TeamPresetEditPolicy expected;
    };
    // A membership counts when its type is BUSINESS in any case; a personal or untyped one gives
    // neither ownership nor a request, even with the OWNER role. The policy text is trimmed but
    // must match in case: " AUTHOR_ONLY\n" is recognised, while "author_only" falls back to
    // everyone, as does a missing policy.
    const Case cases[] = {
        {"no BUSINESS membership",
         {testing::teamMembership(organization, "OWNER", std::string("PERSONAL")),
          testing::teamMembership(organization, "OWNER", std::nullopt)},
         "AUTHOR_ONLY", false, false, TeamPresetEditPolicy::everyone},
        {"role and type in any case", {testing::teamMembership(organization, "owner", std::string("business"))},
         "AUTHOR_ONLY", true, true, TeamPresetEditPolicy::authorOnly},
        {"another role", {testing::teamMembership(organization, "ADMIN")}, "EVERYONE", false, true,
         TeamPresetEditPolicy::everyone},
        {"an organization id that is no UUID", {testing::teamMembership("org-7", "OWNER")}, "AUTHOR_ONLY", true, false,
         TeamPresetEditPolicy::everyone},
        {"policy within blanks", {testing::teamMembership(organization, "MEMBER")}, " AUTHOR_ONLY\n", false, true,
         TeamPresetEditPolicy::authorOnly},
        {"policy in lower case", {testing::teamMembership(organization, "MEMBER")}, "author_only", false, true,
         TeamPresetEditPolicy::everyone},
        {"no policy", {testing::teamMembership(organization, "MEMBER")}, std::nullopt, false, true,
         TeamPresetEditPolicy::everyone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PresetListFixture bed;
        bed.auth = testing::signedIn("user-1", c.memberships);
        bed.policy = c.policy;
        testing::LogCapture log;
        bed.model.refreshPermissions();
        testing::processEvents();
        EXPECT_EQ(bed.model.currentUserID(), std::optional<std::string>("user-1"));
        // Ownership comes from the membership's role, not from the request: with the id "org-7"
        // the user is an owner although no policy can be requested.
        EXPECT_EQ(bed.model.isOrgOwner(), c.owner);
        EXPECT_EQ(!bed.policyRequests.empty(), c.requested);
        EXPECT_EQ(bed.model.teamPresetEditPolicy(), c.expected);
        // The model logs a refresh just when it asked for the policy, so the presence of log lines
        // must agree with `requested`.
        EXPECT_EQ(log.category(modelCategory).empty(), !c.requested);
        if (c.requested) {
            EXPECT_TRUE(log.contains("INFO", modelCategory,
                                     std::string("🔐 refreshPermissions — userId=user-1 isOrgOwner=") +
                                         (c.owner ? "true" : "false") + " policy=" +
                                         (c.expected == TeamPresetEditPolicy::authorOnly ? "AUTHOR_ONLY" : "EVERYONE")))
                << log.dump();
        }
    }
}

TEST(TeamPresetListViewModelTest, AFailedPolicyFetchKeepsThePolicyButTakesTheFreshUser) {
    PresetListFixture bed;
    bed.auth = testing::signedIn("user-1", {testing::teamMembership(organization, "MEMBER")});
    bed.policy = "AUTHOR_ONLY";
    bed.model.refreshPermissions();
    // Completes the first refresh, so there is a policy other than the default for the failing one
    // to keep.
    testing::processEvents();
    bed.auth = testing::signedIn("user-2", {testing::teamMembership(organization, "OWNER")});
    bed.policyError = "The organization could not be loaded.";
    testing::LogCapture log;
    bed.model.refreshPermissions();
    testing::processEvents();
    // The failed fetch leaves the strict policy in place, while the user and the ownership are
    // taken from the new sign-in. Had the policy been reset, everyone would be expected here.
    EXPECT_EQ(bed.model.teamPresetEditPolicy(), TeamPresetEditPolicy::authorOnly);
    EXPECT_EQ(bed.model.currentUserID(), std::optional<std::string>("user-2"));
    EXPECT_TRUE(bed.model.isOrgOwner());
    // The failure goes to the log and is not shown to the user as an error.
    EXPECT_EQ(bed.model.errorMessage(), std::nullopt);
    EXPECT_TRUE(log.contains("ERROR", modelCategory,
                             "refreshPermissions — org fetch failed: The organization could not be loaded."));
}

TEST(TeamPresetListViewModelTest, APolicyFetchCancelledWhenTheScreenLeavesChangesNothing) {
    PresetListBed bed;
    testing::HeldExecutor held;
    TeamPresetListViewModel model(bed.services(), held);
    // Set after the model was built, which works because the services read the bed at each call.
    bed.auth = testing::signedIn("user-1", {testing::teamMembership(organization, "MEMBER")});
    bed.policy = "AUTHOR_ONLY";
    model.refreshPermissions();
    // The work is still held at this point. It runs below all the same, and its strict policy must
    // be dropped, leaving the initial value.
    model.cancelPermissionRefresh();
    held.runAll();
    testing::processEvents();
    EXPECT_EQ(model.teamPresetEditPolicy(), TeamPresetEditPolicy::everyone);
}

TEST(TeamPresetListViewModelTest, ListsSplitOwnAndTeamPresetsAndAFailedLoadKeepsThem) {
    PresetListFixture bed;
    bed.stored = {storedPreset("Mine"), teamPreset("Shared", "u1"),
                  storedPreset("Local built-in", [](ScriptPreset& p) { p.isBuiltIn = true; }),
                  storedPreset("Team built-in",
                               [](ScriptPreset& p) {
                                   p.isBuiltIn = true;
                                   p.sharingScope = SharingScope::team;
                               }),
                  storedPreset("Old", [](ScriptPreset& p) { p.isArchived = true; })};
    testing::LogCapture log;
    bed.model.loadItems();
    // A built-in preset that is local appears in neither list, while a built-in team preset is
    // listed with the team's.
    EXPECT_EQ(bed.names(bed.model.myPresets()), (std::vector<std::string>{"Mine"}));
    EXPECT_EQ(bed.names(bed.model.teamPresets()), (std::vector<std::string>{"Shared", "Team built-in"}));
    // Four of the five stored presets are fetched, as the archived one is held back by the list
    // call. Of these, one is the user's own, two are the team's, and the local built-in is counted
    // in neither.
    EXPECT_TRUE(log.contains("INFO", modelCategory,
                             "📋 loadItems — fetched=4, my=1 (was 0), team=2 (was 0), showArchived=false"));

    bed.model.setShowArchived(true);
    // Setting the same value again still reloads. The log line expected below shows it: "my=2 (was
    // 2)" can only come from the second call, since the first one found a single preset in the
    // list.
    bed.model.setShowArchived(true);
    EXPECT_EQ(bed.names(bed.model.myPresets()), (std::vector<std::string>{"Mine", "Old"}));
    EXPECT_TRUE(log.contains("INFO", modelCategory,
                             "📋 loadItems — fetched=5, my=2 (was 2), team=2 (was 2), showArchived=true"));

    bed.failList = true;
    bed.model.loadItems();
    // A failed load keeps the lists of the last good one and sets the error message; the next load
    // that succeeds clears it.
    EXPECT_EQ(bed.names(bed.model.myPresets()), (std::vector<std::string>{"Mine", "Old"}));
    EXPECT_EQ(bed.model.errorMessage(), std::optional<std::string>("The store could not be read."));
    EXPECT_TRUE(log.contains("ERROR", modelCategory,
                             "📋 loadItems — fetch failed, keeping previous my=2 team=2: The store could not be read."));
    bed.failList = false;
    bed.model.loadItems();
    EXPECT_EQ(bed.model.errorMessage(), std::nullopt);
}

TEST(TeamPresetListViewModelTest, EveryTeamSyncAndEveryPresetStoredElsewhereReloads) {
    PresetListFixture bed;
    bed.stored = {storedPreset("Mine")};
    testing::LogCapture log;
    // A sync that processed nothing still reloads. The test hasn't called `loadItems`, so the
    // signal alone must fill the list.
    bed.signals.teamSyncDidComplete.emit(0);
    testing::processEvents();
    EXPECT_EQ(bed.names(bed.model.myPresets()), (std::vector<std::string>{"Mine"}));
    EXPECT_TRUE(log.contains("INFO", modelCategory,
                             "🔔 .teamSyncDidComplete received — entitiesProcessed=0, reloading presets"));

    bed.stored.push_back(storedPreset("From the editor"));
    // Stands for a preset stored by another part of the application: the list changes behind the
    // model's back and this signal is what tells it.
    bed.presetsStored.emit();
    testing::processEvents();
    EXPECT_EQ(bed.names(bed.model.myPresets()), (std::vector<std::string>{"Mine", "From the editor"}));
}

TEST(TeamPresetListViewModelTest, CreateRegistersNameDescriptionAndStepsAndRepliesToTheEditor) {
    PresetListFixture bed;
    auto edited = storedPreset("Login", [](ScriptPreset& p) { p.presetDescription = "Signs in"; });
    std::vector<PresetSaveOutcome> replies;
    bed.model.createMyPreset(edited, [&](const PresetSaveOutcome& o) { replies.push_back(o); });
    testing::processEvents();
    EXPECT_EQ(bed.registered, (std::vector<std::vector<std::string>>{{"Login", "Signs in"}}));
    // The new preset shows without an explicit load, so a successful create refreshes the lists by
    // itself.
    EXPECT_EQ(bed.names(bed.model.myPresets()), (std::vector<std::string>{"Login"}));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].succeeded());

    bed.registerThrows = [] { throw std::runtime_error("Preset name must not be empty"); };
    testing::LogCapture log;
    bed.model.createMyPreset(edited, [&](const PresetSaveOutcome& o) { replies.push_back(o); });
    testing::processEvents();
    // Each create brings exactly one reply, whether it succeeds or fails. A failure is told twice,
    // to the editor through the reply and to the list through `errorMessage`.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].errorMessage, "Preset name must not be empty");
    EXPECT_EQ(bed.model.errorMessage(), std::optional<std::string>("Preset name must not be empty"));
    EXPECT_TRUE(log.contains("ERROR", modelCategory, "createMyPreset() failed: Preset name must not be empty"));
}

TEST(TeamPresetListViewModelTest, AnEditKeepsTheStoredIdentityAndAPolicyRefusalBecomesARescue) {
    PresetListFixture bed;
    const auto stored = teamPreset("Login", "u2");
    // What the editor builds: a fresh local draft, version 1, without creation time.
    ScriptPreset edited;
    // Shares the id with the stored preset but leaves scope, status, version and creation time at
    // their defaults, which differ from the stored values where the checks below need them to.
    // `saveEdit` has to take those from `stored`.
    edited.id = stored.id;
    edited.name = "Login v2";
    edited.presetDescription = "Now with 2FA";
    edited.steps = {testing::presetStep(BrickType::tapButton)};
    bed.updateThrows = [] { throw TeamApiError::teamPresetEditForbidden(); };
    std::vector<PresetSaveOutcome> replies;
    testing::LogCapture log;
    bed.model.saveEdit(stored, edited, [&](const PresetSaveOutcome& o) { replies.push_back(o); });
    testing::processEvents();

    ASSERT_EQ(bed.updates.size(), 1u);
    EXPECT_EQ(bed.updates[0].id, stored.id);
    EXPECT_EQ(bed.updates[0].name, "Login v2");
    EXPECT_EQ(bed.updates[0].steps, edited.steps);
    ASSERT_TRUE(bed.model.pendingRescue());
    const auto& rescue = *bed.model.pendingRescue();
    // The rescue has an id of its own; the preset inside it keeps the stored one.
    EXPECT_NE(rescue.id, stored.id);
    EXPECT_EQ(rescue.originalName, "Login v2");
    const auto& kept = rescue.editedPreset;
    EXPECT_EQ(kept.id, stored.id);
    // The version is the stored preset's 4, not the value the editor's draft carries. Content such
    // as the description comes from the draft instead.
    EXPECT_EQ(kept.version, stored.version);
    EXPECT_EQ(kept.sharingScope, SharingScope::team);
    EXPECT_EQ(kept.status, stored.status);
    EXPECT_EQ(kept.createdAt, stored.createdAt);
    EXPECT_EQ(kept.presetDescription, "Now with 2FA");
    EXPECT_EQ(bed.model.errorMessage(), std::nullopt);
    ASSERT_EQ(replies.size(), 1u);
    // The editor is told that the save succeeded although the update was refused, because the
    // rescue now holds the edit. For the same reason no error message is set.
    EXPECT_TRUE(replies[0].succeeded());
    EXPECT_TRUE(log.contains("INFO", modelCategory,
                             "updateMyPreset() — policy locked us out, surfacing rescue sheet for «Login v2»"));

    // Clears the first rescue, so that the check below can tell whether the version conflict
    // raised one of its own.
    bed.model.dismissRescue();
    bed.updateThrows = [] { throw TeamApiError::versionConflict(); };
    bed.model.saveEdit(stored, edited, [&](const PresetSaveOutcome& o) { replies.push_back(o); });
    testing::processEvents();
    EXPECT_FALSE(bed.model.pendingRescue());
    // Copied into a string at once, since the text belongs to a temporary error object that is
    // gone after this statement.
    const std::string conflict = TeamApiError::versionConflict().what();
    EXPECT_EQ(bed.model.errorMessage(), std::optional(conflict));
    ASSERT_EQ(replies.size(), 2u);
    // A refusal for any reason other than the edit policy takes the ordinary path: the reply and
    // the model carry the error, and the editor still has the edit.
    EXPECT_EQ(replies[1].errorMessage, conflict);
    EXPECT_TRUE(log.contains("ERROR", modelCategory, "updateMyPreset() failed: " + conflict));
}

TEST(TeamPresetListViewModelTest, TheRescueSavesOneDraftCopyAndKeepsTheSheetOnFailure) {
    PresetListBed bed;
    testing::HeldExecutor held;
    TeamPresetListViewModel model(bed.services(), held);
    const auto team = teamPreset("Login", "u2");
    bed.stored = {team};
    bed.updateThrows = [] { throw TeamApiError::teamPresetEditForbidden(); };
    auto edited = team;
    edited.presetDescription = "Edited";
    // Called without a reply function, as the rescue has to appear on the model itself.
    model.updateMyPreset(edited);
    held.runAll();
    testing::processEvents();
    ASSERT_TRUE(model.pendingRescue());

    bed.registerThrows = [] { throw std::runtime_error("disk full"); };
    testing::LogCapture log;
    model.saveRescueAsDraft();
    // The second call must be ignored while the first is under way, so that a double click can't
    // register two drafts; a single held task shows this.
    model.saveRescueAsDraft();
    EXPECT_TRUE(model.isRescuingAsDraft());
    EXPECT_EQ(held.held.size(), 1u);
    held.runAll();
    testing::processEvents();
    EXPECT_FALSE(model.isRescuingAsDraft());
    // After a failure the rescue is still pending, so the edit is not lost and the same sheet can
    // try again with the error shown.
    EXPECT_TRUE(model.pendingRescue());
    EXPECT_EQ(model.rescueErrorMessage(), std::optional<std::string>("disk full"));
    EXPECT_TRUE(log.contains("ERROR", modelCategory, "Save-as-draft rescue failed: disk full"));

    bed.registerThrows = nullptr;
    model.saveRescueAsDraft();
    // The old error is cleared as soon as the retry begins, before its work has run.
    EXPECT_EQ(model.rescueErrorMessage(), std::nullopt);
    held.runAll();
    testing::processEvents();
    // The suffix is looked up instead of written out, so the test holds whatever the text table
    // says.
    const std::string draftName = "Login " + Texts::shared().lookup("preset.draftSuffix");
    // The last entry is the one to compare, because the failed attempt was recorded as well.
    EXPECT_EQ(bed.registered.back(), (std::vector<std::string>{draftName, "Edited"}));
    EXPECT_FALSE(model.pendingRescue());
    EXPECT_FALSE(model.isRescuingAsDraft());
    EXPECT_EQ(bed.names(model.myPresets()), std::vector<std::string>{draftName});
    // The draft was inserted in front, so the last stored preset is still the team's original, and
    // it must be unchanged.
    EXPECT_EQ(bed.stored.back(), team);
    EXPECT_TRUE(log.contains("INFO", modelCategory,
                             "Save-as-draft rescue succeeded — cloned «Login» as «" + draftName + "»"));
}

TEST(TeamPresetListViewModelTest, CopyToTeamRunsOnceAtATimeAndRemembersTheCopy) {
    PresetListBed bed;
    testing::HeldExecutor held;
    TeamPresetListViewModel model(bed.services(), held);
    const auto mine = storedPreset("Mine");
    bed.stored = {mine};
    model.publishToTeam(mine.id);
    // Ignored because a copy of the same preset is already running; `copies` must hold the id
    // once.
    model.publishToTeam(mine.id);
    EXPECT_TRUE(model.isCopyingToTeam(mine.id));
    held.runAll();
    testing::processEvents();
    ASSERT_EQ(bed.copies, std::vector<Uuid>{mine.id});
    EXPECT_FALSE(model.isCopyingToTeam(mine.id));
    // The copy's id is read from the front of `stored`, where the fake inserts new presets. The
    // model links it to the source, which remains in the user's own list.
    EXPECT_EQ(model.teamCopyOf(mine.id), std::optional(bed.stored.front().id));
    EXPECT_EQ(bed.names(model.myPresets()), std::vector<std::string>{"Mine"});
    EXPECT_EQ(bed.names(model.teamPresets()), std::vector<std::string>{"Team copy"});
    // Remembered beyond this model.
    TeamPresetListViewModel later(bed.services(), held);
    // The second model shares nothing with the first but the bed, whose defaults hold the
    // remembered link.
    EXPECT_EQ(later.teamCopyOf(mine.id), model.teamCopyOf(mine.id));

    // Not put into `stored`: the copy call throws before the list would matter, and the fake
    // doesn't look up the source.
    const auto other = storedPreset("Other");
    bed.copyThrows = [] { throw TeamApiError::forbidden(); };
    testing::LogCapture log;
    model.publishToTeam(other.id);
    held.runAll();
    testing::processEvents();
    EXPECT_FALSE(model.isCopyingToTeam(other.id));
    // A refused copy leaves no link behind and ends the running state, so the preset can be
    // published again.
    EXPECT_EQ(model.teamCopyOf(other.id), std::nullopt);
    const std::string refused = TeamApiError::forbidden().what();
    EXPECT_EQ(model.errorMessage(), std::optional(refused));
    EXPECT_TRUE(log.contains("ERROR", modelCategory, "publishToTeam() failed: " + refused));
}

TEST(TeamPresetListViewModelTest, ArchiveAndRestoreReloadOrReportTheirFailure) {
    PresetListFixture bed;
    const auto mine = storedPreset("Mine");
    bed.stored = {mine};
    bed.model.loadItems();
    bed.model.archive(mine);
    testing::processEvents();
    // Archived presets are hidden until they are asked for, so the reload after archiving leaves
    // the list empty.
    EXPECT_TRUE(bed.model.myPresets().empty());
    // Brings the archived preset back into the list, where `restore` can be given the model's
    // current version of it.
    bed.model.setShowArchived(true);
    bed.model.restore(bed.model.myPresets().front());
    testing::processEvents();
    // The archived presets are still being shown, so the preset would be listed either way; its
    // flag is what proves the restore.
    EXPECT_FALSE(bed.model.myPresets().front().isArchived);

    bed.archiveThrows = [] { throw std::runtime_error("Built-in presets cannot be archived"); };
    testing::LogCapture log;
    // The hook throws before the fake marks the preset, so this covers the path on which the
    // failure reaches both the message and the log.
    bed.model.archive(mine);
    testing::processEvents();
    EXPECT_EQ(bed.model.errorMessage(), std::optional<std::string>("Built-in presets cannot be archived"));
    EXPECT_TRUE(log.contains("ERROR", modelCategory, "archive() failed: Built-in presets cannot be archived"));
}

} // namespace
} // namespace kelvora::ui
