#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QString>

#include "support/Uuid.h"

namespace kelvora {
class LogLineRepositoryProtocol;
class ModelStore;
struct TestSession;
namespace logviewer {
class LogImporter;
}
} // namespace kelvora

namespace kelvora::ui {

class LogViewerWindow;
class UiContext;

// Where the import of a session's execution log stands, as the review window's parsing
// controller holds it.
struct LogParseStatus {
    enum class Kind { idle, parsing, success, failed };
    Kind kind = Kind::idle;
    std::string failure; // failed: the text shown

    static LogParseStatus parsing() { return {Kind::parsing, {}}; }
    static LogParseStatus failed(std::string text) { return {Kind::failed, std::move(text)}; }
};

struct LogViewerOpenResult {
    enum class Kind { opened, refusedWhileParsing, refusedAfterFailure };
    Kind kind = Kind::opened;
    std::string failure;              // refusedAfterFailure: the import's failure text
    LogViewerWindow* window = nullptr; // opened: the new window
};

// Opens log viewer windows: a new window for every request (never an open one reused), shown,
// raised and activated, kept in the window registry under one kind with an id of its own until
// it closes, then the import behind it on the executor. UI thread only.
class LogViewerWindows {
public:
    static constexpr const char* windowKind = "logViewer";

    // `store`: where the UI-test harness's own importer keeps its lines (none: it has none).
    LogViewerWindows(UiContext& context, const LogLineRepositoryProtocol& repository, logviewer::LogImporter& importer,
                     ModelStore* store = nullptr);
    ~LogViewerWindows();

    // The session's execution log (refused while it is being imported, or after that failed) or
    // its device log (stored under its own id, the file confined to the session's folder; the
    // status is not consulted).
    LogViewerOpenResult open(const std::string& path, bool isDeviceLog, const TestSession& session,
                             const LogParseStatus& status);

    // A window with its own title and lines id, no status check, the two preset filters (the
    // UI-test harness's form), imported through `importer` (the shared one when null).
    LogViewerWindow* openWindow(const QString& title, const Uuid& viewerSessionId, const std::string& path,
                                const std::optional<std::string>& filter1, const std::optional<std::string>& filter2,
                                const std::optional<Uuid>& folderSessionId = std::nullopt,
                                logviewer::LogImporter* importer = nullptr);

    // The UI-test harness's window over its generated file: "UI Test Log Viewer", a new id,
    // the file's folder the only one its importer reads from.
    LogViewerWindow* openUITestWindow(const std::filesystem::path& file, const std::optional<std::string>& filter1,
                                      const std::optional<std::string>& filter2);

private:
    UiContext& context_;
    const LogLineRepositoryProtocol& repository_;
    logviewer::LogImporter& importer_;
    ModelStore* store_;
    std::unique_ptr<logviewer::LogImporter> uiTestImporter_;
};

} // namespace kelvora::ui
