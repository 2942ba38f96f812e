#include "ui/livesession/LiveLogEntryListModel.h"

namespace kelvora::ui {

QVariant LiveLogEntryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const auto& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case MessageRole:
        return QString::fromStdString(entry.message);
    case IdRole:
        return QVariant::fromValue<qlonglong>(entry.id);
    case TimestampRole:
        return QString::fromStdString(entry.timestamp);
    case LevelRole:
        return static_cast<int>(entry.level);
    case IsConnectorRole:
        return entry.origin == SessionLogService::LogOrigin::mcp;
    default:
        return {};
    }
}

void LiveLogEntryListModel::clear() {
    if (entries_.empty()) return;
    beginRemoveRows({}, 0, static_cast<int>(entries_.size()) - 1);
    entries_.clear();
    endRemoveRows();
}

void LiveLogEntryListModel::apply(LiveLogRead&& read) {
    if (read.reset) clear();
    if (read.entries.empty()) return;
    const int first = static_cast<int>(entries_.size());
    beginInsertRows({}, first, first + static_cast<int>(read.entries.size()) - 1);
    for (auto& entry : read.entries) entries_.push_back(std::move(entry));
    endInsertRows();
    if (entries_.size() > LiveLogTail::keptEntries) {
        const int drop = static_cast<int>(entries_.size() - LiveLogTail::keptEntries);
        beginRemoveRows({}, 0, drop - 1);
        entries_.erase(entries_.begin(), entries_.begin() + drop);
        endRemoveRows();
    }
}

} // namespace kelvora::ui
