#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class LogLineRepositoryProtocol;

// Imports a session's log file into stored LogLine records, one per line, for the log viewer.
class ParseLogFileUseCase {
public:
    static constexpr std::size_t defaultBatchSize = 5000;
    // A longer line is stored cut at this length (at a character boundary), with a marker.
    static constexpr std::size_t maxLineBytes = 64 * 1024;

    struct Options {
        std::size_t batchSize = defaultBatchSize;
        const Clock* clock = nullptr; // the system clock when null
        // The folder holding every session's folder; SessionLogService::sessionLogsRoot() when empty.
        std::filesystem::path sessionLogsRoot;
        // Further folders whose files may be imported (the cache of downloaded sessions).
        std::vector<std::filesystem::path> allowedRoots;
    };

    explicit ParseLogFileUseCase(LogLineRepositoryProtocol& repository);
    ParseLogFileUseCase(LogLineRepositoryProtocol& repository, Options options);

    // Imports the file, replacing the session's earlier lines, and returns the number of lines
    // stored. The file must lie inside the session's folder or an allowed root. Throws
    // AppError::validation for a bad, missing or outside path (before the store is touched),
    // FileError for a read error, and the store's errors; an import that fails after storing
    // lines removes them again, so a later import is not skipped for a partial set.
    // `folderSessionId` names the session whose folder the file must lie in when the lines are
    // stored under another id (a device log); the session's own folder otherwise.
    std::int64_t execute(std::string_view logFilePath, const Uuid& sessionId,
                         const std::optional<Uuid>& folderSessionId = std::nullopt);

    // The file a path names: trimmed; none when empty or "—"; a file URL as its path; else a
    // path with a leading "~" taken as the home folder.
    static std::optional<std::filesystem::path> resolveLogFileURL(std::string_view path);

    std::size_t batchSize() const { return batchSize_; }

private:
    void checkConfinement(const std::filesystem::path& file, const Uuid& sessionId) const;
    std::int64_t importLines(std::FILE* file, const std::filesystem::path& path, const Uuid& sessionId);

    LogLineRepositoryProtocol& repository_;
    std::size_t batchSize_;
    const Clock& clock_;
    std::filesystem::path sessionLogsRoot_;
    std::vector<std::filesystem::path> allowedRoots_;
};

} // namespace kelvora
