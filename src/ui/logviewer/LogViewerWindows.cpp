/*
 * Opens log viewer windows and starts the import that fills them. open() serves a test session's
 * logs: it refuses an execution log that is not ready, derives title and ids, then hands over to
 * openWindow(). The UI-test entry skips those checks and brings an importer of its own. Both end
 * in openWindow(), which creates the window through the registry first and starts the import
 * second.
 */
#include "ui/logviewer/LogViewerWindows.h"

#include <QApplication>

#include "domain/TestSession.h"
#include "logs/viewer/LogImporter.h"
#include "logs/viewer/LogViewerIdentity.h"
#include "logs/viewer/ViewerLog.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/logviewer/LogViewerViewModel.h"
#include "ui/logviewer/LogViewerWindow.h"

namespace kelvora::ui {

LogViewerWindows::LogViewerWindows(UiContext& context, const LogLineRepositoryProtocol& repository,
                                   logviewer::LogImporter& importer, ModelStore* store)
    : context_(context), repository_(repository), importer_(importer), store_(store) {}

LogViewerWindows::~LogViewerWindows() = default;

LogViewerWindow* LogViewerWindows::openUITestWindow(const std::filesystem::path& file,
                                                    const std::optional<std::string>& filter1,
                                                    const std::optional<std::string>& filter2) {
    // Without a store the UI-test importer has nowhere to keep its lines, so no window is opened
    // and the caller gets null.
    if (!store_) return nullptr;
    // Held in a member, not a local, because the import goes on in the background after this
    // function has returned.
    if (!uiTestImporter_) {
        ParseLogFileUseCase::Options options;
        options.clock = &context_.clock();
        options.allowedRoots = {file.parent_path()};
        uiTestImporter_ = std::make_unique<logviewer::LogImporter>(*store_, options);
    }
    return openWindow(QStringLiteral("UI Test Log Viewer"), Uuid::generate(), file.string(), filter1, filter2,
                      std::nullopt, uiTestImporter_.get());
}

LogViewerOpenResult LogViewerWindows::open(const std::string& path, bool isDeviceLog, const TestSession& session,
                                           const LogParseStatus& status) {
    // Idle and success both pass; just a running or failed import turns the request down. The
    // failure text is handed back for the caller to show.
    if (!isDeviceLog) {
        if (status.kind == LogParseStatus::Kind::parsing) return {LogViewerOpenResult::Kind::refusedWhileParsing, {}, nullptr};
        if (status.kind == LogParseStatus::Kind::failed)
            return {LogViewerOpenResult::Kind::refusedAfterFailure, status.failure, nullptr};
    }
    const auto title = QString::fromStdString(logviewer::logWindowTitle(session.applicationName, isDeviceLog));
    const Uuid viewerId = logviewer::viewerSessionId(session.id, isDeviceLog);
    logviewer::viewerLogger().info("openInWindow(title=" + title.toStdString() + ", path=" + path +
                                   ", session=" + viewerId.toString() + ")");
    // The device log's lines live under a derived id; its file must still lie in the session's folder.
    const std::optional<Uuid> folder = isDeviceLog ? std::optional(session.id) : std::nullopt;
    auto* window = openWindow(title, viewerId, path, std::nullopt, std::nullopt, folder);
    return {LogViewerOpenResult::Kind::opened, {}, window};
}

LogViewerWindow* LogViewerWindows::openWindow(const QString& title, const Uuid& viewerSessionId, const std::string& path,
                                              const std::optional<std::string>& filter1,
                                              const std::optional<std::string>& filter2,
                                              const std::optional<Uuid>& folderSessionId,
                                              logviewer::LogImporter* importer) {
    LogViewerWindow* window = nullptr;
    // Every request gets a window of its own: the registry's id is fresh each time.
    context_.windows().open(windowKind, Uuid::generate().toString(), [&]() -> QWidget* {
        window = new LogViewerWindow(viewerSessionId, title, repository_, context_);
        centreOnScreen(window);
        return window;
    });
    if (!window) return nullptr;
    logviewer::debugLog([&] { return "track(windowTitle=" + title.toStdString() + ")"; });
    // Started last, when the window is already registered and its model's signals are connected,
    // so progress and errors reach the screen.
    window->model().startImport(importer ? *importer : importer_, path, filter1, filter2, folderSessionId);
    return window;
}

} // namespace kelvora::ui
