#include "ui/team/SyncStatusModel.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "team/sync/TeamSyncService.h"
#include "ui/base/Texts.h"
#include "ui/team/TeamFormatting.h"

namespace kelvora::ui {

SyncStatusAppearance describeSyncStatus(const SyncStatusInput& input, TimePoint now) {
    const QColor secondary = Theme::style(Hierarchy::secondary);
    if (input.teamAccessRevoked) {
        const QColor orange = Theme::color(NamedColor::orange);
        return {SyncStatusRow::accessLost, "person.crop.circle.badge.exclamationmark", orange,
                localized("You no longer have access to this team"), orange,
                localized("Your account is still signed in, but it is no longer a member of this organization. "
                          "Team sync has been stopped. Your local work is untouched."),
                true};
    }
    if (input.isSyncing) return {SyncStatusRow::syncing, {}, secondary, localized("Syncing…"), secondary, {}, false};
    if (input.syncError) {
        return {SyncStatusRow::syncError, "exclamationmark.triangle.fill", Theme::color(NamedColor::yellow),
                localized("Sync error"), Theme::color(NamedColor::red), QString::fromStdString(*input.syncError), false};
    }
    if (!input.lastSyncTimestamp) {
        return {SyncStatusRow::notSyncedYet, "arrow.triangle.2.circlepath", secondary, localized("Not synced yet"),
                secondary, {}, false};
    }
    const TimePoint shown = std::min(now, *input.lastSyncTimestamp);
    const QString relative = formatRelativeNamed(shown, now);
    return {SyncStatusRow::synced, "checkmark.circle.fill", Theme::color(NamedColor::green),
            localized("Synced %@", std::vector<RunTextArg>{relative.toStdString()}), secondary, {}, true};
}

SyncStatusModel::SyncStatusModel(TeamSyncService* sync, Scheduler& scheduler) : timer_(&anchor_, scheduler) {
    if (sync) {
        input_ = {sync->isSyncing(), sync->lastSyncTimestamp.get(), sync->syncError.get(), sync->teamAccessRevoked.get()};
        connections_.push_back(poster_.relay(sync->isSyncingChanged, [this](bool value) {
            auto next = input_;
            next.isSyncing = value;
            setInput(std::move(next));
        }));
        connections_.push_back(poster_.relay(sync->lastSyncTimestamp.changed, [this](const std::optional<TimePoint>& value) {
            auto next = input_;
            next.lastSyncTimestamp = value;
            setInput(std::move(next));
        }));
        connections_.push_back(poster_.relay(sync->syncError.changed, [this](const std::optional<std::string>& value) {
            auto next = input_;
            next.syncError = value;
            setInput(std::move(next));
        }));
        connections_.push_back(poster_.relay(sync->teamAccessRevoked.changed, [this](bool value) {
            auto next = input_;
            next.teamAccessRevoked = value;
            setInput(std::move(next));
        }));
    }
    refreshTicking();
}

SyncStatusModel::~SyncStatusModel() {
    for (auto& c : connections_) c.disconnect();
}

void SyncStatusModel::setInput(SyncStatusInput input) {
    input_ = std::move(input);
    refreshTicking();
    changed.emit();
}

SyncStatusAppearance SyncStatusModel::appearance() const { return describeSyncStatus(input_, timer_.clock().now()); }

void SyncStatusModel::refreshTicking() {
    // The relative time only moves while the synced row is on screen.
    const bool shouldTick = appearance().row == SyncStatusRow::synced;
    if (shouldTick == ticking_) return;
    ticking_ = shouldTick;
    timer_.cancelAll();
    if (ticking_) timer_.every(std::chrono::seconds(1), [this] { changed.emit(); });
}

} // namespace kelvora::ui
