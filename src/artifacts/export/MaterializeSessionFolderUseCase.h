#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

#include "artifacts/model/SessionFolderTrust.h"
#include "domain/ScreenshotAnalysis.h"
#include "domain/TestSession.h"
#include "report/ReportContext.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

class ArtifactPinSet;
class SessionArtifactsResolving;

// A local folder holding a session's files.
struct MaterializedFolder {
    std::filesystem::path folderURL;
    bool isTemporary = false;
    // The bundle's analyses for a temporary folder; none for the session's own folder.
    std::optional<std::vector<ScreenshotAnalysis>> analyses;
    // The temporary root the caller deletes once done with the folder; none for the own folder.
    std::optional<std::filesystem::path> cleanupRootURL;
};

class SessionFolderMaterializing {
public:
    virtual ~SessionFolderMaterializing() = default;
    // Blocking; may download. Throws MaterializeSessionFolderUseCase::MaterializeError, the
    // resolver's errors and FileError.
    virtual MaterializedFolder materialize(const TestSession& session, std::stop_token stop = {}) = 0;
};

// The session's own folder when it is still on disk; otherwise a fresh private folder filled
// from the resolved artifacts, with a report rendered into it. Names taken from records (the
// folder, the log, the screenshots) may come from the cloud: one that is not a single plain
// path component is replaced by a generated one, so nothing is written outside the folder.
class MaterializeSessionFolderUseCase final : public SessionFolderMaterializing {
public:
    class MaterializeError : public KelvoraError {
    public:
        enum class Case { notAvailable };
        static MaterializeError notAvailable() {
            return MaterializeError("Session files are not available locally or in the cloud.");
        }
        Case kind() const { return Case::notAvailable; }

    private:
        using KelvoraError::KelvoraError;
    };

    struct Configuration {
        SessionArtifactsResolving& resolver;
        // The session is pinned against cache eviction while its files are copied.
        ArtifactPinSet* pins = nullptr;
        // Where the temporary roots go; the system's temporary folder when empty.
        std::filesystem::path temporaryDirectory;
        // Clock, zone and version of the rendered report (the machine's when empty).
        ReportEnvironment reportEnvironment;
        AppLogger logger{"MaterializeSessionFolder"};
        // Which recorded folder is the session's own and used unchanged.
        SessionFolderTrust folderTrust{};
    };

    static constexpr std::string_view rootPrefix = "session-export-";
    static constexpr std::string_view logcatName = "avd_logcat.log";
    static constexpr std::string_view defaultLogName = "execution.log";

    explicit MaterializeSessionFolderUseCase(Configuration configuration);

    MaterializedFolder materialize(const TestSession& session, std::stop_token stop = {}) override;

    // A new private directory "session-export-" + 8 upper-case hexadecimal digits, mode 0700,
    // created exclusively (never an existing path). Throws FileError.
    static std::filesystem::path makeTemporaryRoot(const std::filesystem::path& parent);

private:
    Configuration config_;
};

} // namespace kelvora
