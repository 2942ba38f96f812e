/*
 * Splits a byte stream into message bodies, each framed by a Content-Length header and a blank
 * line, and writes such frames. Bytes are fed into a buffer, from which complete bodies are taken
 * one at a time; append does both until no whole body is left. Positions into the buffer carry a
 * half-read header or body over to the next read. Once corrupt_ is set, nothing in this code
 * clears it, and later bytes are ignored.
 */
#include "connector/protocol/FrameDecoder.h"

#include <charconv>

namespace kelvora {

namespace {

constexpr std::string_view separator = "\r\n\r\n";

std::string_view trimHorizontal(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool isContentLength(std::string_view name) {
    constexpr std::string_view wanted = "content-length";
    if (name.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != wanted[i]) return false;
    }
    return true;
}

// Accepts an optional sign followed by digits alone: "+12" gives 12, while "12a", "-" and a value
// beyond 64 bits give nothing. A negative number is returned as such, and next() refuses it.
std::optional<std::int64_t> parseDecimal(std::string_view v) {
    if (v.empty()) return std::nullopt;
    bool negative = false;
    if (v.front() == '+' || v.front() == '-') {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    if (v.empty()) return std::nullopt;
    for (char c : v)
        if (c < '0' || c > '9') return std::nullopt;
    // Read the magnitude as unsigned so that -9223372036854775808 fits.
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), magnitude);
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    if (negative) {
        if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1) return std::nullopt;
        // The subtraction wraps in unsigned arithmetic: magnitude 5 becomes 2^64 - 5, which
        // converts to -5.
        return static_cast<std::int64_t>(0 - magnitude);
    }
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

} // namespace

// The first Content-Length line decides: if its value does not parse, later lines are not tried.
// Other lines are skipped, and the last line has no line break because next() cuts the separator
// off.
std::optional<std::int64_t> parseFrameHeader(std::string_view header) {
    while (true) {
        const auto eol = header.find("\r\n");
        const std::string_view line = header.substr(0, eol);
        if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            if (isContentLength(trimHorizontal(line.substr(0, colon))))
                return parseDecimal(trimHorizontal(line.substr(colon + 1)));
        }
        if (eol == std::string_view::npos) return std::nullopt;
        header.remove_prefix(eol + 2);
    }
}

std::string encodeFrame(std::string_view body) {
    std::string out = "Content-Length: " + std::to_string(body.size());
    out += separator;
    out += body;
    return out;
}

std::vector<std::string> FrameDecoder::append(std::string_view bytes) {
    std::vector<std::string> bodies;
    feed(bytes);
    while (auto body = next()) bodies.push_back(std::move(*body));
    return bodies;
}

void FrameDecoder::feed(std::string_view bytes) {
    if (corrupt_) return;
    // Drop the frames already returned, once per read, keeping the work linear.
    if (start_ > 0) {
        buffer_.erase(0, start_);
        // Both positions lie at or past start_, so these subtractions cannot wrap below zero.
        searchFrom_ -= start_;
        if (bodyStart_) *bodyStart_ -= start_;
        start_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<std::string> FrameDecoder::next() {
    if (corrupt_) return std::nullopt;
    if (!bodyStart_) {
        const auto at = buffer_.find(separator, searchFrom_);
        if (at == std::string::npos) {
            // Resume three bytes back: a separator may be split across reads.
            const std::size_t keep = separator.size() - 1;
            // With the 19 bytes "Content-Length: 5\r\n" received and start_ at 0, the next search
            // begins at 16.
            searchFrom_ = buffer_.size() > start_ + keep ? buffer_.size() - keep : start_;
            // A header that never ends must not grow without bound.
            if (buffer_.size() - start_ > limit_) corrupt_ = true;
            return std::nullopt;
        }
        const auto length = parseFrameHeader(std::string_view(buffer_).substr(start_, at - start_));
        if (!length || *length < 0 || static_cast<std::uint64_t>(*length) > limit_) {
            corrupt_ = true;
            return std::nullopt;
        }
        // For "Content-Length: 2\r\n\r\n{}" the separator is at 17, the body starts at 21 and the
        // next frame at 23. While bodyStart_ is set, later calls skip the header and only wait for
        // the rest of the body.
        bodyStart_ = at + separator.size();
        bodyLength_ = static_cast<std::size_t>(*length);
    }
    // The body alone is measured against its declared length, which the limit already
    // bounds: a legal frame of exactly the limit may arrive in any number of reads.
    if (buffer_.size() - *bodyStart_ < bodyLength_) return std::nullopt;
    std::string body(buffer_, *bodyStart_, bodyLength_);
    start_ = *bodyStart_ + bodyLength_;
    searchFrom_ = start_;
    bodyStart_.reset();
    return body;
}

} // namespace kelvora
