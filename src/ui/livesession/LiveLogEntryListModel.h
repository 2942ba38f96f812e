#pragma once

#include <deque>

#include <QAbstractListModel>

#include "ui/livesession/LiveLogTail.h"

namespace kelvora::ui {

// The live log entries as rows for the log column's delegate, newest last, at most 300: a
// read's entries are one inserted range at the end, the oldest beyond the cap one removed range
// at the front, a reset removes every row. UI thread only.
class LiveLogEntryListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, TimestampRole, MessageRole, LevelRole, IsConnectorRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(entries_.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const std::deque<LogEntry>& entries() const { return entries_; }
    void apply(LiveLogRead&& read);
    void clear();

private:
    std::deque<LogEntry> entries_;
};

} // namespace kelvora::ui
