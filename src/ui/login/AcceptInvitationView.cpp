#include "ui/login/AcceptInvitationView.h"

#include <algorithm>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/login/AcceptInvitationViewModel.h"

namespace kelvora::ui {

namespace {

// Builds one panel's column, top to bottom.
class PanelBuilder {
public:
    explicit PanelBuilder(QWidget* panel) : layout_(new QVBoxLayout(panel)), panel_(panel) {
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(16);
    }
    void symbol(std::string_view name, NamedColor color) {
        auto* label = new QLabel(panel_);
        label->setPixmap(Icons::pixmap(name, Theme::color(color), 48, panel_->devicePixelRatioF()));
        layout_->addWidget(label, 0, Qt::AlignHCenter);
    }
    void spinner() {
        auto* bar = new QProgressBar(panel_);
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedWidth(160);
        layout_->addWidget(bar, 0, Qt::AlignHCenter);
    }
    QLabel* text(const QString& text, TextStyle style, std::optional<QFont::Weight> weight = std::nullopt,
                 bool secondary = false) {
        auto* label = new QLabel(text, panel_);
        label->setFont(weight ? Theme::font(style, *weight) : Theme::font(style));
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        if (secondary) Theme::setForeground(label, Theme::style(Hierarchy::secondary));
        layout_->addWidget(label);
        return label;
    }
    QLabel* secondary(const QString& text) { return this->text(text, TextStyle::body, std::nullopt, true); }
    void address(const std::string& email) {
        auto* label = text(QString::fromStdString(email), TextStyle::callout);
        label->setFont(Theme::monospaceFont(TextStyle::callout));
        label->setObjectName(QStringLiteral("AcceptInvitationView.email"));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QPushButton* button(const QString& title, const QString& name, bool prominent, std::function<void()> action) {
        auto* button = new QPushButton(title, panel_);
        button->setObjectName(name);
        button->setDefault(prominent);
        if (prominent) button->setMinimumHeight(32);
        QObject::connect(button, &QPushButton::clicked, panel_, [action = std::move(action)] {
            if (action) action();
        });
        layout_->addWidget(button, 0, Qt::AlignHCenter);
        return button;
    }

private:
    QVBoxLayout* layout_;
    QWidget* panel_;
};

} // namespace

AcceptInvitationView::AcceptInvitationView(std::unique_ptr<AcceptInvitationViewModel> model, Callbacks callbacks,
                                           QWidget* parent)
    : QWidget(parent), model_(std::move(model)), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("AcceptInvitationView"));
    setFixedWidth(480);
    setMinimumHeight(280);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(48, 48, 48, 48);
    column_->setSpacing(24);
    column_->addStretch();
    column_->addStretch();
    connection_ = model_->changed.connect([this] { render(); });
    render();
}

AcceptInvitationView::~AcceptInvitationView() { connection_.disconnect(); }

void AcceptInvitationView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitHeight();
    model_->load();
}

void AcceptInvitationView::render() {
    if (panel_) {
        // A button of the old panel may be what changed the state: it goes once its click ends.
        column_->removeWidget(panel_);
        panel_->hide();
        panel_->deleteLater();
    }
    panel_ = new QWidget(this);
    using Kind = AcceptInvitationViewModel::State::Kind;
    const auto& state = model_->state();
    panel_->setObjectName(QStringLiteral("AcceptInvitationView.panel.%1").arg(static_cast<int>(state.kind)));
    PanelBuilder p(panel_);
    const auto dismiss = callbacks_.onDismiss;
    switch (state.kind) {
    case Kind::loading:
    case Kind::accepting:
        p.spinner();
        p.secondary(state.kind == Kind::loading ? localized("Loading invitation…") : localized("Joining organization…"));
        break;
    case Kind::resolved:
        p.symbol("envelope.open.fill", NamedColor::blue);
        p.text(localized("You're invited to join"), TextStyle::headline);
        p.text(QString::fromStdString(state.info.organizationName), TextStyle::title, QFont::Bold)
            ->setObjectName(QStringLiteral("AcceptInvitationView.organization"));
        p.secondary(localized("Accept the invitation to start collaborating with your team."));
        p.button(localized("Accept Invitation"), QStringLiteral("AcceptInvitationView.accept"), true,
                 [model = model_.get()] { model->accept(); });
        p.button(localized("Decline"), QStringLiteral("AcceptInvitationView.decline"), false, dismiss);
        break;
    case Kind::accepted:
        p.symbol("checkmark.circle.fill", NamedColor::green);
        p.text(localized("You've joined %@", std::vector<RunTextArg>{state.text}), TextStyle::title2, QFont::Bold)
            ->setObjectName(QStringLiteral("AcceptInvitationView.title"));
        p.secondary(localized("You're now a member of this organization."));
        p.button(localized("Continue"), QStringLiteral("AcceptInvitationView.continue"), true, dismiss);
        break;
    case Kind::emailMismatch:
        p.symbol("person.crop.circle.badge.exclamationmark", NamedColor::orange);
        p.text(localized("Wrong account"), TextStyle::title2, QFont::Bold)
            ->setObjectName(QStringLiteral("AcceptInvitationView.title"));
        p.secondary(localized("This invitation was sent to a different email address. Sign in with the correct "
                              "account to accept it."));
        p.address(state.text);
        p.button(localized("Close"), QStringLiteral("AcceptInvitationView.close"), false, dismiss);
        break;
    case Kind::notSignedIn:
        p.symbol("person.crop.circle.badge.questionmark", NamedColor::blue);
        p.text(localized("Sign in to accept"), TextStyle::title2, QFont::Bold)
            ->setObjectName(QStringLiteral("AcceptInvitationView.title"));
        p.secondary(localized("This invitation was sent to:"));
        p.address(state.text);
        p.secondary(localized("Close this window and sign in with this account — your invitation will be ready for you."));
        p.button(localized("Close"), QStringLiteral("AcceptInvitationView.close"), true, callbacks_.onSuspendUntilSignIn);
        break;
    case Kind::alreadyInAnotherOrg: {
        p.symbol("person.2.slash", NamedColor::orange);
        p.text(localized("Leave your current team first"), TextStyle::title2, QFont::Bold)
            ->setObjectName(QStringLiteral("AcceptInvitationView.title"));
        const auto current = state.currentOrgName.value_or("");
        const auto invitedTo = state.invitedToOrgName.value_or("");
        QString explanation;
        if (!current.empty() && !invitedTo.empty())
            explanation = localized("You're a member of \"%@\". Leave or delete it before joining \"%@\".",
                                    std::vector<RunTextArg>{current, invitedTo});
        else if (!current.empty())
            explanation = localized("You're a member of \"%@\". Leave or delete it before accepting a new invitation.",
                                    std::vector<RunTextArg>{current});
        else
            explanation =
                localized("You're already a member of another team. Leave or delete it before accepting a new invitation.");
        p.secondary(explanation)->setObjectName(QStringLiteral("AcceptInvitationView.explanation"));
        p.text(localized("Open Settings → Organization: leave the team from the members list (a sole owner transfers "
                         "ownership first or contacts support)."),
               TextStyle::callout, std::nullopt, true);
        p.button(localized("Close"), QStringLiteral("AcceptInvitationView.close"), true, dismiss);
        break;
    }
    case Kind::error:
        p.symbol("exclamationmark.triangle.fill", NamedColor::orange);
        p.text(localized("Couldn't accept invitation"), TextStyle::title2, QFont::Bold)
            ->setObjectName(QStringLiteral("AcceptInvitationView.title"));
        p.secondary(QString::fromStdString(state.text))->setObjectName(QStringLiteral("AcceptInvitationView.message"));
        p.button(localized("Close"), QStringLiteral("AcceptInvitationView.close"), false, dismiss);
        break;
    }
    column_->insertWidget(1, panel_);
    if (isVisible()) {
        panel_->show(); // now, not when the layout gets to it: its height counts below
        fitHeight();
    }
}

// A window or sheet sizes itself by the panel's hinted height, which is too short once its texts
// wrap at this fixed width: the view asks for the height they need there (once polished, when the
// fonts are the shown ones).
void AcceptInvitationView::fitHeight() { setMinimumHeight(std::max(280, column_->totalHeightForWidth(width()))); }

} // namespace kelvora::ui
