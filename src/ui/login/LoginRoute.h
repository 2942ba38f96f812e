#pragma once

#include <optional>

#include "auth/AuthModel.h"
#include "config/InvitationDeepLinkHandler.h"

namespace kelvora::ui {

// The screens the root of the main window chooses between.
enum class LoginRoute { loading, login, acceptInvitation, createTeam, main };

struct LoginRouting {
    LoginRoute route = LoginRoute::loading;
    // The invitation shown over the routed screen: the held one, unless it is the screen itself.
    std::optional<InvitationDeepLinkHandler::PendingInvitation> invitationSheet;

    friend bool operator==(const LoginRouting&, const LoginRouting&) = default;
};

// What fills the window, from the sign-in state and the held invitation alone.
LoginRouting routeFor(const AuthState& state,
                      const std::optional<InvitationDeepLinkHandler::PendingInvitation>& pendingInvitation);

} // namespace kelvora::ui
