/*
 * Turns the lookup and the acceptance of an invitation into states that a screen can show. load()
 * asks the service on the executor, and its answer callback compares the signed-in address with
 * the invited one before it looks at the status. accept() submits a task that works on copies and
 * reaches the model only through closures posted to the poster's handle. Both report through
 * setState(), which stores the state and emits changed; a failed acceptance first passes through
 * acceptanceFailure(), which picks its text.
 */
#include "ui/login/AcceptInvitationViewModel.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "auth/AuthCoordinator.h"
#include "auth/BackendRequestAuthorizer.h"
#include "organization/OrganizationApiClient.h"
#include "organization/OrganizationApiError.h"
#include "support/Text.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

// States hold std::string while localized() yields a QString, hence the conversion. The key is the
// English text itself, and args fill its placeholders in order.
std::string invitationText(std::string_view key, const std::vector<RunTextArg>& args = {}) {
    return localized(key, args).toStdString();
}

using InvitationState = AcceptInvitationViewModel::State;

// What a refused acceptance shows, and the line it leaves in the log.
InvitationState acceptanceFailure(const WorkError& error, const std::optional<std::string>& invitedOrganization,
                                  const AppLogger& logger) {
    using Case = OrganizationApiError::Case;
    // Null when the failure is of another type, so it has to be tested before kind() is read.
    const auto* api = error.as<OrganizationApiError>();
    // The fallback shows the error's own text and logs it. It captures by reference, which holds
    // only because it is called before this function returns.
    const auto other = [&] {
        logger.error("Failed to accept invitation: " + error.text());
        return InvitationState::error(invitationText("Couldn't accept the invitation: %@", {error.text()}));
    };
    if (!api) return other();
    switch (api->kind()) {
    // The server's own message is shown as it came, without a log line; only when there is none
    // does the fallback apply.
    case Case::validationError:
    case Case::conflict:
        if (api->message()) return InvitationState::error(*api->message());
        return other();
    case Case::serverError:
        // The cast matches the %lld placeholder: status 503 gives "Server error (503)", and an
        // absent status gives 0.
        return InvitationState::error(invitationText("Server error (%lld). Please try again later.",
                                                     {static_cast<long long>(api->status().value_or(0))}));
    case Case::alreadyInAnotherOrg:
        // "unknown" goes to the log only; the state keeps the empty optional, so the screen can
        // tell that no name came.
        logger.info("Accept invitation rejected: user already in another org (" +
                    api->currentOrgName().value_or("unknown") + ")");
        return InvitationState::alreadyInAnotherOrg(api->currentOrgName(), invitedOrganization);
    case Case::notAuthenticated:
        logger.warning("Session disappeared between resolve and accept");
        return InvitationState::error(invitationText("Sign in to accept this invitation, then click the email link again."));
    case Case::notFound:
        return InvitationState::error(
            invitationText("This invitation no longer exists. Ask your organization owner to send a new one."));
    case Case::invitationExpired:
        return InvitationState::error(
            invitationText("This invitation has expired. Ask your organization owner to send a new one."));
    case Case::invitationEmailMismatch:
        return InvitationState::error(invitationText("This invitation was sent to a different email address. Sign in "
                                                     "with the correct account and try again."));
    case Case::rateLimited:
        return InvitationState::error(invitationText("Too many attempts. Please wait a moment and try again."));
    // These two are spelled out instead of using a default label, so that a compiler can warn when
    // a new case is added but not handled here.
    case Case::invalidResponse:
    case Case::forbidden:
        return other();
    }
    // Reached only for a value outside the listed cases; without it control could run off the end
    // of the function.
    return other();
}

} // namespace

// A null api leaves both calls empty: load() then stays at loading and accept() does nothing. A
// null auth makes load() treat the user as signed out. The pointers are captured as they are, so
// both objects must outlive every copy of these functions, including the one held by a running
// acceptance.
AcceptInvitationViewModel::Services AcceptInvitationViewModel::Services::of(OrganizationApiClient* api,
                                                                           AuthCoordinator* auth) {
    Services s;
    if (api) {
        s.resolveInvitation = [api](const Uuid& id, std::stop_token stop) { return api->resolvePublicInvitation(id, stop); };
        s.acceptInvitation = [api](const Uuid& id, std::stop_token stop) { return api->acceptInvitation(id, stop); };
    }
    if (auth) s.authState = [auth] { return auth->state(); };
    return s;
}

AcceptInvitationViewModel::AcceptInvitationViewModel(Uuid invitationId, std::optional<std::string> email,
                                                     Services services, WorkExecutor& executor,
                                                     std::function<void(const std::string&)> onJoinedTeam)
    : invitationId_(invitationId), email_(std::move(email)), s_(std::move(services)), executor_(executor),
      onJoinedTeam_(std::move(onJoinedTeam)) {}

void AcceptInvitationViewModel::setState(State state) {
    // All fields are compared, so two errors with different messages count as a change, while
    // load() on a fresh model, already at loading, emits nothing.
    if (state == state_) return;
    // Stored before the signal, because listeners read the new state through state().
    state_ = std::move(state);
    changed.emit();
}

void AcceptInvitationViewModel::load() {
    setState(State::loading());
    if (!s_.resolveInvitation) return;
    backgroundCall(
        executor_, poster_, generations_, "resolveInvitation",
        [resolve = s_.resolveInvitation, id = invitationId_](std::stop_token stop) { return resolve(id, stop); },
        [this](PublicInvitationResponse invitation) {
            // Read when the answer arrives, not when load() starts, so a sign-in completed during
            // the lookup counts.
            const auto auth = s_.authState ? s_.authState() : AuthState::signedOut();
            const bool signedIn = auth.kind == AuthState::Kind::authenticated && auth.session;
            // An account without an address has nothing to compare with the invited one, so it is
            // handled like a signed-out user.
            if (!signedIn || !auth.session->user.email) {
                // Addresses are masked in the log: it is read by more people than the user.
                logger_.info("Invitation deep-link arrived while signed-out: invited=" +
                             maskEmailAddresses(invitation.email));
                setState(State::notSignedIn(invitation.email));
                return;
            }
            const auto& signedInEmail = *auth.session->user.email;
            if (text::lowercased(text::nfc(invitation.email)) != text::lowercased(text::nfc(signedInEmail))) {
                logger_.warning("Invitation email mismatch: invited=" + maskEmailAddresses(invitation.email) +
                                " signed-in=" + maskEmailAddresses(signedInEmail));
                // The state carries the full address, since the screen shows it; only the log is
                // masked.
                setState(State::emailMismatch(invitation.email));
                return;
            }
            // The comparison is exact and case-sensitive: "pending" would end as an unknown
            // status. Only this branch leads to the resolved state.
            if (invitation.status == "PENDING")
                setState(State::resolved({invitation.organizationName, invitation.email, invitation.status}));
            else if (invitation.status == "ACCEPTED")
                setState(State::error(invitationText("This invitation has already been accepted.")));
            else if (invitation.status == "EXPIRED")
                setState(State::error(
                    invitationText("This invitation has expired. Ask your organization owner to send a new one.")));
            else if (invitation.status == "CANCELED")
                setState(State::error(invitationText("This invitation has been canceled.")));
            else
                setState(State::error(invitationText("Unknown invitation status.")));
        },
        [this](const WorkError& error) {
            // The cause goes to the log alone; the user sees the same text whatever made the
            // lookup fail.
            logger_.error("Failed to load invitation: " + error.text());
            setState(State::error(invitationText("Couldn't load invitation details. Check your connection and try again.")));
        });
}

void AcceptInvitationViewModel::accept() {
    // A second press while a request runs is ignored. Other states are let through, so accepting
    // again after an error works.
    if (!s_.acceptInvitation || state_.kind == State::Kind::accepting) return;
    std::optional<std::string> invitedOrganization;
    // Must be read before the state changes to accepting, which clears info. On a retry after an
    // error the name is no longer there and stays empty.
    if (state_.kind == State::Kind::resolved) invitedOrganization = state_.info.organizationName;
    setState(State::accepting());
    // Not tied to the model: an acceptance under way when the screen goes still joins the team.
    executor_.submit("acceptInvitation", [target = poster_.handle(), self = this, accept = s_.acceptInvitation,
                                          id = invitationId_, joined = onJoinedTeam_, logger = logger_,
                                          invitedOrganization] {
        // This runs on the executor, so self is not dereferenced here, only inside the posted
        // closures.
        try {
            // An empty stop token can never be asked to stop, so the request runs to its end.
            const auto answer = accept(id, {});
            target.post([self, name = answer.organizationName] { self->setState(State::accepted(name)); });
            // Holds copies and no pointer to the model, so the join can be told after the model is
            // gone.
            const auto tell = [joined, logger, answer] {
                if (joined) joined(answer.organizationName);
                logger.info("Invitation accepted: orgId=" + answer.organizationId.toString());
            };
            // Queued on the application object, so the callback runs in that object's thread and
            // not on the worker.
            if (auto* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, tell, Qt::QueuedConnection);
        } catch (...) {
            // The error is captured while the handler is active; std::current_exception() would be
            // null when the closure runs later.
            target.post([self, error = WorkError(std::current_exception()), invitedOrganization] {
                self->setState(acceptanceFailure(error, invitedOrganization, self->logger_));
            });
        }
    });
}

} // namespace kelvora::ui
