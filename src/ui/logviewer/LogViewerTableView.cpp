/*
 * Shows log rows at a default height and gives a row its wrapped height once it comes into view,
 * so a long log is not measured up front. Scrolling, resizing, column changes and inserted rows
 * all lead to scheduleMeasure, which folds them into one queued pass of measureRowsInView.
 * Selection changes leave as sorted row numbers, and scrolling near the end raises nearBottom.
 * setLines has to supply the model and delegate first; until then measuring and scrolling to a row
 * do nothing.
 */
#include "ui/logviewer/LogViewerTableView.h"

#include <algorithm>

#include <QHeaderView>
#include <QScrollBar>

#include "ui/logviewer/LogLineTableModel.h"
#include "ui/logviewer/LogViewerCellProvider.h"

namespace kelvora::ui {

LogViewerTableView::LogViewerTableView(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("logViewer.table"));
    setAccessibleDescription(QStringLiteral("selectedLine:none"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Interactive keeps the heights given by setRowHeight; a content-driven mode would size the
    // rows itself. The minimum of 1 keeps a style's larger minimum from overriding the 18 px
    // default.
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(LogViewerCellProvider::minimumRowHeight);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setMinimumSectionSize(lineNumberMinimumWidth);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::NoContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(true);
    setMinimumWidth(lineNumberWidth + textMinimumWidth + verticalScrollBar()->sizeHint().width());
    viewport()->setObjectName(QStringLiteral("logViewer.scrollView"));

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        scheduleMeasure();
        checkNearBottom();
    });
    // A width out of range is set again after clamping, which raises this signal a second time
    // with a legal size. Dragging to 130 sets 100, and that second call passes the check and
    // schedules the measuring.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section == LogLineTableModel::lineNumberColumn &&
            (size < lineNumberMinimumWidth || size > lineNumberMaximumWidth)) {
            setLineNumberColumnWidth(size);
            return;
        }
        scheduleMeasure();
    });
}

void LogViewerTableView::setLines(LogLineTableModel* model, LogViewerCellProvider* cells) {
    lines_ = model;
    cells_ = cells;
    // The model comes before the column width because the header has no sections to size without
    // it. Neither pointer is owned here.
    setModel(model);
    setItemDelegate(cells);
    setColumnWidth(LogLineTableModel::lineNumberColumn, lineNumberWidth);
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { scheduleMeasure(); });
}

void LogViewerTableView::setLineNumberColumnWidth(int width) {
    setColumnWidth(LogLineTableModel::lineNumberColumn, std::clamp(width, lineNumberMinimumWidth, lineNumberMaximumWidth));
}

int LogViewerTableView::textColumnWidth() const {
    const int width = columnWidth(LogLineTableModel::textColumn);
    // Without a model the column reports 0, so the viewport stands in.
    return width > 0 ? width : viewport()->width();
}

void LogViewerTableView::scheduleMeasure() {
    if (measureQueued_) return;
    measureQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before measuring: new heights can move the scroll bar, and that request must
            // be able to queue another pass.
            measureQueued_ = false;
            measureRowsInView();
        },
        Qt::QueuedConnection);
}

void LogViewerTableView::measureRowsInView() {
    if (!lines_ || !cells_ || measuring_) return;
    measuring_ = true;
    const int rows = lines_->rowCount();
    const int width = textColumnWidth();
    const int bottom = viewport()->height();
    // rowAt gives -1 when no row lies at the top edge. Positions are read afresh on each turn, so
    // growth counts at once: in a 180 px viewport scrolled to the top, ten 18 px rows fit, but if
    // the first grows to 54 only eight are measured.
    int row = std::max(0, rowAt(0));
    for (; row < rows && rowViewportPosition(row) < bottom; ++row) {
        const auto* line = lines_->line(row);
        if (!line) break;
        const int height = cells_->height(line->lineNumber, line->text, width);
        if (rowHeight(row) != height) setRowHeight(row, height);
    }
    measuring_ = false;
}

void LogViewerTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    scheduleMeasure();
}

void LogViewerTableView::checkNearBottom() {
    const auto* bar = verticalScrollBar();
    // The distance is in pixels because of ScrollPerPixel: with a maximum of 1000, the signal
    // starts at 800 and repeats on each further move.
    if (bar->maximum() - bar->value() <= nearBottomDistance) Q_EMIT nearBottom();
}

void LogViewerTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    std::vector<std::int64_t> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
    // selectedRows promises no order; sorting makes the front the lowest row, which the
    // description names.
    std::sort(rows.begin(), rows.end());
    const auto* first = rows.empty() ? nullptr : lines_->line(static_cast<int>(rows.front()));
    setAccessibleDescription(first ? QStringLiteral("selectedLine:") + QString::number(first->lineNumber)
                                   : QStringLiteral("selectedLine:none"));
    Q_EMIT selectedRowsChanged(rows);
}

void LogViewerTableView::scrollToRowAligned(int row, bool alignBottom) {
    if (!lines_ || row < 0 || row >= lines_->rowCount()) return;
    const QModelIndex index = lines_->index(row, LogLineTableModel::textColumn);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(lines_->index(row, LogLineTableModel::textColumn),
             alignBottom ? QAbstractItemView::PositionAtBottom : QAbstractItemView::PositionAtTop);
    // Measured directly, not queued, so the rows now in view have their heights when the call
    // returns.
    measureRowsInView();
}

} // namespace kelvora::ui
