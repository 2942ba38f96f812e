#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// Cuts a byte stream into the bodies of "Content-Length" frames: header lines, CR LF CR LF,
// then the body. Once the stream cannot be framed any more the decoder is corrupt for good.
// Work is linear in the bytes received: the separator search resumes where it stopped and a
// parsed header is kept while its body arrives.
class FrameDecoder {
public:
    static constexpr std::size_t maxFrameBytes = 8'388'608;

    // The bodies of every frame completed by these bytes, in stream order. May set isCorrupt;
    // bodies completed earlier in the same call are still returned.
    std::vector<std::string> append(std::string_view bytes);
    // The same in two steps, so that the limit may change between two bodies of one read.
    void feed(std::string_view bytes);
    std::optional<std::string> next();
    bool isCorrupt() const { return corrupt_; }
    // The largest body accepted from now on (at most maxFrameBytes); a header that has not
    // ended is bounded by it too.
    void setLimit(std::size_t limit) { limit_ = limit < maxFrameBytes ? limit : maxFrameBytes; }
    std::size_t limit() const { return limit_; }
    // Bytes received and not yet returned as frames.
    std::size_t bufferedBytes() const { return buffer_.size() - start_; }

private:
    std::string buffer_;
    std::size_t start_ = 0;          // where the current frame begins
    std::size_t searchFrom_ = 0;     // where the separator search resumes (absolute)
    std::optional<std::size_t> bodyStart_;
    std::size_t bodyLength_ = 0;
    std::size_t limit_ = maxFrameBytes;
    bool corrupt_ = false;
};

// The body length given by the first "Content-Length" line of a header block (without the
// separator), or none.
std::optional<std::int64_t> parseFrameHeader(std::string_view header);

// "Content-Length: <n>\r\n\r\n" followed by the body.
std::string encodeFrame(std::string_view body);

} // namespace kelvora
