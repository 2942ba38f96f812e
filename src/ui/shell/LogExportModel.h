#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QObject>

#include "logs/LogExportPeriod.h"
#include "logs/MergedLogExporting.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/shell/ShellAlert.h"

namespace kelvora::ui {

class FileRevealer;

// "Export Logs": merges the application log of a period into one file on a worker, then
// reveals it, or says why there is none. While an export runs the export items are disabled
// (a second request is ignored); the user interface itself never waits.
class LogExportModel : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        MergedLogExporting& exporter;
        const Clock& clock;
        std::string timeZoneId; // the user's zone when empty
        std::filesystem::path logsDirectory;
        WorkExecutor& executor;
        FileRevealer& revealer;
        ShellAlertPresenter presentAlert;
    };

    explicit LogExportModel(Dependencies dependencies, QObject* parent = nullptr);

    void exportLogs(const LogExportPeriod& period);
    bool isExporting() const { return exporting_; }

    // The informative text of the no-records alert for a period with a label.
    static QString noRecordsMessage(const std::string& labelKey, int days, std::size_t skipped);

Q_SIGNALS:
    void exportingChanged(bool exporting);

private:
    void setExporting(bool exporting);
    void finish(const LogExportPeriod& period, const std::optional<MergedLogExport>& result);

    Dependencies deps_;
    AppLogger logger_{"App"};
    bool exporting_ = false;
    RequestGenerations generations_;
    UiPoster poster_{this};
};

} // namespace kelvora::ui
