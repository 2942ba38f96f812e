#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include <QObject>
#include <QString>

#include "logs/viewer/LogImporter.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"
#include "ui/base/ModelTimer.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/logviewer/LogViewerWindows.h"

namespace kelvora {
struct TestSession;
}

namespace kelvora::ui {

// A review window's import of its session's execution log into stored lines, and the opening
// of log viewer windows over them. The import runs on the shared importer through the executor;
// once the controller is gone its result is dropped. UI thread only.
class LogParsingController : public QObject {
    Q_OBJECT
public:
    using Import = std::function<logviewer::ImportOutcome(const Uuid& sessionId, const std::string& path,
                                                          std::stop_token)>;
    using OpenViewer = std::function<LogViewerOpenResult(const std::string& path, bool isDeviceLog,
                                                         const TestSession& session, const LogParseStatus& status)>;

    struct Services {
        Import import;         // LogImporter::importIfNeeded of the process's one importer
        OpenViewer openViewer; // LogViewerWindows::open; none opens nothing
    };

    static constexpr auto popoverDuration = std::chrono::seconds(2);

    LogParsingController(Services services, WorkExecutor& executor, Scheduler& scheduler, QObject* parent = nullptr);

    // The import's own: Import over `importer` (null: every import fails as missing).
    static Import importThrough(logviewer::LogImporter* importer);

    const LogParseStatus& status() const { return status_; }
    QString statusMessage() const { return message(status_); }
    static QString message(const LogParseStatus& status);

    bool showParseErrorAlert() const { return showParseErrorAlert_; }
    const QString& parseErrorMessage() const { return parseErrorMessage_; }
    bool showParsingInProgressPopover() const { return showParsingInProgressPopover_; }
    void dismissParseErrorAlert();

    // Imports the log unless its lines are stored; no path keeps the status as it is.
    void parseIfNeeded(const Uuid& sessionId, const std::optional<std::string>& path);
    // Opens a log viewer window; while parsing it raises the popover for 2 s instead, after a
    // failed parse the alert (a device log is opened whatever the status).
    void openInWindow(const std::string& path, bool isDeviceLog, const TestSession& session);

Q_SIGNALS:
    void changed();

private:
    void setStatus(LogParseStatus status);

    Services services_;
    WorkExecutor& executor_;
    ModelTimer timer_;
    LogParseStatus status_;
    bool showParseErrorAlert_ = false;
    QString parseErrorMessage_;
    bool showParsingInProgressPopover_ = false;
    AppLogger logger_{"LogParsingController"};
    RequestGenerations generations_;
    UiPoster poster_{this};
};

} // namespace kelvora::ui
