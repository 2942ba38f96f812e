/*
 * Holds the state behind the cloud sync pane and runs its blocking work away from the UI thread.
 * Setters write to the application settings, and observers on those settings turn each change into
 * a posted changed() signal. The size read, the clear and the delete share runJob(), which works
 * on copies in the executor and posts the result back to the UI thread. Because busy_ is read and
 * written on that thread alone, it needs no lock.
 */
#include "ui/settings/CloudSyncSettingsViewModel.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "config/AppSettings.h"
#include "domain/LocalCalendar.h"
#include "support/DateTime.h"
#include "ui/base/Formatting.h"
#include "ui/base/Texts.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {

namespace {

std::string cloudOnOff(bool on) { return on ? "true" : "false"; }

std::string describe(const std::exception_ptr& error) { return WorkError(error).text(); }

} // namespace

// Clamping first keeps the added half step from overflowing. 740,000,000 becomes 990,000,000,
// divides to 1 and gives 500 MB; 750,000,000 becomes 1,000,000,000, divides to 2 and gives 1 GB.
// Both bounds are multiples of the step, so the last clamp matters only if the constants change.
std::int64_t CloudSyncSettingsViewModel::snapCacheLimit(std::int64_t bytes) {
    std::int64_t n = std::clamp(bytes, minimumLimit, maximumLimit);
    n = (n + limitStep / 2) / limitStep * limitStep;
    return std::clamp(n, minimumLimit, maximumLimit);
}

TimePoint CloudSyncSettingsViewModel::cutoff(TimePoint now, int days, const std::string& timeZoneId) {
    return LocalCalendar(timeZoneId).addingDays(now, -days).value_or(now);
}

CloudSyncSettingsViewModel::CloudSyncSettingsViewModel(AppSettings& settings, Services services, WorkExecutor& executor,
                                                       Clock& clock, std::string timeZoneId, QObject* parent)
    : QObject(parent), settings_(settings), services_(std::move(services)), executor_(executor), clock_(clock),
      timeZoneId_(std::move(timeZoneId)) {
    // The relay ignores the new value, as listeners read the getters again. Posting means
    // changed() is emitted later on the UI thread, not inside the setter's call.
    const auto relay = [handle = poster_.handle(), this](const auto&) { handle.post([this] { Q_EMIT changed(); }); };
    connections_.push_back(settings_.autoUploadArtifacts.observe(relay));
    connections_.push_back(settings_.usageStatisticsEnabled.observe(relay));
    connections_.push_back(settings_.artifactDownloadCacheMaxBytes.observe(relay));
}

CloudSyncSettingsViewModel::~CloudSyncSettingsViewModel() = default;

void CloudSyncSettingsViewModel::refreshCachedBytes() {
    // The empty job marks this as a plain read, which does not make the model busy.
    runJob("cloudSync.cachedBytes", {});
}

// Every job ends with a read of the cached size; the pane hears of it while it exists.
void CloudSyncSettingsViewModel::runJob(std::string kind, std::function<void()> job) {
    // Must be worked out before job is moved into the closure below.
    const bool exclusive = static_cast<bool>(job);
    if (exclusive) {
        busy_ = true;
        Q_EMIT changed();
    }
    // The worker uses only the copies captured here; `this` is touched solely inside the posted
    // closure, back on the UI thread.
    executor_.submit(kind, [handle = poster_.handle(), this, exclusive, job = std::move(job),
                            read = services_.downloadedBytes, logger = logger_] {
        // Runs outside the try block, so a job must catch its own exceptions. One that escaped
        // would skip the post below and leave busy_ set.
        if (job) job();
        std::optional<std::int64_t> bytes;
        try {
            if (read) bytes = read();
        } catch (...) {
            logger.error("failed to read cached bytes: " + describe(std::current_exception()));
        }
        // A failed read keeps the last known size but still ends the busy state. Size and busy
        // state change together, so one changed() shows both.
        handle.post([this, exclusive, bytes] {
            if (bytes) totalCachedBytes_ = *bytes;
            if (exclusive) busy_ = false;
            Q_EMIT changed();
        });
    });
}

bool CloudSyncSettingsViewModel::autoUploadArtifacts() const { return settings_.autoUploadArtifacts.get(); }

void CloudSyncSettingsViewModel::setAutoUploadArtifacts(bool on) {
    logger_.info("User toggled autoUploadArtifacts to " + cloudOnOff(on));
    // No signal is emitted here; the settings observer announces the change.
    settings_.autoUploadArtifacts.set(on);
}

bool CloudSyncSettingsViewModel::usageStatisticsEnabled() const { return settings_.usageStatisticsEnabled.get(); }

void CloudSyncSettingsViewModel::setUsageStatisticsEnabled(bool on) {
    logger_.info("User toggled usageStatisticsEnabled to " + cloudOnOff(on));
    settings_.usageStatisticsEnabled.set(on);
}

std::int64_t CloudSyncSettingsViewModel::cacheLimit() const { return settings_.artifactDownloadCacheMaxBytes.get(); }

// Rounds like snapCacheLimit() but leaves the stored limit alone. A stored 1,200 MB gives (1,200 +
// 250) / 500 = 2, the position for 1 GB, while limitText() still shows the stored amount.
int CloudSyncSettingsViewModel::sliderStep() const {
    const auto step = (std::clamp(cacheLimit(), minimumLimit, maximumLimit) + limitStep / 2) / limitStep;
    return static_cast<int>(step);
}

void CloudSyncSettingsViewModel::setSliderStep(int step) {
    settings_.artifactDownloadCacheMaxBytes.set(snapCacheLimit(static_cast<std::int64_t>(step) * limitStep));
}

// The used part reads as zero bytes until the first size read has finished.
QString CloudSyncSettingsViewModel::usageText() const {
    return localized("%@ / %@ used", {formatByteCount(totalCachedBytes_).toStdString(), formatByteCount(cacheLimit()).toStdString()});
}

QString CloudSyncSettingsViewModel::limitText() const { return formatByteCount(cacheLimit()); }

// True means the job was started, not that it succeeded; failures are only logged.
bool CloudSyncSettingsViewModel::clearCache() {
    if (busy_) return false;
    // Records first: a clear that stops half way must not leave records pointing at files
    // that are gone; a file left behind is only space.
    runJob("cloudSync.clearCache", [services = services_, logger = logger_] {
        try {
            // If this throws, the next call is skipped and the cached files stay with their
            // records.
            if (services.clearDownloads) services.clearDownloads();
            if (services.clearCache) services.clearCache();
            logger.info("cleared artifact cache");
        } catch (...) {
            logger.error("clear cache failed: " + describe(std::current_exception()));
        }
    });
    return true;
}

bool CloudSyncSettingsViewModel::deleteOldSessions() {
    if (busy_) return false;
    // Fixed before the job is queued, so waiting in the executor does not move the cutoff and the
    // worker needs no access to the clock.
    const auto cut = cutoff(clock_.now(), deleteOlderThanDays_, timeZoneId_);
    runJob("cloudSync.deleteOldSessions", [services = services_, logger = logger_, cut] {
        try {
            const auto result = services.deleteOldSessions ? services.deleteOldSessions(cut) : DeleteOldSessionsUseCase::Result{};
            logger.info("deleted " + std::to_string(result.removed.size()) + " old session folders (cutoff " +
                        kelvora::formatDate(cut, "yyyy-MM-dd HH:mm:ss Z", "UTC") + ")");
        } catch (...) {
            logger.error("delete-old failed: " + describe(std::current_exception()));
        }
    });
    return true;
}

} // namespace kelvora::ui
