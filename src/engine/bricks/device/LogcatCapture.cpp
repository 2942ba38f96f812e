/*
 * Follows a growing file by byte offset: the caller owns the position, each chunk read moves it
 * on, and repeated calls drain the file until none comes back.
 */
#include "engine/bricks/device/LogcatCapture.h"

#include <fstream>
#include <system_error>

namespace kelvora {

std::optional<std::uint64_t> LogcatCapture::fileSize(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

std::optional<std::string> LogcatCapture::readChunk(const std::filesystem::path& file, std::uint64_t& position,
                                                    std::uint64_t limit) {
    // Binary mode keeps offsets equal to bytes in the file, which the position relies on.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto endPosition = in.tellg();
    if (endPosition < 0) {
        position = 0;
        return std::nullopt;
    }
    const auto end = static_cast<std::uint64_t>(endPosition);
    // With position 900 and 300 bytes in the file, reading restarts at 0 and leaves the position
    // at 300.
    if (end < position) {
        position = 0;
        if (end == 0) return std::nullopt;
    }
    if (end == position || limit == 0) return std::nullopt;
    const auto count = std::min(limit, end - position);
    std::string bytes(static_cast<std::size_t>(count), '\0');
    in.seekg(static_cast<std::streamoff>(position));
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    const auto read = in.gcount();
    if (read <= 0) return std::nullopt;
    // A short read moves the position by the bytes received only, so the next call fetches the
    // remainder.
    bytes.resize(static_cast<std::size_t>(read));
    position += static_cast<std::uint64_t>(read);
    return bytes;
}

} // namespace kelvora
