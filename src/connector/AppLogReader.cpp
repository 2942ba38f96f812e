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
// pieces-th line feed from the end, or `floor` when there are fewer after it. None when
// unreadable.
std::optional<std::uint64_t> tailStart(std::ifstream& in, std::uint64_t size, std::int64_t pieces,
                                       std::uint64_t floor) {
    std::string chunk;
    std::uint64_t end = size;
    std::int64_t feeds = 0;
    while (end > floor) {
        const std::uint64_t begin = end - floor > AppLogReader::chunkSize ? end - AppLogReader::chunkSize : floor;
        chunk.resize(static_cast<std::size_t>(end - begin));
        in.seekg(static_cast<std::streamoff>(begin));
        if (!in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) return std::nullopt;
        for (std::size_t i = chunk.size(); i-- > 0;) {
            if (chunk[i] != '\n') continue;
            if (++feeds == pieces) return begin + i + 1;
        }
        end = begin;
    }
    return floor;
}

} // namespace

AppLogReader::AppLogReader(MergedLogExporting& exporter) : exporter_(exporter) {}

std::vector<std::string> AppLogReader::tailFile(const std::string& path, std::int64_t maxLines) {
    const std::int64_t pieces = std::max<std::int64_t>(maxLines, 1);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    if (size == 0) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const auto byteAt = [&](std::uint64_t at) {
        char c = 0;
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        return in.get(c) ? c : '\0';
    };
    // The line feed that ends the last line does not start another one.
    const std::uint64_t end = size > 0 && byteAt(size - 1) == '\n' ? size - 1 : size;
    // Bounded in bytes too: a few huge lines must not fill the reply.
    const std::uint64_t floor = end > maxTailBytes ? end - maxTailBytes : 0;
    in.clear();
    const auto start = tailStart(in, end, pieces, floor);
    if (!start) return {};

    std::string tail(static_cast<std::size_t>(end - *start), '\0');
    in.clear();
    in.seekg(static_cast<std::streamoff>(*start));
    if (!tail.empty() && !in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return {};
    // Cut inside a line: what is left of it follows the marker, from a whole character on.
    std::string cutPrefix;
    std::size_t from = 0;
    if (*start > 0 && *start == floor && byteAt(*start - 1) != '\n') {
        while (from < tail.size() && (static_cast<unsigned char>(tail[from]) & 0xC0) == 0x80) ++from;
        cutPrefix = cutLineMarker;
    }

    // Each line on its own: one bad byte spoils only its line, and only that byte.
    std::vector<std::string> lines;
    while (true) {
        const auto feed = tail.find('\n', from);
        const std::string_view line = std::string_view(tail).substr(from, feed == std::string::npos ? std::string::npos : feed - from);
        lines.push_back(cutPrefix + (text::isValidUtf8(line) ? std::string(line) : text::sanitizeUtf8(line)));
        cutPrefix.clear();
        if (feed == std::string::npos) return lines;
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
