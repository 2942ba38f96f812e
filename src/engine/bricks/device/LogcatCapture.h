#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kelvora {

// Reads the session's logcat capture file while the capture appends to it: opened for each
// chunk, never held across a wait, and read again from the start once it became shorter.
class LogcatCapture {
public:
    LogcatCapture() = delete;

    static constexpr std::uint64_t chunkLimit = 4 * 1024 * 1024;

    // The file's size; none when its attributes cannot be read.
    static std::optional<std::uint64_t> fileSize(const std::filesystem::path& file);
    // The next bytes from `position` (moved past them), at most `limit`; none when there is
    // nothing new or the file cannot be read. A file shorter than the position is read from 0.
    static std::optional<std::string> readChunk(const std::filesystem::path& file, std::uint64_t& position,
                                                std::uint64_t limit = chunkLimit);
};

} // namespace kelvora
