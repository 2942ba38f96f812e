/*
 * Takes screenshots of a live session's device and records user comments with an optional picture.
 * Public calls check their preconditions on the UI thread, then hand the blocking work to the
 * executor with a shared pointer to the bridge, which keeps it alive until the job ends. A comment
 * takes two rounds: addComment() captures and opens the sheet, then confirmComment() or
 * cancelComment() closes it. The static helpers touch no member state, so they can run off the UI
 * thread.
 */
#include "ui/livesession/SessionCaptureControls.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "control/SessionControlBridge.h"
#include "domain/ScreenshotAnalysis.h"
#include "logs/RunLogEvent.h"
#include "logs/RunText.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "sessions/AdhocScreenshot.h"
#include "support/DateTime.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {
namespace {

// The kind under which the comment capture is passed to backgroundCall() together with
// generations_.
constexpr const char* commentCaptureKind = "commentCapture";
// Names tried within one second before giving up.
constexpr int maxNameAttempts = 1000;

} // namespace

SessionCaptureControls::SessionCaptureControls(Inputs inputs, WorkExecutor& executor, Clock& clock, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), executor_(executor), clock_(clock) {}

SessionCaptureControls::~SessionCaptureControls() = default;

// Null both when no callback was given and when the callback has no bridge, so callers need one
// check.
std::shared_ptr<SessionControlBridge> SessionCaptureControls::liveBridge() const {
    return inputs_.bridge ? inputs_.bridge() : nullptr;
}

void SessionCaptureControls::screenshot() {
    const auto bridge = liveBridge();
    // Either identifier is enough; with neither there is no device to capture from and the user
    // gets a toast.
    if (!bridge || (!bridge->serial.get() && !bridge->simulatorUDID.get())) {
        if (inputs_.showToast) inputs_.showToast(localized("Emulator is not running"));
        return;
    }
    // The bridge writes the outcome into the run log; nothing is shown here.
    executor_.submit("adhocScreenshot", [bridge, &clock = clock_] {
        AdhocScreenshot::capture(*bridge, SessionLogService::LogOrigin::script, clock);
    });
}

void SessionCaptureControls::addComment() {
    // A missing status callback counts as not started, so the comment is refused.
    const auto status = inputs_.status ? inputs_.status() : TestSessionStatus::created;
    if (status == TestSessionStatus::created) {
        if (inputs_.showToast) inputs_.showToast(localized("Session has not started yet"));
        return;
    }
    if (capturing_) return;
    // Set and announced before the work is submitted, so observers can show the capture as under
    // way.
    capturing_ = true;
    Q_EMIT commentStateChanged();
    backgroundCall(
        executor_, poster_, generations_, commentCaptureKind,
        [bridge = liveBridge(), &clock = clock_]() -> std::optional<std::filesystem::path> {
            // No bridge or a failed capture gives no path, yet the sheet still opens and the
            // comment can be written without a picture.
            return bridge ? captureForComment(*bridge, clock) : std::nullopt;
        },
        [this](std::optional<std::filesystem::path> path) {
            screenshotPath_ = std::move(path);
            sheetShown_ = true;
            capturing_ = false;
            Q_EMIT commentStateChanged();
        });
}

void SessionCaptureControls::confirmComment(const QString& text) {
    if (!sheetShown_) return;
    // Copied first, because closeSheet() clears the member.
    const auto path = screenshotPath_;
    closeSheet();
    const auto bridge = liveBridge();
    if (!bridge) return;
    executor_.submit("writeComment", [bridge, path, text = text.toStdString(), &clock = clock_] {
        writeComment(*bridge, path, text, clock);
    });
}

void SessionCaptureControls::cancelComment() {
    if (sheetShown_) closeSheet();
}

void SessionCaptureControls::closeSheet() {
    // Both fields change before the signal, so a slot that reads them sees the sheet closed and no
    // picture.
    sheetShown_ = false;
    screenshotPath_.reset();
    Q_EMIT commentStateChanged();
}

std::optional<std::filesystem::path> SessionCaptureControls::reserveScreenshot(const std::filesystem::path& folder,
                                                                               TimePoint at) {
    // Cut to whole seconds, so comments within one second share a stem. A time of 10:20:30 appears
    // as 10-20-30 in the name.
    auto stamp = formatIso8601(std::chrono::time_point_cast<std::chrono::seconds>(at));
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    const std::string stem = "comment_" + stamp;
    for (int n = 1; n <= maxNameAttempts; ++n) {
        const auto path = folder / (n == 1 ? stem + ".png" : stem + "-" + std::to_string(n) + ".png");
        // O_EXCL: two comments in one second never share (and overwrite) one picture.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another try. Any other error, such as a missing folder, would
        // fail for each name, so it ends the search. Nothing may run between open() and this check
        // that could change errno.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> SessionCaptureControls::captureForComment(const SessionControlBridge& bridge,
                                                                               const Clock& clock) {
    const auto folder = bridge.logFolderURL.get();
    if (!folder) return std::nullopt;
    // Checked before a name is reserved, so these early returns leave no empty file to remove.
    if (!AdhocScreenshot::hasCaptureTarget(bridge)) return std::nullopt;
    const auto path = reserveScreenshot(*folder, clock.now());
    if (!path) return std::nullopt;
    bool captured = false;
    try {
        captured = AdhocScreenshot::captureDevice(bridge, *path);
    } catch (const std::exception&) {
        captured = false;
    }
    // The reserved file exists even if the capture wrote nothing, so it is removed here. The
    // error_code overload keeps a failed removal from throwing.
    if (!captured) {
        std::error_code ignored;
        std::filesystem::remove(*path, ignored);
        return std::nullopt;
    }
    return path;
}

// Names only the file, not its folder: a picture a/b.png with the text "late" gives "COMMENT
// [screenshot=b.png]: late".
std::string SessionCaptureControls::commentLine(const std::optional<std::filesystem::path>& screenshot,
                                                const std::string& text) {
    if (!screenshot) return "COMMENT: " + text;
    return "COMMENT [screenshot=" + screenshot->filename().string() + "]: " + text;
}

void SessionCaptureControls::writeComment(const SessionControlBridge& bridge,
                                          const std::optional<std::filesystem::path>& screenshot,
                                          const std::string& text, const Clock& clock) {
    // The log line and the screenshot record are independent: without a log file the record is
    // still tried, and without a picture, session id or repository only the line is written.
    if (const auto file = bridge.logFileURL.get()) {
        RunLogEvent event;
        event.ts = clock.now();
        event.origin = SessionLogService::LogOrigin::script;
        event.level = SessionLogService::LogLevel::info;
        event.text = RunText::verbatim(commentLine(screenshot, text));
        SessionLogService::appendToLog(event, event.linePrefix() + event.text.en(), *file);
    }
    const auto sessionId = bridge.sessionId.get();
    const auto repository = bridge.screenshotAnalysisRepository.get();
    if (!screenshot || !sessionId || !repository) return;
    auto record = ScreenshotAnalysis::captured(*sessionId, screenshot->string(), screenshot->filename().string(), clock);
    // The record holds the user's text as typed, without the COMMENT prefix used in the log.
    record.analysisPrompt = text;
    try {
        repository->insert(record);
    } catch (const std::exception&) {
        // The comment line is written; only the record is missing.
    }
}

} // namespace kelvora::ui
