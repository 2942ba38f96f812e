/*
 * Cuts a capture down to a window of whole lines and writes that window to another file. trim
 * measures the source once, lets a Trimmer turn the strategy into a start and an end offset moved
 * to line bounds, and then copies the bytes between them. The offset searches don't report a
 * source they can't open; they fall back to a plain offset, and copyRange, which opens the file
 * again, is where that failure becomes a TrimError. Strategy equality and TrimStrategyHash look at
 * the same fields and have to change together.
 */
#include "artifacts/enqueue/TrimLogcatUseCase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "support/DateFormatter.h"
#include "support/DateTime.h"
#include "support/FileError.h"
#include "support/Text.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

// Upper bound on what is kept of a line while searching for a timestamp, so a very long line costs
// no extra memory.
constexpr std::size_t kLinePrefixBytes = 64;
// Length of "MM-dd HH:mm:ss.SSS": 5 for the date, 1 for the space, 12 for the time.
constexpr std::size_t kTimestampChars = 18;

// A read-only descriptor closed on scope exit.
class ReadFile {
public:
    // A failed open leaves fd_ negative instead of throwing, so callers check isOpen before they
    // read.
    explicit ReadFile(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Two copies would close the same descriptor twice.
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    void seek(std::int64_t offset) { (void)::lseek(fd_, static_cast<off_t>(offset), SEEK_SET); }
    // Bytes read; 0 at the end of the file or on an error.
    std::size_t read(char* into, std::size_t count) {
        // A read interrupted by a signal is tried again; otherwise it would look like the end of
        // the file.
        for (;;) {
            const ssize_t n = ::read(fd_, into, count);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return 0;
        }
    }

private:
    int fd_;
};

// Drops a UTF-8 sequence that a cut buffer ends in the middle of.
std::string_view withoutCutSequence(std::string_view bytes) {
    std::size_t back = 0;
    // A UTF-8 sequence has at most three continuation bytes (10xxxxxx), so stepping back three is
    // enough to reach its lead byte.
    while (back < 3 && back < bytes.size() &&
           (static_cast<unsigned char>(bytes[bytes.size() - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[bytes.size() - 1 - back]);
        // The lead byte tells the full length. For a buffer ending in E2 82, back is 1 and
        // expected is 3, more than the 2 bytes present, so both are dropped. With E2 82 AC, back
        // is 2, all 3 bytes are there and nothing is cut.
        const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (expected > back + 1) return bytes.substr(0, bytes.size() - 1 - back);
    }
    return bytes;
}

class Trimmer {
public:
    Trimmer(const fs::path& source, std::int64_t size, TimePoint now)
        : source_(source), size_(size), year_(DateFormatter("yyyy").format(now)),
          parser_("yyyy-MM-dd HH:mm:ss.SSS") {}

    // For lines of 10 bytes, offset 25 gives 30, just past the newline at 29. A last line without
    // a newline ends at the file size.
    std::int64_t endOfLineAtOrAfter(std::int64_t offset) const {
        if (offset >= size_) return size_;
        return pastNewlineFrom(offset).value_or(size_);
    }

    // `offset` is size - count for the count of bytes asked for.
    std::int64_t startOfLineAtOrAfter(std::int64_t offset) const {
        if (offset <= 0) return 0;
        return pastNewlineFrom(offset).value_or(offset);
    }

    // Reads from the start in file order and stops at the first line whose stamp reaches the
    // target. Lines without a readable stamp are passed over. The result is the offset of the
    // line's first byte, or nothing, which trim replaces by the middle of the file.
    std::optional<std::int64_t> offsetOfFirstLineAtOrAfter(TimePoint target) const {
        ReadFile file(source_);
        if (!file.isOpen()) return std::nullopt;
        std::vector<char> piece(TrimLogcatUseCase::chunkSize);
        std::string line;
        line.reserve(kLinePrefixBytes);
        std::int64_t position = 0;
        std::int64_t lineStart = 0;
        for (;;) {
            const std::size_t n = file.read(piece.data(), piece.size());
            if (n == 0) return std::nullopt;
            for (std::size_t i = 0; i < n; ++i, ++position) {
                const char c = piece[i];
                if (c != '\n') {
                    // Bytes past the prefix are dropped but still counted in position, which keeps
                    // lineStart exact.
                    if (line.size() < kLinePrefixBytes) line.push_back(c);
                    continue;
                }
                if (const auto stamp = parseLineTimestamp(line); stamp && *stamp >= target) return lineStart;
                line.clear();
                lineStart = position + 1;
            }
        }
    }

    std::optional<TimePoint> parseLineTimestamp(std::string_view bytes) const {
        // The prefix may end inside a character; that never touches the stamp in front.
        const std::string_view whole = bytes.size() >= kLinePrefixBytes ? withoutCutSequence(bytes) : bytes;
        if (!text::isValidUtf8(whole)) return std::nullopt;
        std::size_t begin = 0;
        std::size_t end = whole.size();
        const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
        while (begin < end && isBlank(whole[begin])) ++begin;
        while (end > begin && isBlank(whole[end - 1])) --end;
        const std::string_view trimmed = whole.substr(begin, end - begin);
        // The first 18 characters; a non-ASCII one among them makes the stamp unparsable anyway.
        std::size_t chars = 0;
        std::size_t cut = 0;
        // Counts characters, not bytes: each step takes one byte and the continuation bytes after
        // it, so the cut never falls inside a character.
        while (cut < trimmed.size() && chars < kTimestampChars) {
            ++cut;
            while (cut < trimmed.size() && (static_cast<unsigned char>(trimmed[cut]) & 0xC0) == 0x80) ++cut;
            ++chars;
        }
        if (chars < kTimestampChars) return std::nullopt;
        // The log lines carry no year, so it is put in front: "03-14 09:26:53.589" with year 2025
        // is parsed as "2025-03-14 09:26:53.589".
        return parser_.parse(year_ + "-" + std::string(trimmed.substr(0, cut)));
    }

    // Accepts the bounds in either order and raises a negative start to 0. The paths must name
    // different files, because opening the destination empties it before the first byte is read.
    void copyRange(std::int64_t a, std::int64_t b, const fs::path& destination) const {
        const std::int64_t end = std::max(a, b);
        const std::int64_t start = std::max<std::int64_t>(0, std::min(a, b));
        const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ReadFile in(source_);
        if (out < 0 || !in.isOpen()) {
            if (out >= 0) ::close(out);
            throw TrimLogcatUseCase::TrimError(TrimLogcatUseCase::TrimError::Case::cannotOpen);
        }
        in.seek(start);
        std::vector<char> piece(TrimLogcatUseCase::chunkSize);
        std::int64_t copied = 0;
        while (end - start - copied > 0) {
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(end - start - copied, static_cast<std::int64_t>(piece.size())));
            const std::size_t n = in.read(piece.data(), want);
            // The source may have become shorter since it was measured; the copy then ends early
            // without an error.
            if (n == 0) break;
            std::size_t written = 0;
            // write may take only part of the piece, so the rest is offered again until all of it
            // is out.
            while (written < n) {
                const ssize_t w = ::write(out, piece.data() + written, n - written);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    // A write that returns 0 sets no errno, so EIO stands in for it. The value is
                    // saved before close, which may overwrite errno.
                    const int error = w < 0 ? errno : EIO;
                    ::close(out);
                    throw FileError::of("Cannot write", destination, error);
                }
                written += static_cast<std::size_t>(w);
            }
            copied += static_cast<std::int64_t>(n);
        }
        ::close(out);
    }

private:
    // Just past the first newline at or after `offset`; `offset` itself when the source
    // cannot be opened; nothing when the file ends first.
    std::optional<std::int64_t> pastNewlineFrom(std::int64_t offset) const {
        ReadFile file(source_);
        // Handing back the offset lets the caller finish its arithmetic; copyRange then throws
        // cannotOpen for the same file.
        if (!file.isOpen()) return offset;
        file.seek(offset);
        std::vector<char> piece(TrimLogcatUseCase::chunkSize);
        std::int64_t position = offset;
        for (;;) {
            const std::size_t n = file.read(piece.data(), piece.size());
            if (n == 0) return std::nullopt;
            if (const void* hit = std::memchr(piece.data(), '\n', n))
                return position + (static_cast<const char*>(hit) - piece.data()) + 1;
            position += static_cast<std::int64_t>(n);
            // Ends the search at the size measured at the start, so a capture that is still
            // growing is not followed further.
            if (position >= size_) return std::nullopt;
        }
    }

    // Held by reference: the path must outlive the Trimmer, as trim's parameter does.
    const fs::path& source_;
    std::int64_t size_;
    std::string year_;
    DateFormatter parser_;
};

// The copy is already done when this is called, so an unreadable size is reported as 0 and not
// thrown.
std::int64_t trimmedSizeOrZero(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

} // namespace

TrimLogcatUseCase::TrimError::TrimError(Case c)
    : KelvoraError(c == Case::cannotOpen ? "The logcat file could not be opened for trimming."
                                         : "The logcat file could not be trimmed."),
      case_(c) {}

TrimLogcatUseCase::Strategy TrimLogcatUseCase::Strategy::keepFirst(std::int64_t bytes) {
    Strategy s;
    s.kind = Kind::keepFirst;
    s.bytes = bytes;
    return s;
}

TrimLogcatUseCase::Strategy TrimLogcatUseCase::Strategy::keepLast(std::int64_t bytes) {
    Strategy s;
    s.kind = Kind::keepLast;
    s.bytes = bytes;
    return s;
}

TrimLogcatUseCase::Strategy TrimLogcatUseCase::Strategy::keepAround(TimePoint timestamp, std::int64_t halfWindowBytes) {
    Strategy s;
    s.kind = Kind::keepAround;
    s.timestamp = timestamp;
    s.halfWindowBytes = halfWindowBytes;
    return s;
}

std::string_view TrimLogcatUseCase::Strategy::label() const {
    switch (kind) {
    case Kind::keepFirst: return "first";
    case Kind::keepLast: return "last";
    case Kind::keepAround: return "around";
    }
    return "first";
}

std::string TrimLogcatUseCase::Strategy::description() const {
    switch (kind) {
    case Kind::keepFirst: return "keepFirst(bytes: " + std::to_string(bytes) + ")";
    case Kind::keepLast: return "keepLast(bytes: " + std::to_string(bytes) + ")";
    case Kind::keepAround:
        return "keepAround(timestamp: " + formatIso8601(timestamp) +
               ", halfWindowBytes: " + std::to_string(halfWindowBytes) + ")";
    }
    return {};
}

// Compares only the fields its kind uses: two keepFirst strategies with equal bytes are equal even
// if their timestamps differ.
bool operator==(const TrimLogcatUseCase::Strategy& a, const TrimLogcatUseCase::Strategy& b) {
    using Kind = TrimLogcatUseCase::Strategy::Kind;
    if (a.kind != b.kind) return false;
    if (a.kind == Kind::keepAround) return a.timestamp == b.timestamp && a.halfWindowBytes == b.halfWindowBytes;
    return a.bytes == b.bytes;
}

std::size_t TrimStrategyHash::operator()(const TrimLogcatUseCase::Strategy& s) const noexcept {
    using Kind = TrimLogcatUseCase::Strategy::Kind;
    std::size_t h = std::hash<int>{}(static_cast<int>(s.kind));
    // Folds each value into the hash so far, which makes the result depend on the order of the
    // values.
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    // Hashes just the fields operator== compares; adding an ignored one would give equal
    // strategies different hashes.
    if (s.kind == Kind::keepAround) {
        mix(std::hash<TimePoint::rep>{}(s.timestamp.time_since_epoch().count()));
        mix(std::hash<std::int64_t>{}(s.halfWindowBytes));
    } else {
        mix(std::hash<std::int64_t>{}(s.bytes));
    }
    return h;
}

TrimLogcatUseCase::TrimResult TrimLogcatUseCase::trim(const fs::path& source, const fs::path& destination,
                                                      const Strategy& strategy, TimePoint now) {
    const auto size = static_cast<std::int64_t>(fs::file_size(source));
    const Trimmer trimmer(source, size, now);
    std::int64_t from = 0;
    std::int64_t to = size;
    switch (strategy.kind) {
    case Strategy::Kind::keepFirst:
        to = trimmer.endOfLineAtOrAfter(std::max<std::int64_t>(0, strategy.bytes));
        break;
    case Strategy::Kind::keepLast:
        // With size 100, lines of 10 bytes and 25 bytes asked for, the cut at 75 moves to 80 and
        // 20 bytes remain. A count of the file size or more gives an offset of 0 or less and keeps
        // everything; a count of 0 keeps nothing.
        from = trimmer.startOfLineAtOrAfter(size - std::max<std::int64_t>(0, strategy.bytes));
        break;
    case Strategy::Kind::keepAround: {
        const std::int64_t half = std::max<std::int64_t>(0, strategy.halfWindowBytes);
        const std::int64_t center = trimmer.offsetOfFirstLineAtOrAfter(strategy.timestamp).value_or(size / 2);
        const std::int64_t low = std::max<std::int64_t>(0, center - half);
        // Comparing with the distance to the end avoids the sum center + half, which could
        // overflow for a huge window. With size 1000, center 900 and half 200, high is 1000.
        const std::int64_t high = half >= size - center ? size : center + half;
        const std::int64_t alignedLow = trimmer.startOfLineAtOrAfter(low);
        const std::int64_t alignedHigh = trimmer.endOfLineAtOrAfter(high);
        // Aligning low moves past the next newline, which in a narrow window can lie beyond high.
        // With half 0 and the wanted line at 500 to 560, low and high are both 500 and alignedLow
        // is 560; taking the smaller value starts at 500, so that line is still kept.
        from = std::min(high, alignedLow);
        to = std::max(alignedHigh, low);
        break;
    }
    }
    trimmer.copyRange(from, to, destination);
    return {size, trimmedSizeOrZero(destination), std::string(strategy.label()), now};
}

} // namespace kelvora
