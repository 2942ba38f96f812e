/*
 * Cuts the lines around one moment out of a device log. The moment is the end of a step chosen
 * from the run; the file is then streamed in chunks, split into lines and fed to a collector,
 * which holds recent lines in a ring until one is stamped at or after that moment and then fills a
 * window. The stamps carry no year, so each is read relative to the moment. A read error, invalid
 * UTF-8 or an overlong unfinished line gives no excerpt instead of a partial one.
 */
#include "report/ReportLogcatExcerpt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "report/LogTimestamps.h"
#include "support/Text.h"

namespace kelvora {

namespace {

// One mebibyte per read. A line may span several reads, since its beginning waits in the buffer.
constexpr std::size_t kReadChunk = 1 << 20;
// A "line" this long without a line feed is no logcat capture; such a file gets no excerpt
// rather than being held in memory whole.
constexpr std::size_t kMaxLineBytes = 8u << 20;
// A stamp further than this after the anchor is taken as last year's. With the anchor on 2 January
// 2025, "12-31" first reads as 31 December 2025, 363 days ahead, and so becomes 31 December 2024.
constexpr auto kRolloverLimit = std::chrono::seconds(15'552'000); // 180 days

// Strict UTF-8 over complete text (no sequence may be cut at the end).
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        // Eight ASCII bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            // The mask tests the top bit of all eight bytes at once; a set bit means that a
            // non-ASCII byte is among them, and the slower path below takes over.
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        // The loop above may have consumed the text exactly, and s[i] would then lie past its end.
        if (i >= n) break;
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        std::int32_t at = static_cast<std::int32_t>(i);
        UChar32 c = 0;
        U8_NEXT(s.data(), at, static_cast<std::int32_t>(n), c);
        if (c < 0) return false;
        i = static_cast<std::size_t>(at);
    }
    return true;
}

// Whether the line holds a line break other than the line feed it was cut at.
bool hasOtherLineBreak(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b == '\r' || b == '\v' || b == '\f') return true;
        // The multi-byte cases are U+0085 here and U+2028 and U+2029 below, compared as UTF-8
        // bytes.
        if (b == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) == 0x85) return true;
        if (b == 0xE2 && i + 2 < line.size() && static_cast<unsigned char>(line[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(line[i + 2]) == 0xA8 || static_cast<unsigned char>(line[i + 2]) == 0xA9))
            return true;
    }
    return false;
}

// One visible ASCII character settles it. The Unicode-aware trim runs only for lines of nothing
// but ASCII blanks and non-ASCII bytes.
bool isBlank(std::string_view line) {
    bool ascii = true;
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80) {
            ascii = false;
            continue;
        }
        if (b != ' ' && b != '\t' && b != '\n' && b != '\r' && b != '\v' && b != '\f') return false;
    }
    return ascii || text::trimWhitespaceAndNewlines(line).empty();
}

// The caller must ensure that pos + width lies within `s`. A non-digit gives -1, which no valid
// field can equal; a sign or a space counts as one.
int excerptDigitsAt(std::string_view s, std::size_t pos, std::size_t width) {
    int value = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

// The stamp of a line read in the anchor's local year (asked of the zone once per capture).
std::optional<TimePoint> stampInYear(std::string_view line, TimePoint anchor, int year, const LogTimestamps& timestamps) {
    // 012345678901234567
    // MM-dd HH:mm:ss.SSS
    if (line.size() < 18) return std::nullopt;
    const std::string_view s = line.substr(0, 18);
    if (s[2] != '-' || s[5] != ' ' || s[8] != ':' || s[11] != ':' || s[14] != '.') return std::nullopt;
    const int month = excerptDigitsAt(s, 0, 2), day = excerptDigitsAt(s, 3, 2), hour = excerptDigitsAt(s, 6, 2);
    const int minute = excerptDigitsAt(s, 9, 2), second = excerptDigitsAt(s, 12, 2), ms = excerptDigitsAt(s, 15, 3);
    if (month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || ms < 0) return std::nullopt;
    const auto date = timestamps.fromFields(year, month, day, hour, minute, second, ms);
    // A date that does not exist in the anchor's year ends here too, as no date; only one too far
    // ahead goes on.
    if (!date || *date - anchor <= kRolloverLimit) return date;
    // Calendar arithmetic keeps the clock time and moves 29 February to the 28th.
    const bool leapDay = month == 2 && day == 29;
    const int previous = year - 1;
    const bool previousIsLeap = (previous % 4 == 0 && previous % 100 != 0) || previous % 400 == 0;
    if (auto earlier = timestamps.fromFields(previous, month, leapDay && !previousIsLeap ? 28 : day, hour, minute,
                                             second, ms))
        return earlier;
    // Reached when the year before has no such local time; the far-ahead reading is then kept.
    return date;
}

// Keeps what an excerpt may show while the capture streams past: the last lines before the
// anchor, then the window after it.
class Collector {
public:
    // The ring has room for the larger of the two counts, because which one is needed is known
    // only once the anchor is found or the capture ends. `timestamps` is held by reference and
    // must outlive the collector.
    Collector(TimePoint anchor, std::size_t context, std::size_t tail, const LogTimestamps& timestamps)
        : anchor_(anchor), year_(timestamps.yearOf(anchor)), context_(context), tail_(tail), timestamps_(timestamps),
          ring_(std::max(context, tail)) {}

    void add(std::string_view line) {
        // Counts every line, also those not kept, so that result can tell an empty capture from
        // one whose lines were not retained.
        ++count_;
        if (found_) {
            if (after_ > 0) {
                window_.emplace_back(line);
                --after_;
            }
            return;
        }
        const auto date = stampInYear(line, anchor_, year_, timestamps_);
        if (date) lastDated_ = date;
        // The first line at or after the anchor fixes the window for good. With a context of 2 and
        // lines A, B, C before it, the window is B, C, this line and the next two. Lines without a
        // stamp never trigger this but are kept as context.
        if (date && *date >= anchor_) {
            found_ = true;
            window_ = newest(context_);
            window_.emplace_back(line);
            after_ = context_;
            return;
        }
        // With both counts zero there is no slot to write to, and the modulo below would divide by
        // zero.
        if (ring_.empty()) return;
        ring_[head_].assign(line);
        head_ = (head_ + 1) % ring_.size();
        held_ = std::min(held_ + 1, ring_.size());
    }

    // Call once, after the last line: the window is moved out.
    std::optional<ReportLogcatExcerpt> result(std::string fileName) {
        if (count_ == 0) return std::nullopt;
        ReportLogcatExcerpt out;
        out.fileName = std::move(fileName);
        if (found_) {
            out.lines = std::move(window_);
            return out;
        }
        out.lines = newest(tail_);
        if (lastDated_) {
            // Every dated line was before the anchor if this is reached, so the gap is positive;
            // 12.4 s becomes 12 and 0.3 s becomes 0.
            const double seconds = std::chrono::duration<double>(anchor_ - *lastDated_).count();
            const double rounded = std::round(seconds);
            out.endedEarlyBySeconds = rounded > 0 ? static_cast<std::int64_t>(rounded) : 0;
        }
        return out;
    }

private:
    // The `n` newest held lines, oldest first.
    std::vector<std::string> newest(std::size_t n) const {
        const std::size_t take = std::min(n, held_);
        std::vector<std::string> out;
        out.reserve(take + context_ + 1);
        // `head_` is the next slot to write. In a full ring of 4 with head 1, the two newest are
        // in slots 3 and 0. Adding the size first keeps the unsigned subtraction from wrapping.
        for (std::size_t k = take; k > 0; --k) out.push_back(ring_[(head_ + ring_.size() - k) % ring_.size()]);
        return out;
    }

    TimePoint anchor_;
    int year_;
    std::size_t context_;
    std::size_t tail_;
    const LogTimestamps& timestamps_;
    std::vector<std::string> ring_;
    std::size_t head_ = 0;
    std::size_t held_ = 0;
    std::size_t count_ = 0;
    bool found_ = false;
    std::size_t after_ = 0;
    std::vector<std::string> window_;
    std::optional<TimePoint> lastDated_;
};

// A line from a file with CRLF endings still ends in a carriage return and so takes the splitting
// path, which removes it. Blank pieces are dropped and use up no context.
void addLine(Collector& collector, std::string_view line) {
    if (hasOtherLineBreak(line)) {
        for (const auto piece : text::splitLines(line))
            if (!isBlank(piece)) collector.add(piece);
        return;
    }
    if (!isBlank(line)) collector.add(line);
}

} // namespace

std::optional<TimePoint> logcatLineTimestamp(std::string_view line, TimePoint anchor, const LogTimestamps& timestamps) {
    // Checked before the call below, so that short lines cost no year lookup.
    if (line.size() < 18) return std::nullopt;
    return stampInYear(line, anchor, timestamps.yearOf(anchor), timestamps);
}

std::optional<ReportLogcatExcerpt> ReportLogcatExcerpt::build(const std::filesystem::path& folder,
                                                              const ReportVerdict& verdict,
                                                              const std::vector<ReportStep>& steps,
                                                              const LogTimestamps& timestamps) {
    // Decided before the disk is touched: other verdicts get no excerpt.
    if (verdict.kind != ReportVerdict::Kind::failed && verdict.kind != ReportVerdict::Kind::interrupted)
        return std::nullopt;
    const auto capture = folder / captureFileName;
    std::error_code ec;
    if (!std::filesystem::exists(capture, ec)) return std::nullopt;
    const ReportStep* anchor = nullptr;
    for (auto it = steps.rbegin(); it != steps.rend() && !anchor; ++it)
        if (it->status == ReportStep::Status::failed) anchor = &*it;
    // Runs only if no step failed. A failed step is preferred even when later steps were reached.
    for (auto it = steps.rbegin(); it != steps.rend() && !anchor; ++it)
        if (it->status != ReportStep::Status::notReached) anchor = &*it;
    if (!anchor || !anchor->endedAt) return std::nullopt;
    return extract(capture, *anchor->endedAt, contextLines, tailLines, timestamps);
}

std::optional<ReportLogcatExcerpt> ReportLogcatExcerpt::extract(const std::filesystem::path& capture, TimePoint anchor,
                                                                std::size_t context, std::size_t tail,
                                                                const LogTimestamps& timestamps) {
    const int fd = ::open(capture.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Closes the descriptor on each of the returns below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    Collector collector(anchor, context, tail, timestamps);
    std::string buffer;
    std::string chunk(kReadChunk, '\0');
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        // A read interrupted by a signal has delivered nothing and is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        buffer.append(chunk.data(), static_cast<std::size_t>(n));
        // Only text up to the last line feed is checked and split. A line feed byte never occurs
        // inside a UTF-8 sequence, so no character is cut in two by the end of a chunk.
        const auto lastFeed = buffer.rfind('\n');
        if (lastFeed == std::string::npos) {
            if (buffer.size() > kMaxLineBytes) return std::nullopt;
            continue;
        }
        const std::string_view complete(buffer.data(), lastFeed + 1);
        if (!validUtf8(complete)) return std::nullopt;
        std::size_t start = 0;
        while (start < complete.size()) {
            // Always finds one, as `complete` ends in a line feed.
            const auto feed = complete.find('\n', start);
            addLine(collector, complete.substr(start, feed - start));
            start = feed + 1;
        }
        // Must follow the loop, whose views point into the buffer; the unfinished line moves to
        // the front for the next read.
        buffer.erase(0, lastFeed + 1);
    }
    // The last line may lack a line feed.
    if (!buffer.empty()) {
        if (!validUtf8(buffer)) return std::nullopt;
        addLine(collector, buffer);
    }
    return collector.result(capture.filename().string());
}

} // namespace kelvora
