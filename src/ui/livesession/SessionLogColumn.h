#pragma once

#include <map>
#include <vector>

#include <QAbstractListModel>
#include <QWidget>

#include "ui/livesession/SessionLogRows.h"

class QLabel;
class QListView;
class QProgressBar;
class QStackedWidget;

namespace kelvora::ui {

class ClipboardService;
class LiveLogEntryListModel;
class RunLogAsWrittenNote;
class VerdictCaveatInfoButton;

// The shown rows of the log column, rebuilt from the newest entries on each change.
class SessionLogRowsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { TimestampRole = Qt::UserRole + 1, LevelRole, IsConnectorRole, CaveatRole, EntryIdRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void setRows(std::vector<SessionLogRow> rows);
    const std::vector<SessionLogRow>& rows() const { return rows_; }

private:
    std::vector<SessionLogRow> rows_;
};

// The live session's log column: the header (spinner and "Live" while running, the as-written
// note, the entry count), the pinned "Timestamp"/"Event" header and the newest entries coloured
// by level, connector rows marked, footnotes folded into caveat buttons; every change scrolls
// to the newest row. Rows are selected whole and copied with Ctrl+C or the Copy item.
class SessionLogColumn final : public QWidget {
    Q_OBJECT

public:
    static constexpr int timestampWidth = 160;
    static constexpr std::size_t shownEntries = 150;

    SessionLogColumn(LiveLogEntryListModel& entries, ClipboardService& clipboard, QWidget* parent = nullptr);

    // The session's state as the header and the empty state show it.
    void setSessionState(bool isRunning, bool isCreated, bool isLogRenderable);

    SessionLogRowsModel& rows() const { return *rows_; }
    QListView& list() const { return *list_; }
    // The selected rows as text, one "timestamp  message" line each.
    QString selectedText() const;
    void copySelection() const;

private:
    void rebuild();
    void refreshHeader();
    void placeCaveatButtons();

    LiveLogEntryListModel& entries_;
    ClipboardService& clipboard_;
    SessionLogRowsModel* rows_;
    QListView* list_;
    QStackedWidget* body_;
    QProgressBar* spinner_;
    QLabel* live_;
    RunLogAsWrittenNote* asWritten_;
    QLabel* count_;
    QLabel* emptyHint_;
    std::map<std::int64_t, VerdictCaveatInfoButton*> caveatButtons_;
    bool running_ = false;
    bool created_ = false;
    bool renderable_ = true;
};

} // namespace kelvora::ui
