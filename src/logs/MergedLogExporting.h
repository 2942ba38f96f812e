#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/Clock.h"

namespace kelvora {

// One source as the merged export's header lists it.
struct ExportSource {
    std::string name;
    std::optional<std::string> runtimeVersion; // from the source's own header block
    std::optional<std::pair<TimePoint, TimePoint>> range; // first and last timestamp

    friend bool operator==(const ExportSource&, const ExportSource&) = default;
};

// A source that failed to merge (or the merged file itself when it could not be created).
struct MergeFailure {
    std::filesystem::path file;
    std::string error;

    friend bool operator==(const MergeFailure&, const MergeFailure&) = default;
};

// The result of one export. The folder belongs to the caller, who removes it when done.
struct MergedLogExport {
    std::filesystem::path folder;
    std::optional<std::filesystem::path> mergedFileURL; // none when nothing was merged
    std::vector<std::filesystem::path> mergedSources;   // in merge order
    std::vector<std::filesystem::path> skippedOutOfRange;
    std::vector<MergeFailure> failures;
};

// Assembles the application log's files (and the bridge logs) into one merged file.
class MergedLogExporting {
public:
    virtual ~MergedLogExporting() = default;
    // None when the temporary folder could not be created.
    virtual std::optional<MergedLogExport> exportMergedLog(std::optional<TimePoint> since, bool includeBridgeLogs) = 0;
};

} // namespace kelvora
