/*
 * Shows the presets page: a header with actions, an error banner, a list in three sections and a
 * detail pane beside it. User actions go to the model or open an alert, a sheet or the editor; the
 * model's changed signal leads to render(), which rebuilds the list and, when the selected preset
 * differs, the detail. The view itself keeps the selected id, the open state of the built-in
 * section and its sheets, and resets them when the page is hidden. Lists, errors and a pending
 * rescue stay in the model, which is held by reference and must outlive the view.
 */
#include "ui/presets/TeamPresetListView.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/presets/PresetDetailEmptyState.h"
#include "ui/presets/PresetLook.h"
#include "ui/presets/PresetSaveAsDraftSheet.h"
#include "ui/presets/TeamPresetListViewModel.h"
#include "ui/scripteditor/EditorLook.h"
#include "ui/shared/ClickableWidget.h"
#include "ui/shared/InfoSheet.h"
#include "ui/shared/PageHeaderButton.h"
#include "ui/team/ChangeHistoryView.h"
#include "ui/team/ChangeHistoryViewModel.h"
#include "ui/team/TeamEmptyStateView.h"
#include "ui/team/TeamErrorBanner.h"

namespace kelvora::ui {

namespace {

// Passing the placeholder as its own argument leaves it in the looked-up text, so the alerts
// receive a format that can still take the preset's name.
QString archiveMessageFormat(const char* key) {
    // The format itself: its placeholder is filled once, literally, by the alert.
    return QString::fromStdString(Texts::shared().lookup(key, Texts::localizable, {"%@"}));
}

QColor listSecondary() { return Theme::style(Hierarchy::secondary); }
QColor listTertiary() { return Theme::style(Hierarchy::tertiary); }

// The symbol is kept as a pointer in the theme callback and read when that runs, so it has to
// outlive the button; the callers pass string literals.
QToolButton* actionButton(const char* symbol, const QString& tooltip, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAutoRaise(false);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Theme::follow(button, [button, symbol] {
        button->setIcon(Icons::icon(symbol, Theme::style(Hierarchy::primary), TextStyle::callout));
    });
    return button;
}

QFrame* paddedDivider(QWidget* parent) {
    auto* line = EditorLook::divider(parent);
    line->setContentsMargins(16, 0, 16, 0);
    return line;
}

} // namespace

// Sets up the alerts and sheets, then the widgets that stay for the life of the view, then the
// signals, and draws once. An alert is given a preset as its candidate and hands it to the model
// on confirmation. The first render() comes last because it uses the checkbox, the banner, the
// scroll area and the detail pane.
TeamPresetListView::TeamPresetListView(TeamPresetListViewModel& model, Hooks hooks, UiContext& context, QWidget* parent)
    : QWidget(parent), model_(model), hooks_(std::move(hooks)), context_(context),
      archiveAlert_(this, localized("presets.archive.confirm.title"), localized("presets.archive.confirm.confirm"),
                    archiveMessageFormat("presets.archive.confirm.message"),
                    [](const ScriptPreset& preset) { return QString::fromStdString(preset.name); },
                    [this](const ScriptPreset& preset) { model_.archive(preset); }),
      copyAlert_(this, localized("presets.copyAgain.confirm.title"), localized("presets.copyAgain.confirm.confirm"),
                 archiveMessageFormat("presets.copyAgain.confirm.message"),
                 [](const ScriptPreset& preset) { return QString::fromStdString(preset.name); },
                 [this](const ScriptPreset& preset) { model_.publishToTeam(preset.id); }),
      infoSheet_(
          this,
          [this](bool) -> QDialog* {
              auto* content = new PresetDetailEmptyState(hooks_.contactEmail, context_.clipboard(), context_.scheduler());
              auto* sheet = new InfoSheet(localized("What is a Preset?"), content, this);
              sheet->setObjectName(QStringLiteral("presets.infoSheet"));
              return sheet;
          },
          [this] { showInfoSheet_ = false; }),
      historySheet_(
          this,
          [this](const std::shared_ptr<ChangeHistoryViewModel>& history) -> QDialog* {
              return new ChangeHistoryView(history, this);
          },
          [] {}),
      rescueSheet_(
          this,
          [this](const Uuid&) -> QDialog* {
              // The id passed in is not used: the rescue is read from the model when the sheet is
              // built, and without one no sheet is made.
              const auto& rescue = model_.pendingRescue();
              if (!rescue) return nullptr;
              return new PresetSaveAsDraftSheet(
                  rescue->originalName, [this] { model_.saveRescueAsDraft(); }, [this] { model_.dismissRescue(); },
                  this);
          },
          [this] { model_.dismissRescue(); }) {
    setObjectName(QStringLiteral("presets"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = pageHeaderRow(localized("Team Presets"), "presets.title");
    auto* info = pageHeaderButton(localized("info"), "info.circle", "presets.info.button");
    info->setToolTip(localized("What is a Preset?"));
    auto* refresh = pageHeaderButton(localized("Refresh"), "arrow.clockwise", "presets.refresh");
    archived_ = pageShowArchivedToggle("presets.showArchived");
    auto* add = pageHeaderButton(localized("New Preset"), "plus", "presets.new.button");
    header->addWidget(info);
    header->addWidget(refresh);
    header->addWidget(archived_);
    header->addWidget(add);
    column->addLayout(header);
    connect(info, &QToolButton::clicked, this, [this] {
        showInfoSheet_ = true;
        infoSheet_.update(true);
    });
    connect(refresh, &QToolButton::clicked, this, [this] { model_.loadItems(); });
    // The clicked signal fires for the user's clicks and not for setChecked(), so render() can set
    // the box from the model without calling the model again.
    connect(archived_, &QCheckBox::clicked, this, [this](bool checked) { model_.setShowArchived(checked); });
    connect(add, &QToolButton::clicked, this, [this] { createNew(); });
    column->addWidget(EditorLook::divider(this));

    banner_ = new TeamErrorBanner({}, [this] { model_.clearErrorMessage(); });
    column->addWidget(banner_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("presets.splitter"));
    splitter->setChildrenCollapsible(false);
    listScroll_ = new QScrollArea(splitter);
    listScroll_->setObjectName(QStringLiteral("presets.list"));
    listScroll_->setWidgetResizable(true);
    listScroll_->setFrameShape(QFrame::NoFrame);
    listScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listScroll_->setMinimumWidth(listMinimumWidth);
    listScroll_->setMaximumWidth(listMaximumWidth);
    listScroll_->setAutoFillBackground(true);
    Theme::follow(listScroll_, [this] {
        QPalette palette = listScroll_->palette();
        palette.setColor(QPalette::Window, EditorLook::role(QPalette::Base));
        listScroll_->setPalette(palette);
    });
    detailPane_ = new QWidget(splitter);
    detailPane_->setObjectName(QStringLiteral("presets.detailPane"));
    auto* detailBox = new QVBoxLayout(detailPane_);
    detailBox->setContentsMargins(0, 0, 0, 0);
    splitter->addWidget(listScroll_);
    splitter->addWidget(detailPane_);
    // Extra width goes to the detail pane, which has index 1, while the list stays between its
    // minimum and maximum width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({listIdealWidth, 640});
    column->addWidget(splitter, 1);

    connect(&model_, &TeamPresetListViewModel::changed, this, [this] { render(); });
    connect(&model_, &TeamPresetListViewModel::teamSyncCompleted, this, [this] {
        // A sync that ends while the page is hidden is skipped, as showEvent() asks for the
        // permissions on the next visit.
        if (isVisible()) model_.refreshPermissions();
    });
    render();
}

TeamPresetListView::~TeamPresetListView() = default;

PresetSaveAsDraftSheet* TeamPresetListView::rescueSheet() const {
    // The factory given to rescueSheet_ returns this type or null, so the static cast holds.
    // Callers have to test for null.
    return static_cast<PresetSaveAsDraftSheet*>(rescueSheet_.sheet());
}

void TeamPresetListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window brought back from the dock is no new visit of the page.
    if (event->spontaneous()) return;
    model_.loadItems();
    model_.refreshPermissions();
}

// The counterpart of showEvent(): minimising the window sends a spontaneous event and keeps the
// selection and open sheets, while leaving the page drops them.
void TeamPresetListView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    model_.cancelPermissionRefresh();
    resetViewState();
}

// During hideEvent() isVisible() is already false, so the render() at the end redraws list and
// detail but does not bring back the rescue sheet that was just cleared. With the selection gone,
// the detail pane returns to the help page.
void TeamPresetListView::resetViewState() {
    selectedPresetID_.reset();
    showBuiltInPresets_ = true;
    showInfoSheet_ = false;
    infoSheet_.update(std::nullopt);
    historySheet_.update(std::nullopt);
    archiveAlert_.setCandidate(std::nullopt);
    copyAlert_.setCandidate(std::nullopt);
    // The rescue stays the model's; it is presented again when the page comes back.
    rescueSheet_.update(std::nullopt);
    render();
}

// The id is not checked here; render() resolves it against the lists, and an id found in none of
// them shows the help page.
void TeamPresetListView::selectPreset(const Uuid& id) {
    selectedPresetID_ = id;
    render();
}

void TeamPresetListView::setShowBuiltInPresets(bool expanded) {
    showBuiltInPresets_ = expanded;
    render();
}

// Searches built-in, own and team presets in that order and returns a copy of the first match. As
// the selection is kept as an id, an edited preset shows its new value once the lists hold it. If
// the preset leaves the lists the result is nullopt, but the id stays, so the preset is shown
// again should it return.
std::optional<ScriptPreset> TeamPresetListView::resolvedSelection() const {
    if (!selectedPresetID_) return std::nullopt;
    for (const auto* list : {&ScriptPreset::builtInPresets(), &model_.myPresets(), &model_.teamPresets()})
        for (const auto& preset : *list)
            if (preset.id == *selectedPresetID_) return preset;
    return std::nullopt;
}

// Draws from the model and the view's fields, so callers change the state first and then call
// this. The banner keeps its last message while hidden and gets a new one when there is an error.
void TeamPresetListView::render() {
    archived_->setChecked(model_.showArchived());
    const auto& error = model_.errorMessage();
    banner_->setVisible(error.has_value());
    if (error) banner_->setMessage(QString::fromStdString(*error));
    renderList();
    renderDetail();
    // A hidden page presents no sheet; a rescue that arrives then waits in the model for a render
    // while the page is visible. The rescue's id tells the sheet which one it stands for, and
    // setState() passes saving and error changes on to a sheet that already exists.
    if (isVisible()) {
        const auto& rescue = model_.pendingRescue();
        rescueSheet_.update(rescue ? std::optional(rescue->id) : std::nullopt);
        if (auto* sheet = rescueSheet()) sheet->setState(model_.isRescuingAsDraft(), model_.rescueErrorMessage());
    }
}

// The layout margins are zero here because the callers add their own: addSection() on the header
// widget, the built-in section on the row around it.
QWidget* TeamPresetListView::sectionHeader(const QString& title, std::size_t count, const char* name, QWidget* parent) {
    auto* header = new QWidget(parent);
    header->setObjectName(name);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(EditorLook::label(title, TextStyle::headline, header, QFont::DemiBold));
    auto* number = EditorLook::label(localized("(%lld)", std::vector<RunTextArg>{static_cast<std::int64_t>(count)}), TextStyle::subheadline, header,
                                     QFont::Normal, listSecondary());
    number->setObjectName(QStringLiteral("presets.section.count"));
    row->addWidget(number);
    row->addStretch(1);
    return header;
}

// Needs list_ to be the new list widget already, as that becomes the section's parent. Returns the
// inner column, to which the caller adds its rows or a placeholder.
QVBoxLayout* TeamPresetListView::addSection(QVBoxLayout& box, const char* name, const QString& title, std::size_t count) {
    auto* section = new QWidget(list_);
    section->setObjectName(name);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The joined name is a temporary that lives until the call returns, long enough for
    // setObjectName() to copy it: "presets.section.my" gives "presets.section.my.header".
    auto* header = sectionHeader(title, count, (std::string(name) + ".header").c_str(), section);
    header->setContentsMargins(16, 0, 16, 0);
    column->addWidget(header);
    box.addWidget(section);
    return column;
}

// Builds a complete new list from the current state and swaps it in at the end, instead of
// patching single rows. The old list stays in the scroll area until the new one is filled.
void TeamPresetListView::renderList() {
    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("presets.list.content"));
    auto* box = new QVBoxLayout(list_);
    box->setContentsMargins(0, 12, 0, 12);
    box->setSpacing(16);

    auto* builtIn = new QWidget(list_);
    builtIn->setObjectName(QStringLiteral("presets.section.builtIn"));
    auto* builtInBox = new QVBoxLayout(builtIn);
    builtInBox->setContentsMargins(0, 0, 0, 0);
    builtInBox->setSpacing(0);
    auto* disclosureRow = new QHBoxLayout;
    disclosureRow->setContentsMargins(16, 0, 16, 0);
    disclosureRow->setSpacing(4);
    auto* disclosure = new QToolButton(builtIn);
    disclosure->setObjectName(QStringLiteral("presets.builtIn.toggle"));
    disclosure->setAutoRaise(true);
    disclosure->setArrowType(showBuiltInPresets_ ? Qt::DownArrow : Qt::RightArrow);
    // The click rebuilds the list together with this button, so the new arrow direction comes from
    // the replacement and is not set here.
    connect(disclosure, &QToolButton::clicked, this, [this] { setShowBuiltInPresets(!showBuiltInPresets_); });
    disclosureRow->addWidget(disclosure);
    disclosureRow->addWidget(
        sectionHeader(localized("Built-in"), ScriptPreset::builtInPresets().size(), "presets.section.builtIn.header", builtIn),
        1);
    builtInBox->addLayout(disclosureRow);
    if (showBuiltInPresets_) {
        auto* rows = new QVBoxLayout;
        rows->setContentsMargins(0, 6, 0, 0);
        rows->setSpacing(4);
        for (const auto& preset : ScriptPreset::builtInPresets()) rows->addWidget(row(preset, PresetKind::builtIn, builtIn));
        builtInBox->addLayout(rows);
    }
    box->addWidget(builtIn);
    box->addWidget(paddedDivider(list_));

    auto* mineBox = addSection(*box, "presets.section.my", localized("My Presets"), model_.myPresets().size());
    if (model_.myPresets().empty()) {
        auto* hint = new QWidget(list_);
        hint->setObjectName(QStringLiteral("presets.my.hint"));
        auto* hintRow = new QHBoxLayout(hint);
        hintRow->setContentsMargins(16, 4, 16, 4);
        hintRow->setSpacing(6);
        hintRow->addWidget(EditorLook::symbol("plus.circle", listSecondary(), Icons::pixelSize(TextStyle::callout), hint), 0,
                           Qt::AlignTop);
        hintRow->addWidget(EditorLook::label(localized("Click «+ New Preset» in the toolbar to compose your first custom "
                                                       "preset."),
                                             TextStyle::callout, hint, QFont::Normal, listSecondary(), true),
                           1);
        mineBox->addWidget(hint);
    } else {
        auto* rows = new QVBoxLayout;
        rows->setSpacing(4);
        for (const auto& preset : model_.myPresets()) rows->addWidget(row(preset, PresetKind::mine, list_));
        mineBox->addLayout(rows);
    }
    box->addWidget(paddedDivider(list_));

    auto* teamBox = addSection(*box, "presets.section.team", localized("Team Presets"), model_.teamPresets().size());
    // The loading bar needs both an empty list and a running load, so rows already there stay
    // during a refresh. An empty list with no load running gets the explanation below instead.
    if (model_.teamPresets().empty() && model_.isLoading()) {
        auto* loading = new QWidget(list_);
        loading->setObjectName(QStringLiteral("presets.team.loading"));
        loading->setMinimumHeight(120);
        auto* loadingBox = new QVBoxLayout(loading);
        auto* progress = new QProgressBar(loading);
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumWidth(160);
        loadingBox->addStretch(1);
        loadingBox->addWidget(progress, 0, Qt::AlignHCenter);
        loadingBox->addWidget(new QLabel(localized("Loading…"), loading), 0, Qt::AlignHCenter);
        loadingBox->addStretch(1);
        teamBox->addWidget(loading);
    } else if (model_.teamPresets().empty()) {
        auto* empty = new TeamEmptyStateView(
            QStringLiteral("No Team Presets"),
            QStringLiteral("Click \"Copy to team\" on a preset in My Presets to share a copy of it with your team."),
            "tray.2", list_);
        empty->setObjectName(QStringLiteral("presets.team.empty"));
        empty->setMinimumHeight(200);
        teamBox->addWidget(empty);
    } else {
        auto* rows = new QVBoxLayout;
        rows->setSpacing(4);
        for (const auto& preset : model_.teamPresets()) rows->addWidget(row(preset, PresetKind::team, list_));
        teamBox->addLayout(rows);
    }
    box->addStretch(1);

    // Has to be read before the old list is taken out. Put back at the end, it is limited to the
    // new range: 400 becomes 250 if the shorter list scrolls no further than 250.
    const int scrolled = listScroll_->verticalScrollBar()->value();
    // The old rows go later: a click that changed the lists is still inside one of their buttons.
    if (QWidget* old = listScroll_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // Left in place, the old list would be deleted at once by setWidget(), which is why it was
    // taken out first.
    listScroll_->setWidget(list_);
    // Must follow setWidget(), which turns background filling on; with it off, the base colour of
    // the scroll area shows through.
    list_->setAutoFillBackground(false);
    listScroll_->verticalScrollBar()->setValue(scrolled);
}

// Builds one row: a clickable body with the texts and, beside it, the action buttons. The buttons
// sit outside the body, so pressing one does not select the preset.
QWidget* TeamPresetListView::row(const ScriptPreset& preset, PresetKind kind, QWidget* parent) {
    auto* frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("presets.row"));
    frame->setProperty("presetId", QString::fromStdString(preset.id.toString()));
    const bool selected = selectedPresetID_ == preset.id;
    frame->setProperty("selected", selected);
    if (selected) {
        frame->setAttribute(Qt::WA_StyledBackground);
        // Selecting by object name keeps the tint on the row itself and off its children; the dot
        // in the name is escaped, as it would start a class selector.
        frame->setStyleSheet(QStringLiteral("#presets\\.row { background: %1; }")
                                 .arg(EditorLook::rgba(Theme::color(NamedColor::accent, 0.15))));
    }
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(16, 6, 16, 6);
    line->setSpacing(0);

    // The id is copied into the callback, as the preset belongs to a list that may change before
    // the click.
    auto* body = new ClickableWidget([this, id = preset.id] { selectPreset(id); }, frame);
    body->setObjectName(QStringLiteral("presets.row.select"));
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(10);
    auto* mark = EditorLook::symbol(presetKindSymbol(kind), Theme::color(presetKindColor(kind)),
                                    Icons::pixelSize(TextStyle::body), body);
    mark->setFixedWidth(20);
    mark->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    bodyRow->addWidget(mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    auto* name = EditorLook::label(QString::fromStdString(preset.name), TextStyle::callout, body, QFont::Medium);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("presets.row.name"));
    title->addWidget(name);
    // A synced preset has no mark. Among the other states pending has its own symbol, and what
    // remains shares the warning.
    if (preset.syncState != EntitySyncState::synced) {
        const bool pending = preset.syncState == EntitySyncState::pending;
        auto* sync = EditorLook::symbol(pending ? "arrow.triangle.2.circlepath" : "exclamationmark.triangle.fill",
                                        pending ? listSecondary() : Theme::color(NamedColor::orange),
                                        Icons::pixelSize(TextStyle::caption), body);
        sync->setObjectName(QStringLiteral("presets.row.syncState"));
        sync->setToolTip(localized(pending ? "sync.pending.help" : "sync.failed.help"));
        title->addWidget(sync);
    }
    if (preset.isArchived)
        title->addWidget(presetBadge(localized("Archived"), NamedColor::orange, TextStyle::caption2,
                                     "presets.row.archivedBadge", body));
    title->addWidget(EditorLook::label(QStringLiteral("·"), TextStyle::caption2, body, QFont::Normal, listTertiary()));
    auto* count = EditorLook::label(localizedCount("%lld steps", static_cast<std::int64_t>(preset.steps.size())), TextStyle::caption2, body,
                                    QFont::Normal, listSecondary());
    count->setObjectName(QStringLiteral("presets.row.stepCount"));
    title->addWidget(count);
    if (kind == PresetKind::team) {
        title->addWidget(EditorLook::label(QStringLiteral("·"), TextStyle::caption2, body, QFont::Normal, listTertiary()));
        auto* version =
            EditorLook::label(localized("v%lld", std::vector<RunTextArg>{preset.version}), TextStyle::caption2, body, QFont::Normal, listSecondary());
        version->setObjectName(QStringLiteral("presets.row.version"));
        title->addWidget(version);
    }
    title->addStretch(1);
    texts->addLayout(title);
    if (!preset.presetDescription.empty()) {
        auto* description = EditorLook::label(QString::fromStdString(preset.presetDescription), TextStyle::caption, body,
                                              QFont::Normal, listSecondary(), true);
        description->setTextFormat(Qt::PlainText);
        description->setObjectName(QStringLiteral("presets.row.description"));
        // Limits the description to two lines of its own font, 28 points at a line spacing of 14.
        // Text beyond that is cut off here and shown whole in the detail pane.
        const int twoLines = QFontMetrics(description->font()).lineSpacing() * 2;
        description->setMaximumHeight(twoLines);
        texts->addWidget(description);
    }
    bodyRow->addLayout(texts, 1);
    line->addWidget(body, 1);

    if (kind != PresetKind::builtIn) {
        auto* actions = new QHBoxLayout;
        actions->setSpacing(4);
        addActions(*actions, preset, kind, frame);
        line->addLayout(actions);
    }
    return frame;
}

// Called for own and team presets. An own preset gets edit, copy and archive or restore; a team
// preset gets edit and archive or restore if the model allows editing, and history in either case.
// An archived preset has its edit and copy buttons disabled, so it has to be restored before it
// can be changed or shared.
void TeamPresetListView::addActions(QLayout& actions, const ScriptPreset& preset, PresetKind kind, QWidget* parent) {
    const bool mine = kind == PresetKind::mine;
    if (mine || model_.canEdit(preset)) {
        auto* edit = actionButton("pencil", localized("Edit preset"), "presets.row.edit", parent);
        edit->setEnabled(!preset.isArchived);
        // The preset is copied into the callback, so the click acts on the value this row was
        // built from. The explicit this-> is needed because the local button is also called edit.
        connect(edit, &QToolButton::clicked, this, [this, preset] { this->edit(preset); });
        actions.addWidget(edit);
        if (mine) {
            auto* copy = actionButton("paperplane", localized("Copy to team — creates a team-shared copy"),
                                      "presets.row.copyToTeam", parent);
            copy->setEnabled(!preset.isArchived && !model_.isCopyingToTeam(preset.id));
            connect(copy, &QToolButton::clicked, this, [this, preset] { copyToTeam(preset); });
            actions.addWidget(copy);
        }
        if (preset.isArchived) {
            auto* restore = actionButton("arrow.uturn.backward", localized("Restore"), "presets.row.restore", parent);
            // Restoring runs at once, whereas archiving first asks through archiveAlert_.
            connect(restore, &QToolButton::clicked, this, [this, preset] { model_.restore(preset); });
            actions.addWidget(restore);
        } else {
            auto* archive = actionButton("archivebox", localized("Archive"), "presets.row.archive", parent);
            connect(archive, &QToolButton::clicked, this, [this, preset] { archiveAlert_.setCandidate(preset); });
            actions.addWidget(archive);
        }
    }
    if (!mine) {
        auto* history =
            actionButton("clock.arrow.circlepath", localized("View change history"), "presets.row.history", parent);
        connect(history, &QToolButton::clicked, this, [this, id = preset.id] { showHistory(id); });
        actions.addWidget(history);
    }
}

// Rebuilds the pane when the resolved preset differs in value from the one shown. An unchanged
// preset keeps its page, and with it the scroll position, however often the list is redrawn. An
// empty shownDetail_ counts as a difference, so the first call builds a page.
void TeamPresetListView::renderDetail() {
    const auto resolved = resolvedSelection();
    if (shownDetail_ && *shownDetail_ == resolved) return;
    shownDetail_ = resolved;
    if (detail_) {
        detail_->hide();
        // Removing the parent takes the old page out of the pane's layout at once. The object is
        // deleted later, from the event loop, in case one of its own signals led here.
        detail_->setParent(nullptr);
        detail_->deleteLater();
    }
    if (resolved) detail_ = new PresetDetailView(*resolved, detailPane_);
    else detail_ = new PresetDetailEmptyState(hooks_.contactEmail, context_.clipboard(), context_.scheduler(), detailPane_);
    detailPane_->layout()->addWidget(detail_);
}

void TeamPresetListView::createNew() {
    if (!hooks_.editor.openNew) return;
    // The callback holds the model and not the view, so a save can still arrive after the page is
    // gone, as long as the model lives. The reply is moved on for the model to answer.
    hooks_.editor.openNew([&model = model_](const ScriptPreset& preset, PresetSaveReply reply) {
        model.createMyPreset(preset, std::move(reply));
    });
}

void TeamPresetListView::edit(const ScriptPreset& preset) {
    if (!hooks_.editor.openEdit) return;
    // The stored value is a copy of the preset as the editor received it. The model gets it beside
    // the edited one, even if the lists were reloaded while the editor was open.
    hooks_.editor.openEdit(preset, [&model = model_, stored = preset](const ScriptPreset& edited, PresetSaveReply reply) {
        model.saveEdit(stored, edited, std::move(reply));
    });
}

void TeamPresetListView::copyToTeam(const ScriptPreset& preset) {
    // Tested again although the button is disabled during a copy, because the button reflects the
    // state at the last render.
    if (model_.isCopyingToTeam(preset.id)) return;
    // A preset copied before asks first: each confirmed click makes one more team copy.
    if (model_.teamCopyOf(preset.id)) copyAlert_.setCandidate(preset);
    else model_.publishToTeam(preset.id);
}

void TeamPresetListView::showHistory(const Uuid& id) {
    if (!hooks_.changeHistoryViewModelFactory) return;
    std::shared_ptr<ChangeHistoryViewModel> history = hooks_.changeHistoryViewModelFactory("SCRIPT_PRESET", id);
    // A null result from the factory becomes nullopt, the value resetViewState() also uses to
    // clear the sheet.
    historySheet_.update(history ? std::optional(history) : std::nullopt);
}

} // namespace kelvora::ui
