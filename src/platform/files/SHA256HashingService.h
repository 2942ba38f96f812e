#pragma once

#include <cstdint>

#include "platform/files/HashingServiceProtocol.h"

namespace kelvora {

// Errors: a file that cannot be opened, or a bundle that cannot be listed, throws
// AppError::hashing; a missing item or a failed read throws FileError.
//
// A bundle's checksum is one digest over its regular, non-hidden files (links and folders
// add nothing), sorted by the NFC form of their paths in code-point order: for each, its
// path below the bundle with a leading "/", as stored, then its bytes, with nothing between.
// The lack of separators is kept on purpose: checksums are compared with ones computed
// elsewhere, and any other construction would refuse them all.
class SHA256HashingService final : public HashingServiceProtocol {
public:
    explicit SHA256HashingService(std::int64_t streamingThreshold = 52'428'800, std::int64_t bufferSize = 1'048'576);

    std::string hashFile(const std::filesystem::path& item) const override;
    std::string hashFileWithProgress(const std::filesystem::path& item, const std::function<void(double)>& progress,
                                     std::stop_token stop) const override;

    std::int64_t streamingThreshold() const { return streamingThreshold_; }
    std::int64_t bufferSize() const { return bufferSize_; }

private:
    const std::int64_t streamingThreshold_;
    const std::int64_t bufferSize_;
};

} // namespace kelvora
