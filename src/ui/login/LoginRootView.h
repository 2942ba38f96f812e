#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "auth/AuthModel.h"
#include "config/ChannelClosed.h"
#include "config/UpgradeRequired.h"
#include "support/Signal.h"
#include "ui/base/UiPoster.h"
#include "ui/login/AcceptInvitationViewModel.h"
#include "ui/login/LoginRootModel.h"
#include "ui/login/LoginView.h"
#include "ui/login/LoginViewModel.h"

class QDialog;
class QLabel;
class QStackedWidget;

namespace kelvora {
class AppState;
class UserDefaults;
}

namespace kelvora::ui {

class AcceptInvitationView;
class CreateTeamView;
class SignOutFlow;
class SignOutViewModel;
class UiContext;

// How the root makes and ends the signed-in main content. One widget lives while the same
// user stays signed in: a refreshed session is handed in; when the route leaves it or the
// user changes it is told `disappear` and deleted.
struct MainContentFactory {
    std::function<QWidget*(const AuthSession& session, QWidget* parent)> make = {};
    std::function<void(QWidget*)> appear = {};
    std::function<void(QWidget*)> disappear = {};
    std::function<void(QWidget*, const AuthSession& session)> updateSession = {};

    // A plain page named "ContentView" that names the signed-in user.
    static MainContentFactory placeholder();
};

// The content of the main window: the loading view, the login screen, the invitation, team
// creation and the main content, one page at a time in a stack, chosen by LoginRootModel;
// an app-wide upgrade or closed-channel notice covers them all.
class LoginRootView : public QWidget {
public:
    struct Dependencies {
        UiContext& context;
        LoginRootModel::Services root;
        LoginViewModel::Services login;
        LoginView::Options loginView;
        AppState* appState = nullptr;
        MainContentFactory mainContent = {}; // the placeholder when `make` is empty
        // A new sign-out model for each sign-out the root offers; the plain sign-out without.
        std::function<std::unique_ptr<SignOutViewModel>()> makeSignOutModel = {};
        // The organization client's calls of the accept-invitation screen.
        AcceptInvitationViewModel::Services acceptInvitation = {};
    };

    explicit LoginRootView(Dependencies dependencies, QWidget* parent = nullptr);
    ~LoginRootView() override;

    LoginRootModel& model() { return *rootModel_; }
    LoginViewModel& loginModel() { return *loginModel_; }
    // The page shown now, and the main content while it exists.
    QWidget* currentPage() const;
    QWidget* mainContent() const { return content_; }

    // Chooses the page from the models (on each of their changes).
    void render();
    // The confirmation of a sign-out, then its progress; from the menu, the blocked workspace
    // and the create-team screen.
    void requestSignOut();
    SignOutFlow* signOutFlow() const { return signOutFlow_.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildLoadingPage();
    QWidget* buildInvitationPage();
    QWidget* buildNoticePage();
    // The accept-invitation screen of the pending invitation: the page of its own route, or a
    // sheet over the others (not over the start-up loading view).
    void syncInvitation(const LoginRouting& routing, bool notice);
    void dropInvitationScreen();
    void syncMainContent(bool shown);
    void tearDownMainContent();

    UiContext& context_;
    AppState* appState_;
    MainContentFactory factory_;
    std::unique_ptr<LoginViewModel> loginModel_;
    std::unique_ptr<LoginRootModel> rootModel_;
    UiPoster poster_{this};

    QStackedWidget* stack_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    LoginView* loginPage_ = nullptr;
    QWidget* invitationPage_ = nullptr;
    InvitationDeepLinkHandler* invitations_ = nullptr;
    AcceptInvitationViewModel::Services acceptInvitation_;
    QPointer<AcceptInvitationView> invitationView_;
    QPointer<QDialog> invitationSheet_;
    std::optional<InvitationDeepLinkHandler::PendingInvitation> shownInvitation_;
    CreateTeamView* createTeamPage_ = nullptr;
    UserDefaults* defaults_ = nullptr;
    std::function<std::unique_ptr<SignOutViewModel>()> makeSignOutModel_;
    std::unique_ptr<SignOutFlow> signOutFlow_;
    QWidget* noticePage_ = nullptr;
    QWidget* noticeView_ = nullptr; // the upgrade-required or channel-closed screen
    std::optional<UpgradeRequired> shownUpgrade_;
    std::optional<ChannelClosed> shownChannel_;
    std::string websiteUrl_;
    std::function<void()> checkForUpdates_;

    QWidget* content_ = nullptr;
    std::optional<AuthSession> contentSession_;
    Connection rootConnection_;
    Connection upgradeConnection_;
    Connection channelConnection_;
};

} // namespace kelvora::ui
