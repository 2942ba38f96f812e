#pragma once

#include <filesystem>
#include <vector>

#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/FileRemoval.h"
#include "support/Uuid.h"

namespace kelvora {

class TestSessionRepositoryProtocol;

// Frees disk space: removes the log folder and log file of every session created before a
// cutoff, keeping the records as they are. Stored paths come from sync and import, so only
// what lies, by canonical path, strictly inside the session log folder is ever removed.
class DeleteOldSessionsUseCase {
public:
    struct Result {
        std::vector<Uuid> removed;
        std::vector<Uuid> failed;
    };

    DeleteOldSessionsUseCase(const TestSessionRepositoryProtocol& sessionRepository,
                             std::filesystem::path sessionLogsRoot,
                             AppLogger logger = AppLogger("DeleteOldSessions"), RemoveItem remove = removeItem);

    // Blocks for the removals. Throws only when the sessions cannot be read; then nothing is
    // removed and nothing logged.
    Result execute(TimePoint cutoff) const;

private:
    const TestSessionRepositoryProtocol& sessionRepository_;
    std::filesystem::path sessionLogsRoot_;
    AppLogger logger_;
    RemoveItem remove_;
};

} // namespace kelvora
