/*
 * Turns a list of log files into one merged file in three passes: date each source, filter and
 * sort by those dates, then write a header and the bodies. The dates come from timestamps near the
 * two ends of a file, with file system times as the fallback, so a large log is not read whole
 * until its body is copied. The same rule line serves to write the merged header and to find the
 * header blocks of the sources. Failures of single sources are collected in the result while the
 * merge goes on; only a missing temporary folder ends the export without a result.
 */
#include "logs/MergedLogExporter.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <fmt/format.h>

#include "logs/FileLogManager.h"
#include "support/AppPaths.h"
#include "support/DateFormatter.h"
#include "support/Text.h"
#include "support/Uuid.h"

namespace kelvora {

namespace {
namespace fs = std::filesystem;

constexpr std::size_t rangeChunk = 65'536;
constexpr std::size_t versionChunk = 4'096;
// Must equal the length of the shape in timestampAt, which relies on this bound to stay inside the
// chunk.
constexpr std::size_t timestampLength = 23; // "yyyy-MM-dd HH:mm:ss.SSS"
constexpr std::string_view site = "https://kelvora.app";
// Compared byte for byte when a source's header is looked for, so changing its length or character
// also changes which existing files count as having a header.
const std::string rule(60, '=');

// The log's lock is held while these are sent: they go to the system log, never to the
// application log (its lock is not recursive).
void systemLog(const std::string& message) { ::syslog(LOG_USER | LOG_INFO, "%s", message.c_str()); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether "dddd-dd-dd dd:dd:dd.ddd" starts at `i`.
bool timestampAt(std::string_view s, std::size_t i) {
    static constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd.ddd";
    for (std::size_t k = 0; k < shape.size(); ++k) {
        const char c = s[i + k];
        if (shape[k] == 'd' ? !isDigit(c) : c != shape[k]) return false;
    }
    return true;
}

// The first (or last) timestamp text of a chunk. Timestamps are ASCII, so the search runs over
// the bytes: a character cut at the chunk's edge, or a byte that is not UTF-8, costs nothing.
std::optional<std::string_view> findTimestampText(std::string_view chunk, bool last) {
    if (chunk.size() < timestampLength) return std::nullopt;
    // The last index at which a whole timestamp still fits: a 25-byte chunk gives 2, so positions
    // 0, 1 and 2 are tried. The size check above keeps this unsigned subtraction from wrapping.
    const std::size_t end = chunk.size() - timestampLength;
    if (!last) {
        for (std::size_t i = 0; i <= end; ++i)
            if (timestampAt(chunk, i)) return chunk.substr(i, timestampLength);
    } else {
        // The test comes before the decrement, so the unsigned index runs from `end` down to 0 and
        // stops there without wrapping.
        for (std::size_t i = end + 1; i-- > 0;)
            if (timestampAt(chunk, i)) return chunk.substr(i, timestampLength);
    }
    return std::nullopt;
}

// Reads up to `count` bytes at `offset`; a failed read gives an empty chunk.
std::string readAt(int fd, std::size_t count, off_t offset) {
    std::string out(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        // pread takes its own offset and may return fewer bytes than asked, so the loop goes on
        // from `got` until the count is met or the file ends.
        const ssize_t n = ::pread(fd, out.data() + got, count - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        // Bytes already read are dropped as well, so a caller never searches a chunk that an error
        // cut short.
        if (n < 0) return {};
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
}

// Closes the descriptor on every way out of a scope, early returns included; a negative value from
// a failed open is left alone.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// The seconds and nanoseconds are added to TimePoint's epoch, and anything finer than Duration can
// hold is cut off.
TimePoint fromStatx(const struct statx_timestamp& t) {
    return TimePoint{} + std::chrono::duration_cast<Duration>(std::chrono::seconds(t.tv_sec) +
                                                              std::chrono::nanoseconds(t.tv_nsec));
}

// Drops an unfinished UTF-8 sequence from the end of a chunk cut out of a file.
std::string_view trimPartialTail(std::string_view s) {
    // Counts the continuation bytes at the end, at most three, since a UTF-8 character has no more
    // than that after its lead byte.
    std::size_t back = 0;
    while (back < 3 && back < s.size() && (static_cast<unsigned char>(s[s.size() - 1 - back]) & 0xC0) == 0x80) ++back;
    if (back < s.size()) {
        const auto lead = static_cast<unsigned char>(s[s.size() - 1 - back]);
        // The lead byte tells how long the character should be. A chunk ending in E2 82 has back =
        // 1 and need = 3, more than the 2 bytes present, so both go; with E2 82 AC back is 2, need
        // is 3, and the character stays.
        const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (need > back + 1) return s.substr(0, s.size() - 1 - back);
    }
    return s;
}

std::string trimSpacesAndTabs(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

struct Candidate {
    fs::path file;
    std::optional<std::pair<TimePoint, TimePoint>> range;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool writeAll(std::FILE* out, std::string_view bytes) {
    // An empty view may hold a null pointer, so it counts as written without reaching fwrite.
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

// A file's bytes, read whole with one allocation and no zero fill.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

// The whole file, or the reason it could not be read.
std::optional<FileBytes> readWhole(const fs::path& file, std::string& error) {
    Fd fd{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st{};
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0) {
        // The message is built before the return closes the descriptor, because close may change
        // errno.
        error = "Cannot read " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // The file may still grow (a bridge log being written): read what is there, in blocks.
    std::size_t capacity = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1;
    // The one byte beyond the reported size lets an unchanged file finish without growing the
    // buffer: 10 bytes get a capacity of 11, and the next read has room to report the end with 0.
    FileBytes bytes{std::unique_ptr<char[]>(new char[capacity]), 0};
    while (true) {
        // A full buffer must grow before the next read: asking for zero bytes would return 0,
        // which looks like the end of the file. Doubling keeps the number of copies low for a file
        // that grows fast.
        if (bytes.size == capacity) {
            std::unique_ptr<char[]> bigger(new char[capacity * 2]);
            std::memcpy(bigger.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(bigger);
            capacity *= 2;
        }
        const ssize_t n = ::read(fd.fd, bytes.data.get() + bytes.size, capacity - bytes.size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "Cannot read " + file.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) return bytes;
        bytes.size += static_cast<std::size_t>(n);
    }
}

// UTF-8 validity with a quick pass over the ASCII text that makes up most logs.
bool isValidUtf8Quick(std::string_view s) {
    std::size_t i = 0;
    while (i + 8 <= s.size()) {
        std::uint64_t word;
        // Copied rather than read through a cast pointer, as the text may start at any alignment.
        std::memcpy(&word, s.data() + i, 8);
        // The mask picks the top bit of each of the eight bytes, which ASCII never sets. After a
        // hit the byte loop walks to the exact position, so the full check starts at a character
        // boundary.
        if (word & 0x8080808080808080ULL) break;
        i += 8;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i == s.size() || text::isValidUtf8(s.substr(i));
}

// Where the text after a leading header block starts (see strippingFileHeader); npos when the
// text has no header block.
std::size_t headerBlockEnd(std::string_view text) {
    // Tests only the first 60 bytes; a shorter text compares unequal and so has no header.
    if (text.compare(0, rule.size(), rule) != 0) return std::string_view::npos;
    std::size_t pos = text.find('\n');
    while (pos != std::string_view::npos) {
        const std::size_t start = pos + 1;
        const std::size_t lf = text.find('\n', start);
        const std::string_view line =
            text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        // The closing line must match exactly, without surrounding spaces. For rule, " A", rule,
        // an empty line and "x", the closing line feed is at 124, so `body` starts at 125 and
        // moves past the empty line to 126.
        if (line == rule) {
            if (lf == std::string_view::npos) return text.size();
            std::size_t body = lf + 1;
            while (body < text.size() && text[body] == '\n') ++body;
            return body;
        }
        pos = lf;
    }
    // A block that is never closed counts as header to its end, which leaves an empty body.
    return text.size();
}
} // namespace

MergedLogExporter::MergedLogExporter(FileLogManager& log) : MergedLogExporter(log, Options{}) {}

// The log and a clock passed in the options are kept by reference and must outlive the exporter.
// Empty paths and a null clock are replaced here once, so the other methods need no fallback.
MergedLogExporter::MergedLogExporter(FileLogManager& log, Options options)
    : log_(log),
      bridgeLogsDirectory_(options.bridgeLogsDirectory.empty() ? FileLogManager::bridgeLogsDirectory()
                                                               : std::move(options.bridgeLogsDirectory)),
      temporaryDirectory_(options.temporaryDirectory.empty() ? AppPaths::temporary()
                                                             : std::move(options.temporaryDirectory)),
      clock_(options.clock ? *options.clock : Clock::system()),
      timeZoneId_(std::move(options.timeZoneId)) {}

std::vector<fs::path> MergedLogExporter::logFiles() const { return FileLogManager::bridgeLogFiles(bridgeLogsDirectory_); }

std::optional<fs::path> MergedLogExporter::makeTemporaryFolder() const {
    // Made exclusively, never an existing folder, and only private to this user.
    int error = 0;
    fs::path folder;
    for (int attempt = 0; attempt < 16; ++attempt) {
        folder = temporaryDirectory_ / ("Kelvora-Logs-" + Uuid::generate().toString().substr(0, 8));
        // mkdir fails on a name that already exists, even a link, which is what makes the folder
        // exclusive. The umask can take bits away from the requested mode, so chmod then sets it
        // exactly.
        if (::mkdir(folder.c_str(), 0700) == 0) {
            ::chmod(folder.c_str(), 0700);
            return folder;
        }
        error = errno;
        // Only a name collision is worth another random name; other errors, such as a missing
        // parent folder, would come back on each attempt.
        if (error != EEXIST) break;
    }
    systemLog(fmt::format("[ERROR] [FileLogManager] Failed to create temp logs folder {}: {}", folder.string(),
                          std::strerror(error)));
    return std::nullopt;
}

std::optional<MergedLogExport> MergedLogExporter::exportMergedLog(std::optional<TimePoint> since, bool includeBridgeLogs) {
    // Created before the log is locked, so a failure here returns without holding up any thread
    // that logs.
    const auto folder = makeTemporaryFolder();
    if (!folder) return std::nullopt;
    MergedLogExport result;
    // The lambda fills `result` by reference, and the lines after the call rely on it having run
    // by then.
    log_.withCurrentFileClosed([&] {
        std::vector<fs::path> sources;
        for (int slot = 0; slot < FileLogManager::maxFileCount; ++slot) {
            const auto path = log_.logsDirectoryURL() / FileLogManager::fileName(slot);
            // With the error code, a path that cannot be checked counts as absent instead of
            // throwing out of the locked section.
            std::error_code ec;
            if (fs::exists(path, ec)) sources.push_back(path);
        }
        // Bridge logs come after the slot files, and the stable sort keeps that order when first
        // timestamps are equal.
        if (includeBridgeLogs)
            for (auto& bridge : logFiles()) sources.push_back(std::move(bridge));
        result = mergeLogFiles(sources, since, *folder);
    });
    systemLog(fmt::format("[INFO] [FileLogManager] Export: dir={} merged={} skipped={} failures={}", folder->string(),
                          result.mergedSources.size(), result.skippedOutOfRange.size(), result.failures.size()));
    return result;
}

std::optional<std::pair<TimePoint, TimePoint>> MergedLogExporter::timeRange(const fs::path& file) const {
    Fd fd{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (fd.fd < 0) return std::nullopt;
    struct stat st{};
    if (::fstat(fd.fd, &st) != 0 || st.st_size <= 0) return std::nullopt;
    const auto length = static_cast<std::size_t>(st.st_size);
    // A file of up to 65,536 bytes is covered whole by both chunks. For 100,000 bytes the tail
    // starts at 34,464, and the two overlap.
    const std::size_t count = std::min(length, rangeChunk);
    const std::string head = readAt(fd.fd, count, 0);
    const std::string tail = readAt(fd.fd, count, static_cast<off_t>(length - count));

    const DateFormatter parser("yyyy-MM-dd HH:mm:ss.SSS", timeZoneId_);
    const auto parse = [&](std::optional<std::string_view> t) -> std::optional<TimePoint> {
        if (!t) return std::nullopt;
        return parser.parse(*t);
    };
    const auto first = parse(findTimestampText(head, false));
    const auto last = parse(findTimestampText(tail, true));
    // Both ends must parse and be in order; a file with one usable timestamp gets a range of zero
    // length.
    if (first && last && *first <= *last) return std::pair{*first, *last};

    struct statx stx{};
    // The empty path with AT_EMPTY_PATH asks about the open descriptor, so the times belong to the
    // file just read even if its name has since moved.
    if (::statx(fd.fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &stx) != 0) return std::nullopt;
    // Not every file system records a creation time; statx still succeeds there but leaves the bit
    // clear, and the field must not be used.
    if (!(stx.stx_mask & STATX_BTIME) || !(stx.stx_mask & STATX_MTIME)) return std::nullopt;
    const TimePoint created = fromStatx(stx.stx_btime);
    const TimePoint modified = fromStatx(stx.stx_mtime);
    // A copy that keeps its old modification time can be younger than that time, which gives no
    // usable range.
    if (created > modified) return std::nullopt;
    return std::pair{created, modified};
}

std::optional<std::string> MergedLogExporter::readRuntimeVersion(const fs::path& file) {
    Fd fd{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (fd.fd < 0) return std::nullopt;
    const std::string head = readAt(fd.fd, versionChunk, 0);
    // The cut character is removed before the repair, which would otherwise treat it as invalid
    // text.
    const std::string text = text::sanitizeUtf8(trimPartialTail(head));
    if (text.compare(0, rule.size(), rule) != 0) return std::nullopt;
    std::string_view rest(text);
    const auto firstLineEnd = rest.find('\n');
    if (firstLineEnd == std::string_view::npos) return std::nullopt;
    // Skips the opening rule line; the loop below would take it for the closing one and give up at
    // once.
    rest.remove_prefix(firstLineEnd + 1);
    while (!rest.empty()) {
        const auto lf = rest.find('\n');
        const std::string line = trimSpacesAndTabs(rest.substr(0, lf));
        // Stops at the end of the header, so a "Version:" line in the log's own messages is not
        // picked up.
        if (line == rule) return std::nullopt;
        // 8 is the length of "Version:", so " Version:   1.2" gives "1.2". A label with nothing
        // after it gives an empty string, not none.
        if (line.rfind("Version:", 0) == 0) return trimSpacesAndTabs(std::string_view(line).substr(8));
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
    }
    return std::nullopt;
}

std::string MergedLogExporter::strippingFileHeader(std::string_view text) {
    const std::size_t end = headerBlockEnd(text);
    return std::string(end == std::string_view::npos ? text : text.substr(end));
}

std::string MergedLogExporter::headerBlock(const std::vector<ExportSource>& sources) const {
    const DateFormatter stamp("yyyy-MM-dd HH:mm:ss.SSS", timeZoneId_);
    std::vector<std::string> rows{rule, " App:       Kelvora", " About:     AI-driven UI test automation for Android & iOS",
                                  " Site:      " + std::string(site),
                                  " Exported:  " + stamp.format(clock_.now()) + "  (running v" +
                                      FileLogManager::applicationVersion() + ")"};
    // The two ends are tracked separately, as the earliest start and the latest end may belong to
    // different sources.
    std::optional<TimePoint> earliest, latest;
    for (const auto& s : sources) {
        if (!s.range) continue;
        if (!earliest || s.range->first < *earliest) earliest = s.range->first;
        if (!latest || s.range->second > *latest) latest = s.range->second;
    }
    if (earliest) rows.push_back(" Range:     " + stamp.format(*earliest) + " … " + stamp.format(*latest));
    rows.push_back(" Sources:");
    for (const auto& s : sources) {
        std::string row = "   • " + s.name + " · wrote " + (s.runtimeVersion ? "v" + *s.runtimeVersion : "v—") + " · ";
        row += s.range ? stamp.format(s.range->first) + " … " + stamp.format(s.range->second) : "unknown range";
        rows.push_back(std::move(row));
    }
    rows.push_back(rule);
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "\n" : "") + rows[i];
    // The first line feed ends the closing rule and the second leaves an empty line, so the result
    // has the same block form that headerBlockEnd recognises.
    return out + "\n\n";
}

MergedLogExport MergedLogExporter::mergeLogFiles(const std::vector<fs::path>& sources, std::optional<TimePoint> since,
                                                 const fs::path& folder) const {
    MergedLogExport result;
    result.folder = folder;
    std::vector<Candidate> included;
    for (const auto& file : sources) {
        auto range = timeRange(file);
        // Whole files are filtered, not lines: a file from 08:00 to 12:00 is kept in full for a
        // `since` of 10:00, and one ending exactly at `since` is kept too. A file without a range
        // is dropped only when a limit is given.
        if ((!range && since) || (range && since && range->second < *since)) {
            result.skippedOutOfRange.push_back(file);
            continue;
        }
        included.push_back(Candidate{file, std::move(range)});
    }
    // Earliest first; equal first timestamps keep the list order; no range goes last.
    std::stable_sort(included.begin(), included.end(), [](const Candidate& a, const Candidate& b) {
        // Two files without a range compare as equal in both directions, which the sort needs for
        // a valid ordering.
        if (!a.range || !b.range) return a.range.has_value() && !b.range.has_value();
        return a.range->first < b.range->first;
    });
    if (included.empty()) return result;

    const DateFormatter fileStamp("yyyy-MM-dd_HHmm", timeZoneId_);
    std::optional<TimePoint> earliest, latest;
    for (const auto& c : included) {
        if (!c.range) continue;
        if (!earliest || c.range->first < *earliest) earliest = c.range->first;
        if (!latest || c.range->second > *latest) latest = c.range->second;
    }
    const std::string period =
        earliest ? fileStamp.format(*earliest) + "--" + fileStamp.format(*latest) : fileStamp.format(clock_.now());
    const fs::path mergedFile = folder / ("Kelvora-logs " + period + ".log");

    const int fd = ::open(mergedFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    std::unique_ptr<std::FILE, FileCloser> out(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
    if (!out) {
        // Saved first, because the close below may overwrite errno.
        const int error = errno;
        // A failed fdopen does not take over the descriptor, so it is closed by hand; after a
        // success fclose does that.
        if (fd >= 0) ::close(fd);
        result.failures.push_back(MergeFailure{mergedFile, std::string("Could not write the merged file: ") +
                                                               std::strerror(error)});
        return result;
    }

    // The header stands before the bodies, so each version is read in a pass of its own. A source
    // whose copy fails later is therefore still listed there.
    std::vector<ExportSource> described;
    for (const auto& c : included)
        described.push_back(ExportSource{c.file.filename().string(), readRuntimeVersion(c.file), c.range});
    writeAll(out.get(), headerBlock(described)); // a failed header write is not fatal

    for (const auto& c : included) {
        const std::string name = c.file.filename().string();
        std::string error;
        // The name line goes out before the source is read, so a source that cannot be read leaves
        // its heading without a body.
        bool ok = writeAll(out.get(), "\n────────── " + name + " ──────────\n");
        if (!ok) error = std::string("Could not write the merged file: ") + std::strerror(errno);
        if (ok) {
            if (const auto data = readWhole(c.file, error)) {
                std::string_view body = data->view();
                // Text loses its own header block; bytes that are not UTF-8 are copied as they are.
                if (isValidUtf8Quick(body)) {
                    const std::size_t end = headerBlockEnd(body);
                    if (end != std::string_view::npos) body.remove_prefix(end);
                }
                ok = writeAll(out.get(), body);
                if (!ok) error = std::string("Could not write the merged file: ") + std::strerror(errno);
            } else {
                ok = false;
            }
        }
        if (ok) {
            result.mergedSources.push_back(c.file);
        } else {
            result.failures.push_back(MergeFailure{c.file, error});
            systemLog(fmt::format("[ERROR] [FileLogManager] merge failed for {} : {}", c.file.string(), error));
        }
    }
    // Closing flushes what stdio still buffers, so it comes before the path is handed out.
    out.reset();
    // When no source was merged the path stays unset, although the file with its header may remain
    // in the folder.
    if (!result.mergedSources.empty()) result.mergedFileURL = mergedFile;
    return result;
}

} // namespace kelvora
