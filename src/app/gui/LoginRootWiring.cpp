/*
 * Fills the structs of services and callbacks through which the login root, the login form and the
 * main content reach the container and the UI context. The callbacks hold references or raw
 * pointers, so the container, the context and the view model factory must outlive whatever
 * receives them. Some callbacks look a service up in the container when they run; others keep the
 * pointer found during wiring and would not notice a later replacement.
 */
#include "app/gui/LoginRootWiring.h"

#include <QCoreApplication>

#include "app/AppRelauncher.h"
#include "app/DIContainer.h"
#include "app/ServiceClosures.h"
#include "artifacts/upload/ComputeSessionUploadIconStateUseCase.h"
#include "signout/SignOutRun.h"
#include "team/sync/TeamSyncService.h"
#include "ui/login/SignOutViewModel.h"
#include "auth/AuthCoordinator.h"
#include "backend/BackendAvailabilityMonitor.h"
#include "config/AppState.h"
#include "config/InvitationDeepLinkHandler.h"
#include "organization/OrganizationApiClient.h"
#include "persistence/TestSessionRepository.h"
#include "signout/SignOutUseCase.h"
#include "team/sync/LastKnownTeamStore.h"
#include "ui/base/UiContext.h"
#include "ui/main/ContentView.h"
#include "ui/settings/InterfaceLanguage.h"

namespace kelvora {

// The auth coordinator and the invitation handler are dereferenced during this call, so both must
// exist beforehand. The root, login and view structs are filled one by one and then moved into the
// result, so a field set on them after that move would be lost.
ui::LoginRootView::Dependencies loginRootDependencies(DIContainer& c, ui::UiContext& context,
                                                      ui::MainContentFactory mainContent) {
    ui::LoginRootModel::Services root{*c.authCoordinator, *c.invitationDeepLinkHandler, context.executor()};
    root.signals = &c.signals;
    root.fetchPendingInvitations = [organizations = c.organizationApiClient.get()](std::stop_token stop) {
        return organizations->myPendingInvitations(stop);
    };
    root.createOrganizationUseCase = c.createOrganizationUseCase.get();
    root.teamSyncService = c.teamSyncService.get();
    // The coordinator's sign-out runs even when the cleanup fails.
    root.signOut = [&c] {
        try {
            c.signOutUseCase->execute({});
        } catch (const std::exception& e) {
            AppLogger("LoginRootView").error(std::string("Sign-out cleanup failed: ") + e.what());
        }
        c.authCoordinator->signOut();
    };
    root.rememberTeam = [&c](const std::string& name) { c.lastKnownTeamStore().remember(name); };
    root.lastKnownTeamName = [&c] { return c.lastKnownTeamStore().lastKnownName(); };

    ui::LoginViewModel::Services login{*c.authCoordinator,
                                       [&http = c.http](const HttpRequest& request, std::stop_token stop) {
                                           return http.send(request, stop);
                                       },
                                       c.defaults,
                                       c.appEnvironment.apiBaseURL,
                                       c.networkMonitorService.get(),
                                       {},
                                       context.executor(),
                                       context.scheduler()};
    // Without a monitor the notice callback stays unset. This has to be settled before login is
    // moved into the result below.
    if (auto* monitor = c.backendAvailabilityMonitor.get())
        login.maintenanceNotice = [monitor](std::stop_token stop) { return monitor->maintenanceMessage(std::nullopt, stop); };

    ui::LoginView::Options view;
    view.webBaseURL = c.appEnvironment.webBaseURL;
    view.settings = &c.settings;
    // As the Settings window's "Restart Now": the wait for a session refresh runs off the UI thread.
    view.relaunch = [&context] {
        ui::restartApplication(context.executor(), {[] { AppRelauncher::relaunch({}); }, [] { QCoreApplication::quit(); }});
    };

    ui::LoginRootView::Dependencies d{context,       std::move(root), std::move(login), std::move(view),
                                      &AppState::shared(), std::move(mainContent)};
    // Each call builds a fresh model with its own run. The two services are checked when the
    // callback runs, not during wiring, so the caller must be ready for a null result.
    d.makeSignOutModel = [&c]() -> std::unique_ptr<ui::SignOutViewModel> {
        if (!c.signOutUseCase || !c.authCoordinator) return nullptr;
        // Used when sessions cannot be counted: with the session repository or the icon state use
        // case missing, the run is told of 0 unsynced sessions.
        std::function<int()> unsynced = [] { return 0; };
        if (c.testSessionRepository && c.computeSessionUploadIconStateUseCase) {
            // Shared ownership, because std::function needs a copyable callable and a lambda
            // holding a unique_ptr is not one. The user is passed as a function, so the auth state
            // is read when that is called, not when the model is made.
            auto counter = std::make_shared<CountUnsyncedSessionsUseCase>(
                *c.testSessionRepository, *c.computeSessionUploadIconStateUseCase,
                [auth = c.authCoordinator.get()] { return closures::signedInUserUuid(auth->state()); });
            unsynced = [counter] { return counter->execute(); };
        }
        // The sync callback returns true only when a sync service exists and holds an error at
        // that moment; having no service counts as having no error.
        SignOutRun::Dependencies deps{*c.signOutUseCase, *c.authCoordinator, std::move(unsynced),
                                      [sync = c.teamSyncService.get()] { return sync && sync->syncError.get().has_value(); },
                                      c.signOutMarker.get()};
        return std::make_unique<ui::SignOutViewModel>(ui::SignOutViewModel::Run::of(std::make_unique<SignOutRun>(deps)));
    };
    d.acceptInvitation =
        ui::AcceptInvitationViewModel::Services::of(c.organizationApiClient.get(), c.authCoordinator.get());
    return d;
}

ui::MainContentFactory contentViews(ui::ViewModelFactory& factory) {
    // The cast is unchecked, so the callbacks below may be given only widgets that make created;
    // another kind of QWidget would be undefined behaviour.
    const auto view = [](QWidget* widget) { return static_cast<ui::ContentView*>(widget); };
    ui::MainContentFactory content;
    content.make = [&factory](const AuthSession& session, QWidget* parent) -> QWidget* {
        return new ui::ContentView(factory, session, parent);
    };
    content.appear = [view](QWidget* widget) { view(widget)->appear(); };
    content.disappear = [view](QWidget* widget) { view(widget)->disappear(); };
    content.updateSession = [view](QWidget* widget, const AuthSession& session) { view(widget)->setSession(session); };
    return content;
}

} // namespace kelvora
