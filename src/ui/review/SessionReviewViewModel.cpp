/*
 * Keeps the state of one review window and tells its views, through Qt signals, when to read it
 * again. Values come from the artifact loader if there is one, else from the inputs and the
 * session record. Session fetches, summary loads, log rendering and device stops run on the
 * executor, and their results are stored in callbacks that then emit. appear() starts the tick; a
 * tick that brings a changed session may in turn reload the summary and start log parsing. Exports
 * pass through a gate while a run still holds the device.
 */
#include "ui/review/SessionReviewViewModel.h"

#include <algorithm>
#include <utility>

#include "artifacts/export/SessionExportImportHandler.h"
#include "config/AppSignals.h"
#include "ui/base/Texts.h"
#include "ui/review/SessionOverviewContent.h"
#include "ui/shared/SessionViewLocale.h"

namespace kelvora::ui {

// These strings are both the identifiers reviewTabFromRaw matches and the keys title() localizes,
// so changing one affects both uses.
std::string_view toRaw(ReviewTab tab) {
    switch (tab) {
    case ReviewTab::overview: return "Overview";
    case ReviewTab::executionLog: return "Execution Log";
    case ReviewTab::screenshots: return "Screenshots";
    }
    // Reached only by a value outside the enumerators; it is then treated as the overview tab.
    return "Overview";
}

// The match is exact, including case: "Execution Log" gives executionLog, while "execution log"
// gives none. A new tab must also be added to allReviewTabs to be found here.
std::optional<ReviewTab> reviewTabFromRaw(std::string_view raw) {
    for (const auto tab : allReviewTabs)
        if (toRaw(tab) == raw) return tab;
    return std::nullopt;
}

QString title(ReviewTab tab) { return localized(toRaw(tab)); }

std::optional<QString> unavailableMessage(const SessionArtifactBundle::Availability& availability) {
    switch (availability.kind()) {
    case SessionArtifactBundle::Availability::Case::full: return std::nullopt;
    case SessionArtifactBundle::Availability::Case::notAvailable: return localized("Cloud copies are no longer available");
    case SessionArtifactBundle::Availability::Case::partial: return localized("Some cloud files are no longer available");
    }
    return std::nullopt;
}

namespace {

// A free function rather than a member, so that the summary work can call it with its own copy of
// the look-up and without touching the model.
std::optional<std::int64_t> localPlannedStepCountThrough(
    const std::function<std::optional<std::string>(const Uuid&)>& script, const Uuid& testCaseId) {
    if (!script) return std::nullopt;
    try {
        return overview::plannedStepCount(script(testCaseId));
    } catch (const std::exception&) {
        return std::nullopt; // a failed look-up counts as not found
    }
}

} // namespace

std::optional<std::string> pathText(const std::optional<std::filesystem::path>& path) {
    if (!path) return std::nullopt;
    return path->string();
}

// The initializers read inputs_ and services_, not the parameters, which have been moved from by
// then; this relies on both members being declared before session_ and logParsing_. session_ is a
// separate copy that refreshes replace, while inputs_.session stays as opened.
SessionReviewViewModel::SessionReviewViewModel(SessionReviewInputs inputs, SessionReviewServices services,
                                               WorkExecutor& executor, Scheduler& scheduler, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), services_(std::move(services)), executor_(executor),
      session_(inputs_.session),
      logParsing_(std::make_unique<LogParsingController>(services_.parsing, executor, scheduler)),
      timer_(this, scheduler) {
    // The connections are kept in the last declared member, so they are destroyed first, before
    // the poster and the state their handlers use.
    if (inputs_.artifactLoader)
        connections_.push_back(poster_.relay(inputs_.artifactLoader->changed, [this] { handleArtifactsChanged(); }));
    if (services_.signals)
        connections_.push_back(poster_.relay(services_.signals->sessionReportPathCopied, [this](const std::string&) {
            Q_EMIT toastRequested(localized("Report exported — path copied to clipboard"));
        }));
}

SessionReviewViewModel::~SessionReviewViewModel() = default;

TimePoint SessionReviewViewModel::now() const { return timer_.clock().now(); }

// Runs once; later calls return at the flag, so a window shown again does not add a second timer.
void SessionReviewViewModel::appear() {
    if (appeared_) return;
    appeared_ = true;
    logger_.info("👁️ TestSessionDetailView appeared — session=" + session_.id.toString() +
                 ", analyses=" + std::to_string(analyses().size()) +
                 ", pendingDownloads=" + (inputs_.artifactLoader ? "true" : "false"));
    // Remembered before parsing starts, so that checkLogPathArrival reacts only to a path that
    // differs from this one.
    lastLogPath_ = effectiveLogPath();
    logParsing_->parseIfNeeded(session_.id, lastLogPath_);
    refreshDeviceAlive();
    loadSummary();
    timer_.every(deviceAliveInterval, [this] {
        refreshDeviceAlive();
        refreshSession();
    });
}

void SessionReviewViewModel::refreshSession() {
    if (!services_.fetchSession) return;
    backgroundCall(
        executor_, poster_, generations_, "session", [fetch = services_.fetchSession, id = session_.id] { return fetch(id); },
        [this](const std::optional<TestSession>& fresh) {
            // A failed or empty fetch keeps the record the window has.
            if (!fresh || *fresh == session_) return;
            // Listeners of sessionChanged see the new record beside the old summary until
            // summaryChanged follows.
            session_ = *fresh;
            Q_EMIT sessionChanged();
            // A tick that changes other fields of the record leaves the summary alone. Before
            // appear() no key has been recorded, and appear() loads the summary itself.
            if (appeared_ && overview::summaryLoadKey(session_) != summaryKey_) loadSummary();
            checkLogPathArrival();
        },
        [](const WorkError&) {});
}

// Asks on the calling thread, so deviceAlive_ is current on return, which requestExport depends
// on. With no look-up the device counts as not held, and the signal is emitted only on a change,
// not on each tick.
void SessionReviewViewModel::refreshDeviceAlive() {
    const bool alive = services_.isDeviceHeld && services_.isDeviceHeld(session_.id);
    if (alive == deviceAlive_) return;
    deviceAlive_ = alive;
    Q_EMIT deviceAliveChanged();
}

void SessionReviewViewModel::setSelectedTab(ReviewTab tab) {
    if (tab == selectedTab_) return;
    selectedTab_ = tab;
    Q_EMIT tabChanged();
}

bool SessionReviewViewModel::showsDeviceBanner() const {
    return deviceAlive_ && session_.status() != TestSessionStatus::running;
}

// With a loader its answer is final, even when none: the override and the session's path are not
// tried. A log still missing therefore reads as none, and its arrival shows up as a change of
// path.
std::optional<std::string> SessionReviewViewModel::effectiveLogPath() const {
    if (inputs_.artifactLoader) return pathText(inputs_.artifactLoader->bundle().resolvedLogPath);
    if (inputs_.overrideLogPath) return inputs_.overrideLogPath;
    return session_.logFilePath;
}

std::optional<std::string> SessionReviewViewModel::effectiveLogcatPath() const {
    if (inputs_.artifactLoader) return pathText(inputs_.artifactLoader->bundle().resolvedLogcatPath);
    return inputs_.overrideLogcatPath;
}

// Unlike the log paths, a loader without a finish time falls back to the override.
std::optional<TimePoint> SessionReviewViewModel::effectiveFinishedAt() const {
    if (inputs_.artifactLoader)
        if (auto finished = inputs_.artifactLoader->bundle().resolvedFinishedAt) return finished;
    return inputs_.overrideFinishedAt;
}

std::optional<QString> SessionReviewViewModel::effectiveCloudNotice() const {
    if (!inputs_.artifactLoader) return inputs_.cloudAvailabilityNotice;
    using Case = ReviewArtifactSource::Phase::Case;
    const auto phase = inputs_.artifactLoader->phase().kind;
    // Until the loader has failed or finished, its availability is not reported, so no notice
    // appears during a download.
    if (phase != Case::failed && phase != Case::done) return std::nullopt;
    return unavailableMessage(inputs_.artifactLoader->bundle().availability);
}

std::vector<ScreenshotAnalysis> SessionReviewViewModel::analyses() const {
    if (inputs_.artifactLoader) return inputs_.artifactLoader->bundle().screenshotAnalyses;
    return inputs_.screenshotAnalyses;
}

std::vector<std::string> SessionReviewViewModel::pendingScreenshotNames() const {
    return inputs_.artifactLoader ? inputs_.artifactLoader->pendingScreenshotNames() : std::vector<std::string>{};
}

std::int64_t SessionReviewViewModel::pendingScreenshotCount() const {
    return inputs_.artifactLoader ? inputs_.artifactLoader->pendingScreenshotCount() : 0;
}

// For example, 3 analyses and 2 pending screenshots give 5; without a loader the pending part is
// 0.
std::int64_t SessionReviewViewModel::screenshotCount() const {
    return static_cast<std::int64_t>(analyses().size()) + pendingScreenshotCount();
}

std::optional<ReviewArtifactSource::Phase> SessionReviewViewModel::loaderPhase() const {
    if (!inputs_.artifactLoader) return std::nullopt;
    return inputs_.artifactLoader->phase();
}

void SessionReviewViewModel::retryDownload() {
    if (inputs_.artifactLoader) inputs_.artifactLoader->retry();
}

// Looks the file up on the calling thread at each call; nothing is cached.
std::optional<TestFileInfo> SessionReviewViewModel::fileInfo() const {
    if (!services_.fetchFileInfo) return std::nullopt;
    try {
        return services_.fetchFileInfo(session_.fileId);
    } catch (const std::exception&) {
        return std::nullopt; // a failed look-up counts as not found
    }
}

// False covers three cases: no look-up was given, it found nothing, or it threw.
bool SessionReviewViewModel::testCaseExists(const Uuid& id) const {
    try {
        return services_.testCaseExists && services_.testCaseExists(id);
    } catch (const std::exception&) {
        return false;
    }
}

bool SessionReviewViewModel::testSuiteExists(const Uuid& id) const {
    try {
        return services_.testSuiteExists && services_.testSuiteExists(id);
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::int64_t> SessionReviewViewModel::localPlannedStepCount(const Uuid& testCaseId) const {
    return localPlannedStepCountThrough(services_.testCaseScript, testCaseId);
}

void SessionReviewViewModel::loadSummary() {
    // Recorded before the work starts, so ticks during the load do not start it again. After a
    // failure the key stays too, and the next load waits for a different key.
    summaryKey_ = overview::summaryLoadKey(session_);
    const auto load = services_.loadSummary ? services_.loadSummary : [](const TestSession& s) {
        const auto path = [](const std::optional<std::string>& p) -> std::optional<std::filesystem::path> {
            if (!p) return std::nullopt;
            return std::filesystem::path(*p);
        };
        return SessionRunSummary::load(path(s.logFilePath), path(s.logFolderPath), s.testCaseSnapshot, s.scriptSucceeded,
                                       std::nullopt);
    };
    // Carries both values back together, so one summaryChanged announces a summary and a total
    // that belong to the same session record.
    struct Loaded {
        std::optional<SessionRunSummary> summary;
        std::optional<std::int64_t> plannedTotal;
    };
    backgroundCall(
        executor_, poster_, generations_, "summary",
        // The work holds copies only: it may outlive the window.
        [load, script = services_.testCaseScript, session = session_] {
            Loaded loaded{load(session), std::nullopt};
            // Comes after the load because the total is worked out from the summary as well as the
            // session.
            loaded.plannedTotal = overview::resolvePlannedTotal(
                session, loaded.summary, [&script](const Uuid& id) { return localPlannedStepCountThrough(script, id); });
            return loaded;
        },
        [this](Loaded loaded) {
            summary_ = std::move(loaded.summary);
            plannedTotal_ = loaded.plannedTotal;
            Q_EMIT summaryChanged();
        },
        [this](const WorkError&) {
            // Clears the earlier values, so figures from a previous record do not stay on show
            // after a failed load.
            summary_.reset();
            plannedTotal_.reset();
            Q_EMIT summaryChanged();
        });
}

void SessionReviewViewModel::loadLogTail() {
    // Read here into a plain string, so the work does not need the settings pointer. If rendering
    // fails, the earlier rows stay and no signal is sent.
    const std::string locale = SessionViewLocale(services_.settings).locale();
    backgroundCall(
        executor_, poster_, generations_, "tail",
        [session = session_, path = effectiveLogPath(), locale] { return execlog::renderTail(session, path, locale); },
        [this](execlog::Entries entries) {
            logTail_ = std::move(entries);
            Q_EMIT logTailChanged();
        },
        [](const WorkError&) {});
}

void SessionReviewViewModel::logTap(const std::string& control) const {
    logger_.info("🖱️ User tapped '" + control + "' in session detail — session=" + session_.id.toString());
}

bool SessionReviewViewModel::isArchivedForCurrentUser() const {
    if (const auto& user = inputs_.actions.currentUserId) {
        const auto ids = session_.archivedByUserIds();
        if (std::find(ids.begin(), ids.end(), *user) != ids.end()) return true;
    }
    // Also reached when a user is signed in but not in the list, so a hidden session counts as
    // archived for them too.
    return session_.isHidden;
}

void SessionReviewViewModel::requestExport(SessionExportFormat format) {
    logTap(format == SessionExportFormat::zipArchive ? "Export → zip" : "Export → folder");
    refreshDeviceAlive(); // the registry's state now, not the last tick's
    if (deviceAlive_) {
        // Stored before the signal, so listeners can read the waiting format. A further request
        // while the device is held replaces it.
        pendingExportFormat_ = format;
        Q_EMIT exportGateChanged();
        return;
    }
    if (inputs_.actions.onExport) inputs_.actions.onExport(format);
}

void SessionReviewViewModel::chooseExportGate(ExportGateChoice choice) {
    if (!pendingExportFormat_) return;
    // Taken out before the signal and the export, so listeners already see the gate closed and a
    // second choice returns at the check above.
    const auto format = *std::exchange(pendingExportFormat_, std::nullopt);
    Q_EMIT exportGateChanged();
    // Captures the format by value because, on the stop path, it runs after this method has
    // returned.
    const auto exportNow = [this, format] {
        if (inputs_.actions.onExport) inputs_.actions.onExport(format);
    };
    switch (choice) {
    case ExportGateChoice::cancel: return;
    case ExportGateChoice::exportAsIs:
        logger_.info("🖱️ Export gate: user chose 'Export As Is' — session=" + session_.id.toString());
        exportNow();
        return;
    case ExportGateChoice::stopDeviceAndExport:
        logger_.info("🖱️ Export gate: user chose 'Stop Device and Export' — session=" + session_.id.toString());
        stopDevice(exportNow);
        return;
    }
}

// The flag is set until the work has ended. `then` runs last, once the device state is refreshed
// and the flag cleared, and it runs after a failed stop too: an export chosen with the stop still
// goes ahead.
void SessionReviewViewModel::stopDevice(std::function<void()> then) {
    isStoppingDevice_ = true;
    Q_EMIT stoppingDeviceChanged();
    const auto finish = [this, then](bool) {
        refreshDeviceAlive();
        isStoppingDevice_ = false;
        Q_EMIT stoppingDeviceChanged();
        if (then) then();
    };
    backgroundCall(
        executor_, poster_, generations_, "stopDevice",
        [stop = services_.stopDevice, id = session_.id] {
            if (stop) stop(id); // a run that ended meanwhile has nothing to stop
            return true;
        },
        finish, [finish](const WorkError&) { finish(false); });
}

void SessionReviewViewModel::handleArtifactsChanged() {
    Q_EMIT artifactsChanged();
    checkLogPathArrival();
}

// Called after artifact and session changes, since either can supply the path. Before appear() it
// does nothing, because appear() reads the path itself.
void SessionReviewViewModel::checkLogPathArrival() {
    if (!appeared_) return;
    const auto path = effectiveLogPath();
    if (path == lastLogPath_) return;
    // Updated even when the path has gone, so a path that disappears and comes back counts as a
    // new arrival and is handed to the parser again.
    lastLogPath_ = path;
    if (!path) return;
    logger_.info("📄 Execution log arrived for session=" + session_.id.toString() + " — starting parse");
    logParsing_->parseIfNeeded(session_.id, path);
}

} // namespace kelvora::ui
