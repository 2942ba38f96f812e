/*
 * Draws the run queue as a list of suite headers and cases and turns clicks on it into calls on
 * the window model. Each change signal makes refresh() push items and selection into the list
 * model, then choose between list and empty state and start or stop the spinner. The delegate
 * paints rows straight from the list model; painting and sizing share one title rectangle, and
 * painting and hit tests share one cancel rectangle. Clicks come back as signals carrying ids, so
 * the rows change only with the next refresh.
 */
#include "ui/suitedriver/QueueColumn.h"

#include <algorithm>
#include <utility>

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/suitedriver/SuiteDriverWindowModel.h"
#include "ui/testfiles/TestFileWidgets.h"

namespace kelvora::ui {

namespace {

constexpr int rowVerticalPadding = 6;
constexpr int rowSpacing = 8;
constexpr int markerWidth = 18;
constexpr int markerLeading = 4;
constexpr int maximumTitleLines = 2;

int leadingPadding(const SuiteDriverListItem& item) {
    return item.kind == SuiteDriverListItem::Kind::caseRow && !item.isStandalone ? 8 : 12;
}

// A symbol without a colour of its own falls back to the secondary colour, as the circle of a
// pending suite does.
QColor symbolColor(const QueueStatusSymbol& symbol) {
    return symbol.color ? Theme::color(*symbol.color) : Theme::style(Hierarchy::secondary);
}

QueueStatusSymbol symbolOf(const SuiteDriverListItem& item) {
    return item.kind == SuiteDriverListItem::Kind::suiteHeader ? queueStatusSymbol(item.aggregateStatus)
                                                                : queueStatusSymbol(item.status);
}

// Selection makes a case title bold, which can widen it enough to wrap onto another line;
// sizeHint() allows for that.
QFont titleFont(const SuiteDriverListItem& item, bool selected) {
    const bool bold = item.kind == SuiteDriverListItem::Kind::suiteHeader || selected;
    return Theme::font(TextStyle::callout, bold ? QFont::DemiBold : QFont::Normal);
}

} // namespace

// A running case has an empty symbol name and the spinner flag, so the delegate must test the flag
// before asking for a pixmap.
QueueStatusSymbol queueStatusSymbol(RunPlanCaseStatus status) {
    switch (status) {
    case RunPlanCaseStatus::pending: return {"circle.fill", NamedColor::yellow, false};
    case RunPlanCaseStatus::running: return {"", std::nullopt, true};
    case RunPlanCaseStatus::done: return {"checkmark.circle.fill", NamedColor::green, false};
    case RunPlanCaseStatus::failed: return {"xmark.circle.fill", NamedColor::red, false};
    case RunPlanCaseStatus::skipped: return {"forward.circle.fill", NamedColor::orange, false};
    case RunPlanCaseStatus::stopped: return {"stop.circle.fill", NamedColor::orange, false};
    }
    // Reached only by a value outside the named statuses; a new status needs its own case above or
    // it ends up here.
    return {};
}

QueueStatusSymbol queueStatusSymbol(SuiteDriverListItem::AggregateStatus status) {
    using A = SuiteDriverListItem::AggregateStatus;
    switch (status) {
    case A::pending: return {"circle", std::nullopt, false};
    case A::running: return {"", std::nullopt, true};
    case A::passed: return {"checkmark.circle.fill", NamedColor::green, false};
    case A::failed: return {"xmark.circle.fill", NamedColor::red, false};
    }
    return {};
}

// --- QueueListModel ---

QVariant QueueListModel::data(const QModelIndex& index, int role) const {
    const auto* row = item(index.row());
    if (!row || !index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(row->title);
    case Qt::AccessibleTextRole: return QString::fromStdString(row->title);
    case ItemRole: return QString::fromStdString(row->id());
    case SelectedRole: return isSelected(index.row());
    default: return {};
    }
}

// Picks the smallest update. Different ids or a different order reset the model; the same ids with
// a new status or selection send dataChanged for the whole range; equal input sends nothing. Ids
// A, B becoming B, A cause a reset, while A turning from pending to done sends only dataChanged.
void QueueListModel::setItems(std::vector<SuiteDriverListItem> items, std::optional<Uuid> selected) {
    const bool sameRows = items.size() == items_.size() &&
                          std::equal(items.begin(), items.end(), items_.begin(),
                                     [](const SuiteDriverListItem& a, const SuiteDriverListItem& b) { return a.id() == b.id(); });
    if (!sameRows) {
        beginResetModel();
        items_ = std::move(items);
        selected_ = selected;
        endResetModel();
        return;
    }
    if (items == items_ && selected == selected_) return;
    items_ = std::move(items);
    selected_ = selected;
    if (!items_.empty()) Q_EMIT dataChanged(index(0), index(static_cast<int>(items_.size()) - 1));
}

// Returns null outside the rows. The pointer goes into items_, so it is good only until the next
// setItems().
const SuiteDriverListItem* QueueListModel::item(int row) const {
    if (row < 0 || row >= static_cast<int>(items_.size())) return nullptr;
    return &items_[static_cast<std::size_t>(row)];
}

// The selection is an id rather than a row, so it survives reordering; an id not in the list
// highlights nothing. Suite headers do not count as selected.
bool QueueListModel::isSelected(int row) const {
    const auto* it = item(row);
    return it && it->kind == SuiteDriverListItem::Kind::caseRow && selected_ && *selected_ == it->queueItemId;
}

// Suite headers count too, as a running suite shows a spinner of its own.
bool QueueListModel::hasRunningRow() const {
    return std::any_of(items_.begin(), items_.end(), [](const SuiteDriverListItem& i) { return symbolOf(i).spinner; });
}

// --- QueueRowDelegate ---

QueueRowDelegate::QueueRowDelegate(const QueueListModel& rows, QListView& view, QObject* parent)
    : QStyledItemDelegate(parent), rows_(rows), view_(view) {}

// QRect::right() is left + width - 1, hence the + 1. In a row spanning 0 to 299 the icon's last
// pixel is 299 - 12 = 287, which leaves 12 free pixels.
QRect QueueRowDelegate::cancelRect(const QRect& row) {
    return {row.right() - 12 - cancelSize + 1, row.center().y() - cancelSize / 2, cancelSize, cancelSize};
}

// Measured from the row's left edge, the text of a case inside a suite begins at 8 + 4 + 18 + 8 =
// 38 plus symbolSize + 8; a standalone case or a header begins at 12 plus symbolSize + 8. paint()
// places the symbol by the same sums, so both must change together.
QRect QueueRowDelegate::titleRect(const QRect& row, const SuiteDriverListItem& item) const {
    int left = row.left() + leadingPadding(item);
    if (item.kind == SuiteDriverListItem::Kind::caseRow && !item.isStandalone) left += markerLeading + markerWidth + rowSpacing;
    left += symbolSize + rowSpacing;
    int right = row.right() - 12;
    if (item.canRemove) right -= cancelSize + 4;
    return QRect(QPoint(left, row.top() + rowVerticalPadding), QPoint(std::max(left, right), row.bottom() - rowVerticalPadding));
}

void QueueRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* item = rows_.item(index.row());
    if (!item) return;
    const bool selected = rows_.isSelected(index.row());
    const QRect row = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) painter->fillRect(row, Theme::color(NamedColor::accent, 0.12));

    int x = row.left() + leadingPadding(*item);
    const int centreY = row.center().y();
    if (item->kind == SuiteDriverListItem::Kind::caseRow && !item->isStandalone) {
        const int markerLeft = x + markerLeading;
        QColor rule = Theme::style(Hierarchy::secondary);
        rule.setAlphaF(0.4F);
        painter->fillRect(QRect(markerLeft, row.top() + 4, 1, row.height() - 8), rule);
        const int arrow = Icons::pixelSize(TextStyle::caption2);
        painter->drawPixmap(markerLeft + 4, centreY - arrow / 2,
                            Icons::pixmap("arrow.turn.down.right", Theme::style(Hierarchy::tertiary), arrow,
                                          painter->device()->devicePixelRatioF()));
        x = markerLeft + markerWidth + rowSpacing;
    }

    const auto symbol = symbolOf(*item);
    const QRect symbolRect(x, centreY - symbolSize / 2, symbolSize, symbolSize);
    if (symbol.spinner) {
        QPen pen(Theme::style(Hierarchy::secondary), 2);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        // Qt measures arc angles in sixteenths of a degree, counter-clockwise. The negated angle
        // makes the arc turn clockwise, and a span of 270 degrees leaves a quarter open.
        painter->drawArc(symbolRect.adjusted(3, 3, -3, -3), -spinnerAngle_ * 16, 270 * 16);
    } else {
        const int glyph = 14;
        painter->drawPixmap(symbolRect.left() + (symbolSize - glyph) / 2, symbolRect.top() + (symbolSize - glyph) / 2,
                            Icons::pixmap(symbol.symbol, symbolColor(symbol), glyph, painter->device()->devicePixelRatioF()));
    }

    const QRect title = titleRect(row, *item);
    painter->setFont(titleFont(*item, selected));
    painter->setPen(Theme::style(Hierarchy::primary));
    const QFontMetrics metrics(painter->font());
    // Whole lines the wrapped title needs, held between 1 and 2. A quotient of 0 counts as one
    // line, and the inner max avoids dividing by a zero line spacing.
    const int lines = std::min(maximumTitleLines,
                               std::max(1, metrics.boundingRect(title, Qt::TextWordWrap, QString::fromStdString(item->title))
                                                   .height() / std::max(1, metrics.lineSpacing())));
    const int textHeight = lines * metrics.lineSpacing();
    const QRect textRect(title.left(), centreY - textHeight / 2, title.width(), textHeight);
    // drawText() would run on past the second line; the clip cuts it there and is lifted before
    // the cancel icon, which lies outside the text.
    painter->setClipRect(textRect);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(item->title));
    painter->setClipping(false);

    if (item->canRemove) {
        const QRect cancel = cancelRect(row);
        painter->drawPixmap(cancel, Icons::pixmap("xmark.circle.fill", Theme::style(Hierarchy::secondary), cancelSize,
                                                  painter->device()->devicePixelRatioF()));
    }
    painter->restore();
}

// Computes the height for the width the viewport has now. The title is measured in bold whether or
// not the row is selected, so selecting a case does not change its row's height.
QSize QueueRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const auto* item = rows_.item(index.row());
    const int width = std::max(QueueColumn::minimumWidth, view_.viewport()->width());
    if (!item) return {width, symbolSize + 2 * rowVerticalPadding};
    const QRect title = titleRect(QRect(0, 0, width, 1000), *item);
    const QFontMetrics metrics(titleFont(*item, true));
    const int needed = metrics.boundingRect(title, Qt::TextWordWrap, QString::fromStdString(item->title)).height();
    // With a line spacing of 16, a title needing 48 is held to 32, and the row becomes 32 + 2 * 6
    // = 44 unless the symbol is taller.
    const int text = std::min(needed, maximumTitleLines * metrics.lineSpacing());
    return {width, std::max(symbolSize, text) + 2 * rowVerticalPadding};
}

// Acts on release of the left button. The cancel icon is tested first, since it lies within the
// row and a click on it would otherwise select the case.
bool QueueRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const auto* item = rows_.item(index.row());
    if (!item) return false;
    if (item->canRemove && cancelRect(option.rect).contains(mouse->position().toPoint())) {
        // Cancelling names the whole execution, not the single queue item that a click on a case
        // names.
        Q_EMIT cancelClicked(item->executionId);
        return true;
    }
    // Suite headers take no click.
    if (item->kind == SuiteDriverListItem::Kind::caseRow) {
        Q_EMIT caseClicked(item->queueItemId);
        return true;
    }
    return false;
}

bool QueueRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    const auto* item = rows_.item(index.row());
    if (event->type() == QEvent::ToolTip && item && item->canRemove && cancelRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), localized("suiteDriver.queue.cancelPending.help", "SuiteDriverStrings"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// --- QueueColumn ---

QueueColumn::QueueColumn(SuiteDriverWindowModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("suiteDriver.queue"));
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);

    notice_ = new QWidget(this);
    notice_->setObjectName(QStringLiteral("suiteDriver.queue.evictedNotice"));
    auto* noticeLayout = new QHBoxLayout(notice_);
    noticeLayout->setContentsMargins(10, 6, 10, 6);
    noticeLayout->setSpacing(6);
    noticeLayout->addWidget(testfiles::symbolLabel("clock.arrow.circlepath", testfiles::secondaryColor, TextStyle::caption2));
    noticeText_ = new QLabel(notice_);
    noticeText_->setObjectName(QStringLiteral("suiteDriver.queue.evictedText"));
    noticeText_->setFont(Theme::font(TextStyle::caption));
    noticeText_->setWordWrap(true);
    Theme::follow(noticeText_, [this] { Theme::setForeground(noticeText_, Theme::style(Hierarchy::secondary)); });
    noticeLayout->addWidget(noticeText_, 1);
    layout->addWidget(notice_);

    rows_ = new QueueListModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("suiteDriver.queue.list"));
    list_->setModel(rows_);
    list_->setFrameShape(QFrame::NoFrame);
    // The view's own selection is off, because the highlight comes from the selected id in the
    // list model.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setMouseTracking(true);
    delegate_ = new QueueRowDelegate(*rows_, *list_, list_);
    list_->setItemDelegate(delegate_);
    layout->addWidget(list_, 1);

    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("suiteDriver.queue.empty"));
    auto* emptyLayout = new QVBoxLayout(empty_);
    emptyLayout->setContentsMargins(12, 32, 12, 0);
    emptyLayout->setSpacing(8);
    auto* tray = testfiles::symbolLabel("tray", testfiles::secondaryColor, TextStyle::title2);
    auto* emptyText = new QLabel(localized("suiteDriver.queue.empty", "SuiteDriverStrings"), empty_);
    emptyText->setFont(Theme::font(TextStyle::callout));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    Theme::follow(emptyText, [emptyText] { Theme::setForeground(emptyText, Theme::style(Hierarchy::secondary)); });
    emptyLayout->addWidget(tray);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);
    // List and empty state have the same stretch; refresh() shows exactly one of them, which gets
    // the remaining height.
    layout->addWidget(empty_, 1);

    // One turn a second while a row runs.
    spinner_ = new QVariantAnimation(this);
    spinner_->setStartValue(0);
    spinner_->setEndValue(360);
    spinner_->setDuration(1000);
    spinner_->setLoopCount(-1);
    connect(spinner_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The angle reaches the screen only when rows are painted, hence the viewport update on
        // each step.
        delegate_->setSpinnerAngle(value.toInt());
        list_->viewport()->update();
    });

    connect(delegate_, &QueueRowDelegate::caseClicked, this, [this](const Uuid& id) { model_.selectQueueItem(id); });
    connect(delegate_, &QueueRowDelegate::cancelClicked, this,
            [this](const Uuid& id) { model_.removePendingExecution(id); });
    connect(&model_, &SuiteDriverWindowModel::changed, this, &QueueColumn::refresh);
    refresh();
}

void QueueColumn::refresh() {
    // The items go in first, since the row count and the running check below read the list model.
    rows_->setItems(model_.listItems(), model_.selectedQueueItemId());
    const auto evicted = model_.evictedFromHistory();
    notice_->setVisible(evicted >= 1);
    if (evicted >= 1)
        noticeText_->setText(localized("suiteDriver.queue.evicted", "SuiteDriverStrings", {RunTextArg(evicted)}));
    const bool empty = rows_->rowCount() == 0;
    list_->setVisible(!empty);
    empty_->setVisible(empty);
    if (rows_->hasRunningRow()) {
        // A spinner already turning keeps its angle across refreshes; once no row runs it is
        // stopped, which also ends the repaints.
        if (spinner_->state() != QAbstractAnimation::Running) spinner_->start();
    } else {
        spinner_->stop();
    }
}

} // namespace kelvora::ui
