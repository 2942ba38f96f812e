/*
 * Draws the list of tested applications from its model and sends user actions back to it. The
 * constructor builds four pages in one stack: loading, filtered empty, table and introduction.
 * After that the model's changed() drives the view, first logging what differs and then letting
 * render() pick the page and bring the add sheet in line with the model's flag. Archiving goes
 * through a confirmation, and the info and history sheets are opened by the view itself. Each time
 * the view is shown it asks the model to load the items and the members again.
 */
#include "ui/applications/TeamApplicationListView.h"

#include <chrono>
#include <memory>

#include <QCheckBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "domain/EntitySyncState.h"
#include "support/AppLogger.h"
#include "ui/applications/AddTestedApplicationView.h"
#include "ui/applications/AddTestedApplicationViewModel.h"
#include "ui/applications/ApplicationDateText.h"
#include "ui/applications/ApplicationsInfoContent.h"
#include "ui/applications/TeamApplicationListViewModel.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"
#include "ui/shared/ColumnMinimumWidths.h"
#include "ui/shared/ClickableWidget.h"
#include "ui/shared/InfoSheet.h"
#include "ui/shared/ListFilterEmptyHint.h"
#include "ui/shared/PageHeaderButton.h"
#include "ui/team/ChangeHistoryView.h"
#include "ui/team/ChangeHistoryViewModel.h"
#include "ui/team/TeamErrorBanner.h"

namespace kelvora::ui {

namespace {

// Built on first use and then shared by the log lines of this view.
const AppLogger& listViewLog() {
    static const AppLogger logger("TeamApplicationListView");
    return logger;
}

std::string yesNo(bool value) { return value ? "true" : "false"; }

// These values index the table's columns, so the header labels, the minimum widths and the ideal
// widths must keep the same order. columnCount stays last, which makes it 6.
enum ListColumn { nameColumn, tagColumn, ownerColumn, updatedColumn, versionColumn, actionsColumn, columnCount };

QString updatedText(const std::optional<TimePoint>& updatedAt) {
    return updatedAt ? applicationDateText(*updatedAt, false) : QStringLiteral("—");
}

// Made without a parent, because setCellWidget() hands the label over to the table. Tags and owner
// names are data, hence plain text: a tag "<b>x</b>" shows its brackets.
QLabel* secondaryCell(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(6, 0, 6, 0);
    Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

} // namespace

TeamApplicationListView::TeamApplicationListView(TeamApplicationListViewModel& model, Hooks hooks, UiContext& context,
                                                 QWidget* parent)
    : QWidget(parent), model_(model), hooks_(std::move(hooks)), context_(context),
      archiveAlert_(
          this, localized("applications.archive.confirm.title"), localized("applications.archive.confirm.confirm"),
          // The format itself: its placeholder is filled once, literally, by the alert.
          QString::fromStdString(
              Texts::shared().lookup("applications.archive.confirm.message", Texts::localizable, {"%@"})),
          [](const TestedApplication& application) { return QString::fromStdString(application.appName); },
          [this](const TestedApplication& application) { model_.archive(application.id); }),
      addSheet_(
          this,
          [this](bool) -> QDialog* {
              // Without a factory no dialog is made, and render() then lowers the model's flag
              // again.
              if (!hooks_.addViewModelFactory) return nullptr;
              return new AddTestedApplicationView(hooks_.addViewModelFactory(),
                                                  [this] {
                                                      // After an application has been added the flag goes
                                                      // down, so the next render() asks for no sheet, and
                                                      // the list is read again to include the new entry.
                                                      model_.setShowAddSheet(false);
                                                      model_.loadItems();
                                                  },
                                                  this);
          },
          [this] { model_.setShowAddSheet(false); }),
      infoSheet_(
          this,
          [this](bool) -> QDialog* {
              // The same content serves as the introduction page, but there it gets a callback
              // that opens the add sheet; in this sheet it gets none.
              auto* content = new ApplicationsInfoContent(hooks_.contactEmail, context_.clipboard(),
                                                          context_.scheduler(), nullptr);
              auto* sheet = new InfoSheet(localized("applications.info.title"), content, this);
              sheet->setObjectName("applications.infoSheet");
              return sheet;
          },
          [this] { showInfoSheet_ = false; }),
      historySheet_(
          this,
          [this](const std::shared_ptr<ChangeHistoryViewModel>& history) -> QDialog* {
              // The dialog shares the view model with the presenter, so it stays alive while
              // either of them holds it.
              return new ChangeHistoryView(history, this);
          },
          [] {}) {
    setObjectName("applications");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = pageHeaderRow(localized("applications.title"), "applications.title");
    auto* help = pageHeaderButton(localized("info"), "info.circle", "applications.info.button");
    help->setToolTip(localized("applications.info.help"));
    auto* refresh = pageHeaderButton(localized("Refresh"), "arrow.clockwise", "applications.refresh");
    archived_ = pageShowArchivedToggle("applications.showArchived");
    auto* add = pageHeaderButton(localized("New Application"), "plus", "applications.new.button");
    header->addWidget(help);
    header->addWidget(refresh);
    header->addWidget(archived_);
    header->addWidget(add);
    column->addLayout(header);
    // The info sheet belongs to this view alone: the flag and the sheet are set here directly,
    // without a turn through the model and render().
    connect(help, &QToolButton::clicked, this, [this] {
        showInfoSheet_ = true;
        infoSheet_.update(true);
    });
    connect(refresh, &QToolButton::clicked, this, [this] { model_.loadItems(); });
    // clicked comes from the user, not from setChecked(). render() can therefore write the model's
    // value into the box without sending it back to the model.
    connect(archived_, &QCheckBox::clicked, this, [this](bool checked) { model_.setShowArchived(checked); });
    // Raises the flag and no more. The dialog is created in render(), so the header button and the
    // introduction page open it the same way.
    connect(add, &QToolButton::clicked, this, [this] { model_.setShowAddSheet(true); });

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 8);
    auto* searchBar = new QWidget;
    searchBar->setObjectName("applications.searchBar");
    searchBar->setMaximumWidth(searchBarMaximumWidth);
    auto* searchLayout = new QHBoxLayout(searchBar);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(4);
    auto* magnifier = new QLabel;
    Theme::follow(magnifier, [magnifier] {
        magnifier->setPixmap(Icons::pixmap("magnifyingglass", Theme::style(Hierarchy::secondary),
                                           Icons::pixelSize(TextStyle::body), magnifier->devicePixelRatioF()));
    });
    search_ = new QLineEdit;
    search_->setObjectName("applications.search");
    search_->setPlaceholderText(localized("Filter by name or tag"));
    search_->setClearButtonEnabled(true);
    searchLayout->addWidget(magnifier);
    searchLayout->addWidget(search_, 1);
    searchRow->addWidget(searchBar, 1);
    searchRow->addStretch(0);
    column->addLayout(searchRow);
    // textChanged also fires when code sets the text. The comparison stops an equal text from
    // starting another search, as when the constructor fills the field from the model below.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.toStdString() != model_.searchText()) model_.setSearchText(text.toStdString());
    });

    // Dismissing the banner clears the error in the model, and render() hides the banner on the
    // next change. Hiding it here alone would let the next render() show it again.
    banner_ = new TeamErrorBanner({}, [this] { model_.clearErrorMessage(); });
    column->addWidget(banner_);

    content_ = new QStackedWidget;
    content_->setObjectName("applications.content");
    column->addWidget(content_, 1);

    loading_ = new QWidget;
    loading_->setObjectName("applications.loading");
    auto* loadingLayout = new QVBoxLayout(loading_);
    auto* progress = new QProgressBar;
    // A range from 0 to 0 makes Qt show a busy indicator without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(160);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(progress, 0, Qt::AlignHCenter);
    loadingLayout->addWidget(new QLabel(localized("Loading…")), 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    content_->addWidget(loading_);

    // The reset button goes through resetSearch(), which clears the field and the model's text
    // together.
    filteredEmpty_ = new ListFilterEmptyHint(localized("applications.filtered.empty.title"),
                                             localized("listEmpty.filtered.body"), "line.3.horizontal.decrease.circle",
                                             localized("filters.reset"), [this] { resetSearch(); });
    content_->addWidget(filteredEmpty_);

    table_ = new QTableWidget(0, columnCount);
    table_->setObjectName("applications.table");
    table_->setHorizontalHeaderLabels({localized("Name"), localized("Tag"), localized("Owner"), localized("Updated"),
                                       localized("Version"), localized("Actions")});
    // The table itself takes no selection, focus or edits. Clicks are handled by the widgets
    // placed in the cells.
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows keep the order of the model's items. The cells hold widgets and no table items, so Qt
    // would have nothing to sort by.
    table_->setSortingEnabled(false);
    table_->setAlternatingRowColors(false);
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->horizontalHeader()->setSectionsClickable(false);
    // One value per column in the order of ListColumn. The minimums add up to 490 against 770 for
    // the ideal widths below, which is the room the columns have to shrink.
    keepColumnMinimumWidths(table_->horizontalHeader(), {120, 60, 80, 80, 50, 100});
    const int idealWidths[columnCount] = {200, 100, 140, 140, 50, 140};
    for (int c = 0; c < columnCount; ++c) table_->setColumnWidth(c, idealWidths[c]);
    // Ideal widths, resizable; the last column takes what is left, a narrow page scrolls.
    table_->horizontalHeader()->setSectionResizeMode(versionColumn, QHeaderView::Fixed);
    table_->horizontalHeader()->setStretchLastSection(true);
    content_->addWidget(table_);

    empty_ = new ApplicationsInfoContent(hooks_.contactEmail, context_.clipboard(), context_.scheduler(),
                                         [this] { model_.setShowAddSheet(true); });
    content_->addWidget(empty_);

    // Comes after textChanged is connected, but the text equals the model's, so the handler does
    // nothing.
    search_->setText(QString::fromStdString(model_.searchText()));
    connect(&model_, &TeamApplicationListViewModel::changed, this, [this] {
        logChanges();
        render();
    });
    // The starting point for logChanges(): without it the first change would be compared with
    // values the model did not have.
    loggedCount_ = model_.items().size();
    loggedLoading_ = model_.isLoading();
    // The model may already hold items or an error from before this view existed, and no changed()
    // would announce them.
    render();
}

TeamApplicationListView::~TeamApplicationListView() = default;

QMessageBox* TeamApplicationListView::archiveConfirmation() const { return archiveAlert_.box(); }

// Runs on each show, so coming back to the page refreshes it. The log lines come before the load
// and describe the state the page appeared with.
void TeamApplicationListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const auto& error = model_.errorMessage();
    listViewLog().info("🧱 onAppear — items.count=" + std::to_string(model_.items().size()) +
                       ", isLoading=" + yesNo(model_.isLoading()) + ", errorMessage=" + (error ? *error : "nil"));
    // The count line on appearance is said once; later it follows the count's changes.
    if (!countLoggedOnAppear_) {
        // logChanges() keeps loggedCount_ up to date, so the two numbers are often equal here: a
        // view first shown with no items says "0 → 0".
        countLoggedOnAppear_ = true;
        listViewLog().info("🧱 dataset count: " + std::to_string(loggedCount_) + " → " +
                           std::to_string(model_.items().size()) + ", render branch=" + renderBranch() +
                           ", isLoading=" + yesNo(model_.isLoading()));
        loggedCount_ = model_.items().size();
    }
    model_.loadItems();
    model_.loadMembersIfPossible();
}

// Names the page for the log, for instance "table(3)". Loading wins over the items, as in
// render(). With no items the answer is "empty", whichever of the two empty pages is on screen.
std::string TeamApplicationListView::renderBranch() const {
    if (model_.isLoading()) return "loading";
    if (model_.items().empty()) return "empty";
    return "table(" + std::to_string(model_.items().size()) + ")";
}

// changed() also arrives for things such as an error or a flag, so the values are compared with
// those last logged. Going from 3 items to 5 gives one line, and a changed error message gives
// none.
void TeamApplicationListView::logChanges() {
    const auto count = model_.items().size();
    if (count != loggedCount_) {
        listViewLog().info("🧱 dataset count: " + std::to_string(loggedCount_) + " → " + std::to_string(count) +
                           ", render branch=" + renderBranch() + ", isLoading=" + yesNo(model_.isLoading()));
        loggedCount_ = count;
    }
    if (model_.isLoading() != loggedLoading_) {
        loggedLoading_ = model_.isLoading();
        listViewLog().debug("🧱 isLoading flipped → " + yesNo(loggedLoading_) + ", items.count=" + std::to_string(count));
    }
}

// Safe to repeat, since it derives the widgets from the model's present state. The order of the
// tests matters: loading hides items that are already there, the filtered page comes before the
// table, and the introduction is what remains when there is nothing to list.
void TeamApplicationListView::render() {
    archived_->setChecked(model_.showArchived());
    const auto& error = model_.errorMessage();
    banner_->setVisible(error.has_value());
    if (error) banner_->setMessage(QString::fromStdString(*error));

    if (model_.isLoading()) content_->setCurrentWidget(loading_);
    else if (model_.emptyState() == ApplicationListEmptyState::filteredEmpty) content_->setCurrentWidget(filteredEmpty_);
    else if (!model_.items().empty()) {
        // The rows are filled before the page is switched, so the table does not appear with its
        // previous contents.
        renderTable();
        content_->setCurrentWidget(table_);
    } else content_->setCurrentWidget(empty_);

    addSheet_.update(model_.showAddSheet() ? std::optional(true) : std::nullopt);
    // The flag is up but no dialog came of it, as happens without a factory. Lowering it keeps
    // model and screen in agreement and lets a later click raise it anew. A render() nested in
    // this call finds the flag down and does not come here again.
    if (model_.showAddSheet() && !addSheet_.sheet()) model_.setShowAddSheet(false);
}

// Rebuilding replaces the widgets of all rows, so it is skipped when nothing shown has changed.
// The member names are compared too, because the owner column is made from them: when the names
// arrive after the items, the items are equal but the owners must be redrawn.
void TeamApplicationListView::renderTable() {
    if (tableBuilt_ && shownItems_ == model_.items() && shownNames_ == model_.memberNames()) return;
    tableBuilt_ = true;
    shownItems_ = model_.items();
    shownNames_ = model_.memberNames();
    table_->clearContents();
    table_->setRowCount(static_cast<int>(shownItems_.size()));
    for (int row = 0; row < static_cast<int>(shownItems_.size()); ++row) {
        // A reference into shownItems_, valid during this pass. The click handlers below take
        // copies of the application or its id, because the next rebuild replaces the list.
        const auto& application = shownItems_[static_cast<std::size_t>(row)];
        table_->setCellWidget(row, nameColumn, nameCell(application));
        table_->setCellWidget(row, tagColumn, secondaryCell(QString::fromStdString(application.tag), "applications.row.tag"));
        table_->setCellWidget(row, ownerColumn, secondaryCell(QString::fromStdString(model_.ownerDisplayName(application)),
                                                              "applications.row.owner"));
        table_->setCellWidget(row, updatedColumn, secondaryCell(updatedText(application.updatedAt), "applications.row.updated"));
        auto* version = new QLabel(localized("v%lld", std::vector<RunTextArg>{application.version}));
        version->setObjectName("applications.row.version");
        version->setTextFormat(Qt::PlainText);
        version->setContentsMargins(6, 0, 6, 0);
        table_->setCellWidget(row, versionColumn, version);
        table_->setCellWidget(row, actionsColumn, actionsCell(application));
    }
    // Comes last, because the row heights follow from the cell widgets.
    table_->resizeRowsToContents();
}

// The whole cell is the click target, and the handler opens the application as it was when the row
// was built. Without an openDetail hook a click does nothing.
QWidget* TeamApplicationListView::nameCell(const TestedApplication& application) {
    auto* cell = new ClickableWidget([this, application] {
        if (hooks_.openDetail) hooks_.openDetail(application);
    });
    cell->setObjectName("applications.row.nameCell");
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    auto* name = new QLabel(QString::fromStdString(application.appName));
    name->setObjectName("applications.row.name");
    name->setTextFormat(Qt::PlainText);
    Theme::follow(name, [name] { Theme::setForeground(name, Theme::color(NamedColor::blue)); });
    row->addWidget(name);
    // An archived application is marked twice: by this badge and by the dimming at the end.
    if (application.isArchived) {
        auto* badge = new QLabel(localized("applications.archived.badge"));
        badge->setObjectName("applications.row.archivedBadge");
        badge->setFont(Theme::font(TextStyle::caption2));
        badge->setContentsMargins(4, 1, 4, 1);
        Theme::follow(badge, [badge] {
            const auto orange = Theme::color(NamedColor::orange);
            badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 3px; }")
                                     .arg(orange.name(), Theme::color(NamedColor::orange, 0.2).name(QColor::HexArgb)));
        });
        row->addWidget(badge);
    }
    // A synced application gets no mark. Pending shows grey arrows, and whatever other state there
    // is falls to the orange triangle with the failure text, so a new state added to the enum
    // would read as failed.
    const auto state = application.syncState();
    if (state != EntitySyncState::synced) {
        auto* mark = new QLabel;
        mark->setObjectName("applications.row.syncState");
        const bool pending = state == EntitySyncState::pending;
        mark->setToolTip(localized(pending ? "sync.pending.help" : "sync.failed.help"));
        Theme::follow(mark, [mark, pending] {
            const auto color = pending ? Theme::style(Hierarchy::secondary) : Theme::color(NamedColor::orange);
            mark->setPixmap(Icons::pixmap(pending ? "arrow.triangle.2.circlepath" : "exclamationmark.triangle.fill",
                                          color, Icons::pixelSize(TextStyle::caption), mark->devicePixelRatioF()));
        });
        row->addWidget(mark);
    }
    row->addStretch(1);
    if (application.isArchived) {
        // The effect sits on the cell and so covers the name, the badge and the mark together. The
        // buttons of the row are in another cell and keep their full strength. The cell takes
        // ownership of the effect.
        auto* dim = new QGraphicsOpacityEffect(cell);
        dim->setOpacity(0.6);
        cell->setGraphicsEffect(dim);
    }
    return cell;
}

// Builds the row's buttons: Restore for an archived application or Archive for another, followed
// by the history.
QWidget* TeamApplicationListView::actionsCell(const TestedApplication& application) {
    auto* cell = new QWidget;
    cell->setObjectName("applications.row.actions");
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    // Returns the button so that it can wrap the creation. Turning autoDefault off keeps Enter
    // from pressing one of these buttons when the list sits inside a dialog.
    const auto small = [](QPushButton* button) {
        button->setFont(Theme::font(TextStyle::callout));
        button->setAutoDefault(false);
        return button;
    };
    if (application.isArchived) {
        auto* restore = small(new QPushButton(localized("Restore")));
        restore->setObjectName("applications.row.restore");
        // Restoring acts at once, while archiving asks first. The id is captured by value because
        // the reference ends with this call.
        connect(restore, &QPushButton::clicked, this, [this, id = application.id] { model_.restore(id); });
        row->addWidget(restore);
    } else {
        auto* archive = small(new QPushButton(localized("Archive")));
        archive->setObjectName("applications.row.archive");
        connect(archive, &QPushButton::clicked, this, [this, application] { askToArchive(application); });
        row->addWidget(archive);
    }
    auto* history = small(new QPushButton);
    history->setObjectName("applications.row.history");
    // The button has an icon and no text, so the tooltip is what tells the user its purpose.
    history->setToolTip(localized("View change history"));
    Theme::follow(history, [history] {
        history->setIcon(Icons::icon("clock.arrow.circlepath", Theme::style(Hierarchy::primary), TextStyle::callout));
    });
    connect(history, &QPushButton::clicked, this, [this, id = application.id] { showHistory(id); });
    row->addWidget(history);
    row->addStretch(1);
    return cell;
}

// While a confirmation is up, further requests are ignored, so the application it asks about
// cannot change under its text. The archiving itself is done by the callback given to
// archiveAlert_ in the constructor.
void TeamApplicationListView::askToArchive(const TestedApplication& application) {
    if (archiveAlert_.box()) return;
    archiveAlert_.setCandidate(application);
}

// Each click asks the factory for a new view model, so the history is not carried over from an
// earlier sheet. Without a factory nothing happens, and a null view model is passed on as no
// sheet.
void TeamApplicationListView::showHistory(const Uuid& id) {
    if (!hooks_.changeHistoryViewModelFactory) return;
    std::shared_ptr<ChangeHistoryViewModel> history = hooks_.changeHistoryViewModelFactory("TESTED_APPLICATION", id);
    historySheet_.update(history ? std::optional(history) : std::nullopt);
}

// Clears the filter and reloads without waiting. The pending search is cancelled after the text is
// set, so one that setSearchText() may have scheduled is cancelled as well and does not follow
// loadItems().
void TeamApplicationListView::resetSearch() {
    model_.setSearchText("");
    model_.cancelPendingSearch();
    {
        // The model already has the empty text, so the field is cleared without telling the
        // handler. The inner scope ends the blocking before the load, and later typing is heard
        // again.
        const QSignalBlocker quiet(search_);
        search_->clear();
    }
    model_.loadItems();
}

} // namespace kelvora::ui
