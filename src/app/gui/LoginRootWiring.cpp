#include "app/gui/LoginRootWiring.h"

#include <QCoreApplication>

#include "app/AppRelauncher.h"
#include "app/DIContainer.h"
#include "auth/AuthCoordinator.h"
#include "backend/BackendAvailabilityMonitor.h"
#include "config/AppState.h"
#include "config/InvitationDeepLinkHandler.h"
#include "organization/OrganizationApiClient.h"
#include "signout/SignOutUseCase.h"
#include "team/sync/LastKnownTeamStore.h"
#include "ui/base/UiContext.h"
#include "ui/main/ContentView.h"

namespace kelvora {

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
    if (auto* monitor = c.backendAvailabilityMonitor.get())
        login.maintenanceNotice = [monitor](std::stop_token stop) { return monitor->maintenanceMessage(std::nullopt, stop); };

    ui::LoginView::Options view;
    view.webBaseURL = c.appEnvironment.webBaseURL;
    view.settings = &c.settings;
    view.relaunch = [] { AppRelauncher::relaunch([] { QCoreApplication::quit(); }); };

    return ui::LoginRootView::Dependencies{context,       std::move(root), std::move(login), std::move(view),
                                           &AppState::shared(), std::move(mainContent)};
}

ui::MainContentFactory contentViews(ui::ViewModelFactory& factory) {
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
