/*
 * Maps the sign-in state and a pending invitation to one page plus an optional sheet, keeping no
 * state of its own.
 */
#include "ui/login/LoginRoute.h"

namespace kelvora::ui {

LoginRouting routeFor(const AuthState& state,
                      const std::optional<InvitationDeepLinkHandler::PendingInvitation>& pendingInvitation) {
    using Kind = AuthState::Kind;
    LoginRouting out;
    switch (state.kind) {
    case Kind::idle:
    case Kind::restoringSession:
    case Kind::refreshingSession:
        out.route = LoginRoute::loading;
        break;
    case Kind::providerAuthenticating:
    case Kind::backendAuthenticating:
    case Kind::signedOut:
    case Kind::failure:
        out.route = LoginRoute::login;
        break;
    case Kind::authenticated: {
        // A missing session counts as having no team, so it never reaches the main content.
        const bool withoutTeam = !state.session || state.session->memberships.empty();
        if (withoutTeam && pendingInvitation) out.route = LoginRoute::acceptInvitation;
        else out.route = withoutTeam ? LoginRoute::createTeam : LoginRoute::main;
        break;
    }
    }
    // A signed-out user with a pending invitation gets the login page and the sheet over it.
    if (out.route != LoginRoute::acceptInvitation) out.invitationSheet = pendingInvitation;
    return out;
}

} // namespace kelvora::ui
