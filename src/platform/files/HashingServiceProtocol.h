#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>

namespace kelvora {

// SHA-256 checksums of build files and bundle folders: 64 lower-case hexadecimal digits.
class HashingServiceProtocol {
public:
    virtual ~HashingServiceProtocol() = default;

    // A regular file hashes as its bytes; a folder as a bundle. Blocks the caller.
    virtual std::string hashFile(const std::filesystem::path& item) const = 0;

    // The same checksum, read in chunks on the calling worker. `progress` gets whole
    // percentages as fractions when they change, and 1.0 at the end when it was not reached.
    // A stop request ends the call within one chunk with CancellationError.
    virtual std::string hashFileWithProgress(const std::filesystem::path& item,
                                             const std::function<void(double)>& progress,
                                             std::stop_token stop) const = 0;
};

} // namespace kelvora
