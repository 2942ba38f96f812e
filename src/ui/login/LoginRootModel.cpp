#include "ui/login/LoginRootModel.h"

#include "auth/AuthCoordinator.h"
#include "config/AppSignals.h"
#include "team/sync/TeamSyncService.h"
#include "ui/login/CreateTeamModel.h"

namespace kelvora::ui {

LoginRootModel::LoginRootModel(Services services) : s_(std::move(services)) {
    authConnection_ = poster_.relay(s_.authCoordinator.stateChanged(), [this](const AuthState& state) {
        handleAuthStateChange(state);
        changed.emit();
    });
    invitationConnection_ = s_.invitations.pendingInvitationChanged.connect(
        [this](const std::optional<InvitationDeepLinkHandler::PendingInvitation>&) { changed.emit(); });
    // The create-team screen's notice follows the lost-access flag.
    if (s_.teamSyncService)
        revokedConnection_ = poster_.relay(s_.teamSyncService->teamAccessRevoked.changed, [this](bool) { changed.emit(); });
}

LoginRootModel::~LoginRootModel() = default;

void LoginRootModel::start() {
    if (started_) return;
    started_ = true;
    // The coordinator restores at most once in its life; later calls return at once.
    s_.executor.submit("bootstrap", [&auth = s_.authCoordinator] { auth.bootstrap(); });
    if (s_.signals)
        activationConnection_ = poster_.relay(s_.signals->didBecomeActive, [this] { refreshInBackground(false); });
}

LoginRouting LoginRootModel::routing() const { return routeFor(authState(), s_.invitations.pendingInvitation()); }

AuthState LoginRootModel::authState() const { return s_.authCoordinator.state(); }

std::optional<AuthSession> LoginRootModel::session() const {
    auto state = authState();
    if (state.kind != AuthState::Kind::authenticated) return std::nullopt;
    return state.session;
}

CreateTeamModel* LoginRootModel::createTeamModel() {
    const auto current = session();
    if (!current) {
        createTeam_.reset();
        createTeamUser_.clear();
        return nullptr;
    }
    // Kept across redraws; a new one only for another user.
    if (!createTeam_ || createTeamUser_ != current->user.id) {
        auto services = CreateTeamModel::Services::of(s_.createOrganizationUseCase);
        if (auto* sync = s_.teamSyncService) services.accessRevoked = [sync] { return sync->teamAccessRevoked.get(); };
        services.lastKnownTeamName = s_.lastKnownTeamName;
        services.onTeamCreated = [this](const std::string& name) { handleInvitationJoined(name); };
        createTeam_ = std::make_unique<CreateTeamModel>(std::move(services), s_.executor);
        createTeamUser_ = current->user.id;
    }
    return createTeam_.get();
}

void LoginRootModel::dismissInvitation() {
    s_.invitations.clear();
    refreshInBackground(true);
}

void LoginRootModel::suspendInvitationUntilSignIn() { s_.invitations.setPendingInvitation(std::nullopt); }

void LoginRootModel::handleInvitationJoined(const std::string& teamName) {
    if (s_.rememberTeam) s_.rememberTeam(teamName);
    if (s_.teamSyncService) s_.teamSyncService->teamAccessRevoked.set(false);
}

void LoginRootModel::requestSignOut() {
    if (s_.signOut) s_.executor.submit("signOut", s_.signOut);
}

void LoginRootModel::refreshInBackground(bool force) {
    s_.executor.submit("silentRefresh", [&auth = s_.authCoordinator, force] { auth.silentRefresh(force); });
}

void LoginRootModel::handleAuthStateChange(const AuthState& state) {
    if (state.kind != AuthState::Kind::authenticated) {
        if (state.kind == AuthState::Kind::signedOut) createTeamModel(); // drops the form of the user gone
        return;
    }
    s_.invitations.reloadFromStorage();
    fetchPendingInvitationsAfterSignIn();
}

void LoginRootModel::fetchPendingInvitationsAfterSignIn() {
    if (s_.invitations.pendingInvitation() || !s_.fetchPendingInvitations) return;
    auto& auth = s_.authCoordinator;
    // Every wait may let a link or another fetch set an invitation: read it again after each.
    backgroundCall(
        s_.executor, poster_, generations_, "startupRefresh",
        [&auth](std::stop_token stop) { auth.awaitStartupRefresh(stop); },
        [this] {
            if (s_.invitations.pendingInvitation()) return;
            const auto current = session();
            if (!current || !current->memberships.empty()) return;
            backgroundCall(
                s_.executor, poster_, generations_, "pendingInvitations",
                [fetch = s_.fetchPendingInvitations](std::stop_token stop) { return fetch(stop); },
                [this](std::vector<MyPendingInvitationResponse> invitations) {
                    if (invitations.empty() || s_.invitations.pendingInvitation()) return;
                    const auto& first = invitations.front();
                    const InvitationDeepLinkHandler::PendingInvitation pending{first.invitationId, first.email};
                    s_.invitations.setPendingInvitation(pending);
                    s_.invitations.persist(pending);
                },
                [this](const WorkError& error) {
                    logger_.error("fetchPendingInvitationsAfterSignIn failed: " + error.text());
                });
        });
}

} // namespace kelvora::ui
