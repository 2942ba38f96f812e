#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "artifacts/model/SessionFolderTrust.h"
#include "domain/TestSession.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

// Finds the files of a finished session that go to cloud storage: its logcat capture, its
// execution log and its screenshots. It only reads the file system.
class ScanSessionArtifactsUseCase {
public:
    struct Result {
        std::filesystem::path folderURL;
        std::optional<std::filesystem::path> logcat;
        std::optional<std::filesystem::path> executionLog;
        std::vector<std::filesystem::path> screenshots;

        friend bool operator==(const Result&, const Result&) = default;
    };

    class ScanError : public KelvoraError {
    public:
        enum class Case { noSessionFolder };
        explicit ScanError(Case c);
        Case kind() const { return case_; }

    private:
        Case case_;
    };

    static constexpr std::string_view logcatFileName = "avd_logcat.log";

    explicit ScanSessionArtifactsUseCase(SessionFolderTrust trust = {});

    // Throws ScanError noSessionFolder when the session has no folder path, nothing exists
    // there, or the folder is not the session's own (SessionFolderTrust). The execution log is taken only when its real path lies inside the session
    // folder or the session-logs folder (a synced record may name any path); the result
    // then names that real path.
    Result execute(const TestSession& session) const;

private:
    SessionFolderTrust trust_;
    std::filesystem::path sessionLogsRoot_;
    AppLogger logger_{"ScanSessionArtifacts"};
};

} // namespace kelvora
