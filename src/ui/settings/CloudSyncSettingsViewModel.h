#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "sessions/DeleteOldSessionsUseCase.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Signal.h"
#include "ui/base/UiPoster.h"

namespace kelvora {
class AppSettings;
}

namespace kelvora::ui {

class WorkExecutor;

// The cloud sync pane's model: automatic upload, usage statistics, the artifact cache limit
// and use, clearing the cache and deleting the local files of old sessions. The size read,
// the clear and the delete block, so they run on the executor; one job at a time, and they
// run to their end even when the pane goes. UI thread only.
class CloudSyncSettingsViewModel : public QObject {
    Q_OBJECT

public:
    // The blocking calls of the pane (the artifact records, the cache folder, the deletion).
    struct Services {
        std::function<std::int64_t()> downloadedBytes;
        std::function<void()> clearDownloads;  // marks every artifact record not downloaded
        std::function<void()> clearCache;      // removes the cached files
        std::function<DeleteOldSessionsUseCase::Result(TimePoint)> deleteOldSessions;
    };

    static constexpr std::int64_t limitStep = 500'000'000;
    static constexpr std::int64_t minimumLimit = limitStep;
    static constexpr std::int64_t maximumLimit = 10'000'000'000;
    static constexpr int sliderSteps = static_cast<int>(maximumLimit / limitStep);  // the slider holds 1...20
    static constexpr std::array<int, 5> dayChoices{7, 30, 90, 180, 365};

    // The cache limit a slider value gives: within 500 MB to 10 GB, the nearest multiple of
    // 500 MB (halves round up).
    static std::int64_t snapCacheLimit(std::int64_t bytes);
    // `days` calendar days before `now` in the zone (the machine's when empty); `now` when
    // the calendar gives no date.
    static TimePoint cutoff(TimePoint now, int days, const std::string& timeZoneId = {});

    CloudSyncSettingsViewModel(AppSettings& settings, Services services, WorkExecutor& executor, Clock& clock,
                               std::string timeZoneId = {}, QObject* parent = nullptr);
    ~CloudSyncSettingsViewModel() override;

    // Reads the cached size (when the pane is shown).
    void refreshCachedBytes();

    bool autoUploadArtifacts() const;
    void setAutoUploadArtifacts(bool on);
    bool usageStatisticsEnabled() const;
    void setUsageStatisticsEnabled(bool on);

    std::int64_t cacheLimit() const;
    // The slider's position for the limit (1...20) and a move of it (stored snapped).
    int sliderStep() const;
    void setSliderStep(int step);

    std::int64_t totalCachedBytes() const { return totalCachedBytes_; }
    // "<used> / <limit> used" and the limit alone, as byte counts.
    QString usageText() const;
    QString limitText() const;

    int deleteOlderThanDays() const { return deleteOlderThanDays_; }
    void setDeleteOlderThanDays(int days) { deleteOlderThanDays_ = days; }

    // While a clear or delete runs, neither can start: both return false then.
    bool isBusy() const { return busy_; }
    bool clearCache();
    bool deleteOldSessions();

Q_SIGNALS:
    void changed();

private:
    void runJob(std::string kind, std::function<void()> job);

    AppSettings& settings_;
    Services services_;
    WorkExecutor& executor_;
    Clock& clock_;
    std::string timeZoneId_;
    AppLogger logger_{"CloudSyncSettings"};
    UiPoster poster_{this};
    std::vector<Connection> connections_;
    std::int64_t totalCachedBytes_ = 0;
    int deleteOlderThanDays_ = 90;
    bool busy_ = false;
};

} // namespace kelvora::ui
