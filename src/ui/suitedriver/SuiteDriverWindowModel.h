#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "domain/TestSession.h"
#include "runqueue/RunPlanExecution.h"
#include "runqueue/SuiteDriverListItem.h"
#include "support/Clock.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"

namespace kelvora {
class SuiteDriverViewModel;
class TestCaseRepositoryProtocol;
} // namespace kelvora

namespace kelvora::ui {

// The Test Driver window's view of the suite driver: the driver's changes relayed to the UI
// thread as `changed`, the snapshots the header, the queue column and the pane read, the
// window's actions, and the completion watcher, which runs exactly while the content is shown.
// UI thread only; the driver outlives it.
class SuiteDriverWindowModel final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* skipReason = "skipped by user";
    static constexpr const char* stopReason = "stopped by user";

    // What the selected-case pane shows: the live screen of a session, the preview of a queue
    // item that has none, or the placeholder.
    struct Pane {
        enum class Kind { placeholder, preview, live };
        Kind kind = Kind::placeholder;
        Uuid key{};  // the session's id (live) or the queue item's id (preview)
        friend bool operator==(const Pane&, const Pane&) = default;
    };

    SuiteDriverWindowModel(SuiteDriverViewModel& driver, Clock& clock, QObject* parent = nullptr);
    ~SuiteDriverWindowModel() override;

    SuiteDriverViewModel& driver() const { return driver_; }
    TestCaseRepositoryProtocol* testCaseRepository() const;

    std::vector<SuiteDriverListItem> listItems() const;
    std::optional<Uuid> selectedQueueItemId() const;
    std::optional<RunPlanQueueItem> selectedQueueItem() const;
    std::optional<RunPlanExecution> selectedExecution() const;
    std::optional<TestSession> displayedSession() const;
    bool ownsLiveEmulator() const;
    bool hasQueuedNext() const;
    bool isExternallyDriven() const;
    bool isStoppingAll() const;
    std::int64_t evictedFromHistory() const;
    Pane pane() const;

    // A click on a case row: selects it and stops following the running case.
    void selectQueueItem(const Uuid& queueItemId);
    void removePendingExecution(const Uuid& executionId);
    // The live screen's Skip and Stop for a connector run; nothing without a selected execution.
    void skipSelectedExecution();
    void stopSelectedExecution();

    // The header clock: the time since `openedAt`, as "mm:ss" or "h:mm:ss".
    TimePoint screenOpenedAt() const { return openedAt_; }
    std::string elapsedText() const;
    Clock& clock() const { return clock_; }

    // The content appeared or disappeared: the completion watcher starts or stops.
    void contentShown();
    void contentHidden();

Q_SIGNALS:
    void changed();

private:
    SuiteDriverViewModel& driver_;
    Clock& clock_;
    TimePoint openedAt_;
    std::vector<Connection> connections_;
    UiPoster poster_{this};
};

} // namespace kelvora::ui
