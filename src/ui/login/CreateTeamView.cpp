/*
 * Builds the team-creation screen once and afterwards only updates it. The constructor lays out
 * the account bar, the explanations, the notices and the form, and keeps pointers to the widgets
 * that change. Input goes to the model through setName() and create(); the model's changed signal
 * brings it back through render(), which sets the form and its notices from the model. The account
 * bar is separate and is filled by setUser(). The view works without a model, with creation
 * disabled and the notices hidden.
 */
#include "ui/login/CreateTeamView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/login/CreateTeamModel.h"
#include "ui/login/LoginScreenParts.h"

namespace kelvora::ui {

namespace {

// The widest the text blocks get, so lines stay readable in a wide window; the form field has
// narrower limits of its own.
constexpr int kColumnWidth = 520;

// One entry of the explanations. The texts are localization keys, translated when a row is built,
// and the pointers refer to string literals, which live as long as the program.
struct TeamFaq {
    const char* symbol;
    QColor color;
    const char* question;
    const char* answer;
};

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The label is 4 pixels wider than its symbol: a 20 pixel symbol gets a 24 pixel column. Equal
// sizes therefore give equal columns, and the texts beside them line up.
QLabel* symbolLabel(std::string_view symbol, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(Icons::pixmap(symbol, color, size));
    label->setFixedWidth(size + 4);
    return label;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

} // namespace

CreateTeamView::CreateTeamView(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("CreateTeamView"));
    // The content goes into the returned body rather than into the view itself, so the widgets
    // below take the body, or a child of it, as parent.
    auto* body = fillWithScrollingBody(this);
    auto* column = new QVBoxLayout(body);
    column->setSpacing(0);
    // Keeps the content at the top, centred, instead of spreading it over a tall window.
    column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // Top bar: who is signed in, and Sign Out at the right.
    auto* top = new QHBoxLayout();
    top->setContentsMargins(24, 16, 24, 0);
    top->setSpacing(8);
    // A widget of its own rather than a bare layout, so that setUser() can hide icon, name, badge
    // and address in one call.
    identity_ = new QWidget(body);
    identity_->setObjectName(QStringLiteral("CreateTeamView.identity"));
    auto* identityRow = new QHBoxLayout(identity_);
    identityRow->setContentsMargins(0, 0, 0, 0);
    providerIcon_ = new QLabel(identity_);
    // Fixed, so the name does not shift sideways when the icon is replaced.
    providerIcon_->setFixedWidth(24);
    identityRow->addWidget(providerIcon_);
    auto* who = new QVBoxLayout();
    who->setSpacing(1);
    auto* nameRow = new QHBoxLayout();
    nameRow->setSpacing(6);
    displayName_ = new QLabel(identity_);
    displayName_->setObjectName(QStringLiteral("CreateTeamView.displayName"));
    badge_ = new QLabel(identity_);
    badge_->setObjectName(QStringLiteral("CreateTeamView.badge"));
    badge_->setStyleSheet(QStringLiteral("padding: 2px 6px; border-radius: 4px; background: rgba(128,128,128,0.2);"));
    nameRow->addWidget(displayName_);
    nameRow->addWidget(badge_);
    nameRow->addStretch();
    who->addLayout(nameRow);
    email_ = new QLabel(identity_);
    email_->setObjectName(QStringLiteral("CreateTeamView.email"));
    who->addWidget(email_);
    identityRow->addLayout(who);
    top->addWidget(identity_);
    // The stretch takes the free width and pushes Sign Out to the right edge, also while the
    // identity is hidden.
    top->addStretch();
    auto* signOut = new QPushButton(localized("Sign Out"), body);
    signOut->setObjectName(QStringLiteral("CreateTeamView.signOut"));
    signOut->setFlat(true);
    signOut->setIcon(Icons::icon("rectangle.portrait.and.arrow.right", palette().color(QPalette::PlaceholderText), 14));
    QObject::connect(signOut, &QPushButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty std::function throws.
        if (options_.onSignOut) options_.onSignOut();
    });
    top->addWidget(signOut);
    column->addLayout(top);

    // Header.
    auto* header = new QVBoxLayout();
    header->setSpacing(16);
    header->setContentsMargins(0, 48, 0, 32);
    header->addWidget(symbolLabel("person.3.fill", palette().color(QPalette::Highlight), 56, body), 0, Qt::AlignHCenter);
    auto* title = new QLabel(localized("Create Your Team"), body);
    QFont titleFont = title->font();
    // Twice the default size, so the title follows the platform's font: 10 points become 20.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    header->addWidget(title, 0, Qt::AlignHCenter);
    auto* subtitle = wrapped(localized("You're almost there! To start using Kelvora, create a team — even if you're "
                                       "working alone for now."),
                             body);
    subtitle->setAlignment(Qt::AlignHCenter);
    // A wrapping label would otherwise take more of the width; the limit makes it break at the
    // same column as the explanations.
    subtitle->setMaximumWidth(kColumnWidth);
    header->addWidget(subtitle, 0, Qt::AlignHCenter);
    column->addLayout(header);

    // What a team is.
    static const TeamFaq faqs[] = {
        {"building.2", QColor(Qt::blue), "What is a Team?",
         "A team (organization) is your shared workspace. All test cases, test sessions, applications, presets, and "
         "test files live inside it. Every team member sees the same data and can collaborate in real time."},
        {"person.badge.plus", QColor(Qt::darkGreen), "Do I need a team if I work alone?",
         "Yes — even solo users need a team. Think of it as your personal workspace. You'll be the Owner and can "
         "invite colleagues later at any time. Nothing changes for you if you stay solo."},
        {"crown", QColor(255, 149, 0), "What happens when I create a team?",
         "You become the team Owner — full control over members, roles, and settings. A workspace is created on the "
         "server where all your testing data will be synced and stored securely."},
        {"arrow.triangle.branch", QColor(175, 82, 222), "My workspace vs Team workspace",
         "\"My\" is your local drafts — test cases and sessions you haven't shared yet. \"Team\" is the shared space "
         "visible to everyone. You choose what to publish: click \"Publish to Team\" on any test case or \"Share\" on "
         "any session when you're ready."},
        {"lock.shield", QColor(48, 176, 199), "Data & Privacy",
         "Your testing data is stored on our servers and synced across all team members' devices. Only members of "
         "your team can access it. You can archive or remove data at any time from the Team workspace."},
    };
    auto* faqHost = new QWidget(body);
    faqHost->setMaximumWidth(kColumnWidth);
    auto* faqColumn = new QVBoxLayout(faqHost);
    faqColumn->setSpacing(20);
    faqColumn->setContentsMargins(0, 0, 0, 32);
    // Each entry becomes a row with the symbol at the left and the question above its answer.
    // localized() is called here and not in the table, because the table is built once for all
    // views.
    for (const auto& faq : faqs) {
        auto* row = new QHBoxLayout();
        row->setSpacing(14);
        // Aligned to the top, so the symbol stands beside the question and not halfway down a long
        // answer.
        row->addWidget(symbolLabel(faq.symbol, faq.color, 20, faqHost), 0, Qt::AlignTop);
        auto* text = new QVBoxLayout();
        text->setSpacing(4);
        auto* question = new QLabel(localized(faq.question), faqHost);
        QFont bold = question->font();
        bold.setWeight(QFont::DemiBold);
        question->setFont(bold);
        text->addWidget(question);
        text->addWidget(wrapped(localized(faq.answer), faqHost));
        // The stretch factor gives the texts the width that the fixed symbol column leaves.
        row->addLayout(text, 1);
        faqColumn->addLayout(row);
    }
    column->addWidget(faqHost, 0, Qt::AlignHCenter);

    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setMaximumWidth(kColumnWidth);
    column->addWidget(divider);
    column->addSpacing(24);

    // The notice of a team lost, above the form.
    accessNotice_ = new QWidget(body);
    accessNotice_->setObjectName(QStringLiteral("CreateTeamView.accessRevoked"));
    accessNotice_->setMaximumWidth(kColumnWidth);
    auto* noticeRow = new QHBoxLayout(accessNotice_);
    noticeRow->setContentsMargins(0, 0, 0, 24);
    noticeRow->addWidget(symbolLabel("person.crop.circle.badge.exclamationmark", QColor(255, 149, 0), 16, accessNotice_),
                         0, Qt::AlignTop);
    // Created empty; render() supplies the text whenever the model has a notice.
    accessNoticeText_ = wrapped(QString(), accessNotice_);
    accessNoticeText_->setObjectName(QStringLiteral("CreateTeamView.accessRevoked.text"));
    accessNoticeText_->setStyleSheet(QStringLiteral("color: #ff9500;"));
    noticeRow->addWidget(accessNoticeText_, 1);
    column->addWidget(accessNotice_, 0, Qt::AlignHCenter);

    // The form.
    auto* form = new QVBoxLayout();
    form->setSpacing(16);
    form->setContentsMargins(0, 0, 0, 32);
    auto* field = new QVBoxLayout();
    field->setSpacing(6);
    field->addWidget(new QLabel(localized("Team Name"), body));
    name_ = new QLineEdit(body);
    name_->setObjectName(QStringLiteral("CreateTeamView.name"));
    name_->setPlaceholderText(localized("e.g. My Company, QA Department, Personal"));
    // Together with the minimum below this keeps the field between 320 and 360 pixels, whatever
    // the width of the window.
    name_->setMaximumWidth(360);
    name_->setMinimumWidth(320);
    field->addWidget(name_);
    auto* hint = new QLabel(localized("You can change the team name later in settings."), body);
    // Disabled only for the muted colour; a plain label takes no input that could be lost.
    hint->setEnabled(false);
    field->addWidget(hint);
    form->addLayout(field);
    // Symbol and text share one host, so render() shows or hides them together.
    errorRow_ = new QWidget(body);
    errorRow_->setObjectName(QStringLiteral("CreateTeamView.errorRow"));
    auto* errorLayout = new QHBoxLayout(errorRow_);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(6);
    errorLayout->addWidget(symbolLabel("exclamationmark.triangle.fill", QColor(Qt::red), 14, errorRow_));
    errorText_ = wrapped(QString(), errorRow_);
    errorText_->setObjectName(QStringLiteral("CreateTeamView.error"));
    errorText_->setStyleSheet(QStringLiteral("color: red;"));
    errorLayout->addWidget(errorText_);
    form->addWidget(errorRow_, 0, Qt::AlignHCenter);
    // Separate from the error row, because here the team does exist: its button refreshes the
    // session and does not create again.
    refreshRow_ = new QWidget(body);
    refreshRow_->setObjectName(QStringLiteral("CreateTeamView.sessionRefresh"));
    auto* refreshLayout = new QHBoxLayout(refreshRow_);
    refreshLayout->setContentsMargins(0, 0, 0, 0);
    // The notice never changes, so it is set once here and render() only switches the row's
    // visibility.
    refreshLayout->addWidget(wrapped(qs(CreateTeamModel::sessionRefreshNotice()), refreshRow_));
    retryRefresh_ = new QPushButton(localized("Try again"), refreshRow_);
    retryRefresh_->setObjectName(QStringLiteral("CreateTeamView.sessionRefresh.retry"));
    QObject::connect(retryRefresh_, &QPushButton::clicked, this, [this] {
        if (model_) model_->retrySessionRefresh();
    });
    refreshLayout->addWidget(retryRefresh_);
    form->addWidget(refreshRow_, 0, Qt::AlignHCenter);
    create_ = new QPushButton(localized("Create Team"), body);
    create_->setObjectName(QStringLiteral("CreateTeamView.create"));
    create_->setDefault(true);
    // The fixed width keeps the button from changing size when its text switches to "Creating…".
    create_->setFixedWidth(140);
    form->addWidget(create_, 0, Qt::AlignHCenter);
    column->addLayout(form);

    // Without settings there is no language to store, so the menu is left out along with its
    // spacing.
    if (options_.settings) {
        auto* language = makeLanguageMenu(*options_.settings, options_.relaunch, this);
        // The menu is made with the view as parent; moving it to the body lets it scroll with the
        // rest of the column.
        language->setParent(body);
        language->setObjectName(QStringLiteral("CreateTeamView.languageMenu"));
        language->setIcon(Icons::icon("globe", palette().color(QPalette::PlaceholderText), 12));
        language->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        language->setAutoRaise(true);
        column->addWidget(language, 0, Qt::AlignHCenter);
        column->addSpacing(24);
    }

    // textEdited reports only what the user types, not setText(), so render() can write the field
    // without sending the text back to the model.
    QObject::connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (model_) model_->setName(text.toStdString());
    });
    QObject::connect(create_, &QPushButton::clicked, this, [this] { submit(); });
    QObject::connect(name_, &QLineEdit::returnPressed, this, [this] { submit(); });
    // Brings the new widgets to a defined start: no identity, and, through render() without a
    // model, a disabled button and hidden notices. Both calls need the widgets above to exist.
    setUser(std::nullopt, std::nullopt);
    render();
}

// The model is not deleted here and may live on. Its signal holds a closure with a pointer to this
// view, so the connection has to end before the view does.
CreateTeamView::~CreateTeamView() { modelConnection_.disconnect(); }

// The button and Return share one gate: a running creation ignores both.
void CreateTeamView::submit() {
    // create() makes the same check itself; the test for a model is what this place adds, as both
    // signals can fire without one.
    if (model_ && model_->canCreate()) model_->create();
}

// Null is allowed and detaches the view. A model has to be detached this way before it is
// destroyed, as the view keeps only a pointer to it.
void CreateTeamView::setModel(CreateTeamModel* model) {
    // Nothing to do for the same model, which is already connected and shown.
    if (model == model_) return;
    // Comes first, so that the former model can no longer trigger a redraw of this view.
    modelConnection_.disconnect();
    model_ = model;
    if (model) modelConnection_ = model->changed.connect([this] { render(); });
    // Shows the new model at once, without waiting for its first change.
    render();
}

void CreateTeamView::setUser(std::optional<AuthUser> user, std::optional<AuthProviderKind> provider) {
    identity_->setVisible(user.has_value());
    // The labels keep their former contents, which do not show while the whole identity is hidden;
    // the next user overwrites them.
    if (!user) return;
    // Three looks: a neutral figure for an unknown provider, the apple symbol, and the g symbol
    // for any other kind. A kind added to the enum would appear as Google, here and in the badge,
    // until it gets a branch.
    if (!provider) providerIcon_->setPixmap(Icons::pixmap("person.circle.fill", palette().color(QPalette::PlaceholderText), 20));
    else if (*provider == AuthProviderKind::apple)
        providerIcon_->setPixmap(Icons::pixmap("apple.logo", palette().color(QPalette::WindowText), 20));
    else providerIcon_->setPixmap(Icons::pixmap("g.circle.fill", QColor(Qt::red), 20));
    // An absent name and an empty one are treated alike, so no blank line appears above the
    // address.
    const bool hasName = user->displayName && !user->displayName->empty();
    displayName_->setVisible(hasName);
    displayName_->setText(hasName ? qs(*user->displayName) : QString());
    // No provider means no badge; the text below reads the optional only after its own check.
    badge_->setVisible(provider.has_value());
    if (provider)
        badge_->setText(localized("via %@", std::vector<RunTextArg>{std::string(*provider == AuthProviderKind::apple ? "Apple" : "Google")}));
    const bool hasEmail = user->email && !user->email->empty();
    email_->setVisible(hasEmail);
    email_->setText(hasEmail ? qs(*user->email) : QString());
}

void CreateTeamView::render() {
    // Can be null, so each use below tests it first.
    const auto* m = model_;
    const auto name = qs(m ? m->name() : std::string());
    // Writing an equal text would still move the cursor to the end. While the user types in the
    // middle of a name, the model already holds the same text and the field is left alone.
    if (name_->text() != name) name_->setText(name);
    const bool creating = m && m->isCreating();
    // Stays disabled after a success too, since the model then still counts as creating.
    create_->setEnabled(m && m->canCreate());
    create_->setText(creating ? localized("Creating…") : localized("Create Team"));
    errorRow_->setVisible(m && m->error());
    // Cleared when there is no error, so a hidden row does not keep an old message.
    errorText_->setText(m && m->error() ? qs(*m->error()) : QString());
    refreshRow_->setVisible(m && m->needsSessionRefresh());
    // Blocks a second press while a refresh runs; the row itself stays visible until the team is
    // listed.
    retryRefresh_->setEnabled(m && !m->isRefreshing());
    // Asked for anew at every redraw and not stored, so the notice reflects what the model's
    // services answer at that moment.
    const auto notice = m ? m->accessRevokedMessage() : std::nullopt;
    accessNotice_->setVisible(notice.has_value());
    accessNoticeText_->setText(notice ? qs(*notice) : QString());
}

} // namespace kelvora::ui
