#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include <QObject>

#include "auth/AuthModel.h"
#include "organization/OrganizationRecords.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class AuthCoordinator;
class OrganizationApiClient;
} // namespace kelvora

namespace kelvora::ui {

// The accept-invitation screen's model: resolves the invitation through the public lookup,
// checks the signed-in account against the invited address, and accepts it on request. Every
// outcome is one state with the texts the screen shows. It never declines on the server and
// never refreshes the session: the router does that through the screen's callbacks.
class AcceptInvitationViewModel {
public:
    struct InvitationInfo {
        std::string organizationName;
        std::string email;
        std::string status;
        friend bool operator==(const InvitationInfo&, const InvitationInfo&) = default;
    };

    struct State {
        enum class Kind { loading, resolved, accepting, accepted, emailMismatch, notSignedIn, alreadyInAnotherOrg, error };
        Kind kind = Kind::loading;
        InvitationInfo info;                      // resolved
        std::string text;                         // accepted: the organization; emailMismatch, notSignedIn: the
                                                  // invited address; error: the message
        std::optional<std::string> currentOrgName;   // alreadyInAnotherOrg
        std::optional<std::string> invitedToOrgName; // alreadyInAnotherOrg

        static State loading() { return {}; }
        static State resolved(InvitationInfo info) { return {Kind::resolved, std::move(info), {}, {}, {}}; }
        static State accepting() { return {Kind::accepting, {}, {}, {}, {}}; }
        static State accepted(std::string organizationName) { return {Kind::accepted, {}, std::move(organizationName), {}, {}}; }
        static State emailMismatch(std::string invitedEmail) { return {Kind::emailMismatch, {}, std::move(invitedEmail), {}, {}}; }
        static State notSignedIn(std::string invitedEmail) { return {Kind::notSignedIn, {}, std::move(invitedEmail), {}, {}}; }
        static State alreadyInAnotherOrg(std::optional<std::string> current, std::optional<std::string> invitedTo) {
            return {Kind::alreadyInAnotherOrg, {}, {}, std::move(current), std::move(invitedTo)};
        }
        static State error(std::string message) { return {Kind::error, {}, std::move(message), {}, {}}; }

        friend bool operator==(const State&, const State&) = default;
    };

    struct Services {
        // The organization client's public lookup and acceptance (blocking; they throw its errors).
        std::function<PublicInvitationResponse(const Uuid&, std::stop_token)> resolveInvitation = {};
        std::function<AcceptInvitationResponse(const Uuid&, std::stop_token)> acceptInvitation = {};
        std::function<AuthState()> authState = {};

        static Services of(OrganizationApiClient* api, AuthCoordinator* auth);
    };

    AcceptInvitationViewModel(Uuid invitationId, std::optional<std::string> email, Services services,
                              WorkExecutor& executor, std::function<void(const std::string&)> onJoinedTeam = {});

    const State& state() const { return state_; }
    const Uuid& invitationId() const { return invitationId_; }
    const std::optional<std::string>& email() const { return email_; }

    // Resolves the invitation; its answer is dropped once the model is gone.
    void load();
    // Accepts it. The request runs to its end: a join is told to onJoinedTeam even when the
    // screen went away meanwhile.
    void accept();

    // Told when the state changes.
    Signal<> changed;

private:
    void setState(State state);

    Uuid invitationId_;
    std::optional<std::string> email_;
    Services s_;
    WorkExecutor& executor_;
    std::function<void(const std::string&)> onJoinedTeam_;
    AppLogger logger_{"AcceptInvitation"};
    QObject anchor_;
    UiPoster poster_{&anchor_};
    RequestGenerations generations_;
    State state_;
};

} // namespace kelvora::ui
