/*
 * Lays out the sign-in screen once, then redraws only its changing parts from the view model. The
 * constructor builds the widgets, subscribes to the model's `changed` signal and calls render(),
 * which sets the status box, the footer links and the demo button. Clicks and keys go back to the
 * model or open a link, and the resulting state returns through the same signal. Showing the page
 * starts the network watch and a server check; hiding it stops both.
 */
#include "ui/login/LoginView.h"

#include "ui/login/LoginScreenParts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/AppSettings.h"
#include "config/BundleInfo.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/base/WrappedLine.h"
#include "ui/login/LoginViewModel.h"

namespace kelvora::ui {

namespace {

// An empty provider compares unequal to apple and so reads as Google.
QString providerLabel(const std::optional<AuthProviderKind>& p) {
    return p == AuthProviderKind::apple ? QStringLiteral("Apple") : QStringLiteral("Google");
}

// The size is taken relative to the label's own font, so captions scale with the application font:
// 10 points become 8.5.
QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    auto f = label->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    label->setFont(f);
    return label;
}

// Both parts are escaped, since a raw & or quote would break the markup. The two-argument arg()
// fills both places in one pass, so a "%20" inside the URL isn't mistaken for a place marker.
QString linkHtml(const std::string& url, const QString& text) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromStdString(url).toHtmlEscaped(), text.toHtmlEscaped());
}

// Holds the English source texts; they are passed through localized() when the cards are built.
struct FeatureCard {
    const char* title;
    const char* description;
};

} // namespace

// The model and the context are kept by reference and must outlive the view. The order below
// matters at the end: render() dereferences the status widgets, the demo button and the link row,
// so they must exist before it runs.
LoginView::LoginView(LoginViewModel& model, UiContext& context, Options options, QWidget* parent)
    : QWidget(parent), model_(model), context_(context), options_(std::move(options)) {
    setObjectName(QStringLiteral("LoginView"));
    // From here on options_.bundle is non-null, which buildFooter relies on. A bundle passed in
    // stays the caller's and must outlive the view; the fallback is owned by ownBundle_.
    if (!options_.bundle) {
        ownBundle_ = std::make_unique<BundleInfo>(loginBundle());
        options_.bundle = ownBundle_.get();
    }
    links_ = LoginLinks::from(*options_.bundle);
    // Worked out once from the links just read, then used for the trouble link and for the footer
    // links on each redraw.
    supportURL_ = supportURL(links_);

    auto* body = fillWithScrollingBody(this);
    auto* column = new QVBoxLayout(body);
    column->setAlignment(Qt::AlignHCenter);
    column->addSpacing(40);

    // Hero.
    auto* name = new QLabel(QStringLiteral("Kelvora"), body);
    auto nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 2.2);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    auto* subtitle = new QLabel(localized("UI tests for Android and iOS — locally, on your machine"), body);
    subtitle->setAlignment(Qt::AlignHCenter);
    subtitle->setWordWrap(true);
    column->addLayout(centredWrappedLine(subtitle, 480));
    column->addSpacing(12);

    // Feature cards.
    auto* cards = new QHBoxLayout();
    cards->setSpacing(24);
    // The three cards get the same stretch factor and share the row's width evenly.
    for (const auto& card : {FeatureCard{"Test Cases", "Build test scripts from reusable bricks — step-by-step sequences "
                                                       "that run on emulators and simulators."},
                             FeatureCard{"Test Sessions", "Run tests, capture screenshots, collect logs. Review results "
                                                          "in a detailed session report."},
                             FeatureCard{"Team Mode", "Share test cases and sessions with your team. Real-time sync, "
                                                      "change history, and role-based access."}}) {
        auto* box = new QGroupBox(body);
        auto* boxLayout = new QVBoxLayout(box);
        auto* title = new QLabel(localized(card.title), box);
        title->setAlignment(Qt::AlignHCenter);
        auto titleFont = title->font();
        titleFont.setBold(true);
        title->setFont(titleFont);
        auto* text = captionLabel(localized(card.description), box);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignHCenter);
        boxLayout->addWidget(title);
        boxLayout->addWidget(text);
        cards->addWidget(box, 1, Qt::AlignTop);
    }
    // The row is wrapped in a widget because centredWrappedLine is given a widget here, not a
    // layout.
    auto* cardsHost = new QWidget(body);
    cardsHost->setLayout(cards);
    column->addLayout(centredWrappedLine(cardsHost, 640));
    column->addSpacing(16);

    demoButton_ = new QPushButton(localized("See how it works · 2 min"), body);
    demoButton_->setObjectName(QStringLiteral("login.demoButton"));
    demoButton_->setFlat(true);
    QObject::connect(demoButton_, &QPushButton::clicked, this, [this] {
        // The address is read at the click, not when the button is built, because a server check
        // can replace the public config in between. render() hides the button while there is no
        // video.
        if (model_.publicConfig().demoVideo) open(*model_.publicConfig().demoVideo);
    });
    column->addWidget(demoButton_, 0, Qt::AlignHCenter);

    // Sign-in card.
    auto* card = new QGroupBox(body);
    card->setObjectName(QStringLiteral("login.signInCard"));
    card->setFixedWidth(480);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(28, 28, 28, 28);
    cardLayout->setSpacing(20);
    cardLayout->addWidget(new QLabel(localized("Sign In"), card));
    auto* ready = new QLabel(localized("Sign in with Google to continue."), card);
    ready->setObjectName(QStringLiteral("login.readyMessage"));
    cardLayout->addWidget(ready);

    // The box holds the controls for every status at once; renderStatus shows the ones that fit
    // the current state, so the click connections are made only once.
    statusBox_ = new QGroupBox(card);
    statusBox_->setObjectName(QStringLiteral("login.statusBox"));
    auto* statusLayout = new QVBoxLayout(statusBox_);
    auto* statusRow = new QHBoxLayout();
    statusSpinner_ = new QProgressBar(statusBox_);
    // A range of 0 to 0 turns the bar into a busy indicator with no percentage.
    statusSpinner_->setRange(0, 0);
    statusSpinner_->setMaximumWidth(60);
    statusSpinner_->setTextVisible(false);
    statusMessage_ = new QLabel(statusBox_);
    statusMessage_->setObjectName(QStringLiteral("login.statusMessage"));
    statusMessage_->setWordWrap(true);
    statusRow->addWidget(statusSpinner_);
    statusRow->addWidget(statusMessage_, 1);
    statusLayout->addLayout(statusRow);
    auto* statusButtons = new QHBoxLayout();
    retryButton_ = new QPushButton(localized("Retry"), statusBox_);
    retryButton_->setObjectName(QStringLiteral("login.retryButton"));
    cancelButton_ = new QPushButton(localized("Cancel"), statusBox_);
    cancelButton_->setObjectName(QStringLiteral("login.cancelSignInButton"));
    dismissFailureButton_ = new QPushButton(localized("Dismiss"), statusBox_);
    dismissFailureButton_->setObjectName(QStringLiteral("login.failureDismissButton"));
    dismissNoticeButton_ = new QPushButton(localized("Dismiss"), statusBox_);
    dismissNoticeButton_->setObjectName(QStringLiteral("login.forcedSignOutDismissButton"));
    troubleLink_ = new QLabel(linkHtml(supportURL_, localized("Having trouble?")), statusBox_);
    troubleLink_->setObjectName(QStringLiteral("login.troubleLink"));
    troubleLink_->setToolTip(localized("Email support"));
    for (QWidget* w : std::initializer_list<QWidget*>{retryButton_, cancelButton_, dismissFailureButton_,
                                                      dismissNoticeButton_, troubleLink_})
        statusButtons->addWidget(w);
    statusButtons->addStretch(1);
    statusLayout->addLayout(statusButtons);
    cardLayout->addWidget(statusBox_);

    // Retry runs the same check as showing the page, so the model's busy test also covers repeated
    // clicks.
    QObject::connect(retryButton_, &QPushButton::clicked, this, [this] { model_.checkHealth(); });
    QObject::connect(cancelButton_, &QPushButton::clicked, this, [this] { model_.cancelSignIn(); });
    // The two dismissals run after the current event, on the state they then find.
    QObject::connect(dismissFailureButton_, &QPushButton::clicked, this,
                     [this] { QTimer::singleShot(0, this, [this] { model_.dismissFailure(); }); });
    QObject::connect(dismissNoticeButton_, &QPushButton::clicked, this,
                     [this] { QTimer::singleShot(0, this, [this] { model_.dismissForcedSignOutNotice(); }); });
    QObject::connect(troubleLink_, &QLabel::linkActivated, this, [this](const QString& u) { open(u.toStdString()); });

    googleButton_ = new QPushButton(QStringLiteral("Continue with Google"), card);
    googleButton_->setObjectName(QStringLiteral("login.googleButton"));
    googleButton_->setDefault(true);
    googleButton_->setMinimumHeight(36);
    QObject::connect(googleButton_, &QPushButton::clicked, this, [this] { model_.signIn(AuthProviderKind::google); });
    cardLayout->addWidget(googleButton_);

    // The translated sentence receives two finished links as its arguments: the first %@ becomes
    // the terms link, the second the privacy link. A translation has to keep both markers, or a
    // link is lost.
    auto* terms = captionLabel(
        localized("By continuing, you agree to the %@ and %@.",
                  {linkHtml(legalURL(options_.webBaseURL, "terms"), localized("Terms of Service")).toStdString(),
                   linkHtml(legalURL(options_.webBaseURL, "privacy"), localized("Privacy Policy")).toStdString()}),
        card);
    terms->setObjectName(QStringLiteral("login.terms"));
    terms->setWordWrap(true);
    terms->setAlignment(Qt::AlignHCenter);
    QObject::connect(terms, &QLabel::linkActivated, this, [this](const QString& u) { open(u.toStdString()); });
    cardLayout->addWidget(terms);
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    auto* newHere = new QLabel(
        localized("New here? There's no separate sign-up — sign in with Google and the app takes it from there."), body);
    newHere->setWordWrap(true);
    newHere->setAlignment(Qt::AlignHCenter);
    column->addLayout(centredWrappedLine(newHere, 480));
    column->addSpacing(28);
    buildFooter(column);
    column->addStretch(1);

    // Subscribed before the first render. The connection is a member, so the subscription is tied
    // to the view whose `this` the callback uses.
    modelConnection_ = model_.changed.connect([this] { render(); });
    render();
}

LoginView::~LoginView() = default;

// Needs options_.bundle and links_ to be set. It creates linkRow_ empty; renderLinks fills it, as
// its content depends on the public config and can change later.
void LoginView::buildFooter(QVBoxLayout* column) {
    // Works because the constructor has already installed the column on the scrolling body; a
    // layout without a widget would give null here.
    auto* body = column->parentWidget();
    auto* secure = captionLabel(localized("Your data is stored securely. We never access your password."), body);
    column->addWidget(secure, 0, Qt::AlignHCenter);

    linkRowHost_ = new QWidget(body);
    linkRowHost_->setObjectName(QStringLiteral("login.linkRow"));
    linkRow_ = new QHBoxLayout(linkRowHost_);
    linkRow_->setSpacing(8);
    column->addWidget(linkRowHost_, 0, Qt::AlignHCenter);

    auto* appRow = new QHBoxLayout();
    appRow->setSpacing(8);
    const auto& bundle = *options_.bundle;
    const auto label = QString::fromStdString(versionLabel(bundle));
    auto* version = captionLabel(label, body);
    version->setObjectName(QStringLiteral("login.versionLabel"));
    // The plain version text turns into a link only when there are release notes for this bundle;
    // otherwise the label stays as text with nothing to click.
    if (const auto notes = releaseNotesURL(bundle, links_)) {
        version->setText(linkHtml(*notes, label));
        version->setToolTip(localized("Release notes"));
        QObject::connect(version, &QLabel::linkActivated, this, [this](const QString& u) { open(u.toStdString()); });
    }
    appRow->addWidget(version);
    appRow->addWidget(captionLabel(QStringLiteral("·"), body));
    auto* update = new QPushButton(localized("Check for updates"), body);
    update->setObjectName(QStringLiteral("login.checkForUpdates"));
    update->setFlat(true);
    QObject::connect(update, &QPushButton::clicked, this, [this] {
        if (options_.checkForUpdates) options_.checkForUpdates();
    });
    appRow->addWidget(update);
    if (options_.settings) {
        appRow->addWidget(captionLabel(QStringLiteral("·"), body));
        // The view is passed as parent so that the menu's callbacks and the restart alert belong
        // to the whole screen. The button itself is then moved to the scrolling body, next to the
        // rest of the row.
        auto* language = makeLanguageMenu(*options_.settings, options_.relaunch, this);
        language->setParent(body);
        language->setObjectName(QStringLiteral("login.languageMenu"));
        appRow->addWidget(language);
    }
    auto* appHost = new QWidget(body);
    appHost->setObjectName(QStringLiteral("login.appRow"));
    appHost->setLayout(appRow);
    column->addWidget(appHost, 0, Qt::AlignHCenter);
}

void LoginView::selectLanguage(SupportedLanguage language) {
    chooseInterfaceLanguage(*options_.settings, language, options_.relaunch, this);
}

// Can be called at any time after construction: it reads the current model and keeps nothing from
// the previous call.
void LoginView::render() {
    renderStatus();
    renderLinks();
    demoButton_->setVisible(model_.publicConfig().demoVideo.has_value());
}

// Turns one state into a title, a message, a colour and a set of flags, then applies them together
// at the end. Each value starts out empty or false, so a case names only what it shows and nothing
// is left over from the state before.
void LoginView::renderStatus() {
    using Kind = LoginScreenState::Kind;
    // state() is read once into a copy, so the button, the text and the flags describe the same
    // moment.
    const auto state = model_.state();
    // Sign-in can start from idle or after a failure. While the server is being checked or is
    // unavailable the button stays disabled, and so does the Return key, which asks the button.
    googleButton_->setEnabled(state.kind == Kind::idle || state.kind == Kind::failure);

    QString title;
    QString message;
    bool spinner = false, retry = false, cancel = false, failure = false, notice = false;
    QString messageColor;
    switch (state.kind) {
    case Kind::checkingServer:
        title = localized("Connecting");
        message = localized("Checking server availability…");
        spinner = true;
        break;
    case Kind::serverUnavailable:
        title = localized("Server Unavailable");
        message = QString::fromStdString(state.message);
        messageColor = QStringLiteral("orange");
        retry = true;
        break;
    case Kind::signingIn:
        title = localized("Signing In");
        message = localized("Waiting for %@ authentication…", std::vector<RunTextArg>{providerLabel(state.provider).toStdString()});
        // Both sign-in phases can be cancelled; the flag also decides whether Escape does
        // anything, through the button's visibility.
        spinner = cancel = true;
        break;
    case Kind::exchangingWithBackend:
        title = localized("Connecting");
        message = localized("Exchanging %@ token with backend…", std::vector<RunTextArg>{providerLabel(state.provider).toStdString()});
        spinner = cancel = true;
        break;
    case Kind::failure:
        title = localized("Sign-In Failed");
        message = QString::fromStdString(state.message);
        messageColor = QStringLiteral("red");
        failure = true;
        break;
    case Kind::idle:
        // A forced sign-out isn't a state of its own. Its notice shows only when the screen is
        // idle, so a check or a failure hides it for a while and it comes back afterwards if it is
        // still held.
        if (const auto text = model_.forcedSignOutNotice()) {
            title = localized("Signed Out");
            message = QString::fromStdString(*text);
            messageColor = QStringLiteral("orange");
            notice = true;
        }
        break;
    }
    // The title doubles as the sign that there is something to report: idle without a notice
    // leaves it empty and hides the whole box. A new case without a title would not be seen.
    statusBox_->setVisible(!title.isEmpty());
    statusBox_->setTitle(title);
    statusMessage_->setText(message);
    // An empty sheet clears the colour of the last message; without it, "Checking server
    // availability…" after a failure would still be red.
    statusMessage_->setStyleSheet(messageColor.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(messageColor));
    statusMessage_->setAccessibleName(message);
    statusSpinner_->setVisible(spinner);
    retryButton_->setVisible(retry);
    cancelButton_->setVisible(cancel);
    dismissFailureButton_->setVisible(failure);
    troubleLink_->setVisible(failure);
    dismissNoticeButton_->setVisible(notice);
}

// Rebuilds the row from nothing on each render, so links that the new config no longer has
// disappear.
void LoginView::renderLinks() {
    // takeAt hands over the layout item but doesn't delete its widget, which stays a child of the
    // host. Both are deleted, or old labels would pile up.
    while (auto* item = linkRow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    bool first = true;
    for (const auto& link : footerLinks(model_.publicConfig(), supportURL_)) {
        // The dot goes before each link but the first: three links give two dots, and an empty
        // list leaves the row empty.
        if (!first) linkRow_->addWidget(captionLabel(QStringLiteral("·"), linkRowHost_));
        first = false;
        auto* label = captionLabel(linkHtml(link.url, localized(link.label)), linkRowHost_);
        label->setObjectName(QString::fromStdString("login.link." + link.id));
        if (link.symbol) {
            label->setToolTip(localized(link.label));
            label->setAccessibleName(localized(link.label));
        }
        QObject::connect(label, &QLabel::linkActivated, this, [this](const QString& u) { open(u.toStdString()); });
        linkRow_->addWidget(label);
    }
}

// An empty address is ignored here, so the callers needn't check theirs.
void LoginView::open(const std::string& url) {
    if (!url.empty()) context_.urlOpener().openUrl(url);
}

// Return presses the Google button when it is enabled; Escape presses Cancel during a sign-in.
void LoginView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // click() takes the same path as the mouse. When the button is disabled the key is still
        // used up and doesn't reach the parent.
        if (googleButton_->isEnabled()) googleButton_->click();
        return;
    case Qt::Key_Escape:
        // isVisibleTo also looks at the status box around the button but not at whether the window
        // itself is on screen. Outside a sign-in the button is hidden and Escape does nothing.
        if (cancelButton_->isVisibleTo(this)) cancelButton_->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void LoginView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps that from starting another check.
    if (event->spontaneous()) return;
    // The watch starts first, so the network's current value is known before the check begins.
    model_.startNetworkMonitoring();
    model_.checkHealth();
}

void LoginView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    // Ends the retries and drops a running check, but leaves a running sign-in alone. The next
    // showEvent starts the watch and the check again.
    model_.stopMonitoring();
}

} // namespace kelvora::ui
