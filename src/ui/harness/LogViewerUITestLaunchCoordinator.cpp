/*
 * Creates the large log and shows it once, in the real viewer if an opener was set and otherwise
 * in a placeholder window. start() schedules the launch and open() does the work, with `via`
 * naming the trigger in the log messages. didOpenLogViewer_ separates a failed attempt, which may
 * be repeated, from a finished one.
 */
#include "ui/harness/LogViewerUITestLaunchCoordinator.h"

#include <QWidget>

#include "ui/harness/LargeUITestLog.h"
#include "ui/harness/SnapshotScreens.h"

namespace kelvora::ui {

// Filters are trimmed here once, so a blank one reaches the viewer as none.
LogViewerUITestLaunchCoordinator::LogViewerUITestLaunchCoordinator(std::filesystem::path temporaryDirectory,
                                                                   Filters filters,
                                                                   std::optional<std::filesystem::path> grabFile,
                                                                   QObject* parent)
    : UITestLaunchCoordinator(std::move(grabFile), parent),
      temporaryDirectory_(std::move(temporaryDirectory)),
      filters_{LargeUITestLog::normalizedFilter(filters.first), LargeUITestLog::normalizedFilter(filters.second)} {}

LogViewerUITestLaunchCoordinator::~LogViewerUITestLaunchCoordinator() = default;

void LogViewerUITestLaunchCoordinator::start() {
    logger_.info("🧪 Scheduling Log Viewer UI test harness launch");
    schedule();
}

void LogViewerUITestLaunchCoordinator::open(const std::string& via) {
    if (didOpenLogViewer_) return;
    std::filesystem::path file;
    try {
        file = LargeUITestLog::make(temporaryDirectory_);
    } catch (const std::exception& e) {
        logger_.error("🧪 Failed to create Log Viewer UI test file via " + via + ": " + e.what());
        // Leaves the flag unset and the observers in place, so that a later trigger can try again.
        return;
    }
    // Set before the window is opened, so a trigger that arrives during opening returns at the
    // top.
    didOpenLogViewer_ = true;
    logFile_ = file;
    removeObservers();
    logger_.info("🧪 Opening Log Viewer UI test file via " + via + " at " + file.string());
    // The opener must be set before the first successful open(). Its window is held by a QPointer,
    // which turns null when the window is deleted, so window() does not dangle.
    if (openLogViewer_) {
        opened_ = openLogViewer_(file, filters_.first, filters_.second);
        return;
    }
    const QStringList lines = {
        "File: " + QString::fromStdString(file.string()),
        "Filter 1: " + QString::fromStdString(filters_.first.value_or("")),
        "Filter 2: " + QString::fromStdString(filters_.second.value_or("")),
    };
    window_ = makeWindow({"logViewer.window", "UI Test Log Viewer", {900, 600}, {500, 300}},
                         SnapshotScreens::placeholder("logViewer.content", "Log Viewer", lines));
    showInFront(*window_);
}

} // namespace kelvora::ui
