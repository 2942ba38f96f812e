#pragma once

#include <string_view>

#include "connector/ConnectorLogReader.h"

namespace kelvora {

class MergedLogExporting;

// Reads the merged application log (without the bridge's logs) and session log files from
// their end, so a large file is never loaded whole. Blocking: call it off the interface thread.
class AppLogReader final : public ConnectorLogReader {
public:
    explicit AppLogReader(MergedLogExporting& exporter);

    std::vector<std::string> readAppLog(std::optional<TimePoint> since, std::int64_t maxLines,
                                        std::stop_token stop = {}) override;
    std::vector<std::string> tailFile(const std::string& path, std::int64_t maxLines) override;

    // Bytes read per step from the end of a file.
    static constexpr std::size_t chunkSize = 64 * 1024;
    // The most of a file's end a tail takes, whatever the line count: a line cut by it keeps
    // its last bytes after cutLineMarker.
    static constexpr std::uint64_t maxTailBytes = 1024 * 1024;
    static constexpr std::string_view cutLineMarker = "\u2026";

private:
    MergedLogExporting& exporter_;
};

} // namespace kelvora
