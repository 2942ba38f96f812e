/*
 * Shows sessions in a table whose item model reads rows straight from the table and whose delegate
 * paints three of the columns through reusable widgets. setSessions replaces the rows inside a
 * model reset; refreshSyncCells and refreshTimes only announce changed cells, and the new values
 * are fetched through the callbacks when those cells are painted. A left press reaches the
 * selection model, then selectionMoved, which clears the selection and passes the id to select to
 * open the row. Two flags steer that path: one ignores the table's own clearing, the other lets a
 * sync-cell press skip the opening.
 */
#include "ui/sessions/TestSessionsTable.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTimer>

#include "ui/base/Formatting.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/sessions/TestSessionsListing.h"
#include "ui/shared/SessionPlatformIcon.h"
#include "ui/shared/SessionStatusAppearance.h"
#include "ui/shared/SessionStatusLabel.h"
#include "ui/upload/UploadStatusIndicator.h"

namespace kelvora::ui {

namespace {

QString tableText(const std::string& text) { return QString::fromStdString(text); }

QString testCaseText(const TestSession& session) {
    // A name without an id, or an id without a name, counts as no test case and shows the dash.
    if (!session.testCaseId || !session.testCaseName) return QStringLiteral("—");
    return tableText(*session.testCaseName);
}

// The sync cell's parts: the team sync state's icon, then the upload indicator.
class SessionSyncCell : public QWidget {
public:
    // The labels are created without a parent; adding them to the layout makes this widget their
    // owner.
    SessionSyncCell() {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(3);
        state_ = new QLabel;
        state_->setObjectName("sessionsTable.syncState");
        indicator_ = new UploadStatusIndicator;
        row->addWidget(state_);
        row->addWidget(indicator_);
        row->addStretch(1);
    }
    // One instance draws the sync cell of every row, so each branch must set the icon's
    // visibility. Without the hide in the default branch, a row would show the icon left by the
    // row painted before it.
    void setSession(const TestSession& session, const SessionUploadIconState& upload) {
        switch (session.syncState()) {
        case EntitySyncState::pending:
            state_->setPixmap(Icons::pixmap("arrow.triangle.2.circlepath", Theme::style(Hierarchy::secondary),
                                            Icons::pixelSize(TextStyle::caption), devicePixelRatioF()));
            state_->show();
            break;
        case EntitySyncState::failed:
            state_->setPixmap(Icons::pixmap("exclamationmark.triangle.fill", Theme::color(NamedColor::orange),
                                            Icons::pixelSize(TextStyle::caption), devicePixelRatioF()));
            state_->show();
            break;
        default: state_->hide(); break;
        }
        indicator_->setState(upload);
    }

private:
    QLabel* state_;
    UploadStatusIndicator* indicator_;
};

// The application cell: the platform mark, 6 points, then the name.
class SessionApplicationCell : public QWidget {
public:
    SessionApplicationCell() {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        icon_ = new SessionPlatformIcon;
        name_ = new QLabel;
        // The default text format would render a name that looks like markup; plain text shows it
        // as written.
        name_->setTextFormat(Qt::PlainText);
        row->addWidget(icon_);
        row->addWidget(name_);
        row->addStretch(1);
    }
    // The icon must take the session first, since its size hint is part of the sum. For a width of
    // 192 and an icon 16 wide, the name gets 192 - 16 - 6 = 170 and is cut with an ellipsis beyond
    // that. A column narrower than the icon leaves 0, never a negative width.
    void setSession(const TestSession& session, int width, const QFont& font) {
        icon_->setSession(session);
        name_->setFont(font);
        const int room = std::max(0, width - icon_->sizeHint().width() - 6);
        name_->setText(QFontMetrics(font).elidedText(tableText(session.applicationName), Qt::ElideRight, room));
    }

private:
    SessionPlatformIcon* icon_;
    QLabel* name_;
};

// Drawn through a pixmap: rendering a widget straight into the view's painter, cell after
// cell, leaves all but the first cell blank.
void renderCellWidget(QWidget& widget, QPainter* painter, const QRect& cell) {
    // The widget is never shown, so its layout is brought up to date by hand after new content was
    // set.
    if (auto* layout = widget.layout()) layout->activate();
    // Four pixels stay free on each side of the cell. The lower bound of 1 keeps the pixmap from
    // being empty, which a painter could not draw on.
    const QSize size(std::max(1, std::min(widget.sizeHint().width(), cell.width() - 8)),
                     std::max(1, widget.sizeHint().height()));
    widget.resize(size);
    // The pixmap is made in device pixels: a widget of 100 by 16 at ratio 2 gets 200 by 32 and
    // still covers 100 by 16 in the cell, without blur.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    // DrawChildren alone leaves out the widget's own background, so the hover or selection colour
    // painted earlier shows through.
    widget.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    // Left aligned and centred vertically: in a cell 40 high, a widget 16 high starts 12 below the
    // top.
    painter->drawPixmap(QPoint(cell.left() + 4, cell.top() + (cell.height() - size.height()) / 2), pixmap);
}

} // namespace

// An adapter without rows of its own: counts and values are read from the table's sessions_ at
// each call, so sessions_ may change only inside reset.
class TestSessionsTable::ItemModel : public QAbstractTableModel {
public:
    explicit ItemModel(TestSessionsTable& table) : QAbstractTableModel(&table), table_(table) {}

    // The change runs between the begin and end calls, so the view never asks for rows while the
    // list is being replaced.
    void reset(std::function<void()> change) {
        beginResetModel();
        change();
        endResetModel();
    }
    void cellsChanged(int firstRow, int lastRow, int column) {
        // An empty table arrives here as rows 0 to -1 and must not announce invalid indexes.
        if (firstRow > lastRow) return;
        Q_EMIT dataChanged(index(firstRow, column), index(lastRow, column));
    }

    int rowCount(const QModelIndex& parent) const override {
        // Only the invisible root has rows; a cell has no children, as a flat table requires.
        return parent.isValid() ? 0 : static_cast<int>(table_.sessions_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : TestSessionsTable::columnCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        switch (section) {
        case statusColumn: return localized("Status");
        case syncColumn: return localized("Sync");
        case applicationColumn: return localized("Application");
        case testCaseColumn: return localized("Test Case");
        case runDateColumn: return localized("Run Date");
        }
        return {};
    }

    // Supplies the plain text of the cells and the sync column's tooltip. The status and
    // application texts exist here although the delegate draws those cells itself and blanks the
    // text. The sync column has no display text.
    QVariant data(const QModelIndex& index, int role) const override {
        const TestSession* session = table_.sessionAt(index.row());
        if (!session) return {};
        const auto& c = table_.callbacks_;
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case statusColumn: {
                // Without a clock callback the time point is the default one, as in the delegate,
                // so text and drawing are judged by the same time.
                const auto look = sessionStatusAppearance(*session, c.now ? c.now() : TimePoint{});
                QString text = localized(look.title);
                if (look.showsElapsedTime && c.elapsedTime) text += QStringLiteral(" ") + c.elapsedTime(*session);
                return text;
            }
            case applicationColumn: return tableText(session->applicationName);
            case testCaseColumn: return testCaseText(*session);
            case runDateColumn: return formatDate(session->createdAt, DateStyle::medium, true);
            }
            return {};
        }
        // Up to two lines: the team sync state, then the upload's text. With neither, the joined
        // string is empty.
        if (role == Qt::ToolTipRole && index.column() == syncColumn) {
            QStringList parts;
            if (session->syncState() == EntitySyncState::pending) parts << localized("sync.pending.help");
            if (session->syncState() == EntitySyncState::failed) parts << localized("sync.failed.help");
            if (c.syncTooltip) {
                const QString upload = c.syncTooltip(*session);
                if (!upload.isEmpty()) parts << upload;
            }
            return parts.join(QStringLiteral("\n"));
        }
        return {};
    }

private:
    TestSessionsTable& table_;
};

// Paints the status, sync and application cells by filling one widget per column and rendering it.
// The widgets are mutable because paint is const yet refills them for each cell; nothing in them
// may be relied on from one cell to the next.
class TestSessionsTable::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TestSessionsTable& table) : QStyledItemDelegate(&table), table_(table) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TestSession* session = table_.sessionAt(index.row());
        const int column = index.column();
        // Test case and run date are plain text and take the standard path, as does an index whose
        // row has no session.
        if (!session || (column != statusColumn && column != syncColumn && column != applicationColumn))
            return QStyledItemDelegate::paint(painter, option, index);
        // The background (hover, selection) as a plain cell draws it, without its text.
        QStyleOptionViewItem background = option;
        // This fills in the text from the model as well, so the text is cleared afterwards;
        // otherwise it would show beneath the widget.
        initStyleOption(&background, index);
        background.text.clear();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
        const auto& c = table_.callbacks_;
        switch (column) {
        case statusColumn:
            status_.setSession(*session, c.elapsedTime ? c.elapsedTime(*session) : QString(),
                               c.now ? c.now() : TimePoint{});
            renderCellWidget(status_, painter, option.rect);
            break;
        case syncColumn:
            sync_.setSession(*session, c.uploadIconState ? c.uploadIconState(*session) : SessionUploadIconState{});
            renderCellWidget(sync_, painter, option.rect);
            break;
        default:
            // The width passed is the cell less the 8 pixels of margin that renderCellWidget
            // keeps, so a column of 200 offers 192.
            application_.setSession(*session, option.rect.width() - 8, option.font);
            renderCellWidget(application_, painter, option.rect);
            break;
        }
    }

private:
    TestSessionsTable& table_;
    // Drawn into the cells, never shown.
    mutable SessionStatusLabel status_;
    mutable SessionSyncCell sync_;
    mutable SessionApplicationCell application_;
};

// Decides whether the context menu offers review, share and export. select has its own switch,
// where any status other than created and running opens as completed, so a new status needs a
// decision in both.
bool TestSessionsTable::isFinished(const TestSession& session) {
    switch (session.status()) {
    case TestSessionStatus::completed:
    case TestSessionStatus::stopped:
    case TestSessionStatus::interrupted: return true;
    default: return false;
    }
}

TestSessionsTable::TestSessionsTable(Callbacks callbacks, QWidget* parent)
    : QTableView(parent), callbacks_(std::move(callbacks)) {
    setObjectName("sessionsTable");
    model_ = new ItemModel(*this);
    // Must come before the column sizes and the selection connection below: the header has no
    // sections, and the table no selection model, until a model is set.
    setModel(model_);
    setItemDelegate(new Delegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(true);
    setTextElideMode(Qt::ElideRight);
    setMouseTracking(true);
    verticalHeader()->hide();
    // Two lines of the test case name fit a row.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).lineSpacing() * 2 + 10);
    auto* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    header->setMinimumSectionSize(60);
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(statusColumn, 130);
    header->resizeSection(syncColumn, 60);
    // Has to follow the call that makes all sections interactive, which would otherwise undo the
    // fixed width of this one.
    header->setSectionResizeMode(syncColumn, QHeaderView::Fixed);
    header->resizeSection(applicationColumn, 200);
    header->resizeSection(testCaseColumn, 180);
    header->resizeSection(runDateColumn, 190);
    // Right presses never reach the base class, so the menu depends on this signal rather than on
    // the press handler.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showContextMenu(at); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionMoved(); });
}

TestSessionsTable::~TestSessionsTable() = default;

// The pointer leads into sessions_ and is valid only until the next setSessions; copy what must
// outlive a callback.
const TestSession* TestSessionsTable::sessionAt(int row) const {
    if (row < 0 || row >= static_cast<int>(sessions_.size())) return nullptr;
    return &sessions_[static_cast<std::size_t>(row)];
}

void TestSessionsTable::setSessions(std::vector<TestSession> sessions) {
    // An equal list leaves the model alone, sparing the view a full reset on updates that changed
    // nothing.
    if (sessions == sessions_) return;
    model_->reset([&] { sessions_ = std::move(sessions); });
}

void TestSessionsTable::refreshSyncCells() { model_->cellsChanged(0, static_cast<int>(sessions_.size()) - 1, syncColumn); }

// Limits the work to rows inside the viewport. The elapsed time is not computed here; announcing
// the status cell makes the view paint it again with a fresh value.
std::vector<Uuid> TestSessionsTable::refreshTimes() {
    std::vector<Uuid> refreshed;
    if (sessions_.empty()) return refreshed;
    int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (first < 0) return refreshed;
    // rowAt gives -1 below the last row. With three rows in a tall viewport, first is 0 and last
    // becomes 2.
    if (last < 0) last = static_cast<int>(sessions_.size()) - 1;
    for (int row = first; row <= last; ++row) {
        const TestSession& session = sessions_[static_cast<std::size_t>(row)];
        if (session.status() != TestSessionStatus::running) continue;
        model_->cellsChanged(row, row, statusColumn);
        refreshed.push_back(session.id);
    }
    return refreshed;
}

void TestSessionsTable::select(const std::optional<Uuid>& sessionId) {
    if (!sessionId) return;
    const auto it = std::find_if(sessions_.begin(), sessions_.end(),
                                 [&](const TestSession& s) { return s.id == *sessionId; });
    if (it == sessions_.end()) return;
    // A copy, because the callbacks below may lead to setSessions and replace the list the
    // iterator points into.
    const TestSession session = *it;
    // Clearing emits selectionChanged, which the flag makes selectionMoved ignore. With no row
    // left selected, a second click on the same row is again a change and opens it again.
    if (!handlingSelection_) {
        handlingSelection_ = true;
        clearSelection();
        handlingSelection_ = false;
    }
    // The flag is used up by one selection, and the selection has already been cleared by then, so
    // a sync-cell click leaves no highlighted row.
    if (suppressNextRowOpen_) {
        suppressNextRowOpen_ = false;
        return;
    }
    switch (session.status()) {
    case TestSessionStatus::created:
        if (callbacks_.onSelectCreated) callbacks_.onSelectCreated(session.id);
        break;
    case TestSessionStatus::running: break;
    default:
        if (callbacks_.onSelectCompleted) callbacks_.onSelectCompleted(session.id);
        break;
    }
}

// Turns a selection made by the user into a call of select. Changes made while the flag is set
// come from the table's own clearing and are ignored.
void TestSessionsTable::selectionMoved() {
    if (handlingSelection_) return;
    const auto rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    const TestSession* session = sessionAt(rows.first().row());
    if (!session) return;
    // The id is copied before anything else runs, since the session pointer is tied to the current
    // list.
    const Uuid id = session->id;
    handlingSelection_ = true;
    clearSelection();
    handlingSelection_ = false;
    select(id);
}

// The flag is raised before the callback and before the press selects the row. If no selection
// follows, the timer lowers it, so that the next ordinary click still opens its row.
void TestSessionsTable::syncCellClicked(const Uuid& sessionId) {
    suppressNextRowOpen_ = true;
    if (callbacks_.onSyncIconClick) callbacks_.onSyncIconClick(sessionId);
    // Until the next turn of the event loop, or until the selection this click makes is consumed.
    QTimer::singleShot(0, this, [this] { suppressNextRowOpen_ = false; });
}

void TestSessionsTable::mousePressEvent(QMouseEvent* event) {
    // Only the left button selects: the right one asks for the menu and must not open the row.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() == syncColumn)
        if (const TestSession* session = sessionAt(index.row())) syncCellClicked(session->id);
    // The base class selects the row within this call, so the sync cell must have been reported
    // before it; the other way round, the row would already have been opened.
    QTableView::mousePressEvent(event);
}

std::unique_ptr<QMenu> TestSessionsTable::contextMenuFor(const Uuid& sessionId) {
    const auto it = std::find_if(sessions_.begin(), sessions_.end(),
                                 [&](const TestSession& s) { return s.id == sessionId; });
    if (it == sessions_.end()) return nullptr;
    // The menu stays open while the list may be replaced, so it works from its own copy of the
    // session.
    const TestSession session = *it;
    const bool finished = isFinished(session);
    const QColor tint = Theme::style(Hierarchy::primary);
    const auto icon = [&](const char* symbol) { return Icons::icon(symbol, tint, TextStyle::body); };
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName("sessionsTable.menu");
    // The object name identifies the action independently of its translated title. A null symbol
    // makes an entry without an icon, as the two export formats use.
    const auto item = [&](QMenu& into, const char* objectName, const QString& title, const char* symbol,
                          std::function<void()> action) {
        QAction* added = symbol ? into.addAction(icon(symbol), title) : into.addAction(title);
        added->setObjectName(objectName);
        connect(added, &QAction::triggered, this, [action = std::move(action)] { action(); });
        return added;
    };
    // Both the callback and the id are copied into the action. An empty callback leaves the entry
    // visible but without effect; only the share entry is left out for lack of a callback.
    const auto call = [](const std::function<void(const Uuid&)>& callback, const Uuid& id) {
        return [callback, id] {
            if (callback) callback(id);
        };
    };
    if (finished)
        item(*menu, "sessionMenu.review", localized("sessionMenu.review", "SessionStrings"), "doc.text.magnifyingglass",
             call(callbacks_.onSelectCompleted, session.id));
    item(*menu, "sessionMenu.rerun", localized("sessionMenu.rerun", "SessionStrings"), "arrow.counterclockwise",
         call(callbacks_.onCopy, session.id));
    if (finished && callbacks_.onShareToTeam) {
        QAction* share = item(*menu, "sessionMenu.share", localized("sessionMenu.share", "SessionStrings"), "person.2",
                              call(callbacks_.onShareToTeam, session.id));
        // Sharing is disabled only when the file is found and is local. A missing look-up or an
        // unknown file leaves the entry enabled.
        const auto file = callbacks_.lookupFile ? callbacks_.lookupFile(session.fileId) : std::nullopt;
        share->setEnabled(!(file && file->origin() == TestFileOrigin::local));
    }
    if (finished) {
        QMenu* exportMenu = menu->addMenu(icon("square.and.arrow.up"), localized("sessionMenu.export", "SessionStrings"));
        exportMenu->setObjectName("sessionMenu.export");
        // Each format's action carries the whole session, as onExport takes the session and not
        // its id. The callback is read from the table when the action is triggered.
        const auto exportAs = [this, session](SessionExportFormat format) {
            return [this, session, format] {
                if (callbacks_.onExport) callbacks_.onExport(session, format);
            };
        };
        item(*exportMenu, "exportFormat.archive", localized("exportFormat.archive", "SessionStrings"), nullptr,
             exportAs(SessionExportFormat::zipArchive));
        item(*exportMenu, "exportFormat.folder", localized("exportFormat.folder", "SessionStrings"), nullptr,
             exportAs(SessionExportFormat::folder));
    }
    menu->addSeparator();
    // Uses the same test as the list, so a session archived only by this viewer offers Restore,
    // even if its own hidden flag is false.
    if (isHiddenForViewer(session, callbacks_.currentUserId))
        item(*menu, "sessionMenu.restore", localized("Restore"), "tray.and.arrow.up", call(callbacks_.onUnhide, session.id));
    else
        item(*menu, "sessionMenu.archive", localized("Archive"), "archivebox", call(callbacks_.onHide, session.id));
    return menu;
}

void TestSessionsTable::showContextMenu(const QPoint& position) {
    // A position below the last row gives an invalid index with row -1, for which sessionAt
    // returns null and no menu appears.
    const TestSession* session = sessionAt(indexAt(position).row());
    if (!session) return;
    auto menu = contextMenuFor(session->id);
    if (!menu) return;
    // popup returns at once while the menu stays open, so the unique pointer has to give it up;
    // otherwise it would delete the menu at the end of this method. From here the menu deletes
    // itself on closing.
    QMenu* shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(viewport()->mapToGlobal(position));
}

} // namespace kelvora::ui
