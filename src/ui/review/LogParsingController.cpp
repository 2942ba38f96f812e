/*
 * Tracks one import of a session's log and turns its outcome into a status, an alert or a short
 * popover. parseIfNeeded() sets the status to parsing, runs the import on the executor and sets
 * the final status from its result; openInWindow() hands that status to the viewer service, which
 * may refuse. Listeners learn of these changes through the one changed signal and read the
 * accessors again.
 */
#include "ui/review/LogParsingController.h"

#include <utility>

#include "domain/TestSession.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

LogParsingController::LogParsingController(Services services, WorkExecutor& executor, Scheduler& scheduler,
                                           QObject* parent)
    : QObject(parent), services_(std::move(services)), executor_(executor), timer_(this, scheduler) {}

// The function holds the bare pointer, so the importer must outlive it. The stop token is not
// passed on: a stop request does not reach importIfNeeded.
LogParsingController::Import LogParsingController::importThrough(logviewer::LogImporter* importer) {
    return [importer](const Uuid& sessionId, const std::string& path, std::stop_token) {
        if (!importer) return logviewer::ImportOutcome{logviewer::ImportOutcome::Kind::failed, 0, "Log file not found."};
        return importer->importIfNeeded(sessionId, path);
    };
}

QString LogParsingController::message(const LogParseStatus& status) {
    switch (status.kind) {
    case LogParseStatus::Kind::idle: return localized("Parsing not started");
    case LogParseStatus::Kind::parsing: return localized("Parsing in progress…");
    case LogParseStatus::Kind::success: return localized("Log file parsed successfully");
    case LogParseStatus::Kind::failed: return localized("Parsing failed: %@", std::vector<RunTextArg>{status.failure});
    }
    return {};
}

void LogParsingController::setStatus(LogParseStatus status) {
    status_ = std::move(status);
    Q_EMIT changed();
}

// Emits only when an alert was really up, so repeated dismissals cause no needless refresh.
void LogParsingController::dismissParseErrorAlert() {
    if (!showParseErrorAlert_) return;
    showParseErrorAlert_ = false;
    Q_EMIT changed();
}

void LogParsingController::parseIfNeeded(const Uuid& sessionId, const std::optional<std::string>& path) {
    if (!path || path->empty()) {
        logger_.info("📄 No log file path — skipping parse");
        return;
    }
    if (!services_.import) return;
    // The importer answers whether the lines are stored before it reads anything, so the
    // status shows parsing only until that answer is back.
    setStatus(LogParseStatus::parsing());
    // The work captures copies and not this, as it runs away from the UI thread and path is merely
    // a reference. The result handlers do use this, and come back through poster_.
    backgroundCall(
        executor_, poster_, generations_, "parse",
        [import = services_.import, sessionId, file = *path](std::stop_token stop) {
            return import(sessionId, file, std::move(stop));
        },
        [this, sessionId](const logviewer::ImportOutcome& outcome) {
            switch (outcome.kind) {
            // Lines stored earlier count as success just like a fresh import; the two cases differ
            // only in what is logged.
            case logviewer::ImportOutcome::Kind::alreadyStored:
                logger_.info("📄 Log lines already exist for session " + sessionId.toString() + " — marking green");
                setStatus({LogParseStatus::Kind::success, {}});
                break;
            case logviewer::ImportOutcome::Kind::imported:
                logger_.info("📄 Parsed " + std::to_string(outcome.lineCount) + " lines for session " +
                             sessionId.toString());
                setStatus({LogParseStatus::Kind::success, {}});
                break;
            case logviewer::ImportOutcome::Kind::failed:
                logger_.error("📄 Parse failed: " + outcome.error);
                setStatus(LogParseStatus::failed(outcome.error));
                break;
            }
        },
        [this](const WorkError& error) {
            logger_.error("📄 Parse failed: " + error.text());
            setStatus(LogParseStatus::failed(error.text()));
        });
}

void LogParsingController::openInWindow(const std::string& path, bool isDeviceLog, const TestSession& session) {
    if (!services_.openViewer) return;
    const auto result = services_.openViewer(path, isDeviceLog, session, status_);
    switch (result.kind) {
    case LogViewerOpenResult::Kind::opened: return;
    case LogViewerOpenResult::Kind::refusedWhileParsing:
        showParsingInProgressPopover_ = true;
        Q_EMIT changed();
        // Drops the timer of an earlier refusal, which would otherwise hide the popover too soon.
        // With refusals at 0 s and 1.5 s, the first timer would end it at 2 s; now it stays until
        // 3.5 s.
        timer_.cancelAll();
        timer_.after(popoverDuration, [this] {
            showParsingInProgressPopover_ = false;
            Q_EMIT changed();
        });
        return;
    case LogViewerOpenResult::Kind::refusedAfterFailure:
        // Message and flag are both set before the signal, so a listener that reads them in its
        // slot sees a matching pair.
        parseErrorMessage_ = QString::fromStdString(result.failure);
        showParseErrorAlert_ = true;
        Q_EMIT changed();
        return;
    }
}

} // namespace kelvora::ui
