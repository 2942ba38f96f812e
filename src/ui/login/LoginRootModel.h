#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "auth/AuthModel.h"
#include "config/InvitationDeepLinkHandler.h"
#include "organization/OrganizationRecords.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/login/LoginRoute.h"

namespace kelvora {
class AppSignals;
class AuthCoordinator;
class CreateOrganizationUseCase;
class TeamSyncService;
} // namespace kelvora

namespace kelvora::ui {

class CreateTeamModel;

// The root of the main window, headless: which screen fills it (from the sign-in state and
// the pending invitation), the start-up restore, the refresh on each activation, the pending
// invitations of a user without a team, and one team-creation form per signed-in user.
class LoginRootModel {
public:
    struct Services {
        AuthCoordinator& authCoordinator;
        InvitationDeepLinkHandler& invitations;
        WorkExecutor& executor;
        AppSignals* signals = nullptr;                      // no refresh on activation without
        // The signed-in user's pending invitations (blocking); none fetched without.
        std::function<std::vector<MyPendingInvitationResponse>(std::stop_token)> fetchPendingInvitations = {};
        CreateOrganizationUseCase* createOrganizationUseCase = nullptr;
        TeamSyncService* teamSyncService = nullptr;
        // The account's sign-out, cleanup first (blocking); the create-team screen offers it.
        std::function<void()> signOut = {};
        // Remembers the name of a team joined through an invitation.
        std::function<void(const std::string&)> rememberTeam = {};
        // The name of the user's former team, when one is remembered.
        std::function<std::optional<std::string>()> lastKnownTeamName = {};
    };

    explicit LoginRootModel(Services services);
    ~LoginRootModel();
    LoginRootModel(const LoginRootModel&) = delete;
    LoginRootModel& operator=(const LoginRootModel&) = delete;

    // Restores the stored session once, on a worker, and starts listening for activations.
    void start();

    LoginRouting routing() const;
    AuthState authState() const;
    std::optional<AuthSession> session() const;

    // The form of the signed-in user; null while nobody is signed in.
    CreateTeamModel* createTeamModel();

    // The invitation's screen is done with it: both copies go, and the session is refreshed.
    void dismissInvitation();
    // Back to it after the next sign-in: the stored copy stays.
    void suspendInvitationUntilSignIn();
    // Remembers a team joined or created and clears the lost-access flag.
    void handleInvitationJoined(const std::string& teamName);
    // Signs the user out on a worker; the state then routes to the login screen.
    void requestSignOut();

    // Told after each change of what the root shows.
    Signal<> changed;

private:
    void handleAuthStateChange(const AuthState& state);
    void fetchPendingInvitationsAfterSignIn();
    void refreshInBackground(bool force);

    Services s_;
    AppLogger logger_{"LoginRootView"};
    QObject anchor_;
    UiPoster poster_{&anchor_};
    RequestGenerations generations_;
    bool started_ = false;
    std::string createTeamUser_;
    std::unique_ptr<CreateTeamModel> createTeam_;
    Connection authConnection_;
    Connection invitationConnection_;
    Connection activationConnection_;
    Connection revokedConnection_;
};

} // namespace kelvora::ui
