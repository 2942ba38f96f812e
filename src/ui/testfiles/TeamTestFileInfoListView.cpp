/*
 * Shows the test file records of a list model as a page with a filter bar, an error banner and a
 * stack that switches between loading, help, no match and the table. User input goes to the model,
 * and its change signal runs render(), which copies the model's state back into the widgets and
 * rebuilds the table when the rows differ. Selecting a row opens the detail sheet; the flag
 * renderingTable_ marks selections made by the code, so that these open nothing. Adding a file, by
 * button or by drop, goes through presentAddSheet(), which reloads the list or selects an existing
 * record at the end. Sheets are remembered in members, so that a second one of the same kind is
 * not stacked on the first.
 */
#include "ui/testfiles/TeamTestFileInfoListView.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "domain/EntitySyncState.h"
#include "ui/base/Formatting.h"
#include "ui/base/Texts.h"
#include "ui/base/Icons.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/shared/ApplicationFilterChips.h"
#include "ui/shared/InfoSheet.h"
#include "ui/shared/ListFilterEmptyHint.h"
#include "ui/shared/PageHeaderButton.h"
#include "ui/team/ChangeHistoryView.h"
#include "ui/team/ChangeHistoryViewModel.h"
#include "ui/team/TeamErrorBanner.h"
#include "ui/testfiles/AddTestFileInfoView.h"
#include "ui/testfiles/AddTestFileInfoViewModel.h"
#include "ui/testfiles/BranchKindBadge.h"
#include "ui/testfiles/TeamTestFileInfoDetailView.h"
#include "ui/testfiles/TeamTestFileInfoListViewModel.h"
#include "ui/testfiles/TestFileInfoContent.h"
#include "ui/testfiles/WebLinks.h"

namespace kelvora::ui {

namespace {

// Widths in pixels. The ideal is the starting width and the lower bound that fitColumnsToContent()
// works from.
struct ColumnWidth {
    int minimum;
    int ideal;
};
// Indexed by column number, so the entries have to stand in the order of the header labels, with
// one for each column. A new column needs an entry here as well.
constexpr ColumnWidth testFileColumnWidths[] = {{120, 220}, {60, 80}, {70, 110}, {170, 190},
                                                {84, 100},  {100, 160}, {220, 260}};

// Makes the label for cells that hold one line of quiet text. The format is plain text because
// names and versions come from the records and must not be read as markup.
QLabel* testFileSecondaryCell(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(6, 0, 6, 0);
    Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

// Keeps the first eight characters: an id starting "3f2a9c1e-77d0" becomes "3f2a9c1e…". It is
// meant for display, so look records up by the full id.
QString shortIdentifier(const std::string& text) {
    return QString::fromStdString(text).left(8) + QStringLiteral("…");
}

} // namespace

// The model and the context are kept as references and have to outlive the page. The two alerts
// differ in their wording alone: both end in model_.archive() with the id of the confirmed record.
TeamTestFileInfoListView::TeamTestFileInfoListView(TeamTestFileInfoListViewModel& model, Hooks hooks,
                                                   UiContext& context, QWidget* parent)
    : QWidget(parent), model_(model), hooks_(std::move(hooks)), context_(context),
      deleteAlert_(this, localized("Delete local file?"), localized("Delete"),
                   localized("Remove the local file \"%@\" from this device. It isn't on the team, so this can't be undone."),
                   [](const TestFileInfo& r) { return QString::fromStdString(r.fileName); },
                   [this](const TestFileInfo& r) { model_.archive(r.id); }),
      archiveAlert_(this, localized("testFiles.archive.confirm.title"), localized("testFiles.archive.confirm.confirm"),
                    confirmationFormat(textKey("testFiles.archive.confirm.message")),
                    [](const TestFileInfo& r) { return QString::fromStdString(r.fileName); },
                    [this](const TestFileInfo& r) { model_.archive(r.id); }) {
    setObjectName("page.testFileInfos");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = pageHeaderRow(localized("testFiles.title"), "testFiles.title");
    auto* help = pageHeaderButton(localized("info"), "info.circle", "testFiles.info.button");
    help->setToolTip(localized("testFiles.info.help"));
    auto* refresh = pageHeaderButton(localized("Refresh"), "arrow.clockwise", "testFiles.refresh");
    archived_ = pageShowArchivedToggle("testFiles.showArchived");
    header->addWidget(help);
    header->addWidget(refresh);
    header->addWidget(archived_);
    // Without a factory for the add view model there is no button, and openAddSheet() and the drop
    // handling refuse as well, so the page can be used for reading alone.
    if (hooks_.addViewModelFactory) {
        auto* add = pageHeaderButton(localized("New Test File"), "plus", "testFiles.new.button");
        connect(add, &QToolButton::clicked, this, [this] { openAddSheet(); });
        header->addWidget(add);
        addButton_ = add;
    }
    column->addLayout(header);
    connect(help, &QToolButton::clicked, this, [this] {
        if (infoSheet_) return;
        // This content gets no add callback, unlike the help page in the stack below, which gets
        // one when files can be added.
        auto* sheet = new InfoSheet(localized("testFiles.info.title"),
                                    new TestFileInfoContent({}, context_.clipboard(), context_.scheduler()), this);
        sheet->setObjectName("testFiles.infoSheet");
        infoSheet_ = sheet;
        presentSheet(sheet, window());
    });
    connect(refresh, &QToolButton::clicked, this, [this] { model_.loadItems(); });
    // clicked comes from the user, not from setChecked(). When render() sets the box from the
    // model, nothing is sent back.
    connect(archived_, &QCheckBox::clicked, this, [this](bool checked) { model_.setShowArchived(checked); });

    filterBar_ = new QWidget;
    filterBar_->setObjectName("testFiles.filterBar");
    auto* filterRow = new QVBoxLayout(filterBar_);
    filterRow->setContentsMargins(16, 6, 16, 6);
    chips_ = new ApplicationFilterChips(2, [this](std::set<Uuid> ids) { model_.setSelectedApplicationIds(std::move(ids)); });
    filterRow->addWidget(chips_);
    search_ = new QLineEdit;
    search_->setObjectName("testFiles.search");
    search_->setPlaceholderText(localized("testFiles.search.placeholder"));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(120);
    search_->setMaximumWidth(220);
    filterRow->addWidget(search_);
    column->addWidget(filterBar_);
    // textChanged is also emitted when render() sets the field. Comparing with the model first
    // ends that round trip; without it the two could keep calling each other.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.toStdString() != model_.searchText()) model_.setSearchText(text.toStdString());
    });

    // Dismissing clears the message in the model rather than hiding the widget, because render()
    // would otherwise show the banner again from the message that is still there.
    banner_ = new TeamErrorBanner({}, [this] { model_.setErrorMessage(std::nullopt); });
    column->addWidget(banner_);

    content_ = new QStackedWidget;
    content_->setObjectName("testFiles.content");
    column->addWidget(content_, 1);
    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* bar = new QProgressBar;
    // A range from 0 to 0 gives a busy indicator, as there is no progress to measure.
    bar->setRange(0, 0);
    bar->setMaximumWidth(160);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new QLabel(localized("Loading…")), 0, Qt::AlignHCenter);
    loadingColumn->addWidget(bar, 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    loading_ = loading;
    std::function<void()> onAdd;
    // Left empty when files cannot be added, so the help page is given no action that would lead
    // nowhere.
    if (hooks_.addViewModelFactory) onAdd = [this] { openAddSheet(); };
    help_ = new TestFileInfoContent(std::move(onAdd), context_.clipboard(), context_.scheduler());
    help_->setObjectName("testFiles.help");
    filteredEmpty_ = new ListFilterEmptyHint(localized("testFiles.filtered.empty.title"),
                                             localized("listEmpty.filtered.body"), "line.3.horizontal.decrease.circle",
                                             localized("filters.reset"), [this] {
                                                 // The reset clears the chosen applications and the
                                                 // search text. The toggle for archived records keeps
                                                 // its state.
                                                 model_.setSelectedApplicationIds({});
                                                 model_.setSearchText("");
                                             });
    filteredEmpty_->setObjectName("testFiles.filteredEmpty");
    table_ = new QTableWidget(0, columnCount);
    table_->setObjectName("testFiles.table");
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The order comes from the model. Sorting in the table would break the match between row
    // numbers and shownItems_ that render() relies on when it replaces the action cells.
    table_->setSortingEnabled(false);
    table_->setAlternatingRowColors(false);
    table_->verticalHeader()->setVisible(false);
    table_->setHorizontalHeaderLabels({localized("testFiles.column.application"), localized("Size"), localized("Version"),
                                       localized("Added"), localized("Kind"), localized("Owner"), localized("Actions")});
    // The header has one minimum for its sections together, so the smallest of the table's
    // minimums is used: 60, from the size column. A larger one would keep that column from
    // shrinking as far as it may.
    table_->horizontalHeader()->setMinimumSectionSize(testFileColumnWidths[sizeColumn].minimum);
    for (int c = 0; c < columnCount; ++c) table_->setColumnWidth(c, testFileColumnWidths[c].ideal);
    for (auto* page : {loading_, help_, filteredEmpty_, static_cast<QWidget*>(table_)}) content_->addWidget(page);

    setAcceptDrops(true);
    // Connected before the first render(). Selections that the code makes are told apart by
    // renderingTable_, not by cutting this connection.
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    // The page is drawn first, then an open detail reads its record again through the fetch
    // callback it got in openDetail().
    connect(&model_, &TeamTestFileInfoListViewModel::changed, this, [this] {
        render();
        // The open detail follows the list's reloads.
        if (detailSheet_) detailSheet_->model().refresh();
    });
    render();
}

TeamTestFileInfoListView::~TeamTestFileInfoListView() = default;

TeamTestFileInfoDetailView* TeamTestFileInfoListView::detailSheet() const { return detailSheet_.data(); }

// Loads whenever the page is shown and not just the first time, so coming back to it brings up the
// current records.
void TeamTestFileInfoListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.loadItems();
}

// Tries the resolver first and falls back on the shortened id when there is no resolver or it
// returns an empty name. A record without an application gives the dash.
QString TeamTestFileInfoListView::applicationLabel(const TestFileInfo& record,
                                                   const std::function<std::string(const Uuid&)>& resolve) {
    if (!record.applicationId) return QStringLiteral("—");
    if (resolve) {
        const auto name = resolve(*record.applicationId);
        if (!name.empty()) return QString::fromStdString(name);
    }
    return shortIdentifier(record.applicationId->toString());
}

// Empty strings count as missing. Version 1.4 with build 27 gives "1.4 (27)", the version alone
// "1.4", the build alone "27", and neither a dash. The detail sheet uses the same text.
QString TeamTestFileInfoListView::versionLabel(const TestFileInfo& record) {
    const bool version = record.shortVersion && !record.shortVersion->empty();
    const bool build = record.buildNumber && !record.buildNumber->empty();
    if (version && build) return QString::fromStdString(*record.shortVersion + " (" + *record.buildNumber + ")");
    if (version) return QString::fromStdString(*record.shortVersion);
    if (build) return QString::fromStdString(*record.buildNumber);
    return QStringLiteral("—");
}

// Prefers the display name, then the shortened id, then the dash. The table puts the full id in
// the tooltip, so shortening it loses nothing.
QString TeamTestFileInfoListView::ownerLabel(const TestFileInfo& record) {
    if (record.ownerDisplayName && !record.ownerDisplayName->empty())
        return QString::fromStdString(*record.ownerDisplayName);
    if (record.ownerID && !record.ownerID->empty()) return shortIdentifier(*record.ownerID);
    return QStringLiteral("—");
}

// Copies the model's state into the widgets and may run at any time and as often as needed.
// Controls are written in a way that does not send the value back to the model.
void TeamTestFileInfoListView::render() {
    if (archived_->isChecked() != model_.showArchived()) archived_->setChecked(model_.showArchived());
    // Setting equal text would still move the cursor to the end, so a field the user is typing in
    // is left alone.
    if (search_->text().toStdString() != model_.searchText())
        search_->setText(QString::fromStdString(model_.searchText()));
    if (addButton_) addButton_->setEnabled(!addSheet_);
    // The bar stays as long as there are applications or items, even if the filters match no row;
    // otherwise the user could not change them.
    filterBar_->setVisible(!model_.applications().empty() || !model_.items().empty());
    chips_->setApplications(model_.applications());
    chips_->setSelectedIds(model_.selectedApplicationIds());
    const auto& message = model_.errorMessage();
    banner_->setVisible(message.has_value());
    if (message) banner_->setMessage(QString::fromStdString(*message));

    // Leaves before the rows and the pending selection are touched. The table keeps its old
    // content behind the loading page, and a requested record waits for the render after the load.
    if (model_.isLoading()) {
        content_->setCurrentWidget(loading_);
        return;
    }
    const auto shown = model_.filteredItems();
    // The filters are tested first: an empty result under a filter offers a reset, while a list
    // that is empty without one gets the help page.
    if (model_.hasActiveFilters() && shown.empty()) {
        content_->setCurrentWidget(filteredEmpty_);
    } else if (shown.empty()) {
        content_->setCurrentWidget(help_);
    } else {
        content_->setCurrentWidget(table_);
    }
    // A rebuild deletes the cell widgets, including a menu that may be open in one, so it is kept
    // for real changes. The row count is compared too, in case the table and the remembered list
    // differ in size.
    if (shown != shownItems_ || table_->rowCount() != static_cast<int>(shown.size())) {
        shownItems_ = shown;
        renderTable();
    } else {
        // In-flight marks change without the rows changing.
        for (int row = 0; row < static_cast<int>(shownItems_.size()); ++row)
            table_->setCellWidget(row, actionsColumn, actionsCell(shownItems_[row]));
        fitColumnsToContent();
    }
    // Asked for by "Show Existing Record": selected once the load it started has answered,
    // whether or not the rows changed.
    if (pendingSelection_) {
        // The request is taken out before the search, so it is tried once. If the record is not
        // among the rows shown, for example because a filter hides it, the request lapses and does
        // not select it at some later time.
        const auto id = *std::exchange(pendingSelection_, std::nullopt);
        const auto at = std::find_if(shownItems_.begin(), shownItems_.end(), [&](const auto& r) { return r.id == id; });
        if (at != shownItems_.end()) {
            const int row = static_cast<int>(at - shownItems_.begin());
            // With the flag set, selectionChanged() returns at once: the row is marked but its
            // detail does not open.
            renderingTable_ = true;
            table_->selectRow(row);
            renderingTable_ = false;
            table_->scrollTo(table_->model()->index(row, applicationColumn));
        }
    }
}

// Fills the table from shownItems_, which has to be set before the call. Fresh widgets are made
// for the rows, and the selection is carried over by record id, because a row number may stand for
// another record after a reload.
void TeamTestFileInfoListView::renderTable() {
    std::optional<Uuid> selected;
    const auto current = table_->currentRow();
    // currentRow() is -1 without a current cell. The checks also cover a row without a key item.
    if (current >= 0 && current < table_->rowCount() && table_->item(current, 0))
        selected = Uuid::parse(table_->item(current, 0)->data(Qt::UserRole).toString().toStdString());
    // Clearing, resizing and selecting below may all signal a changed selection. The flag stays up
    // until the end so that none of this opens a detail. An early return added in between would
    // leave clicks without effect.
    renderingTable_ = true;
    table_->clearContents();
    table_->setRowCount(static_cast<int>(shownItems_.size()));
    for (int row = 0; row < static_cast<int>(shownItems_.size()); ++row) {
        const auto& record = shownItems_[row];
        // The item has no text of its own: the cell widget shows the content, and the item carries
        // the id that selectionChanged() and the lines above read back.
        auto* key = new QTableWidgetItem;
        key->setData(Qt::UserRole, QString::fromStdString(record.id.toString()));
        table_->setItem(row, applicationColumn, key);
        table_->setCellWidget(row, applicationColumn, applicationCell(record));
        table_->setCellWidget(row, sizeColumn, testFileSecondaryCell(formatByteCount(record.fileSizeBytes), "testFiles.size"));
        auto* version = testFileSecondaryCell(versionLabel(record), "testFiles.version");
        version->setToolTip(version->text());
        table_->setCellWidget(row, versionColumn, version);
        table_->setCellWidget(row, addedColumn,
                              testFileSecondaryCell(formatDate(record.createdAt, DateStyle::medium), "testFiles.added"));
        auto* badge = new BranchKindBadge(record.branchKind());
        badge->setToolTip(BranchKindBadge::helpText(record));
        table_->setCellWidget(row, kindColumn, badge);
        auto* owner = testFileSecondaryCell(ownerLabel(record), "testFiles.owner");
        // The column may show a name or a shortened id, so the full id is given here. It is an
        // empty tooltip, and thus none, when the owner is unknown.
        owner->setToolTip(QString::fromStdString(record.ownerID.value_or("")));
        table_->setCellWidget(row, ownerColumn, owner);
        table_->setCellWidget(row, actionsColumn, actionsCell(record));
        // Restores the earlier selection by id. If the record is gone, no row matches and the
        // table is left without a selection.
        if (selected && *selected == record.id) table_->selectRow(row);
    }
    fitColumnsToContent();
    renderingTable_ = false;
}

void TeamTestFileInfoListView::fitColumnsToContent() {
    // A column never cuts its header or a cell's buttons: it is at least as wide as their text needs.
    auto* header = table_->horizontalHeader();
    // Columns are widened here and not narrowed. With an ideal of 80 and a cell that needs 95, the
    // column becomes 95 and stays so when shorter rows follow. A column the user has made wider
    // keeps its width.
    for (int c = 0; c < columnCount; ++c) {
        int width = std::max(testFileColumnWidths[c].ideal, header->sectionSizeHint(c));
        for (int row = 0; row < table_->rowCount(); ++row)
            if (auto* cell = table_->cellWidget(row, c)) width = std::max(width, cell->sizeHint().width());
        if (table_->columnWidth(c) < width) table_->setColumnWidth(c, width);
    }
}

// Two lines in one cell: the application with its marks above, the file name below in small type.
QWidget* TeamTestFileInfoListView::applicationCell(const TestFileInfo& record) {
    auto* cell = new QWidget;
    auto* lines = new QVBoxLayout(cell);
    lines->setContentsMargins(6, 2, 6, 2);
    lines->setSpacing(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* name = new QLabel(applicationLabel(record, hooks_.applicationNameResolver));
    name->setObjectName("testFiles.application");
    name->setTextFormat(Qt::PlainText);
    name->setToolTip(QString::fromStdString(record.fileName));
    Theme::follow(name, [name] { Theme::setForeground(name, Theme::color(NamedColor::blue)); });
    top->addWidget(name);
    // Marks a record that exists on this device and not on the team.
    if (record.origin() == TestFileOrigin::local) {
        auto* badge = new QLabel(localized("file.origin.local.badge"));
        badge->setObjectName("testFiles.localBadge");
        badge->setToolTip(localized("file.origin.local.help"));
        top->addWidget(badge);
    }
    const auto sync = record.syncState();
    // A synced record has no mark. Failure gets the warning sign, and whatever other state there
    // is counts as pending.
    if (sync != EntitySyncState::synced) {
        auto* mark = new QLabel(sync == EntitySyncState::failed ? QStringLiteral("⚠") : QStringLiteral("⟳"));
        mark->setObjectName("testFiles.syncMark");
        mark->setToolTip(localized(sync == EntitySyncState::failed ? "sync.failed.help" : "sync.pending.help"));
        top->addWidget(mark);
    }
    top->addStretch(1);
    lines->addLayout(top);
    auto* file = testFileSecondaryCell(QString::fromStdString(record.fileName), "testFiles.fileName");
    // The helper adds margins of 6 at the sides, but the layout of this cell already has them.
    // Without the reset the file name would be indented by 12 and not line up with the name above.
    file->setContentsMargins(0, 0, 0, 0);
    file->setFont(Theme::font(TextStyle::caption));
    lines->addWidget(file);
    return cell;
}

// Builds the buttons of one row for its present state; a change of state is shown by making a new
// cell. The handlers hold a copy of the record or its id, since shownItems_ may be replaced while
// the cell is still there.
QWidget* TeamTestFileInfoListView::actionsCell(const TestFileInfo& record) {
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);

    const bool hasURL = record.downloadURL && !record.downloadURL->empty();
    auto* url = new QToolButton;
    url->setObjectName("testFiles.url");
    url->setText(localized("URL"));
    url->setPopupMode(QToolButton::InstantPopup);
    // Two steps: without an address the whole button is off; with one, Copy works for whatever it
    // holds, and Open further down needs a web URL.
    url->setEnabled(hasURL);
    url->setToolTip(hasURL ? localized("Copy or open the download URL") : localized("testFiles.url.none.help"));
    // setMenu() does not take ownership, so the button is made the menu's parent and deletes it
    // along with the cell.
    auto* menu = new QMenu(url);
    auto* copy = menu->addAction(localized("Copy"));
    copy->setObjectName("testFiles.url.copy");
    connect(copy, &QAction::triggered, this, [this, record] { model_.copyDownloadURL(record); });
    auto* open = menu->addAction(localized("Open"));
    open->setObjectName("testFiles.url.open");
    open->setEnabled(isWebURL(record.downloadURL));
    connect(open, &QAction::triggered, this, [this, record] {
        if (record.downloadURL) openWebURL(*record.downloadURL, context_.urlOpener());
    });
    url->setMenu(menu);
    row->addWidget(url);

    const bool local = record.origin() == TestFileOrigin::local;
    auto* history = new QToolButton;
    history->setObjectName("testFiles.history");
    history->setText(QStringLiteral("⟲"));
    // A local record has no history to show, and the tooltip says so in place of the usual text.
    history->setEnabled(!local);
    history->setToolTip(local ? localized("testFiles.history.local.help") : localized("View change history"));
    connect(history, &QToolButton::clicked, this, [this, id = record.id] { showHistory(id); });
    row->addWidget(history);

    // While a change to this record is under way, the button is disabled so that the same request
    // cannot be sent twice, and a busy bar stands beside it.
    const bool busy = model_.inFlightIds().contains(record.id);
    // The archived state is tested first, so an archived local record offers Restore and not
    // Delete. Of the others, a local record offers Delete and a team record Archive.
    auto* change = new QPushButton(record.isArchived ? localized("Restore") : local ? localized("Delete") : localized("Archive"));
    change->setObjectName("testFiles.change");
    change->setEnabled(!busy);
    // Restoring runs at once, while archiving and deleting go through a confirmation first.
    if (record.isArchived)
        connect(change, &QPushButton::clicked, this, [this, id = record.id] { model_.restore(id); });
    else
        connect(change, &QPushButton::clicked, this, [this, record] { askToArchive(record); });
    row->addWidget(change);
    if (busy) {
        auto* spinner = new QProgressBar;
        spinner->setObjectName("testFiles.busy");
        spinner->setRange(0, 0);
        spinner->setMaximumWidth(40);
        row->addWidget(spinner);
    }
    row->addStretch(1);
    return cell;
}

// Picks the question that fits the record. Nothing is changed here: the model is called from the
// alert's callback after the user confirms.
void TeamTestFileInfoListView::askToArchive(const TestFileInfo& record) {
    if (record.origin() == TestFileOrigin::local)
        deleteAlert_.setCandidate(record);
    else
        archiveAlert_.setCandidate(record);
}

// Called from the row's button and, delayed, from the detail sheet. It does nothing if a history
// is already open, there is no factory, or the factory returns nothing.
void TeamTestFileInfoListView::showHistory(const Uuid& id) {
    if (!hooks_.changeHistoryViewModelFactory || historySheet_) return;
    auto history = hooks_.changeHistoryViewModelFactory("TEST_FILE_INFO", id);
    if (!history) return;
    auto* sheet = new ChangeHistoryView(std::shared_ptr<ChangeHistoryViewModel>(std::move(history)), this);
    historySheet_ = sheet;
    presentSheet(sheet, window());
}

void TeamTestFileInfoListView::selectionChanged() {
    // The table's own updates set this flag; what passes is a selection made by the user.
    if (renderingTable_) return;
    const auto rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return; // no selection leaves the detail as it is
    const auto* key = table_->item(rows.front().row(), applicationColumn);
    if (!key) return;
    const auto id = Uuid::parse(key->data(Qt::UserRole).toString().toStdString());
    // The record is taken from the model by id and not from the row's number, so the detail starts
    // with what the model holds now. An id that cannot be parsed matches nothing.
    const auto& items = model_.items();
    const auto found = std::find_if(items.begin(), items.end(), [&](const TestFileInfo& r) { return id && r.id == *id; });
    if (found != items.end()) openDetail(*found);
}

void TeamTestFileInfoListView::openDetail(const TestFileInfo& record) {
    // One detail at a time: an open one is closed before the next is built.
    if (detailSheet_) detailSheet_->close();
    // A copy, because the history callback set below belongs to this record and must not end up in
    // the shared hooks.
    TestFileDetailActions actions = hooks_.detailActions;
    actions.onShowChangeHistory = [this, id = record.id] {
        if (detailSheet_) detailSheet_->close();
        // The history opens once the detail has gone.
        QMetaObject::invokeMethod(this, [this, id] { showHistory(id); }, Qt::QueuedConnection);
    };
    // An empty name from the resolver is treated as none; the detail then shows the application's
    // id by itself.
    std::optional<std::string> name;
    if (record.applicationId && hooks_.applicationNameResolver) {
        auto resolved = hooks_.applicationNameResolver(*record.applicationId);
        if (!resolved.empty()) name = std::move(resolved);
    }
    auto detail = std::make_unique<TeamTestFileInfoDetailModel>(record, std::move(name), std::move(actions),
                                                                [this](const Uuid& id) { return model_.fetch(id); });
    auto* sheet = new TeamTestFileInfoDetailView(std::move(detail), context_, window());
    detailSheet_ = sheet;
    connect(sheet, &QDialog::finished, this, [this] {
        // So that the same row opens again on the next click.
        renderingTable_ = true;
        table_->clearSelection();
        // The current cell is cleared besides the selection, because renderTable() takes the
        // current row as the selected one and would mark it again on the next reload.
        table_->setCurrentIndex({});
        renderingTable_ = false;
    });
    presentSheet(sheet, window());
}

// The id is stored before the load starts, as the model may report changes during that call.
// render() picks it up as soon as the model is no longer loading. A second request replaces the
// first.
void TeamTestFileInfoListView::selectRecord(const Uuid& id) {
    pendingSelection_ = id;
    model_.loadItems();
}

// The factory may return no model, in which case no sheet appears.
void TeamTestFileInfoListView::openAddSheet() {
    if (addSheet_ || !hooks_.addViewModelFactory) return;
    if (auto model = hooks_.addViewModelFactory(window())) presentAddSheet(std::move(model));
}

// Returns true when the drop has led to an open add sheet. The view model is created first because
// it is the one that checks the files; if it refuses them it is dropped again and the reason goes
// to the page's banner.
bool TeamTestFileInfoListView::acceptDroppedURLs(const QList<QUrl>& urls) {
    if (addSheet_ || !hooks_.addViewModelFactory) return false;
    auto model = hooks_.addViewModelFactory(window());
    if (!model) return false;
    if (!model->acceptDroppedURLs(urls)) {
        const auto& refusal = model->validationError();
        // Falls back on a general hint when the view model refuses without a reason of its own.
        model_.setErrorMessage(refusal ? *refusal : localized("Drop a .apk, .app or .ipa build file.").toStdString());
        return false;
    }
    presentAddSheet(std::move(model));
    return true;
}

// Qt delivers the drop just when the drag was accepted here. This looks for URLs and a factory
// alone; whether the files fit is checked at the drop, where a message can be shown.
void TeamTestFileInfoListView::dragEnterEvent(QDragEnterEvent* event) {
    if (hooks_.addViewModelFactory && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// The source of the drag is told whether the files were taken, according to the result of
// acceptDroppedURLs().
void TeamTestFileInfoListView::dropEvent(QDropEvent* event) {
    if (acceptDroppedURLs(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Shared by the button, which brings a fresh view model, and the drop, which brings one already
// holding the files. The first callback reloads the list and may show a notice; the second looks
// up a record that already exists.
void TeamTestFileInfoListView::presentAddSheet(std::shared_ptr<AddTestFileInfoViewModel> model) {
    model_.setShowAddSheet(true);
    auto* sheet = new AddTestFileInfoView(
        std::move(model),
        [this](const std::optional<std::string>& notice) {
            model_.setShowAddSheet(false);
            model_.loadItems();
            if (notice) model_.setErrorMessage(*notice);
        },
        [this](const Uuid& existing) {
            model_.setShowAddSheet(false);
            // Starts a reload and leaves the selection to the render that follows it.
            selectRecord(existing);
        },
        window());
    addSheet_ = sheet;
    // finished is emitted for a cancelled sheet too, where neither callback above need run, so the
    // model's flag is also reset here. Setting it twice does no harm.
    connect(sheet, &QDialog::finished, this, [this] {
        model_.setShowAddSheet(false);
        render();
    });
    presentSheet(sheet, window());
    // Disables the add button now that addSheet_ is set.
    render();
}

} // namespace kelvora::ui
