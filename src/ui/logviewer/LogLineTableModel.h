#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "logs/viewer/LogLineWindow.h"

namespace kelvora::ui {

// The rows of the log viewer's table over the loaded lines of its window: a "#" column and the
// line's text. It shows as many of the loaded lines as it was told of; a page becomes one
// inserted range (a replacing page: the old rows removed, then the new ones inserted), never a
// model reset. UI thread only.
class LogLineTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { lineNumberColumn = 0, textColumn = 1 };
    enum Role { LineNumberRole = Qt::UserRole + 1, IsConnectorRole };

    explicit LogLineTableModel(const std::vector<logviewer::LoadedLine>& items, QObject* parent = nullptr)
        : QAbstractTableModel(parent), items_(items) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The loaded lines grew at the end: the new ones become one inserted range.
    void showAppended();
    // The loaded lines were replaced: the old rows go, the new ones come.
    void showReplaced();
    // Before the loaded lines are emptied.
    void clear();

    const logviewer::LoadedLine* line(int row) const;

private:
    const std::vector<logviewer::LoadedLine>& items_;
    int shown_ = 0;
};

} // namespace kelvora::ui
