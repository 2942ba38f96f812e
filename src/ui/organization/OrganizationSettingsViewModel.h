/*
 * Keeps the whole state of the settings page in private fields and hands it out through const
 * getters, with `changed()` as the one signal a view listens to. The signal carries no argument,
 * so a listener has to read the getters again to learn what moved. Outside calls enter through
 * `Services`, a bundle of functions and signal pointers, which lets the model be built without the
 * real clients. Loads and actions share the team, member and invitation fields, while their busy
 * flags and error texts are kept apart, so one failing operation need not disturb the display of
 * another.
 */
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>

#include "auth/AuthModel.h"
#include "domain/TeamPresetEditPolicy.h"
#include "organization/OrganizationRecords.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/ModelTimer.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
// Forward declarations are enough here because `Services::of` takes these types by pointer;
// including their headers would spread them to each user of this header.
class AppSettings;
class AppSignals;
class AuthCoordinator;
class InviteMembersUseCase;
class OrganizationApiClient;
class ResendInvitationUseCase;
} // namespace kelvora

namespace kelvora::ui {

// Used by reference alone in this header, so the full type is not needed.
class ClipboardService;

// The organization settings page's model: the user's team, its members, the invitations it
// sent and those waiting for the user, and the owner's actions on them. The backend calls
// block on the executor; their answers land on the UI thread. UI thread only.
class OrganizationSettingsViewModel : public QObject {
    Q_OBJECT

public:
    // What the model calls; a missing function makes its operation do nothing.
    struct Services {
        // Returns the state by value, so a caller keeps a consistent copy even if the session
        // changes while it is being read.
        std::function<AuthState()> authState = {};
        // A borrowed pointer, null by default like `didBecomeActive`. Test it before connecting;
        // an empty std::function can be tested the same way.
        Signal<const AuthState&>* authStateChanged = nullptr;
        // A forced silent refresh of the session (blocking).
        std::function<void()> forceSessionRefresh = {};
        // An empty result is a valid answer, so callers must be ready to show no provider at all.
        std::function<std::optional<AuthProviderKind>()> lastAuthProvider = {};

        // The organization client's calls (blocking; they throw the client's errors).
        std::function<OrganizationResponse(const Uuid&, std::stop_token)> getOrganization = {};
        std::function<OrganizationMembersListResponse(const Uuid&, std::stop_token)> getMembers = {};
        // Takes no organization id, because these invitations are addressed to the user and may
        // come from teams the user does not belong to.
        std::function<std::vector<MyPendingInvitationResponse>(std::stop_token)> myPendingInvitations = {};
        // Answers with a full `OrganizationResponse`, as do `getOrganization` and
        // `updateSettings`, so a result of any of the three has the type that `applyOrganization`
        // accepts.
        std::function<OrganizationResponse(const Uuid&, const std::string&, std::stop_token)> renameOrganization = {};
        std::function<OrganizationResponse(const Uuid&, TeamPresetEditPolicy, std::stop_token)> updateSettings = {};
        // Both ids have the same type, so the compiler cannot catch swapped arguments: the
        // organization comes first, then the member.
        std::function<void(const Uuid& organization, const Uuid& member, std::stop_token)> removeMember = {};
        // The same order as `removeMember`: organization first, then the invitation. Nothing comes
        // back, so a list shown on the page has to be updated separately.
        std::function<void(const Uuid& organization, const Uuid& invitation, std::stop_token)> cancelInvitation = {};
        // The invite and resend use cases.
        std::function<InvitationBatchResponse(const Uuid&, const std::vector<std::string>&, std::stop_token)>
            inviteMembers = {};
        // Returns a single invitation rather than the list, so the caller has to find the matching
        // entry by its id if it wants to replace it.
        std::function<OrganizationInvitation(const Uuid& organization, const Uuid& invitation, std::stop_token)>
            resendInvitation = {};

        // Told the organization's name after each load (not after a rename).
        std::function<void(const std::string& name)> onOrganizationResolved = {};
        // The application became active: the shown page refreshes.
        Signal<>* didBecomeActive = nullptr;
        // Plain text rather than a function: it is fixed when the services are built, and the
        // model's getter returns a reference to this copy.
        std::string supportEmailAddress;

        // Over the composition root's services; null ones are left empty.
        static Services of(OrganizationApiClient* api, AuthCoordinator* auth, InviteMembersUseCase* invite,
                           ResendInvitationUseCase* resend, AppSettings* settings, AppSignals* signals);
    };

    // The three durations are public constants, so code that drives the scheduler can use the same
    // values instead of repeating them.
    static constexpr Duration refreshInterval = std::chrono::seconds(30);
    static constexpr Duration confirmationLifetime = std::chrono::seconds(2);
    static constexpr Duration highlightLifetime = std::chrono::milliseconds(1500);

    // `services` is taken by value and kept. The executor and the clipboard are kept as
    // references, so both must outlive the model.
    OrganizationSettingsViewModel(Services services, WorkExecutor& executor, Scheduler& scheduler,
                                  ClipboardService& clipboard, QObject* parent = nullptr);
    ~OrganizationSettingsViewModel() override;

    // --- State ---
    const std::optional<OrganizationResponse>& organization() const { return organization_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    // An empty optional clears the message; the other optional message setters take the same form.
    void setErrorMessage(std::optional<std::string> message);
    bool isEditingName() const { return isEditingName_; }
    void setEditingName(bool editing);
    const std::string& editingName() const { return editingName_; }
    void setEditingNameText(std::string name);
    bool isSaving() const { return isSaving_; }
    bool saveSucceeded() const { return saveSucceeded_; }
    bool copiedToClipboard() const { return copiedToClipboard_; }
    bool copiedSupportEmail() const { return copiedSupportEmail_; }

    // A reference into the model, not a copy. A later load may replace the vector, so copy an
    // element before starting work that outlasts the current call.
    const std::vector<OrganizationMemberResponse>& members() const { return members_; }
    bool isLoadingMembers() const { return isLoadingMembers_; }
    const std::optional<std::string>& membersErrorMessage() const { return membersErrorMessage_; }
    const std::optional<OrganizationMemberResponse>& memberToRemove() const { return memberToRemove_; }
    // The candidate is a whole member record rather than an id, so a confirmation can still name
    // the person if the list is reloaded meanwhile.
    void setMemberToRemove(std::optional<OrganizationMemberResponse> member);
    bool showRemoveConfirmation() const { return showRemoveConfirmation_; }
    void setShowRemoveConfirmation(bool show);
    bool isRemovingMember() const { return isRemovingMember_; }
    bool showLeaveConfirmation() const { return showLeaveConfirmation_; }
    void setShowLeaveConfirmation(bool show);
    bool isLeavingTeam() const { return isLeavingTeam_; }
    bool highlightMembers() const { return highlightMembers_; }
    // Setting it brings the members into view; it clears itself 1.5 s later.
    void setHighlightMembers(bool highlight);

    const std::vector<OrganizationInvitation>& pendingInvitations() const { return pendingInvitations_; }
    const std::vector<MyPendingInvitationResponse>& incomingInvitations() const { return incomingInvitations_; }
    bool showInviteSheet() const { return showInviteSheet_; }
    void setShowInviteSheet(bool show);
    const std::string& inviteEmailsInput() const { return inviteEmailsInput_; }
    void setInviteEmailsInput(std::string input);
    bool isInviting() const { return isInviting_; }
    const std::optional<std::string>& inviteErrorMessage() const { return inviteErrorMessage_; }
    void setInviteErrorMessage(std::optional<std::string> message);
    const std::optional<std::string>& inviteSuccessMessage() const { return inviteSuccessMessage_; }
    // An id instead of a flag lets a list mark the one row that is being resent; it can hold just
    // one invitation at a time.
    const std::optional<Uuid>& resendingInvitationId() const { return resendingInvitationId_; }
    const std::optional<std::string>& resendErrorMessage() const { return resendErrorMessage_; }
    void setResendErrorMessage(std::optional<std::string> message);
    const std::optional<OrganizationInvitation>& invitationToRevoke() const { return invitationToRevoke_; }
    void setInvitationToRevoke(std::optional<OrganizationInvitation> invitation);
    bool showRevokeConfirmation() const { return showRevokeConfirmation_; }
    void setShowRevokeConfirmation(bool show);
    bool isRevokingInvitation() const { return isRevokingInvitation_; }
    const std::optional<std::string>& revokeErrorMessage() const { return revokeErrorMessage_; }
    void setRevokeErrorMessage(std::optional<std::string> message);
    // A plain value with no unset state: before anything is assigned it reads `everyone`, which
    // cannot be told apart from a team that really has that policy.
    TeamPresetEditPolicy teamPresetEditPolicy() const { return teamPresetEditPolicy_; }
    bool isSavingPolicy() const { return isSavingPolicy_; }
    const std::optional<std::string>& policyErrorMessage() const { return policyErrorMessage_; }
    bool policySaveSucceeded() const { return policySaveSucceeded_; }
    const std::string& supportEmailAddress() const { return s_.supportEmailAddress; }

    // --- Derived values ---
    // The first BUSINESS membership's organization of the signed-in session.
    std::optional<Uuid> currentOrganizationId() const;
    // The user's role in the loaded organization, as the session writes it.
    std::optional<std::string> currentRole() const;
    // Optional because there may be no signed-in session. It is text, whereas organization and
    // invitation ids are `Uuid`, so comparisons with it are string comparisons.
    std::optional<std::string> currentUserId() const;
    std::string currentRoleDisplayName() const;
    bool isOwner() const;
    std::string createdDateText() const;

    // Returned by value, like the member lookups below, so the result survives a reload of
    // `members_`. Keep it in a local instead of calling this repeatedly in a loop.
    std::vector<OrganizationMemberResponse> activeMembers() const;
    std::optional<OrganizationMemberResponse> currentMember() const;
    std::optional<OrganizationMemberResponse> ownerMember() const;
    bool isCurrentUser(const OrganizationMemberResponse& member) const;
    std::optional<OrganizationMemberResponse> memberForUserId(const std::string& userId) const;
    std::optional<std::string> memberDisplayName(const OrganizationMemberResponse& member) const;
    std::optional<std::string> memberEmail(const OrganizationMemberResponse& member) const;
    std::optional<std::string> memberProviderLabel(const OrganizationMemberResponse& member) const;
    bool canLeaveTeam() const;
    std::string joinedText(const std::string& joinedAt) const;
    std::string expiryText(const OrganizationInvitation& invitation) const;

    // Texts that depend on nothing but their input (and now).
    static std::string roleDisplayName(const std::string& role);
    // Taking `now` as an argument makes the text repeatable for a fixed moment, which the
    // one-argument overload cannot offer.
    static std::string joinedText(const std::string& joinedAt, TimePoint now);
    static std::string expiryText(const OrganizationInvitation& invitation, TimePoint now);
    static std::string incomingInvitationDateText(const MyPendingInvitationResponse& invitation);
    // The first 12 characters of the upper-case user id.
    static std::string shortUserId(const OrganizationMemberResponse& member);

    // --- Loading ---
    // `then` runs on the UI thread once the answer was handled (or at once when nothing is sent).
    void loadOrganization(std::function<void()> then = {});
    // `then` is what lets loads be chained: starting the next load inside it keeps their order,
    // while two plain calls in a row would not wait for each other.
    void loadMembers(std::function<void()> then = {});
    void loadIncomingInvitations(std::function<void()> then = {});
    // The silent refresh: members, then the organization; failures are dropped.
    void refreshAll(std::function<void()> then = {});
    // While shown: the three loads in turn, then a refresh every 30 s and on each activation.
    void setShown(bool shown);

    // --- Actions ---
    void sendInvitations();
    void beginEditingName();
    void saveOrganizationName();
    void copyOrganizationId();
    void copySupportEmail();
    // The member's user id, upper case.
    void copyMemberId(const OrganizationMemberResponse& member);
    void updateTeamPresetEditPolicy(TeamPresetEditPolicy policy);
    // Takes the member, whereas `confirmRemoveMember` takes nothing: between the two calls the
    // choice has to live in `memberToRemove_`.
    void requestRemoveMember(const OrganizationMemberResponse& member);
    void confirmRemoveMember();
    // Needs no member argument, since leaving concerns the signed-in user; it has its own
    // confirmation and busy flags, apart from those for removing somebody else.
    void confirmLeaveTeam();
    void confirmRevokeInvitation();
    void resendInvitation(const OrganizationInvitation& invitation);

Q_SIGNALS:
    void changed();

private:
    // Declared without a body, as are the templates below, so they can be used just where their
    // definitions are visible.
    template <class T>
    struct Answer;
    template <class Work, class Done>
    void request(const std::string& kind, Work work, Done done);
    // Both parameters deduce T, so the value must have exactly the field's type. For
    // `errorMessage_`, passing std::nullopt does not compile; pass an empty
    // std::optional<std::string> instead.
    template <class T>
    void assign(T& field, T value);
    void notify();
    // Takes a pointer to a bool member, so one function can serve several flags;
    // `&OrganizationSettingsViewModel::saveSucceeded_` is an argument of that form.
    void startConfirmationReset(bool OrganizationSettingsViewModel::*flag);
    std::optional<AuthSession> signedInSession() const;
    // Takes the response by value, so a caller that is finished with its answer can move it in.
    void applyOrganization(OrganizationResponse organization);

    Services s_;
    // Bound once in the constructor and not owned; the same holds for the clipboard below.
    WorkExecutor& executor_;
    ClipboardService& clipboard_;
    AppLogger logger_{"OrgSettingsVM"};
    UiPoster poster_{this};
    ModelTimer timer_;
    RequestGenerations generations_;
    unsigned long long actionCounter_ = 0;
    // Members are destroyed in reverse order of declaration, so both connections go before
    // `poster_` and `s_`. Keep them below those two.
    Connection authConnection_;
    Connection activationConnection_;
    ScheduledWork refreshLoop_;
    bool shown_ = false;
    // A counter can tell two showings apart where `shown_` cannot: after shown, hidden and shown
    // again, the flag reads true both times.
    unsigned long long showGeneration_ = 0;
    // A count rather than a flag, so overlapping removals can be represented: with two running,
    // the end of the first leaves 1, not 0. Each increment needs its decrement on failure as well.
    int removalsInFlight_ = 0;

    // Empty means that no organization is loaded, which is different from a loaded one with an
    // empty name.
    std::optional<OrganizationResponse> organization_;
    bool isLoading_ = false;
    std::optional<std::string> errorMessage_;
    bool isEditingName_ = false;
    std::string editingName_;
    bool isSaving_ = false;
    bool saveSucceeded_ = false;
    bool copiedToClipboard_ = false;
    bool copiedSupportEmail_ = false;
    std::vector<OrganizationMemberResponse> members_;
    bool isLoadingMembers_ = false;
    std::optional<std::string> membersErrorMessage_;
    std::optional<OrganizationMemberResponse> memberToRemove_;
    bool showRemoveConfirmation_ = false;
    bool isRemovingMember_ = false;
    bool showLeaveConfirmation_ = false;
    bool isLeavingTeam_ = false;
    bool highlightMembers_ = false;
    std::vector<OrganizationInvitation> pendingInvitations_;
    std::vector<MyPendingInvitationResponse> incomingInvitations_;
    bool showInviteSheet_ = false;
    std::string inviteEmailsInput_;
    bool isInviting_ = false;
    std::optional<std::string> inviteErrorMessage_;
    std::optional<std::string> inviteSuccessMessage_;
    std::optional<Uuid> resendingInvitationId_;
    std::optional<std::string> resendErrorMessage_;
    std::optional<OrganizationInvitation> invitationToRevoke_;
    bool showRevokeConfirmation_ = false;
    bool isRevokingInvitation_ = false;
    std::optional<std::string> revokeErrorMessage_;
    TeamPresetEditPolicy teamPresetEditPolicy_ = TeamPresetEditPolicy::everyone;
    bool isSavingPolicy_ = false;
    std::optional<std::string> policyErrorMessage_;
    bool policySaveSucceeded_ = false;
};

} // namespace kelvora::ui
