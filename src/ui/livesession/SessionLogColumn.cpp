/*
 * Shows the newest log entries as wrapped, coloured rows, with small buttons laid over the rows
 * that carry a caveat. An insertion or removal in the entry model leads to rebuild(), which
 * derives a fresh row set, matches the caveat buttons to it, updates the header and then queues
 * the scroll to the end. The delegate measures and paints each row from the model's roles, and
 * both steps share messageRect() so that they wrap text at the same width. The caveat buttons are
 * real widgets outside the item view's own painting, so they are placed again after a rebuild and
 * on scrolling.
 */
#include "ui/livesession/SessionLogColumn.h"

#include <algorithm>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "ui/base/DesktopServices.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/livesession/LiveColumnParts.h"
#include "ui/livesession/LiveLogEntryListModel.h"
#include "ui/shared/MCPLogRowHighlight.h"
#include "ui/shared/RunLogAsWrittenNote.h"
#include "ui/shared/VerdictCaveatInfoButton.h"

namespace kelvora::ui {

namespace {

constexpr int logRowPaddingX = 10;
constexpr int logRowPaddingY = 3;
// Width kept free at the right of a row with a caveat; placeCaveatButtons() puts its 18 pixel
// button inside it.
constexpr int caveatSlot = 24;

// The switch has no default, so a compiler can warn when a new level is not handled. The info
// level leaves the switch and takes the primary text colour.
QColor levelColor(LogEntryLevel level) {
    switch (level) {
    case LogEntryLevel::ok:
        return Theme::color(NamedColor::green);
    case LogEntryLevel::error:
        return Theme::color(NamedColor::red);
    case LogEntryLevel::warn:
        return Theme::color(NamedColor::orange);
    case LogEntryLevel::info:
        break;
    }
    return Theme::style(Hierarchy::primary);
}

QFont timestampFont() {
    QFont font = Theme::font(TextStyle::caption2);
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("monospace"));
    return font;
}

// The message's rectangle in a row.
QRect messageRect(const QRect& row, bool hasCaveat) {
    // The text starts after the padding, the timestamp column and the glyph slot. For a row from 0
    // to 599 that is 170 plus the glyph slot, and with a caveat the text ends at 564, since 10
    // pixels of padding and the 24 pixel slot follow. The lower bound of 1 keeps the rectangle
    // from turning empty or negative in a very narrow column.
    const int left = row.left() + logRowPaddingX + SessionLogColumn::timestampWidth + MCPLogRowHighlight::glyphSlotWidth;
    return QRect(left, row.top() + logRowPaddingY, std::max(1, row.right() - logRowPaddingX - left - (hasCaveat ? caveatSlot : 0)),
                 std::max(1, row.height() - 2 * logRowPaddingY));
}

class SessionLogRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Measured at the list's own width: the list asks with other rectangles while it places
        // the rows and while it sizes each one, and rows measured apart would overlap.
        const auto* view = qobject_cast<const QAbstractItemView*>(parent());
        // The 600 is used only while neither the viewport nor the option has a width yet.
        const int width = view && view->viewport()->width() > 0 ? view->viewport()->width()
                          : option.rect.width() > 0                ? option.rect.width()
                                                                   : 600;
        const bool caveat = index.data(SessionLogRowsModel::CaveatRole).isValid();
        // Only the width of this rectangle is used, so the height of 1000 has no influence on the
        // result.
        const QRect text = messageRect(QRect(0, 0, width, 1000), caveat);
        const QFontMetrics metrics(Theme::font(TextStyle::callout));
        // The font and wrap flags must match those in paint(), or the drawn text would need a
        // different height than the one reserved here. The large height lets long messages wrap
        // without a limit.
        const QRect bounds = metrics.boundingRect(QRect(0, 0, text.width(), 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                                  index.data().toString());
        // An empty message still gets one line of height. The extra pixel is for the divider at
        // the bottom: a single 17 pixel line gives 17 + 6 + 1 = 24.
        return QSize(width, std::max(bounds.height(), metrics.height()) + 2 * logRowPaddingY + 1);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view uses one painter for many rows, so the fonts and pens set below must not carry
        // over to the next one.
        painter->save();
        const QRect row = option.rect;
        const bool connector = index.data(SessionLogRowsModel::IsConnectorRole).toBool();
        // The selection is filled first, so the connector background, the texts and the divider
        // are drawn on top of it.
        if (option.state & QStyle::State_Selected) painter->fillRect(row, option.palette.highlight().color().lighter(160));
        MCPLogRowHighlight::paintBackground(*painter, row, connector);
        // The timestamp and the glyph are aligned to this one-line strip, so they stay beside the
        // first line when the message wraps.
        const QRect firstLine(row.left(), row.top() + logRowPaddingY, row.width(), QFontMetrics(Theme::font(TextStyle::callout)).height());
        painter->setFont(timestampFont());
        painter->setPen(Theme::style(Hierarchy::secondary));
        painter->drawText(QRect(row.left() + logRowPaddingX, firstLine.top(), SessionLogColumn::timestampWidth, firstLine.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(SessionLogRowsModel::TimestampRole).toString());
        MCPLogRowHighlight::paintOriginGlyph(*painter, firstLine, row.left() + logRowPaddingX + SessionLogColumn::timestampWidth,
                                             connector);
        painter->setFont(Theme::font(TextStyle::callout));
        painter->setPen(levelColor(static_cast<LogEntryLevel>(index.data(SessionLogRowsModel::LevelRole).toInt())));
        // Device output: plain text, never rich text.
        painter->drawText(messageRect(row, index.data(SessionLogRowsModel::CaveatRole).isValid()),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere, index.data().toString());
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(row.bottomLeft(), row.bottomRight());
        painter->restore();
    }
};

} // namespace

QVariant SessionLogRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(row.message);
    case TimestampRole:
        return QString::fromStdString(row.entry.timestamp);
    case LevelRole:
        return static_cast<int>(row.entry.level);
    case IsConnectorRole:
        return row.entry.origin == SessionLogService::LogOrigin::mcp;
    case CaveatRole:
        // An invalid value means no caveat: the delegate tests isValid() to decide whether to
        // reserve the button's slot.
        return row.caveat ? QVariant(QString::fromStdString(*row.caveat)) : QVariant();
    case EntryIdRole:
        return QVariant::fromValue<qlonglong>(row.entry.id);
    case Qt::AccessibleTextRole:
        // The connector mark is otherwise only painted, so it is put in front of the message for
        // screen readers.
        return row.entry.origin == SessionLogService::LogOrigin::mcp
                   ? MCPLogRowHighlight::accessibleName(true) + QStringLiteral(": ") + QString::fromStdString(row.message)
                   : QString::fromStdString(row.message);
    default:
        return {};
    }
}

// A model reset makes attached views drop their selection and indexes, so the user's selection
// does not survive a change of the log.
void SessionLogRowsModel::setRows(std::vector<SessionLogRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

SessionLogColumn::SessionLogColumn(LiveLogEntryListModel& entries, ClipboardService& clipboard, QWidget* parent)
    : QWidget(parent), entries_(entries), clipboard_(clipboard), rows_(new SessionLogRowsModel(this)) {
    setObjectName(QStringLiteral("liveSession.logColumn"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const auto header = LiveColumnParts::addHeader(column, this, "doc.text", localized("Execution Log"), "liveSession.log.count");
    auto* headerRow = header.row;
    count_ = header.count;
    spinner_ = new QProgressBar(this);
    spinner_->setObjectName(QStringLiteral("liveSession.log.spinner"));
    // An empty range makes QProgressBar show its busy animation instead of a percentage.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(40, 8);
    live_ = new QLabel(localized("Live"), this);
    live_->setObjectName(QStringLiteral("liveSession.log.live"));
    live_->setFont(Theme::font(TextStyle::caption));
    Theme::setForeground(live_, Theme::color(NamedColor::green));
    asWritten_ = new RunLogAsWrittenNote(this);
    headerRow->addWidget(spinner_);
    headerRow->addWidget(live_);
    headerRow->addWidget(asWritten_);
    headerRow->addWidget(count_);

    body_ = new QStackedWidget(this);
    emptyHint_ = LiveColumnParts::emptyState(body_, "doc.text", 40, localized("No log entries yet."),
                                             "liveSession.log.emptyTitle", localized("Run the session to see log output here."),
                                             "liveSession.log.emptyHint")
                     .detail;

    auto* listPage = new QWidget(body_);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    // The section header stays above the rows as they scroll.
    auto* sectionHeader = new QWidget(listPage);
    sectionHeader->setObjectName(QStringLiteral("liveSession.log.sectionHeader"));
    sectionHeader->setAutoFillBackground(true);
    auto* sectionRow = new QHBoxLayout(sectionHeader);
    sectionRow->setContentsMargins(10, 5, 10, 5);
    sectionRow->setSpacing(0);
    auto* timestampTitle = new QLabel(localized("Timestamp"), sectionHeader);
    // The same width as the delegate's timestamp column, and the left margin of 10 equals
    // logRowPaddingX, so the title sits over the timestamps.
    timestampTitle->setFixedWidth(timestampWidth);
    auto* eventTitle = new QLabel(localized("Event"), sectionHeader);
    for (QLabel* label : {timestampTitle, eventTitle}) {
        label->setFont(Theme::font(TextStyle::caption, QFont::Medium));
        Theme::setForeground(label, Theme::style(Hierarchy::secondary));
    }
    sectionRow->addWidget(timestampTitle);
    sectionRow->addWidget(eventTitle, 1);
    list_ = new QListView(listPage);
    list_->setObjectName(QStringLiteral("liveSession.log.list"));
    list_->setModel(rows_);
    // The parent must be the list: sizeHint() reads the viewport width through it, and
    // setItemDelegate() does not take ownership.
    list_->setItemDelegate(new SessionLogRowDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows are laid out again when the list is resized, since a new width changes where messages
    // wrap and how high the rows are.
    list_->setResizeMode(QListView::Adjust);
    list_->setUniformItemSizes(false);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction(localized("Copy"), list_);
    copy->setObjectName(QStringLiteral("liveSession.log.copy"));
    copy->setShortcut(QKeySequence::Copy);
    // Limits Ctrl+C to when the list or one of its children has the focus. The same action also
    // fills the context menu.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, [this] { copySelection(); });
    list_->addAction(copy);
    listColumn->addWidget(sectionHeader);
    listColumn->addWidget(list_, 1);
    // refreshHeader() selects the pages by number, 0 for the empty state and 1 for the list, so
    // this page has to join the stack second.
    body_->addWidget(listPage);
    column->addWidget(body_, 1);

    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeCaveatButtons(); });
    connect(&entries_, &QAbstractItemModel::rowsInserted, this, [this] { rebuild(); });
    connect(&entries_, &QAbstractItemModel::rowsRemoved, this, [this] { rebuild(); });
    // Picks up entries that were there before the connections. It has to come last, because it
    // uses the list, the header labels and the empty hint.
    rebuild();
}

// The flags are stored because rebuild() also refreshes the header, without being told the state.
void SessionLogColumn::setSessionState(bool isRunning, bool isCreated, bool isLogRenderable) {
    running_ = isRunning;
    created_ = isCreated;
    renderable_ = isLogRenderable;
    refreshHeader();
}

void SessionLogColumn::refreshHeader() {
    spinner_->setVisible(running_);
    live_->setVisible(running_);
    asWritten_->setVisible(!renderable_ && !created_);
    // Counts the whole entry model, not the shown rows: with 400 entries the header says 400,
    // while the list is built with a limit of 150.
    count_->setText(localizedCount("%lld entries", entries_.rowCount()));
    emptyHint_->setVisible(created_);
    body_->setCurrentIndex(rows_->rowCount() == 0 ? 0 : 1);
}

void SessionLogColumn::rebuild() {
    rows_->setRows(sessionLogRows(entries_.entries(), shownEntries));
    // One caveat button per marked row, kept by entry id.
    std::map<std::int64_t, VerdictCaveatInfoButton*> kept;
    for (const auto& row : rows_->rows()) {
        if (!row.caveat) continue;
        // A button whose entry is still shown moves to the new map, so what remains in the old one
        // belongs to rows that are gone. With buttons for entries 7 and 9 and new caveats on 9 and
        // 12, 9 is reused, 12 is created and 7 is deleted below.
        auto it = caveatButtons_.find(row.entry.id);
        if (it != caveatButtons_.end()) {
            kept.emplace(it->first, it->second);
            caveatButtons_.erase(it);
        } else {
            auto* button = new VerdictCaveatInfoButton(QString::fromStdString(*row.caveat), list_->viewport());
            button->setObjectName(QStringLiteral("liveSession.log.caveat.%1").arg(row.entry.id));
            kept.emplace(row.entry.id, button);
        }
    }
    for (auto& [id, button] : caveatButtons_) delete button;
    caveatButtons_ = std::move(kept);
    refreshHeader();
    // After the new rows are laid out: the newest row at the bottom (the last shown row when
    // the newest entry is a footnote).
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The row count is read when the queued call runs, as another rebuild() may have
            // emptied the rows by then. With this as the context object, Qt drops the call if the
            // column is destroyed first.
            if (rows_->rowCount() > 0) list_->scrollTo(rows_->index(rows_->rowCount() - 1), QAbstractItemView::PositionAtBottom);
            // Needed even after scrolling, because valueChanged is not emitted when the scroll bar
            // already has the target value.
            placeCaveatButtons();
        },
        Qt::QueuedConnection);
}

void SessionLogColumn::placeCaveatButtons() {
    for (int i = 0; i < rows_->rowCount(); ++i) {
        const auto& row = rows_->rows()[static_cast<std::size_t>(i)];
        const auto it = caveatButtons_.find(row.entry.id);
        if (it == caveatButtons_.end()) continue;
        const QRect rect = list_->visualRect(rows_->index(i));
        // For a row ending at 599 the button starts at 599 - 10 - 24 + 4 = 569, four pixels past
        // the edge of the message's rectangle. visualRect() is in viewport coordinates, which fit
        // because the viewport is the button's parent.
        it->second->setGeometry(rect.right() - logRowPaddingX - caveatSlot + 4, rect.top() + logRowPaddingY, 18, 18);
        // Buttons of rows scrolled out of view are hidden; a row that is partly visible keeps its
        // button.
        it->second->setVisible(rect.isValid() && rect.intersects(list_->viewport()->rect()));
    }
}

QString SessionLogColumn::selectedText() const {
    QStringList lines;
    auto indexes = list_->selectionModel()->selectedIndexes();
    // The selection model returns indexes in the order of its ranges, not of the rows, so they are
    // sorted to copy the lines from top to bottom.
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const auto& index : indexes)
        lines << index.data(SessionLogRowsModel::TimestampRole).toString() + QStringLiteral("  ") + index.data().toString();
    return lines.join(QLatin1Char('\n'));
}

void SessionLogColumn::copySelection() const {
    const QString text = selectedText();
    // With nothing selected the clipboard keeps its present content.
    if (!text.isEmpty()) clipboard_.copyText(text.toStdString());
}

} // namespace kelvora::ui
