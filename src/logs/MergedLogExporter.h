#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/MergedLogExporting.h"
#include "support/Clock.h"

namespace kelvora {

class FileLogManager;

// The merged export of the application log: every slot file of a FileLogManager and the
// connector bridge's logs, in the order of their first timestamps, behind one header, written
// into a fresh private temporary folder. The whole merge runs under the log's lock (every
// thread that logs meanwhile waits), so nothing here logs through the application log: its
// own messages go to the system log.
class MergedLogExporter final : public MergedLogExporting {
public:
    struct Options {
        // FileLogManager::bridgeLogsDirectory() when empty.
        std::filesystem::path bridgeLogsDirectory;
        // AppPaths::temporary() when empty.
        std::filesystem::path temporaryDirectory;
        const Clock* clock = nullptr;  // the system clock when null
        std::string timeZoneId;        // the machine's zone when empty
    };

    explicit MergedLogExporter(FileLogManager& log);
    MergedLogExporter(FileLogManager& log, Options options);

    std::optional<MergedLogExport> exportMergedLog(std::optional<TimePoint> since, bool includeBridgeLogs) override;

    // The bridge's log files ("bridge_*.log"), sorted by name; empty when the folder cannot be listed.
    std::vector<std::filesystem::path> logFiles() const;
    const std::filesystem::path& bridgeLogsDirectory() const { return bridgeLogsDirectory_; }

    // First and last timestamp of a file, from its first and last 64 KiB, else its creation and
    // modification dates; none when neither gives an ordered pair.
    std::optional<std::pair<TimePoint, TimePoint>> timeRange(const std::filesystem::path& file) const;
    // The version named in the file's own header block.
    static std::optional<std::string> readRuntimeVersion(const std::filesystem::path& file);
    // The text without its leading header block (and the blank lines after it).
    static std::string strippingFileHeader(std::string_view text);

private:
    std::optional<std::filesystem::path> makeTemporaryFolder() const;
    MergedLogExport mergeLogFiles(const std::vector<std::filesystem::path>& sources, std::optional<TimePoint> since,
                                  const std::filesystem::path& folder) const;
    std::string headerBlock(const std::vector<ExportSource>& sources) const;

    FileLogManager& log_;
    std::filesystem::path bridgeLogsDirectory_;
    std::filesystem::path temporaryDirectory_;
    const Clock& clock_;
    std::string timeZoneId_;
};

} // namespace kelvora
