/*
 * Builds the dialog once, then redraws its changing parts from the model. A click on a row or on
 * the banner's close button goes to the model and touches no widget directly. The model emits
 * changed, scheduleRefresh queues a single refresh, and refresh reads the state back into the body
 * page, banner, status line and rows. Between two refreshes the widgets may lag behind the model,
 * so code here should ask the model and not the widgets.
 */
#include "ui/review/ShareTestSessionSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/review/ReviewWidgets.h"
#include "ui/review/ShareTestSessionViewModel.h"

namespace kelvora::ui {

using namespace review;

namespace {

// Indexes into body_, so the values must match the order in which the constructor adds the pages:
// loading, empty, list.
enum BodyPage { loadingPage = 0, emptyPage = 1, listPage = 2 };

} // namespace

// Needs a non-null model, since the subtitle and the final refresh read it at once. The widgets
// kept as members must exist before that refresh runs.
ShareTestSessionSheet::ShareTestSessionSheet(std::unique_ptr<ShareTestSessionViewModel> model, QWidget* parent)
    : QDialog(parent), model_(std::move(model)) {
    setObjectName(QStringLiteral("share.sheet"));
    setWindowTitle(localized("Share Test Session"));
    setMinimumSize(minimumWidth, minimumHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 14, 20, 14);
    header->setSpacing(12);
    header->addWidget(symbolLabel("person.2", Theme::style(Hierarchy::secondary), 28), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = styledLabel(localized("Share Test Session"), TextStyle::title3, "share.title");
    title->setFont(Theme::font(TextStyle::title3, QFont::DemiBold));
    titles->addWidget(title);
    const auto& session = model_->session();
    // Read once: toggle can replace the model's session later, but this line keeps the text it was
    // built with. A session without a test case name shows its application name.
    auto* subtitle = styledLabel(QString::fromStdString(session.testCaseName.value_or(session.applicationName)),
                                 TextStyle::caption, "share.subtitle");
    subtitle->setWordWrap(false);
    tint(subtitle, std::nullopt);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    column->addLayout(header);
    column->addWidget(horizontalDivider());

    body_ = new QStackedWidget;
    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch();
    auto* spinner = new QProgressBar;
    // A range of 0 to 0 puts QProgressBar in its busy mode, which suits a load with no known
    // length.
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(160);
    spinner->setTextVisible(false);
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* loadingText = styledLabel(localized("Loading members…"), TextStyle::callout, "share.loading");
    loadingText->setAlignment(Qt::AlignHCenter);
    loadingColumn->addWidget(loadingText);
    loadingColumn->addStretch();
    body_->addWidget(loading);
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("share.empty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(40, 40, 40, 40);
    emptyColumn->setSpacing(10);
    emptyColumn->addStretch();
    emptyColumn->addWidget(symbolLabel("person.crop.circle.badge.questionmark", Theme::style(Hierarchy::secondary), 28), 0,
                           Qt::AlignHCenter);
    auto* emptyTitle = styledLabel(localized("No teammates to share with"), TextStyle::headline, "share.empty.title");
    emptyTitle->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(emptyTitle);
    auto* emptyBody = styledLabel(
        localized("Invite people to your organization first, then come back here to share this session."),
        TextStyle::callout);
    emptyBody->setAlignment(Qt::AlignHCenter);
    tint(emptyBody, std::nullopt);
    emptyColumn->addWidget(emptyBody);
    emptyColumn->addStretch();
    body_->addWidget(empty);
    list_ = new QScrollArea;
    list_->setObjectName(QStringLiteral("share.list"));
    // Lets the page follow the width of the viewport, so the rows span the sheet when it is
    // resized.
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    body_->addWidget(list_);
    column->addWidget(body_, 1);

    banner_ = new QWidget;
    banner_->setObjectName(QStringLiteral("share.error"));
    // A plain QWidget does not paint its palette's window colour by itself; without this the red
    // tint would not show.
    banner_->setAutoFillBackground(true);
    QPalette palette = banner_->palette();
    palette.setColor(QPalette::Window, Theme::color(NamedColor::red, 0.08));
    banner_->setPalette(palette);
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(20, 8, 20, 8);
    bannerRow->setSpacing(8);
    bannerRow->addWidget(symbolLabel("exclamationmark.triangle.fill", Theme::color(NamedColor::red), 14), 0, Qt::AlignTop);
    bannerText_ = styledLabel({}, TextStyle::callout, "share.error.text");
    Theme::setForeground(bannerText_, Theme::color(NamedColor::red));
    bannerRow->addWidget(bannerText_, 1);
    auto* dismiss = new QToolButton;
    dismiss->setObjectName(QStringLiteral("share.error.close"));
    dismiss->setAutoRaise(true);
    dismiss->setIcon(Icons::icon("xmark", Theme::style(Hierarchy::secondary), 10));
    // The banner is not hidden here: clearError emits changed, and the queued refresh hides it.
    connect(dismiss, &QToolButton::clicked, this, [this] { model_->clearError(); });
    bannerRow->addWidget(dismiss, 0, Qt::AlignTop);
    column->addWidget(banner_);
    column->addWidget(horizontalDivider());

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    status_ = styledLabel({}, TextStyle::caption, "share.status");
    status_->setWordWrap(false);
    tint(status_, std::nullopt);
    footer->addWidget(status_);
    footer->addStretch();
    auto* done = new QPushButton(localized("Done"));
    done->setObjectName(QStringLiteral("share.done"));
    done->setDefault(true);
    done->setAutoDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(done);
    column->addLayout(footer);

    connect(model_.get(), &ShareTestSessionViewModel::changed, this, &ShareTestSessionSheet::scheduleRefresh);
    refresh();
}

// Defined here, where the view model is a complete type; the header just declares it, and
// unique_ptr needs the full type to delete it.
ShareTestSessionSheet::~ShareTestSessionSheet() = default;

// Show events also come when a minimized window is restored, hence both checks: a filled list is
// kept, and a running load is not started twice. After a failed or empty load, the next show event
// asks again.
void ShareTestSessionSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (model_->members().empty() && !model_->isLoading()) model_->loadOrgMembers();
}

// Folds several changes in one pass of the event loop into one refresh: the first sets the flag,
// the others return early.
void ShareTestSessionSheet::scheduleRefresh() {
    if (refreshPending_) return;
    refreshPending_ = true;
    // After the click that changed the model: its row may be replaced.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh, so that a change raised during it would queue another
            // one.
            refreshPending_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void ShareTestSessionSheet::refresh() {
    const auto& members = model_->members();
    const auto& error = model_->errorMessage();
    // A reload with members present keeps the list in view. A failed first load has no members but
    // an error, so it lands on the list page, blank under the banner, and does not claim that
    // there are no teammates; closing the banner then switches to the empty page.
    if (model_->isLoading() && members.empty()) body_->setCurrentIndex(loadingPage);
    else if (members.empty() && !error) body_->setCurrentIndex(emptyPage);
    else body_->setCurrentIndex(listPage);
    banner_->setVisible(error.has_value());
    bannerText_->setText(error.value_or(QString()));
    status_->setText(model_->statusText());

    auto* page = new QWidget;
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const auto& member : members) {
        const bool shared = model_->sharedRecipientIds().contains(member.userId);
        const bool pending = model_->pendingRecipientIds().contains(member.userId);
        auto* row = new QPushButton;
        row->setObjectName(QStringLiteral("share.row.") + QString::fromStdString(member.userId.toString()));
        row->setFlat(true);
        row->setCheckable(false);
        row->setEnabled(!pending);
        row->setProperty("shared", shared);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(20, 10, 20, 10);
        line->setSpacing(12);
        // Shared and pending are independent. A member being unshared stays in the shared set
        // until the answer arrives, so the hourglass is in the accent colour; one being shared for
        // the first time has it in the secondary colour.
        const QColor check = shared ? Theme::color(NamedColor::accent) : Theme::style(Hierarchy::secondary);
        line->addWidget(symbolLabel(pending ? "hourglass" : shared ? "checkmark.circle.fill" : "circle", check, 22));
        auto* names = new QVBoxLayout;
        names->setSpacing(1);
        auto* primary = styledLabel(ShareTestSessionViewModel::primaryName(member), TextStyle::body);
        primary->setWordWrap(false);
        names->addWidget(primary);
        if (const auto email = ShareTestSessionViewModel::secondaryName(member)) {
            auto* second = styledLabel(*email, TextStyle::caption);
            second->setWordWrap(false);
            tint(second, std::nullopt);
            names->addWidget(second);
        }
        line->addLayout(names, 1);
        auto* role = styledLabel(ShareTestSessionViewModel::roleBadge(member.role), TextStyle::caption2);
        role->setFont(Theme::font(TextStyle::caption2, QFont::Medium));
        role->setWordWrap(false);
        tint(role, std::nullopt);
        line->addWidget(role);
        // QPushButton works out its size from its own text and icon, not from a layout placed
        // inside it. Without this minimum the two name lines would be squeezed.
        row->setMinimumHeight(line->sizeHint().height());
        // Captures a copy of the member, because the loop reference points into the model's list,
        // which a later load replaces.
        connect(row, &QPushButton::clicked, this, [this, member] { model_->toggle(member); });
        rows->addWidget(row);
        rows->addWidget(horizontalDivider());
    }
    // Takes up the spare height, so a short list stays at the top.
    rows->addStretch();
    // The scroll area takes ownership of the new page and deletes the previous one with its rows
    // and their connections. Pointers to rows must therefore not be kept across a refresh. The
    // page is filled first because the scroll area expects a widget with its layout in place.
    list_->setWidget(page);
}

} // namespace kelvora::ui
