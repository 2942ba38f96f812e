/*
 * Builds the organization settings page once and then redraws it from
 * OrganizationSettingsViewModel. The constructor calls build, which records the widgets in
 * Widgets, and then connects the model's changed signal to render. User actions call the model,
 * and their effects come back through a later render. Fixed rows are updated in place, while
 * member and invitation rows are rebuilt when a text key of their content changes. Sheets and
 * alerts follow the model's show flags and error messages in renderDialogs, and closing them
 * resets that state so the next render does not open them again.
 */
#include "ui/organization/OrganizationSettingsView.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/Text.h"
#include "ui/base/Icons.h"
#include "ui/base/ReduceMotion.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/WindowRegistry.h"
#include "ui/organization/InviteMemberSheet.h"
#include "ui/organization/OrganizationSettingsViewModel.h"

namespace kelvora::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// With no level the label keeps its inherited colour, which leaves callers free to set their own,
// as the green Saved text does. The label has no parent until a layout takes it over, so each
// caller must place it.
QLabel* styledLabel(const QString& text, TextStyle style, std::optional<Hierarchy> level = std::nullopt) {
    auto* label = new QLabel(text);
    label->setFont(Theme::font(style));
    if (level) Theme::setForeground(label, Theme::style(*level));
    return label;
}

// The pixmap is drawn once, so symbol and colour stay fixed for the label's life. Where they
// depend on state, as with an expired invitation, the row is rebuilt instead.
QLabel* symbolLabel(std::string_view symbol, NamedColor color, TextStyle style) {
    auto* label = new QLabel;
    label->setPixmap(Icons::pixmap(symbol, Theme::color(color), Icons::pixelSize(style)));
    return label;
}

// A small indeterminate progress indicator.
QProgressBar* busyIndicator(int width, int height) {
    auto* bar = new QProgressBar;
    // A range of 0 to 0 makes Qt show a busy animation instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(width, height);
    return bar;
}

// Colours the background through the palette's Window role, which Qt fills for a child widget only
// when autoFillBackground is on. The opacity is passed to the orange, so 0.08 gives a faint wash.
void tint(QWidget* widget, double opacity) {
    widget->setAutoFillBackground(true);
    auto palette = widget->palette();
    palette.setColor(QPalette::Window, Theme::color(NamedColor::orange, opacity));
    widget->setPalette(palette);
}

// The box comes back without a layout, and the build method that asked for it installs one. The
// title may be empty: the members section passes none and draws its heading inside, beside the
// invite button.
QGroupBox* sectionBox(const QString& title, const QString& name) {
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    auto font = Theme::font(TextStyle::headline);
    box->setFont(font);
    return box;
}

// Removes and deletes every item of a layout.
void clearLayout(QLayout* layout) {
    // takeAt(0) removes the first item and returns null once the layout is empty, which ends the
    // loop. The layout itself survives and can be filled again.
    while (auto* item = layout->takeAt(0)) {
        // A layout item does not own the widget it holds, so the widget is deleted explicitly;
        // otherwise the old row would stay visible on its parent.
        if (auto* widget = item->widget()) delete widget;
        if (auto* child = item->layout()) {
            clearLayout(child);
            delete child;
        }
        delete item;
    }
}

// The menu is a child of the button, so deleting the row frees both. InstantPopup opens the menu
// on a press, which is why no click handler is connected. The caller adds the entries through
// menu().
QToolButton* rowMenuButton(const QString& name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(Icons::icon("ellipsis", Theme::style(Hierarchy::secondary), TextStyle::body));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    return button;
}

// The orange outline laid over the members while they are highlighted.
class HighlightOutline final : public QWidget {
public:
    // The outline is a child of the widget it frames, so it moves and dies with it. It starts
    // hidden, and render decides when it shows.
    explicit HighlightOutline(QWidget* over) : QWidget(over) {
        setObjectName(QStringLiteral("org.settings.members.highlight"));
        // Lets clicks through to the member rows beneath, which the outline covers while it is
        // visible.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        over->installEventFilter(this);
        hide();
    }

protected:
    // The outline is in no layout, so nothing else sizes it. Following the parent's Resize events
    // keeps it over the full section when rows come or go. Returning false passes the event on, so
    // the section still handles its own resize.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::color(NamedColor::orange), 3));
        // A 3 pixel pen is centred on its path, so 1.5 pixels would fall outside the widget and be
        // cut off. The inset brings the full stroke inside: a 300 by 100 outline is drawn along a
        // 297 by 97 path.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
    }
};

} // namespace

// A warning row with a message and a Retry button, used for the screen, info and members errors.
// The widget tree owns the row once a layout has taken it, while Widgets owns the Banner object,
// whose two pointers only refer to the row and its label.
struct OrganizationSettingsView::Banner {
    QWidget* row = nullptr;
    QLabel* text = nullptr;

    Banner(const QString& name, std::function<void()> retry) {
        row = new QWidget;
        row->setObjectName(name);
        tint(row, 0.08);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(8);
        layout->addWidget(symbolLabel("exclamationmark.triangle.fill", NamedColor::orange, TextStyle::callout));
        text = styledLabel({}, TextStyle::callout);
        text->setWordWrap(true);
        layout->addWidget(text, 1);
        auto* button = new QPushButton(localized("Retry"));
        // Derived from the row's name so that each banner's button can be found separately, for
        // example org.settings.banner.retry.
        button->setObjectName(name + QStringLiteral(".retry"));
        // With row as the context object the connection ends together with the row.
        QObject::connect(button, &QPushButton::clicked, row, std::move(retry));
        layout->addWidget(button);
    }
    // Without a message the row is hidden and its old text is left in place, since the next
    // message replaces it. Presence alone decides: an empty string still shows the row.
    void show(const std::optional<std::string>& message) {
        row->setVisible(message.has_value());
        if (message) text->setText(qs(*message));
    }
};

// Pointers to the widgets and layouts that later code has to reach. The widget tree owns them,
// apart from the three Banner objects, which are owned here. They start out null and are filled by
// build and its helpers, so rendering must wait until build has returned.
struct OrganizationSettingsView::Widgets {
    QScrollArea* scroll = nullptr;
    QWidget* loading = nullptr;
    std::unique_ptr<Banner> screenBanner;
    QWidget* sections = nullptr;

    // Organization info.
    QWidget* nameDisplay = nullptr;
    QLabel* nameValue = nullptr;
    QToolButton* renameButton = nullptr;
    QLabel* savedMark = nullptr;
    QWidget* nameEditor = nullptr;
    QLineEdit* nameField = nullptr;
    QPushButton* nameSave = nullptr;
    QPushButton* nameCancel = nullptr;
    QProgressBar* nameProgress = nullptr;
    QLabel* orgIdValue = nullptr;
    QToolButton* copyIdButton = nullptr;
    QLabel* createdValue = nullptr;
    QLabel* roleValue = nullptr;
    std::unique_ptr<Banner> infoBanner;

    // Team presets.
    QGroupBox* presets = nullptr;
    QWidget* picker = nullptr;
    QButtonGroup* policies = nullptr;
    QRadioButton* everyone = nullptr;
    QRadioButton* authorOnly = nullptr;
    QWidget* policySaving = nullptr;
    QWidget* policySaved = nullptr;
    QWidget* policyError = nullptr;
    QLabel* policyErrorText = nullptr;

    // Members.
    QGroupBox* members = nullptr;
    QPushButton* inviteButton = nullptr;
    QWidget* membersLoading = nullptr;
    QVBoxLayout* memberRows = nullptr;
    QLabel* membersEmpty = nullptr;
    QWidget* pendingGroup = nullptr;
    QVBoxLayout* pendingRows = nullptr;
    std::unique_ptr<Banner> membersBanner;
    HighlightOutline* outline = nullptr;

    // Incoming invitations and the danger zone.
    QGroupBox* incoming = nullptr;
    QVBoxLayout* incomingRows = nullptr;
    QGroupBox* danger = nullptr;
    QToolButton* copySupport = nullptr;
};

OrganizationSettingsView::OrganizationSettingsView(OrganizationSettingsViewModel& model, Options options,
                                                   QWidget* parent)
    : QWidget(parent), model_(model), options_(std::move(options)), w_(std::make_unique<Widgets>()) {
    setObjectName(QStringLiteral("org.settings"));
    // Must come before the first render, which dereferences the pointers stored in w_.
    build();
    // Taking over the current flag first means that a highlight already on is drawn but does not
    // scroll, because render scrolls only on a change from off to on. Nothing has been laid out
    // yet that could be scrolled to.
    highlighted_ = model_.highlightMembers();
    connect(&model_, &OrganizationSettingsViewModel::changed, this, &OrganizationSettingsView::render);
    render();
}

OrganizationSettingsView::~OrganizationSettingsView() {
    // The finished handlers clear these pointers, so one that is still set belongs to a dialog
    // that is still open. The list converts the different pointer types to QWidget* so that one
    // loop can handle them.
    for (QWidget* shown : std::initializer_list<QWidget*>{inviteSheet_, leaveAlert_, removeAlert_, revokeAlert_,
                                                          revokeFailedAlert_, resendFailedAlert_})
        if (shown) shown->deleteLater();
}

// The section still belongs to this view, so the pointer must not be used after the view is gone.
QWidget* OrganizationSettingsView::membersSection() const { return w_->members; }

void OrganizationSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With loadsOnAppear the model is told of each show and hide, and hideEvent sends the matching
    // false. Without it, showing the page leaves the model untouched.
    if (options_.loadsOnAppear) model_.setShown(true);
}

void OrganizationSettingsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (options_.loadsOnAppear) model_.setShown(false);
}

// Runs once, from the constructor. The loading row, the screen banner and the sections container
// sit in the same column, and render chooses which of them is visible, so nothing is created or
// destroyed when the page changes state.
void OrganizationSettingsView::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    w_->scroll = new QScrollArea;
    w_->scroll->setWidgetResizable(true);
    w_->scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(w_->scroll);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    auto* title = new QLabel(localized("Organization Settings"));
    title->setObjectName(QStringLiteral("org.settings.title"));
    title->setFont(Theme::font(TextStyle::largeTitle, QFont::Bold));
    column->addWidget(title);

    w_->loading = new QWidget;
    w_->loading->setObjectName(QStringLiteral("org.settings.loading"));
    auto* loadingLayout = new QVBoxLayout(w_->loading);
    loadingLayout->setContentsMargins(0, 40, 0, 0);
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(200);
    loadingLayout->addWidget(bar, 0, Qt::AlignHCenter);
    loadingLayout->addWidget(styledLabel(localized("Loading organization…"), TextStyle::body, Hierarchy::secondary), 0,
                             Qt::AlignHCenter);
    column->addWidget(w_->loading);

    // Retry here reloads the organization, as it does on the info banner; the members banner
    // reloads only the members.
    w_->screenBanner = std::make_unique<Banner>(QStringLiteral("org.settings.banner"), [this] { model_.loadOrganization(); });
    column->addWidget(w_->screenBanner->row);

    // One container for the five sections lets render hide them together until an organization is
    // loaded.
    w_->sections = new QWidget;
    auto* sections = new QVBoxLayout(w_->sections);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(24);
    sections->addWidget(buildInfoSection());
    sections->addWidget(buildPresetsSection());
    sections->addWidget(buildMembersSection());
    sections->addWidget(buildIncomingSection());
    sections->addWidget(buildDangerZone());
    column->addWidget(w_->sections);
    // Takes up the spare height, so a short page stays at the top instead of spreading out.
    column->addStretch();
    // The scroll area takes ownership of content. Qt wants the content's layout to be in place
    // before this call, so it comes last. scrollToMembers later reads this widget back to work out
    // positions.
    w_->scroll->setWidget(content);
}

// Returns a holder around the box so that the error banner can sit below the frame and not inside
// it. The name row contains both a display and an editor widget, and renderInfo shows one of them
// at a time.
QWidget* OrganizationSettingsView::buildInfoSection() {
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(8);
    auto* box = sectionBox(localized("Organization Info"), QStringLiteral("org.settings.info"));
    auto* rows = new QVBoxLayout(box);
    rows->setSpacing(14);
    const auto rowLabel = [](const QString& text) {
        auto* label = styledLabel(text, TextStyle::callout, Hierarchy::secondary);
        // One fixed width for all row labels lines the values up in a column.
        label->setFixedWidth(80);
        return label;
    };
    const auto divider = [] {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    };

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(rowLabel(localized("Name")));
    w_->nameDisplay = new QWidget;
    auto* display = new QHBoxLayout(w_->nameDisplay);
    display->setContentsMargins(0, 0, 0, 0);
    display->setSpacing(8);
    w_->nameValue = styledLabel({}, TextStyle::body);
    w_->nameValue->setObjectName(QStringLiteral("org.settings.name"));
    w_->nameValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    display->addWidget(w_->nameValue);
    w_->renameButton = new QToolButton;
    w_->renameButton->setObjectName(QStringLiteral("org.settings.name.edit"));
    w_->renameButton->setAutoRaise(true);
    w_->renameButton->setIcon(Icons::icon("pencil", Theme::style(Hierarchy::secondary), TextStyle::caption));
    w_->renameButton->setToolTip(localized("Rename organization"));
    connect(w_->renameButton, &QToolButton::clicked, this, [this] { model_.beginEditingName(); });
    display->addWidget(w_->renameButton);
    w_->savedMark = symbolLabel("checkmark.circle.fill", NamedColor::green, TextStyle::caption);
    w_->savedMark->setObjectName(QStringLiteral("org.settings.name.saved"));
    display->addWidget(w_->savedMark);
    nameRow->addWidget(w_->nameDisplay);

    w_->nameEditor = new QWidget;
    auto* editor = new QHBoxLayout(w_->nameEditor);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(8);
    w_->nameField = new QLineEdit;
    w_->nameField->setObjectName(QStringLiteral("org.settings.name.field"));
    w_->nameField->setPlaceholderText(localized("Organization name"));
    w_->nameField->setMaximumWidth(300);
    // textEdited fires for the user's typing but not for setText, so when renderInfo writes the
    // model's draft into the field, nothing is sent back.
    connect(w_->nameField, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.setEditingNameText(text.toStdString()); });
    connect(w_->nameField, &QLineEdit::returnPressed, this, [this] { model_.saveOrganizationName(); });
    editor->addWidget(w_->nameField);
    w_->nameSave = new QPushButton(localized("Save"));
    w_->nameSave->setObjectName(QStringLiteral("org.settings.name.save"));
    connect(w_->nameSave, &QPushButton::clicked, this, [this] { model_.saveOrganizationName(); });
    editor->addWidget(w_->nameSave);
    w_->nameCancel = new QPushButton(localized("Cancel"));
    w_->nameCancel->setObjectName(QStringLiteral("org.settings.name.cancel"));
    connect(w_->nameCancel, &QPushButton::clicked, this, [this] {
        // Edit mode ends before the draft is emptied. In the opposite order, a render between the
        // two calls could show the editor with a blank field.
        model_.setEditingName(false);
        model_.setEditingNameText({});
    });
    editor->addWidget(w_->nameCancel);
    w_->nameProgress = busyIndicator(32, 10);
    editor->addWidget(w_->nameProgress);
    nameRow->addWidget(w_->nameEditor);
    nameRow->addStretch();
    rows->addLayout(nameRow);
    rows->addWidget(divider());

    // Builds a label and a selectable value, and stores the value label through the reference so
    // that renderInfo can fill it later. The row is returned still open, so the caller can append
    // to it: a copy button and a stretch for the ID, only a stretch for the other two.
    const auto valueRow = [&](const QString& label, QLabel*& value, const QString& name) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(rowLabel(label));
        value = styledLabel({}, TextStyle::body);
        value->setObjectName(name);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(value);
        return row;
    };
    auto* idRow = valueRow(localized("Org ID"), w_->orgIdValue, QStringLiteral("org.settings.orgId"));
    // Gets no icon here, because renderInfo switches it between the copy symbol and a checkmark.
    w_->copyIdButton = new QToolButton;
    w_->copyIdButton->setObjectName(QStringLiteral("org.settings.orgId.copy"));
    w_->copyIdButton->setAutoRaise(true);
    w_->copyIdButton->setToolTip(localized("Copy to clipboard"));
    connect(w_->copyIdButton, &QToolButton::clicked, this, [this] { model_.copyOrganizationId(); });
    idRow->addWidget(w_->copyIdButton);
    idRow->addStretch();
    rows->addLayout(idRow);
    rows->addWidget(divider());
    auto* createdRow = valueRow(localized("Created"), w_->createdValue, QStringLiteral("org.settings.created"));
    createdRow->addStretch();
    rows->addLayout(createdRow);
    rows->addWidget(divider());
    auto* roleRow = valueRow(localized("Your role"), w_->roleValue, QStringLiteral("org.settings.role"));
    roleRow->addStretch();
    rows->addLayout(roleRow);
    holderLayout->addWidget(box);

    w_->infoBanner = std::make_unique<Banner>(QStringLiteral("org.settings.info.banner"), [this] { model_.loadOrganization(); });
    holderLayout->addWidget(w_->infoBanner->row);
    return holder;
}

QWidget* OrganizationSettingsView::buildPresetsSection() {
    w_->presets = sectionBox(localized("Team Presets"), QStringLiteral("org.settings.presets"));
    auto* rows = new QVBoxLayout(w_->presets);
    rows->setSpacing(12);
    auto* about = styledLabel(localized("Choose who is allowed to edit, archive, and restore team presets. The team "
                                        "owner can always edit any preset."),
                              TextStyle::callout, Hierarchy::secondary);
    about->setWordWrap(true);
    rows->addWidget(about);

    w_->picker = new QWidget;
    w_->picker->setObjectName(QStringLiteral("org.settings.teamPresetEditPolicy.picker"));
    w_->picker->setAccessibleName(localized("Who can edit team presets"));
    auto* options = new QVBoxLayout(w_->picker);
    options->setContentsMargins(0, 0, 0, 0);
    // The group keeps the two radios exclusive, so renderPolicy only has to check the right one
    // and the other clears itself.
    w_->policies = new QButtonGroup(this);
    // Each pass stores its radio in everyone or authorOnly. The choice tests only for everyone,
    // here and in renderPolicy, so a further policy would need a pointer and a case of its own in
    // both places.
    for (const auto policy : {TeamPresetEditPolicy::everyone, TeamPresetEditPolicy::authorOnly}) {
        auto* radio = new QRadioButton(localized(title(policy)));
        // The raw value is read by pointer and length, so it needs no terminating zero. It ends up
        // in the object name, which therefore changes if the raw value does.
        radio->setObjectName(QStringLiteral("org.settings.teamPresetEditPolicy.%1")
                                 .arg(QString::fromUtf8(toRaw(policy).data(), static_cast<int>(toRaw(policy).size()))));
        radio->setFont(Theme::font(TextStyle::callout));
        options->addWidget(radio);
        auto* help = styledLabel(localized(helpText(policy)), TextStyle::caption, Hierarchy::secondary);
        help->setWordWrap(true);
        help->setContentsMargins(24, 0, 0, 0);
        options->addWidget(help);
        w_->policies->addButton(radio);
        (policy == TeamPresetEditPolicy::everyone ? w_->everyone : w_->authorOnly) = radio;
        // Choosing asks the model; the selection follows what it then holds.
        connect(radio, &QRadioButton::clicked, this, [this, policy] {
            model_.updateTeamPresetEditPolicy(policy);
            // Qt has already checked the clicked radio by this time. Rendering at once moves the
            // mark back if the model still holds the old policy, without waiting for a changed
            // signal.
            renderPolicy();
        });
    }
    rows->addWidget(w_->picker);

    auto* status = new QWidget;
    // The fixed height keeps the content below from jumping when the saving and saved notes appear
    // and vanish.
    status->setFixedHeight(18);
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    w_->policySaving = new QWidget;
    auto* saving = new QHBoxLayout(w_->policySaving);
    saving->setContentsMargins(0, 0, 0, 0);
    saving->setSpacing(8);
    auto* spinner = busyIndicator(32, 10);
    saving->addWidget(spinner);
    saving->addWidget(styledLabel(localized("Saving…"), TextStyle::caption, Hierarchy::secondary));
    statusLayout->addWidget(w_->policySaving);
    w_->policySaved = new QWidget;
    w_->policySaved->setObjectName(QStringLiteral("org.settings.teamPresetEditPolicy.saved"));
    auto* saved = new QHBoxLayout(w_->policySaved);
    saved->setContentsMargins(0, 0, 0, 0);
    saved->setSpacing(8);
    saved->addWidget(symbolLabel("checkmark.circle.fill", NamedColor::green, TextStyle::caption));
    auto* savedText = styledLabel(localized("Saved"), TextStyle::caption);
    Theme::setForeground(savedText, Theme::color(NamedColor::green));
    saved->addWidget(savedText);
    statusLayout->addWidget(w_->policySaved);
    statusLayout->addStretch();
    rows->addWidget(status);

    w_->policyError = new QWidget;
    w_->policyError->setObjectName(QStringLiteral("org.settings.teamPresetEditPolicy.error"));
    tint(w_->policyError, 0.08);
    auto* error = new QHBoxLayout(w_->policyError);
    error->setContentsMargins(8, 8, 8, 8);
    error->setSpacing(8);
    error->addWidget(symbolLabel("exclamationmark.triangle.fill", NamedColor::orange, TextStyle::caption));
    w_->policyErrorText = styledLabel({}, TextStyle::caption);
    w_->policyErrorText->setWordWrap(true);
    error->addWidget(w_->policyErrorText, 1);
    rows->addWidget(w_->policyError);
    return w_->presets;
}

QWidget* OrganizationSettingsView::buildMembersSection() {
    // The object name is taken from options_.membersAnchor, so it is set by whoever creates the
    // view and is not a constant like those of the other sections.
    w_->members = sectionBox({}, qs(options_.membersAnchor));
    auto* rows = new QVBoxLayout(w_->members);
    rows->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(styledLabel(localized("Members"), TextStyle::headline));
    header->addStretch();
    w_->inviteButton = new QPushButton(Icons::icon("person.crop.circle.badge.plus", Theme::color(NamedColor::accent),
                                                   TextStyle::callout),
                                       localized("Invite Member"));
    w_->inviteButton->setObjectName(QStringLiteral("org.settings.invite.button"));
    w_->inviteButton->setToolTip(localized("Invite a new member by email"));
    connect(w_->inviteButton, &QPushButton::clicked, this, [this] {
        // Ownership is tested again on the click, since the button's visibility dates from the
        // last render.
        if (!model_.isOwner()) return;
        // Input and error are reset before the flag that opens the sheet, because the sheet copies
        // the model's text while it is being constructed. Cancelling the sheet leaves the input in
        // the model, and this reset is what makes the next opening start blank.
        model_.setInviteEmailsInput({});
        model_.setInviteErrorMessage(std::nullopt);
        model_.setShowInviteSheet(true);
    });
    header->addWidget(w_->inviteButton);
    rows->addLayout(header);

    w_->membersLoading = new QWidget;
    w_->membersLoading->setObjectName(QStringLiteral("org.settings.members.loading"));
    auto* loading = new QHBoxLayout(w_->membersLoading);
    loading->setContentsMargins(0, 8, 0, 8);
    auto* bar = busyIndicator(48, 10);
    loading->addStretch();
    loading->addWidget(bar);
    loading->addWidget(styledLabel(localized("Loading members…"), TextStyle::body, Hierarchy::secondary));
    loading->addStretch();
    rows->addWidget(w_->membersLoading);

    auto* list = new QWidget;
    // renderMembers empties this layout on a rebuild, so it must hold nothing but member rows. The
    // loading row and the empty note are placed outside it and survive.
    w_->memberRows = new QVBoxLayout(list);
    w_->memberRows->setContentsMargins(0, 0, 0, 0);
    w_->memberRows->setSpacing(10);
    rows->addWidget(list);
    w_->membersEmpty = styledLabel(localized("No members found."), TextStyle::body, Hierarchy::secondary);
    w_->membersEmpty->setObjectName(QStringLiteral("org.settings.members.empty"));
    w_->membersEmpty->setContentsMargins(0, 8, 0, 8);
    rows->addWidget(w_->membersEmpty);

    w_->pendingGroup = new QWidget;
    w_->pendingGroup->setObjectName(QStringLiteral("org.settings.invitations"));
    auto* pending = new QVBoxLayout(w_->pendingGroup);
    pending->setContentsMargins(0, 0, 0, 0);
    pending->setSpacing(8);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    pending->addWidget(line);
    // Upper-cased after translation, so the change applies to the localized word and the lookup
    // key stays as written.
    auto* invited = styledLabel(localized("Invited").toUpper(), TextStyle::caption, Hierarchy::secondary);
    invited->setFont(Theme::font(TextStyle::caption, QFont::DemiBold));
    pending->addWidget(invited);
    // A layout of its own lets the rows be cleared without removing the line and the heading above
    // them.
    w_->pendingRows = new QVBoxLayout;
    w_->pendingRows->setSpacing(8);
    pending->addLayout(w_->pendingRows);
    rows->addWidget(w_->pendingGroup);

    w_->membersBanner = std::make_unique<Banner>(QStringLiteral("org.settings.members.banner"), [this] { model_.loadMembers(); });
    rows->addWidget(w_->membersBanner->row);
    // Created after the section's other children, so it is stacked above them. It is deliberately
    // not added to the layout, as it has to overlap the rows and not take up space among them.
    w_->outline = new HighlightOutline(w_->members);
    return w_->members;
}

QWidget* OrganizationSettingsView::buildIncomingSection() {
    w_->incoming = sectionBox(localized("Incoming Invitations"), QStringLiteral("org.settings.incoming"));
    auto* rows = new QVBoxLayout(w_->incoming);
    rows->setSpacing(10);
    // Kept apart from the outer layout so that clearing the rows leaves the caption below them in
    // place.
    w_->incomingRows = new QVBoxLayout;
    w_->incomingRows->setSpacing(10);
    rows->addLayout(w_->incomingRows);
    auto* caption = styledLabel(localized("To accept an invitation, leave your current team first."), TextStyle::caption,
                                Hierarchy::secondary);
    caption->setObjectName(QStringLiteral("org.settings.incoming.caption"));
    caption->setWordWrap(true);
    rows->addWidget(caption);
    return w_->incoming;
}

// Offers no delete action, only the support address on a button that copies it. The button's text,
// icon and colour are left to render, because they change once the address has been copied.
QWidget* OrganizationSettingsView::buildDangerZone() {
    w_->danger = sectionBox(localized("Danger Zone"), QStringLiteral("org.settings.dangerZone"));
    Theme::setForeground(w_->danger, Theme::color(NamedColor::red));
    auto* rows = new QVBoxLayout(w_->danger);
    rows->setSpacing(12);
    auto* paragraph = styledLabel(localized("Deleting your organization is permanent and cannot be undone. All team "
                                            "data and members will be removed."),
                                  TextStyle::callout, Hierarchy::secondary);
    paragraph->setWordWrap(true);
    rows->addWidget(paragraph);
    auto* contact = new QHBoxLayout;
    contact->setSpacing(8);
    contact->addWidget(symbolLabel("envelope", NamedColor::red, TextStyle::callout));
    auto* ask = styledLabel(localized("To delete this organization, contact support:"), TextStyle::callout);
    Theme::setForeground(ask, Theme::style(Hierarchy::primary));
    contact->addWidget(ask);
    w_->copySupport = new QToolButton;
    w_->copySupport->setObjectName(QStringLiteral("org.settings.supportEmail.copy"));
    w_->copySupport->setAutoRaise(true);
    w_->copySupport->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    w_->copySupport->setToolTip(localized("Copy email to clipboard"));
    w_->copySupport->setFont(Theme::font(TextStyle::callout));
    connect(w_->copySupport, &QToolButton::clicked, this, [this] { model_.copySupportEmail(); });
    contact->addWidget(w_->copySupport);
    contact->addStretch();
    rows->addLayout(contact);
    return w_->danger;
}

// Shows one of three states. While loading, only the progress row is visible; with an
// organization, the sections are; with neither, the screen banner shows the model's error if there
// is one. The section renderers run only in the loaded state, since renderInfo dereferences the
// organization.
void OrganizationSettingsView::render() {
    const bool loading = model_.isLoading();
    const bool loaded = !loading && model_.organization().has_value();
    w_->loading->setVisible(loading);
    // Once an organization is loaded the same error message appears in the info banner instead, so
    // it is seen in one place at a time.
    w_->screenBanner->show(!loading && !loaded ? model_.errorMessage() : std::nullopt);
    w_->sections->setVisible(loaded);
    if (loaded) {
        renderInfo();
        renderPolicy();
        renderMembers();
        renderIncoming();
        const bool owner = model_.isOwner();
        // renderPolicy has run for members without ownership too, so the presets section is
        // already up to date if the role changes and it becomes visible.
        w_->presets->setVisible(owner);
        w_->danger->setVisible(owner);
        const bool copied = model_.copiedSupportEmail();
        const auto color = Theme::color(copied ? NamedColor::green : NamedColor::accent);
        w_->copySupport->setIcon(Icons::icon(copied ? "checkmark" : "doc.on.doc", color, TextStyle::caption));
        w_->copySupport->setText(copied ? localized("Copied!") : qs(model_.supportEmailAddress()));
        Theme::setForeground(w_->copySupport, color);
    }
    // Scrolls only when the flag goes from off to on, so further renders during the highlight do
    // not pull the user back. The stored value is updated after the test; updating it first would
    // hide the change. A flag seen as off, on, on scrolls once.
    if (model_.highlightMembers() && !highlighted_) scrollToMembers();
    highlighted_ = model_.highlightMembers();
    w_->outline->setVisible(highlighted_);
    if (highlighted_) w_->outline->raise();
    // Runs in all three states, because a dialog may have to open or close while the page itself
    // is loading.
    renderDialogs();
}

void OrganizationSettingsView::renderInfo() {
    // The optional is dereferenced without a test, so the caller must make sure an organization is
    // present, as render does.
    const auto& organization = *model_.organization();
    const bool owner = model_.isOwner();
    const bool editing = model_.isEditingName();
    w_->nameDisplay->setVisible(!editing);
    w_->nameEditor->setVisible(editing);
    w_->nameValue->setText(qs(organization.name));
    w_->renameButton->setVisible(owner);
    w_->savedMark->setVisible(model_.saveSucceeded());
    const auto typed = qs(model_.editingName());
    // setText moves the cursor to the end and drops the selection. Comparing first leaves the
    // field alone while the user types, since the model already holds what was typed.
    if (w_->nameField->text() != typed) w_->nameField->setText(typed);
    // Both buttons are off during a save, so neither can start a second save or discard the draft
    // while the first is under way.
    w_->nameSave->setEnabled(!model_.isSaving());
    w_->nameCancel->setEnabled(!model_.isSaving());
    w_->nameProgress->setVisible(model_.isSaving());
    w_->orgIdValue->setText(qs(organization.id.toString()));
    // The model decides how long the checkmark lasts; the view runs no timer and only mirrors
    // copiedToClipboard.
    w_->copyIdButton->setIcon(Icons::icon(model_.copiedToClipboard() ? "checkmark" : "doc.on.doc",
                                          Theme::style(Hierarchy::secondary), TextStyle::caption));
    w_->createdValue->setText(qs(model_.createdDateText()));
    w_->roleValue->setText(qs(model_.currentRoleDisplayName()));
    w_->infoBanner->show(model_.errorMessage());
}

void OrganizationSettingsView::renderPolicy() {
    // Checking a radio from code emits toggled but not clicked, and the handlers listen to
    // clicked, so following the model here does not send the policy back to it.
    const auto policy = model_.teamPresetEditPolicy();
    (policy == TeamPresetEditPolicy::everyone ? w_->everyone : w_->authorOnly)->setChecked(true);
    // Disabling the picker as a unit prevents a second choice while the first is still being
    // saved.
    w_->picker->setEnabled(!model_.isSavingPolicy());
    w_->policySaving->setVisible(model_.isSavingPolicy());
    // A success left over from an earlier save stays hidden during a new one, so Saving and Saved
    // are not shown together.
    w_->policySaved->setVisible(!model_.isSavingPolicy() && model_.policySaveSucceeded());
    const auto& error = model_.policyErrorMessage();
    w_->policyError->setVisible(error.has_value());
    w_->policyErrorText->setText(error ? qs(*error) : QString());
}

// Sets the simple widgets on each call, then handles two lists, active members and pending
// invitations, each guarded by its own key. If a row is made to show something new, that value has
// to go into the key as well, or the row will keep its old content until something else changes.
void OrganizationSettingsView::renderMembers() {
    const bool owner = model_.isOwner();
    w_->inviteButton->setVisible(owner);
    const bool loading = model_.isLoadingMembers();
    const auto active = model_.activeMembers();
    w_->membersLoading->setVisible(loading);
    // Waits for loading to end, so a list that has not arrived yet is not reported as an empty
    // team.
    w_->membersEmpty->setVisible(!loading && active.empty());
    w_->membersBanner->show(model_.membersErrorMessage());

    // Rows are rebuilt only when what they show changes, so an open menu survives a refresh.
    const bool canLeave = model_.canLeaveTeam();
    const auto ownerMember = model_.ownerMember();
    // The prefix holds what can affect the rows together: loading, ownership, the option to leave,
    // a leave in progress and the owner's id. For an owner who cannot leave, with nothing running,
    // it starts with "0o--" followed by that id. In the loop below, "\x01" stands for an absent
    // value, so that absent and empty texts give different keys.
    std::string key = std::to_string(loading) + (owner ? "o" : "-") + (canLeave ? "l" : "-") +
                      (model_.isLeavingTeam() ? "L" : "-") + (ownerMember ? ownerMember->id.toString() : "");
    // Appended piece by piece (GCC 12's optimiser misreads a literal joined onto a temporary).
    for (const auto& m : active)
        key.append("|")
            .append(m.id.toString())
            .append(m.role)
            .append(m.joinedAt)
            .append(model_.memberDisplayName(m).value_or("\x01"))
            .append(model_.memberEmail(m).value_or("\x01"))
            .append(model_.memberProviderLabel(m).value_or("\x01"))
            .append(model_.joinedText(m.joinedAt))
            .append(model_.isCurrentUser(m) ? "u" : "");
    if (key != membersKey_) {
        membersKey_ = key;
        clearLayout(w_->memberRows);
        // During loading the old rows are gone and no new ones are added. The flag is part of the
        // key, so the end of loading triggers the rebuild that fills the list.
        if (!loading)
            for (const auto& member : active) {
                const auto userId = qs(member.userId.toString());
                auto* row = new QWidget;
                row->setObjectName(QStringLiteral("org.settings.member.") + userId);
                auto* layout = new QHBoxLayout(row);
                layout->setContentsMargins(0, 0, 0, 0);
                auto* identity = new QWidget;
                identity->setToolTip(userId);
                // Qt builds the context menu from the widget's own actions, so adding copyId below
                // is all it takes. It belongs to the identity part of the row and leaves the menu
                // button out.
                identity->setContextMenuPolicy(Qt::ActionsContextMenu);
                auto* copyId = new QAction(localized("Copy member ID"), identity);
                // The member is captured by value, because active is a local list that no longer
                // exists when the action is triggered.
                connect(copyId, &QAction::triggered, this, [this, member] { model_.copyMemberId(member); });
                identity->addAction(copyId);
                auto* lines = new QVBoxLayout(identity);
                lines->setContentsMargins(0, 0, 0, 0);
                lines->setSpacing(2);
                auto* first = new QHBoxLayout;
                first->setSpacing(6);
                const auto name = model_.memberDisplayName(member);
                QLabel* nameLabel;
                if (name) {
                    nameLabel = styledLabel(qs(*name), TextStyle::callout);
                    nameLabel->setFont(Theme::font(TextStyle::callout, QFont::Medium));
                } else {
                    // Without a name the shortened user id stands in, in monospace and with an
                    // ellipsis to show that it has been cut.
                    nameLabel = new QLabel(qs(OrganizationSettingsViewModel::shortUserId(member)) + QStringLiteral("…"));
                    nameLabel->setFont(Theme::monospaceFont(TextStyle::callout));
                }
                nameLabel->setObjectName(QStringLiteral("org.settings.member.name"));
                first->addWidget(nameLabel);
                if (model_.isCurrentUser(member))
                    first->addWidget(styledLabel(localized("(you)"), TextStyle::caption, Hierarchy::secondary));
                // Matched by id against the single member that ownerMember returns, so at most
                // that member gets a badge, whatever role text other rows carry.
                if (ownerMember && ownerMember->id == member.id) {
                    auto* badge = styledLabel(qs(OrganizationSettingsViewModel::roleDisplayName(member.role)),
                                              TextStyle::caption);
                    badge->setObjectName(QStringLiteral("org.settings.member.badge"));
                    badge->setFont(Theme::font(TextStyle::caption, QFont::Medium));
                    const auto color = Theme::color(NamedColor::blue);
                    // A stylesheet takes colours as text. The plain name() has no alpha, which is
                    // enough for the text colour, while HexArgb includes the alpha that the pale
                    // background needs.
                    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; "
                                                        "padding: 2px 8px; }")
                                             .arg(color.name(), Theme::color(NamedColor::blue, 0.12).name(QColor::HexArgb)));
                    first->addWidget(badge);
                }
                first->addStretch();
                lines->addLayout(first);
                auto* second = new QHBoxLayout;
                second->setSpacing(6);
                // Email and provider are optional and leave no gap when absent; only the joined
                // text is added without a condition.
                if (const auto email = model_.memberEmail(member)) {
                    auto* label = styledLabel(qs(*email), TextStyle::caption, Hierarchy::secondary);
                    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                    second->addWidget(label);
                }
                if (const auto provider = model_.memberProviderLabel(member)) {
                    auto* label = styledLabel(qs(*provider), TextStyle::caption2);
                    Theme::setForeground(label, Theme::color(NamedColor::blue));
                    second->addWidget(label);
                }
                second->addWidget(styledLabel(qs(model_.joinedText(member.joinedAt)), TextStyle::caption2,
                                              Hierarchy::tertiary));
                second->addStretch();
                lines->addLayout(second);
                layout->addWidget(identity, 1);

                // A row gets at most one menu. The user's own row offers Leave if the model allows
                // it; other rows offer Remove if the user is the owner and the member is not one.
                // The role is compared in upper case, so "owner" and "Owner" are excluded too. In
                // all other cases menu stays null and no button is added.
                QToolButton* menu = nullptr;
                if (model_.isCurrentUser(member)) {
                    if (canLeave) {
                        menu = rowMenuButton(QStringLiteral("org.settings.member.menu.") + userId);
                        auto* leave = menu->menu()->addAction(localized("Leave…"));
                        leave->setObjectName(QStringLiteral("org.settings.member.leave"));
                        // A leave in progress is part of membersKey_, so the row is rebuilt, and
                        // the entry enabled or disabled, when that state changes.
                        leave->setEnabled(!model_.isLeavingTeam());
                        // Only asks for confirmation: the flag makes renderDialogs open the alert,
                        // and the alert's button starts the actual leaving.
                        connect(leave, &QAction::triggered, this, [this] { model_.setShowLeaveConfirmation(true); });
                    }
                } else if (owner && text::uppercased(member.role) != "OWNER") {
                    menu = rowMenuButton(QStringLiteral("org.settings.member.menu.") + userId);
                    auto* remove = menu->menu()->addAction(localized("Remove from team"));
                    remove->setObjectName(QStringLiteral("org.settings.member.remove"));
                    connect(remove, &QAction::triggered, this, [this, member] { model_.requestRemoveMember(member); });
                }
                if (menu) layout->addWidget(menu);
                w_->memberRows->addWidget(row);
            }
    }

    const auto& pending = model_.pendingInvitations();
    // Hides the line and the heading along with the rows, so the heading does not stand over an
    // empty list.
    w_->pendingGroup->setVisible(!pending.empty());
    const auto resending = model_.resendingInvitationId();
    // Ownership and the id being resent decide on the buttons and the spinner, so they lead the
    // key. The expiry text is included as well, which rebuilds a row when its wording changes
    // although the invitation itself is the same.
    std::string pendingKey = std::string(owner ? "o" : "-") + (resending ? resending->toString() : "");
    for (const auto& i : pending)
        pendingKey.append("|").append(i.id()).append(i.email).append(i.status).append(model_.expiryText(i));
    // Nothing but the pending rows follows, so an unchanged key can end the method here. Code
    // added further down would be skipped on such a render.
    if (pendingKey == pendingKey_) return;
    pendingKey_ = pendingKey;
    clearLayout(w_->pendingRows);
    for (const auto& invitation : pending) {
        const auto id = qs(invitation.id());
        // Read once per row, so that the symbol, the colours, the waiting note and the Resend
        // button agree with one another.
        const bool expired = invitation.isExpired();
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("org.settings.invitation.") + id);
        row->setAutoFillBackground(true);
        auto palette = row->palette();
        palette.setColor(QPalette::Window, Theme::color(NamedColor::gray, 0.04));
        row->setPalette(palette);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 6, 8, 6);
        layout->setSpacing(8);
        layout->addWidget(symbolLabel("envelope", expired ? NamedColor::red : NamedColor::blue, TextStyle::callout));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        auto* email = styledLabel(qs(invitation.email), TextStyle::callout);
        email->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(email);
        auto* expiry = styledLabel(qs(model_.expiryText(invitation)), TextStyle::caption);
        expiry->setObjectName(QStringLiteral("org.settings.invitation.expiry"));
        if (expired) Theme::setForeground(expiry, Theme::color(NamedColor::red));
        else Theme::setForeground(expiry, Theme::style(Hierarchy::secondary));
        lines->addWidget(expiry);
        if (!expired)
            lines->addWidget(styledLabel(localized("Waiting to be accepted"), TextStyle::caption2, Hierarchy::tertiary));
        layout->addLayout(lines, 1);
        if (owner) {
            if (resending && invitation.invitationId == *resending) {
                auto* spinner = busyIndicator(32, 10);
                spinner->setObjectName(QStringLiteral("org.settings.invitation.progress"));
                layout->addWidget(spinner);
            }
            auto* resend = new QPushButton(localized("Resend"));
            resend->setObjectName(QStringLiteral("org.settings.invitation.resend.") + id);
            // Only one resend runs at a time: while one is under way the button is off on every
            // row, and the spinner marks the invitation concerned. An expired invitation cannot be
            // resent from here, but it can still be revoked.
            resend->setEnabled(!resending && !expired);
            // Captured by value, since pending only refers to the model's list and that may have
            // changed by the time of the click.
            connect(resend, &QPushButton::clicked, this, [this, invitation] { model_.resendInvitation(invitation); });
            layout->addWidget(resend);
            auto* revoke = new QPushButton(localized("Revoke"));
            revoke->setObjectName(QStringLiteral("org.settings.invitation.revoke.") + id);
            Theme::setForeground(revoke, Theme::color(NamedColor::red));
            connect(revoke, &QPushButton::clicked, this, [this, invitation] {
                // The invitation is stored before the flag is raised, because renderDialogs reads
                // it to word the alert as soon as it sees the flag.
                model_.setInvitationToRevoke(invitation);
                model_.setShowRevokeConfirmation(true);
            });
            layout->addWidget(revoke);
        }
        w_->pendingRows->addWidget(row);
    }
}

void OrganizationSettingsView::renderIncoming() {
    const auto& incoming = model_.incomingInvitations();
    w_->incoming->setVisible(!incoming.empty());
    // The presence of a handler belongs in the key because it decides whether the Open buttons are
    // enabled. With a handler and one invitation the key is "open|" followed by its id, email and
    // expiry; with no invitations it is just "open" or "-".
    std::string key = options_.onOpenInvitation ? "open" : "-";
    for (const auto& i : incoming) key.append("|").append(i.invitationId.toString()).append(i.email).append(i.expiresAt);
    if (key == incomingKey_) return;
    incomingKey_ = key;
    clearLayout(w_->incomingRows);
    for (const auto& invitation : incoming) {
        const auto id = qs(invitation.invitationId.toString());
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("org.settings.incoming.") + id);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(symbolLabel("envelope.badge", NamedColor::blue, TextStyle::callout));
        const auto line = localized("Invitation for %@ · expires %@",
                                    std::vector<RunTextArg>{invitation.email,
                                                            OrganizationSettingsViewModel::incomingInvitationDateText(invitation)});
        auto* label = styledLabel({}, TextStyle::callout);
        label->setObjectName(QStringLiteral("org.settings.incoming.text"));
        label->setMinimumWidth(80);
        label->setToolTip(line);
        // Cut to 420 pixels with an ellipsis, measured in the label's own font, so the font has to
        // be set beforehand, as styledLabel does. The tooltip keeps the full line.
        label->setText(label->fontMetrics().elidedText(line, Qt::ElideRight, 420));
        layout->addWidget(label, 1);
        auto* open = new QPushButton(localized("Open"));
        open->setObjectName(QStringLiteral("org.settings.incoming.open.") + id);
        open->setEnabled(static_cast<bool>(options_.onOpenInvitation));
        connect(open, &QPushButton::clicked, this, [this, invitation] {
            // The handler is optional, so it is tested again before the call and does not depend
            // on the button being disabled.
            if (options_.onOpenInvitation) options_.onOpenInvitation(invitation.invitationId, invitation.email);
        });
        layout->addWidget(open);
        w_->incomingRows->addWidget(row);
    }
}

// Brings the sheet and the alerts into line with the model. A set pointer means that the dialog is
// open, so repeated renders do not open it twice, and the finished handlers clear the pointer so
// that it can be opened again later.
void OrganizationSettingsView::renderDialogs() {
    auto& m = model_;
    if (m.showInviteSheet() && !inviteSheet_) {
        inviteSheet_ = new InviteMemberSheet(m, this);
        // Both reject and done emit finished, so this one handler forgets the sheet whether the
        // user or the model closed it.
        connect(inviteSheet_, &QDialog::finished, this, [this] { inviteSheet_.clear(); });
        presentSheet(inviteSheet_, this);
    } else if (!m.showInviteSheet() && inviteSheet_) {
        // Closed by the model (a send went through): nothing more to clear.
        inviteSheet_->done(QDialog::Accepted);
    }

    if (m.showLeaveConfirmation() && !leaveAlert_) {
        // Dialogs are rendered even when no organization is loaded, so the name falls back to an
        // empty string instead of dereferencing an absent value.
        const auto name = m.organization() ? m.organization()->name : std::string();
        leaveAlert_ = presentAlert(this, localized("Leave \"%@\"?", std::vector<RunTextArg>{name}),
                                   localized("You will lose access to this team's data. You can return only with a "
                                             "new invitation."));
        leaveAlert_->setObjectName(QStringLiteral("org.settings.leave.confirmation"));
        auto* leave = leaveAlert_->addButton(localized("Leave Team"), QMessageBox::DestructiveRole);
        leave->setObjectName(QStringLiteral("org.settings.leave.confirm"));
        leaveAlert_->addButton(localized("Cancel"), QMessageBox::RejectRole);
        // Only this button starts the leaving. The finished handler below just resets the state,
        // so Cancel and Escape close the alert without further effect.
        connect(leave, &QAbstractButton::clicked, this, [this] { model_.confirmLeaveTeam(); });
        connect(leaveAlert_, &QMessageBox::finished, this, [this](int) {
            // The pointer is cleared before the flag, so a render caused by the flag already sees
            // the alert as gone.
            leaveAlert_.clear();
            model_.setShowLeaveConfirmation(false);
        });
    }

    if (m.showRemoveConfirmation() && !removeAlert_) {
        const auto& member = m.memberToRemove();
        // An absent member gives an empty message instead of a failed dereference.
        const auto message =
            member ? localized("Are you sure you want to remove this member (ID: %@…)? They will lose access to the "
                               "organization.",
                               std::vector<RunTextArg>{OrganizationSettingsViewModel::shortUserId(*member)})
                   : QString();
        removeAlert_ = presentAlert(this, localized("Remove Member"), message);
        removeAlert_->setObjectName(QStringLiteral("org.settings.remove.confirmation"));
        removeAlert_->addButton(localized("Cancel"), QMessageBox::RejectRole)
            ->setObjectName(QStringLiteral("org.settings.remove.cancel"));
        auto* remove = removeAlert_->addButton(localized("Remove"), QMessageBox::DestructiveRole);
        remove->setObjectName(QStringLiteral("org.settings.remove.confirm"));
        connect(remove, &QAbstractButton::clicked, this, [this] { model_.confirmRemoveMember(); });
        // The extra pointer is needed because the handler clears removeAlert_ first and must still
        // ask the box which button was clicked.
        connect(removeAlert_, &QMessageBox::finished, this, [this, box = removeAlert_](int) {
            removeAlert_.clear();
            // finished arrives for every way of closing, so the clicked button's role tells them
            // apart. There is no clicked button when render closes the box with done(0), and that
            // counts as not confirmed.
            const bool confirmed = box && box->clickedButton() &&
                                   box->buttonRole(box->clickedButton()) == QMessageBox::DestructiveRole;
            // Cancelling forgets the chosen member. After a confirmation the member is left in the
            // model, so this handler does not take it away from confirmRemoveMember.
            if (!confirmed) model_.setMemberToRemove(std::nullopt);
            model_.setShowRemoveConfirmation(false);
        });
    } else if (!m.showRemoveConfirmation() && removeAlert_) {
        // The model has withdrawn its request; done emits finished, so the same handler as for a
        // click tidies up.
        removeAlert_->done(0);
    }
    // Tested again because the branch above may just have closed the alert. The button is found by
    // its object name, as no pointer to it is kept between renders, and it is disabled while a
    // removal is running. Renaming it therefore means changing both places.
    if (removeAlert_)
        if (auto* remove = removeAlert_->findChild<QAbstractButton*>(QStringLiteral("org.settings.remove.confirm")))
            remove->setEnabled(!m.isRemovingMember());

    if (m.showRevokeConfirmation() && !revokeAlert_) {
        const auto& invitation = m.invitationToRevoke();
        const auto message = invitation ? localized("The invitation to %@ will be canceled and can no longer be accepted.",
                                                    std::vector<RunTextArg>{invitation->email})
                                        : QString();
        revokeAlert_ = presentAlert(this, localized("Revoke invitation"), message);
        revokeAlert_->setObjectName(QStringLiteral("org.settings.revoke.confirmation"));
        auto* revoke = revokeAlert_->addButton(localized("Revoke"), QMessageBox::DestructiveRole);
        revoke->setObjectName(QStringLiteral("org.settings.revoke.confirm"));
        revokeAlert_->addButton(localized("Cancel"), QMessageBox::RejectRole);
        connect(revoke, &QAbstractButton::clicked, this, [this] { model_.confirmRevokeInvitation(); });
        connect(revokeAlert_, &QMessageBox::finished, this, [this](int) {
            revokeAlert_.clear();
            // Only the flag is reset here; the invitation stays in the model, whether or not the
            // revoke was confirmed.
            model_.setShowRevokeConfirmation(false);
        });
    }

    // The failure alerts clear their message however they close.
    const auto failure = [this](QPointer<QMessageBox>& alert, const std::optional<std::string>& message,
                                const QString& title, const QString& name, std::function<void()> clear) {
        // The message itself serves as the show flag: if one is present the alert opens, unless it
        // is open already.
        if (!message || alert) return;
        alert = presentAlert(this, title, qs(*message));
        alert->setObjectName(name);
        // The captured reference leads to a pointer member of the view, so it stays usable after
        // this lambda has returned. That pointer is cleared before the message, so a render set
        // off by clear() does not take the closed alert for an open one.
        connect(alert, &QMessageBox::finished, this, [&alert, clear = std::move(clear)](int) {
            alert.clear();
            clear();
        });
        alert->addButton(localized("OK"), QMessageBox::RejectRole);
    };
    // Each failure has its own pointer and message, so a revoke error and a resend error can be
    // reported independently.
    failure(revokeFailedAlert_, m.revokeErrorMessage(), localized("Could not revoke"),
            QStringLiteral("org.settings.revoke.failed"), [this] { model_.setRevokeErrorMessage(std::nullopt); });
    failure(resendFailedAlert_, m.resendErrorMessage(), localized("Could not resend"),
            QStringLiteral("org.settings.resend.failed"), [this] { model_.setResendErrorMessage(std::nullopt); });
}

void OrganizationSettingsView::scrollToMembers() {
    auto* bar = w_->scroll->verticalScrollBar();
    // Mapped to the content widget, whose coordinates match the scroll bar's values. Coordinates
    // relative to the viewport would shift with the current scroll position.
    const auto centre = w_->members->mapTo(w_->scroll->widget(), w_->members->rect().center()).y();
    // Subtracting half the viewport puts the middle of the section in the middle of the view. With
    // a centre at 900, a viewport 600 high and a bar range of 0 to 500, the result is 900 - 300 =
    // 600, which is clamped to 500.
    const int target = std::clamp(centre - w_->scroll->viewport()->height() / 2, bar->minimum(), bar->maximum());
    // With reduced motion on, the page jumps straight to the target.
    if (ReduceMotion::isOn()) {
        bar->setValue(target);
        return;
    }
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(350);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // No start value is set, so the animation begins wherever the bar stands at that moment.
    animation->setEndValue(target);
    // The animation deletes itself when it has run, and as a child of the view it is also freed if
    // the page goes first.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace kelvora::ui
