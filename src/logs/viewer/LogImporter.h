#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "logs/ParseLogFileUseCase.h"
#include "support/Uuid.h"

namespace kelvora {
class ModelStore;
}

namespace kelvora::logviewer {

struct ImportOutcome {
    enum class Kind { alreadyStored, imported, failed };
    Kind kind = Kind::failed;
    std::int64_t lineCount = 0;
    std::string error; // the failure's description

    friend bool operator==(const ImportOutcome&, const ImportOutcome&) = default;
};

// Imports session logs into stored lines. Lines count as stored only with a completion row that
// matches the file (size, modification time) and the stored line count, so an import cut off
// between batches, or a log that grew since (a kept-alive session still writing), is imported
// again. One import per session id at a time: a second caller waits, then finds the lines.
// Thread-safe and blocking: callers run it on a background task, never on the UI thread.
class LogImporter {
public:
    LogImporter(ModelStore& store, ParseLogFileUseCase::Options options = {})
        : store_(store), options_(std::move(options)) {}

    // `folderSessionId`: the session whose folder the file must lie in, when it is not the one
    // the lines are stored under (a device log).
    ImportOutcome importIfNeeded(const Uuid& sessionId, std::string_view path,
                                 const std::optional<Uuid>& folderSessionId = std::nullopt);

private:
    ImportOutcome importLocked(const Uuid& sessionId, std::string_view path, const std::optional<Uuid>& folderSessionId);

    ModelStore& store_;
    ParseLogFileUseCase::Options options_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::unordered_set<Uuid> running_;
};

// What a new window's parse task hands to its window once the log is stored (or not).
struct ParseTaskResult {
    enum class Kind { loadInitialPage, applyPresetFilters, showError };
    Kind kind = Kind::loadInitialPage;
    std::string errorMessage;

    friend bool operator==(const ParseTaskResult&, const ParseTaskResult&) = default;
};

// The parse task behind every newly opened window: import unless stored, then load the first
// page, or apply the preset filters when any is given (an empty text counts), or show the failure.
ParseTaskResult runWindowParseTask(LogImporter& importer, const Uuid& viewerSessionId, std::string_view path,
                                   const std::optional<std::string>& filter1, const std::optional<std::string>& filter2,
                                   const std::optional<Uuid>& folderSessionId = std::nullopt);

} // namespace kelvora::logviewer
