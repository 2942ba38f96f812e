#include "connector/AppLogReader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "logs/MergedLogExporting.h"
#include "support/Text.h"

namespace kelvora {

namespace {

// Where the last `pieces` line-feed-separated pieces of the file start: just after the
// pieces-th line feed from the end, or 0 when the file has fewer. None when unreadable.
std::optional<std::uint64_t> tailStart(std::ifstream& in, std::uint64_t size, std::int64_t pieces) {
    std::string chunk;
    std::uint64_t end = size;
    std::int64_t feeds = 0;
    while (end > 0) {
        const std::uint64_t begin = end > AppLogReader::chunkSize ? end - AppLogReader::chunkSize : 0;
        chunk.resize(static_cast<std::size_t>(end - begin));
        in.seekg(static_cast<std::streamoff>(begin));
        if (!in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) return std::nullopt;
        for (std::size_t i = chunk.size(); i-- > 0;) {
            if (chunk[i] != '\n') continue;
            if (++feeds == pieces) return begin + i + 1;
        }
        end = begin;
    }
    return 0;
}

} // namespace

AppLogReader::AppLogReader(MergedLogExporting& exporter) : exporter_(exporter) {}

std::vector<std::string> AppLogReader::tailFile(const std::string& path, std::int64_t maxLines) {
    const std::int64_t pieces = std::max<std::int64_t>(maxLines, 1);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const auto start = tailStart(in, size, pieces);
    if (!start) return {};

    std::string tail(static_cast<std::size_t>(size - *start), '\0');
    in.clear();
    in.seekg(static_cast<std::streamoff>(*start));
    if (!tail.empty() && !in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return {};
    if (!text::isValidUtf8(tail)) return {};

    std::vector<std::string> lines;
    std::size_t from = 0;
    while (true) {
        const auto feed = tail.find('\n', from);
        if (feed == std::string::npos) {
            lines.push_back(tail.substr(from));
            return lines;
        }
        lines.push_back(tail.substr(from, feed - from));
        from = feed + 1;
    }
}

std::vector<std::string> AppLogReader::readAppLog(std::optional<TimePoint> since, std::int64_t maxLines,
                                                  std::stop_token stop) {
    if (stop.stop_requested()) return {};
    const auto exported = exporter_.exportMergedLog(since, false);
    if (!exported) return {};
    std::vector<std::string> lines;
    if (exported->mergedFileURL) lines = tailFile(exported->mergedFileURL->string(), maxLines);
    std::error_code ignored;
    std::filesystem::remove_all(exported->folder, ignored);
    return lines;
}

} // namespace kelvora
