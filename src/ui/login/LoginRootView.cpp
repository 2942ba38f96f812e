#include "ui/login/LoginRootView.h"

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
    setObjectName(QStringLiteral("LoginRootView"));
    setMinimumSize(1321, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The invitation that is not the whole screen, over whatever is shown.
    invitationBanner_ = new QWidget(this);
    invitationBanner_->setObjectName(QStringLiteral("login.invitationSheet"));
    auto* banner = new QHBoxLayout(invitationBanner_);
    invitationBannerText_ = new QLabel(invitationBanner_);
    auto* later = new QPushButton(localized("Later"), invitationBanner_);
    later->setObjectName(QStringLiteral("login.invitationSheet.later"));
    auto* decline = new QPushButton(localized("Decline"), invitationBanner_);
    decline->setObjectName(QStringLiteral("login.invitationSheet.decline"));
    banner->addWidget(invitationBannerText_, 1);
    banner->addWidget(later);
    banner->addWidget(decline);
    QObject::connect(later, &QPushButton::clicked, this, [this] { rootModel_->suspendInvitationUntilSignIn(); });
    QObject::connect(decline, &QPushButton::clicked, this, [this] { rootModel_->dismissInvitation(); });
    layout->addWidget(invitationBanner_);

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

// Stands in for the accept-invitation screen until it lands: says what is pending and lets
// the user decline it or come back to it later.
QWidget* LoginRootView::buildInvitationPage() {
    auto* page = new QWidget(stack_);
    page->setObjectName(QStringLiteral("AcceptInvitationView"));
    auto* column = centredColumn(page);
    invitationText_ = new QLabel(page);
    column->addWidget(invitationText_, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout();
    auto* later = new QPushButton(localized("Later"), page);
    auto* decline = new QPushButton(localized("Decline"), page);
    decline->setObjectName(QStringLiteral("AcceptInvitationView.decline"));
    row->addWidget(later);
    row->addWidget(decline);
    column->addLayout(row);
    QObject::connect(later, &QPushButton::clicked, this, [this] { rootModel_->suspendInvitationUntilSignIn(); });
    QObject::connect(decline, &QPushButton::clicked, this, [this] { rootModel_->dismissInvitation(); });
    return page;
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
    invitationText_->setText(localized("You have been invited to join a team."));
    if (stack_->currentWidget() != page) stack_->setCurrentWidget(page);

    invitationBanner_->setVisible(routing.invitationSheet.has_value() && !notice);
    if (routing.invitationSheet) invitationBannerText_->setText(localized("You have been invited to join a team."));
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
