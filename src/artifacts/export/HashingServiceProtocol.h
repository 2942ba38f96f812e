#pragma once

#include <filesystem>
#include <string>

namespace kelvora {

// SHA-256 of a file, or of a folder as one digest.
class HashingServiceProtocol {
public:
    virtual ~HashingServiceProtocol() = default;
    // 64 lower-case hexadecimal digits. Throws KelvoraError when the item is missing, is a
    // link, or cannot be read or listed.
    virtual std::string hashFile(const std::filesystem::path& item) const = 0;
};

// A regular file hashes as its bytes. A folder hashes as one stream: for each regular file
// beneath it, in byte order of its path below the folder, that path (UTF-8) then the file's
// bytes. Hidden entries (names starting with ".") and links are skipped inside a folder; a
// link given directly is refused, so a session folder never makes it read outside itself.
class Sha256HashingService final : public HashingServiceProtocol {
public:
    static constexpr std::size_t chunkSize = 1'048'576;

    std::string hashFile(const std::filesystem::path& item) const override;
};

} // namespace kelvora
