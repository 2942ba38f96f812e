#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QTableView>

#include "artifacts/export/SessionExportImportHandler.h"
#include "artifacts/upload/SessionUploadIconState.h"
#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "support/Clock.h"
#include "support/Uuid.h"

class QMenu;

namespace kelvora::ui {

// The table of the sessions screen: one row per session given, in the given order, five
// columns (status, sync, application, test case, run date). A click opens a session that has
// not run yet or has finished (a running one opens nothing) and leaves no selection; a click
// in the sync cell reports itself and opens nothing; the context menu offers review, rerun,
// share, export and archive or restore. It owns no data: every action is a callback.
class TestSessionsTable : public QTableView {
public:
    enum Column { statusColumn = 0, syncColumn, applicationColumn, testCaseColumn, runDateColumn, columnCount };

    struct Callbacks {
        std::function<QString(const TestSession&)> elapsedTime;
        std::function<std::optional<TestFileInfo>(const Uuid&)> lookupFile;
        std::function<void(const Uuid&)> onCopy;
        std::function<void(const TestSession&, SessionExportFormat)> onExport;
        std::function<void(const Uuid&)> onHide;
        std::function<void(const Uuid&)> onUnhide;
        std::function<void(const Uuid&)> onSelectCreated;
        std::function<void(const Uuid&)> onSelectCompleted;
        // Empty: no share item.
        std::function<void(const Uuid&)> onShareToTeam;
        std::optional<Uuid> currentUserId;
        std::function<SessionUploadIconState(const TestSession&)> uploadIconState;
        std::function<QString(const TestSession&)> syncTooltip;
        std::function<void(const Uuid&)> onSyncIconClick;
        // Decides whether a running session is stale in its status cell.
        std::function<TimePoint()> now;
    };

    // Completed, stopped and interrupted sessions; an unknown stored status reads as completed.
    static bool isFinished(const TestSession& session);

    explicit TestSessionsTable(Callbacks callbacks, QWidget* parent = nullptr);
    ~TestSessionsTable() override;

    void setSessions(std::vector<TestSession> sessions);
    const std::vector<TestSession>& sessions() const { return sessions_; }
    const Callbacks& callbacks() const { return callbacks_; }
    void setCurrentUserId(std::optional<Uuid> id) { callbacks_.currentUserId = std::move(id); }
    // The upload states changed: the sync cells are drawn again.
    void refreshSyncCells();

    // The timer's tick: the status cells of the running rows on screen are drawn again;
    // the ids of those rows.
    std::vector<Uuid> refreshTimes();

    // The row selection as the table handles it: open by status, unless a sync-cell click
    // asked to skip it; the selection is cleared at once.
    void select(const std::optional<Uuid>& sessionId);
    // A click in the sync cell of that row.
    void syncCellClicked(const Uuid& sessionId);
    bool suppressNextRowOpen() const { return suppressNextRowOpen_; }
    // The menu of that row; none when no session has that id.
    std::unique_ptr<QMenu> contextMenuFor(const Uuid& sessionId);

    const TestSession* sessionAt(int row) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    class ItemModel;
    class Delegate;

    void selectionMoved();
    void showContextMenu(const QPoint& position);

    Callbacks callbacks_;
    std::vector<TestSession> sessions_;
    ItemModel* model_;
    bool suppressNextRowOpen_ = false;
    bool handlingSelection_ = false;
};

} // namespace kelvora::ui
