#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "artifacts/export/SessionArchiver.h"
#include "domain/ScreenshotAnalysis.h"
#include "domain/TestSession.h"
#include "support/AppLogger.h"
#include "support/RawEnum.h"

namespace kelvora {

class AppSignals;
class BackgroundTasks;
class ExportSessionUseCase;
class ImportSessionUseCase;
class PanelDirectoryStore;
class SessionFolderMaterializing;
enum class UsageEventType;

enum class SessionExportFormat { zipArchive, folder };

template <>
struct RawEnumTraits<SessionExportFormat> {
    static constexpr std::array values{
        std::pair{SessionExportFormat::zipArchive, std::string_view("zipArchive")},
        std::pair{SessionExportFormat::folder, std::string_view("folder")},
    };
};

// The save and open panels of an export; the user interface provides them. Called on the
// main thread; nothing means the tester cancelled.
class SessionExportPanels {
public:
    struct ArchiveRequest {
        std::string title;
        std::string proposedName;
        std::filesystem::path startFolder;
    };
    struct FolderRequest {
        std::string title;
        std::string message;
        std::string prompt;
        std::filesystem::path startFolder;
    };
    virtual ~SessionExportPanels() = default;
    virtual std::optional<std::filesystem::path> chooseArchiveDestination(const ArchiveRequest& request) = 0;
    virtual std::optional<std::filesystem::path> chooseParentFolder(const FolderRequest& request) = 0;
};

// Shows an export's result in the file manager.
class ExportResultRevealer {
public:
    virtual ~ExportResultRevealer() = default;
    virtual void revealArchive(const std::filesystem::path& archive) = 0;
    virtual void revealFolder(const std::filesystem::path& folder) = 0;
};

// The clipboard, as plain text.
class TextPasteboard {
public:
    virtual ~TextPasteboard() = default;
    virtual void copyText(const std::string& text) = 0;
};

// Exports one session's files for the tester as a ZIP archive or a folder named
// "TestSession_<label>_<yyyy-MM-dd_HH-mm-ss>", after writing its manifest. The folder comes
// from the session's own folder or is materialized from its cloud artifacts; the destination
// is the folder remembered for the application's report exports, else the tester's panel
// choice. Materializing, the manifest, archiving and copying run on the worker tasks; panels,
// the completion and the callbacks on the main thread. Every failure reaches `onError` as one
// line of text. Hold it in a std::shared_ptr (its jobs hold it weakly).
class SessionExportImportHandler : public std::enable_shared_from_this<SessionExportImportHandler> {
public:
    struct Dependencies {
        ExportSessionUseCase& exportSessionUseCase;
        // Kept for an import entry point; no export uses it.
        ImportSessionUseCase* importSessionUseCase = nullptr;
        SessionFolderMaterializing* materializeSessionFolderUseCase = nullptr;
        PanelDirectoryStore& panelDirectories;
        BackgroundTasks& workers;
        // Runs a function on the main thread.
        std::function<void(std::function<void()>)> postToMain;
        SessionExportPanels& panels;
        ExportResultRevealer& revealer;
        TextPasteboard& pasteboard;
        AppSignals& signals;
        // EventTracker::track in the application.
        std::function<void(UsageEventType, const std::map<std::string, std::string>&)> track;
        SessionArchiver archiver = zipSessionFolder;
        // The zone and locale of the name's timestamp; the machine's when empty.
        std::string timeZoneId;
        std::string localeId;
        AppLogger logger{"SessionExportImportHandler"};
    };

    static std::shared_ptr<SessionExportImportHandler> create(Dependencies dependencies);

    std::function<void(const std::string&)> onError;
    std::function<void()> onSessionsChanged;

    // Main thread; returns once the work is handed off (a panel may be shown first).
    void exportReport(const TestSession& session, SessionExportFormat format);

    // "TestSession_" + label (test case name when present, else application name; spaces and
    // "/" become "_") + "_" + the creation time as "yyyy-MM-dd_HH-mm-ss" in local time.
    static std::string exportName(const TestSession& session, std::string_view timeZoneId, std::string_view localeId);

    ImportSessionUseCase* importSessionUseCase() const { return deps_.importSessionUseCase; }

private:
    explicit SessionExportImportHandler(Dependencies dependencies) : deps_(std::move(dependencies)) {}

    void writeManifestThenChoose(const TestSession& session, SessionExportFormat format, std::filesystem::path source,
                                 std::optional<std::vector<ScreenshotAnalysis>> analyses,
                                 std::optional<std::filesystem::path> cleanupRoot);
    // `manifestLater`: the manifest is not written yet; the archive takes it from its own read
    // (it holds the analyses of the manifest to write).
    void chooseAndExport(const TestSession& session, SessionExportFormat format, const std::filesystem::path& source,
                         std::optional<std::filesystem::path> cleanupRoot,
                         std::optional<std::optional<std::vector<ScreenshotAnalysis>>> manifestLater);
    std::optional<std::filesystem::path> rememberedFolder(const TestSession& session) const;
    void reportError(const std::string& text);

    Dependencies deps_;
};

} // namespace kelvora
