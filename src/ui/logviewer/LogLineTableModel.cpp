/*
 * Presents a vector owned elsewhere as table rows, with shown_ as the number of rows announced to
 * the views. The owner changes the vector first and then calls showAppended() or showReplaced(),
 * so the two counts can differ for a while.
 */
#include "ui/logviewer/LogLineTableModel.h"

#include "ui/shared/MCPLogRowHighlight.h"

namespace kelvora::ui {

const logviewer::LoadedLine* LogLineTableModel::line(int row) const {
    // Checks both counts: lines loaded but not yet announced are hidden, and a vector that has
    // shrunk below shown_ is not read past its end.
    if (row < 0 || row >= shown_ || row >= static_cast<int>(items_.size())) return nullptr;
    return &items_[static_cast<std::size_t>(row)];
}

QVariant LogLineTableModel::data(const QModelIndex& index, int role) const {
    const auto* item = index.isValid() ? line(index.row()) : nullptr;
    if (!item) return {};
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == lineNumberColumn ? QString::number(item->lineNumber) : QString::fromStdString(item->text);
    case Qt::TextAlignmentRole:
        return index.column() == lineNumberColumn ? QVariant(Qt::AlignRight | Qt::AlignTop) : QVariant(Qt::AlignLeft | Qt::AlignTop);
    case LineNumberRole:
        return QVariant::fromValue<qlonglong>(item->lineNumber);
    case IsConnectorRole:
        return MCPLogRowHighlight::isConnectorLine(item->text);
    default:
        return {};
    }
}

Qt::ItemFlags LogLineTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void LogLineTableModel::showAppended() {
    const int total = static_cast<int>(items_.size());
    if (total <= shown_) return;
    // The last row is inclusive: with 100 shown and 150 loaded, rows 100 to 149 are inserted.
    beginInsertRows({}, shown_, total - 1);
    shown_ = total;
    endInsertRows();
}

void LogLineTableModel::showReplaced() {
    clear();
    showAppended();
}

void LogLineTableModel::clear() {
    if (shown_ == 0) return;
    beginRemoveRows({}, 0, shown_ - 1);
    shown_ = 0;
    endRemoveRows();
}

} // namespace kelvora::ui
