#include "ui/login/LoginRootView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "config/AppState.h"
#include "ui/base/Texts.h"
#include "config/BundleInfo.h"
#include "support/UserDefaults.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/login/AcceptInvitationView.h"
#include "ui/login/CreateTeamModel.h"
#include "ui/login/CreateTeamView.h"
#include "ui/login/SignOutFlow.h"
#include "ui/update/NoticeScreens.h"

namespace kelvora::ui {

namespace {

QVBoxLayout* centredColumn(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(16);
    return column;
}

} // namespace

MainContentFactory MainContentFactory::placeholder() {
    MainContentFactory f;
    f.make = [](const AuthSession& session, QWidget* parent) -> QWidget* {
        auto* page = new QWidget(parent);
        page->setObjectName(QStringLiteral("ContentView"));
        auto* label = new QLabel(page);
        label->setObjectName(QStringLiteral("ContentView.user"));
        label->setText(QString::fromStdString(session.user.email.value_or(session.user.id)));
        centredColumn(page)->addWidget(label);
        return page;
    };
    f.updateSession = [](QWidget* page, const AuthSession& session) {
        if (auto* label = page->findChild<QLabel*>(QStringLiteral("ContentView.user")))
            label->setText(QString::fromStdString(session.user.email.value_or(session.user.id)));
    };
    return f;
}

LoginRootView::LoginRootView(Dependencies d, QWidget* parent)
    : QWidget(parent), context_(d.context), appState_(d.appState),
      factory_(d.mainContent.make ? std::move(d.mainContent) : MainContentFactory::placeholder()),
      loginModel_(std::make_unique<LoginViewModel>(std::move(d.login))),
      rootModel_(std::make_unique<LoginRootModel>(std::move(d.root))), defaults_(&d.login.defaults),
      makeSignOutModel_(std::move(d.makeSignOutModel)) {
    // The handler outlives the root; the root model holds the same one.
    invitations_ = &d.root.invitations;
    acceptInvitation_ = std::move(d.acceptInvitation);
    setObjectName(QStringLiteral("LoginRootView"));
    setMinimumSize(1321, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("LoginRootView.pages"));
    layout->addWidget(stack_, 1);
    loadingPage_ = buildLoadingPage();
    CreateTeamView::Options createTeam{d.loginView.settings, d.loginView.relaunch,
                                       [this] { requestSignOut(); }};
    createTeamPage_ = new CreateTeamView(std::move(createTeam), stack_);
    websiteUrl_ = d.loginView.webBaseURL;
    checkForUpdates_ = d.loginView.checkForUpdates;
    loginPage_ = new LoginView(*loginModel_, context_, std::move(d.loginView), stack_);
    invitationPage_ = buildInvitationPage();
    noticePage_ = buildNoticePage();
    for (QWidget* page : {loadingPage_, static_cast<QWidget*>(loginPage_), invitationPage_,
                          static_cast<QWidget*>(createTeamPage_), noticePage_})
        stack_->addWidget(page);
    // Nothing but the loading view until the first render.
    stack_->setCurrentWidget(loadingPage_);

    rootConnection_ = rootModel_->changed.connect([this] { render(); });
    if (appState_) {
        upgradeConnection_ = poster_.relay(appState_->upgradeRequired.changed,
                                           [this](const std::optional<UpgradeRequired>&) { render(); });
        channelConnection_ = poster_.relay(appState_->channelClosed.changed,
                                           [this](const std::optional<ChannelClosed>&) { render(); });
    }
    render();
}

LoginRootView::~LoginRootView() {
    createTeamPage_->setModel(nullptr);
    rootConnection_.disconnect();
    if (content_ && factory_.disappear) factory_.disappear(content_);
}

void LoginRootView::requestSignOut() {
    if (!makeSignOutModel_) {
        rootModel_->requestSignOut();
        return;
    }
    // A finished or never-started model gives way to a fresh one; a running one is kept.
    if (!signOutFlow_ || (!signOutFlow_->model().isSigningOut() && !signOutFlow_->model().showConfirmation()) ||
        signOutFlow_->model().outcome()) {
        auto model = makeSignOutModel_();
        if (!model) return;
        signOutFlow_ = std::make_unique<SignOutFlow>(std::move(model), this);
    }
    signOutFlow_->model().requestSignOut();
}

QWidget* LoginRootView::currentPage() const { return stack_->currentWidget(); }

void LoginRootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) rootModel_->start();
}

QWidget* LoginRootView::buildLoadingPage() {
    auto* page = new QWidget(stack_);
    page->setObjectName(QStringLiteral("login.loading"));
    auto* column = centredColumn(page);
    auto* spinner = new QProgressBar(page);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(120);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(new QLabel(localized("Loading…"), page), 0, Qt::AlignHCenter);
    return page;
}

// Holds the accept-invitation screen when the invitation is the whole route.
QWidget* LoginRootView::buildInvitationPage() {
    auto* page = new QWidget(stack_);
    page->setObjectName(QStringLiteral("LoginRootView.invitation"));
    centredColumn(page);
    return page;
}

void LoginRootView::dropInvitationScreen() {
    shownInvitation_.reset();
    // Their own buttons may be what ended them: they go once the click is over.
    if (invitationSheet_) {
        invitationSheet_->hide();
        invitationSheet_->deleteLater();
    } else if (invitationView_) {
        invitationPage_->layout()->removeWidget(invitationView_);
        invitationView_->hide();
        invitationView_->deleteLater();
    }
    invitationSheet_.clear();
    invitationView_.clear();
}

void LoginRootView::syncInvitation(const LoginRouting& routing, bool notice) {
    const auto& pending = invitations_->pendingInvitation();
    const bool onPage = routing.route == LoginRoute::acceptInvitation;
    const bool asSheet = !onPage && routing.invitationSheet && !notice && routing.route != LoginRoute::loading;
    if (!pending || (!onPage && !asSheet)) {
        dropInvitationScreen();
        return;
    }
    if (invitationView_ && shownInvitation_ == pending && onPage == !invitationSheet_) return;
    dropInvitationScreen();
    shownInvitation_ = pending;
    auto model = std::make_unique<AcceptInvitationViewModel>(
        pending->invitationId, pending->email, acceptInvitation_, context_.executor(),
        [root = QPointer<LoginRootView>(this)](const std::string& name) {
            if (root) root->rootModel_->handleInvitationJoined(name);
        });
    AcceptInvitationView::Callbacks callbacks;
    callbacks.onDismiss = [this] { rootModel_->dismissInvitation(); };
    callbacks.onSuspendUntilSignIn = [this] { rootModel_->suspendInvitationUntilSignIn(); };
    if (onPage) {
        invitationView_ = new AcceptInvitationView(std::move(model), std::move(callbacks), invitationPage_);
        invitationPage_->layout()->addWidget(invitationView_);
        invitationView_->show();
        return;
    }
    invitationSheet_ = new QDialog(this);
    invitationSheet_->setObjectName(QStringLiteral("login.invitationSheet"));
    auto* layout = new QVBoxLayout(invitationSheet_);
    layout->setContentsMargins(0, 0, 0, 0);
    invitationView_ = new AcceptInvitationView(std::move(model), std::move(callbacks), invitationSheet_);
    layout->addWidget(invitationView_);
    // Only its buttons end it: each one hands the invitation back to the router.
    presentSheet(invitationSheet_, this, false);
}

// Stands in for the upgrade and closed-channel screens until they land.
QWidget* LoginRootView::buildNoticePage() {
    auto* page = new QWidget(stack_);
    page->setObjectName(QStringLiteral("login.appNotice"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return page;
}

void LoginRootView::render() {
    const auto routing = rootModel_->routing();
    std::optional<UpgradeRequired> upgrade;
    std::optional<ChannelClosed> closed;
    if (appState_) {
        upgrade = appState_->upgradeRequired.get();
        if (!upgrade) closed = appState_->channelClosed.get();
    }
    const bool notice = upgrade || closed;
    if (notice && (upgrade != shownUpgrade_ || closed != shownChannel_ || !noticeView_)) {
        delete noticeView_;
        noticeView_ = upgrade ? makeUpdateRequiredView(*upgrade, BundleInfo::main(), context_, checkForUpdates_, noticePage_)
                              : makeChannelClosedView(*closed, context_, websiteUrl_, noticePage_);
        noticePage_->layout()->addWidget(noticeView_);
    }
    shownUpgrade_ = upgrade;
    shownChannel_ = closed;

    if (routing.route == LoginRoute::createTeam) {
        const auto session = rootModel_->session();
        createTeamPage_->setModel(rootModel_->createTeamModel());
        // The Apple sign-in leaves its user identifier behind.
        createTeamPage_->setUser(session ? std::optional<AuthUser>(session->user) : std::nullopt,
                                 defaults_->contains("apple.auth.userID") ? AuthProviderKind::apple
                                                                          : AuthProviderKind::google);
        createTeamPage_->render();
    } else {
        createTeamPage_->setModel(nullptr);
    }
    syncMainContent(routing.route == LoginRoute::main);

    QWidget* page = loadingPage_;
    switch (routing.route) {
    case LoginRoute::loading: page = loadingPage_; break;
    case LoginRoute::login: page = loginPage_; break;
    case LoginRoute::acceptInvitation: page = invitationPage_; break;
    case LoginRoute::createTeam: page = createTeamPage_; break;
    case LoginRoute::main: page = content_; break;
    }
    if (notice) page = noticePage_;
    if (stack_->currentWidget() != page) stack_->setCurrentWidget(page);
    syncInvitation(routing, notice);
}

void LoginRootView::syncMainContent(bool shown) {
    const auto session = shown ? rootModel_->session() : std::nullopt;
    if (!session) {
        tearDownMainContent();
        return;
    }
    if (content_ && contentSession_ && contentSession_->user.id != session->user.id) tearDownMainContent();
    if (!content_) {
        content_ = factory_.make(*session, stack_);
        contentSession_ = session;
        stack_->addWidget(content_);
        stack_->setCurrentWidget(content_);
        if (factory_.appear) factory_.appear(content_);
        return;
    }
    if (contentSession_ != session) {
        contentSession_ = session;
        if (factory_.updateSession) factory_.updateSession(content_, *session);
    }
}

void LoginRootView::tearDownMainContent() {
    if (!content_) return;
    auto* gone = std::exchange(content_, nullptr);
    contentSession_.reset();
    if (factory_.disappear) factory_.disappear(gone);
    stack_->removeWidget(gone);
    gone->hide();
    gone->deleteLater();
}

} // namespace kelvora::ui
