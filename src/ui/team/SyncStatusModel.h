#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "support/Clock.h"
#include "support/Signal.h"
#include "ui/base/ModelTimer.h"
#include "ui/base/Theme.h"
#include "ui/base/UiPoster.h"

namespace kelvora {
class Scheduler;
class TeamSyncService;
} // namespace kelvora

namespace kelvora::ui {

// The four values of team sync the status line is drawn from.
struct SyncStatusInput {
    bool isSyncing = false;
    std::optional<TimePoint> lastSyncTimestamp;
    std::optional<std::string> syncError;
    bool teamAccessRevoked = false;
};

// The rows of the status line, highest priority first.
enum class SyncStatusRow { accessLost, syncing, syncError, notSyncedYet, synced };

// What the line shows: a symbol (none for the spinner of a running sync), its colour, the
// text with its colour and tooltip, and whether the text may take two lines.
struct SyncStatusAppearance {
    SyncStatusRow row;
    std::string symbol;
    QColor symbolColor;
    QString text;
    QColor textColor;
    QString toolTip;
    bool twoLines = false;
};

// The first row whose condition holds; the relative time of a sync is read at `now`, a last
// sync later than `now` as `now`.
SyncStatusAppearance describeSyncStatus(const SyncStatusInput& input, TimePoint now);

// The sidebar's sync status line: the sync service's four values relayed to the UI thread,
// and a once-per-second redraw that runs only while the synced row shows. UI thread only.
class SyncStatusModel {
public:
    // `sync` may be null (no team sync in this run): the line then reads "Not synced yet".
    SyncStatusModel(TeamSyncService* sync, Scheduler& scheduler);
    ~SyncStatusModel();
    SyncStatusModel(const SyncStatusModel&) = delete;
    SyncStatusModel& operator=(const SyncStatusModel&) = delete;

    const SyncStatusInput& input() const { return input_; }
    void setInput(SyncStatusInput input);
    SyncStatusAppearance appearance() const;
    bool isTicking() const { return ticking_; }

    Signal<> changed;

private:
    void refreshTicking();

    QObject anchor_;
    UiPoster poster_{&anchor_};
    ModelTimer timer_;
    SyncStatusInput input_;
    bool ticking_ = false;
    std::vector<Connection> connections_;
};

} // namespace kelvora::ui
