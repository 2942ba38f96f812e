#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/KelvoraError.h"

namespace kelvora {

// Single-member gzip streams (RFC 1952) of artifact files: our own ten-byte header (no flags,
// no time, OS unknown), raw DEFLATE from zlib, then the CRC-32 and the length modulo 2^32.
// Files are streamed in 64 KiB pieces. Failures of the file system come as
// std::filesystem::filesystem_error.
class ArtifactGzipper {
public:
    class GzipError : public KelvoraError {
    public:
        enum class Case { readFailed, writeFailed, malformedGzip, filterFailed, sizeLimitExceeded };
        explicit GzipError(Case c);
        Case kind() const { return case_; }
        friend bool operator==(const GzipError& a, const GzipError& b) { return a.case_ == b.case_; }

    private:
        Case case_;
    };

    // What the one-pass compression learnt of the source.
    struct SourceDigest {
        std::string sha256;       // 64 lower-case hexadecimal digits
        std::uint64_t sizeBytes;  // bytes read from the source

        friend bool operator==(const SourceDigest&, const SourceDigest&) = default;
    };

    static constexpr std::size_t chunkSize = 65536;
    // zlib's level: chosen on logcat captures for speed at a ratio close to the default's.
    static constexpr int compressionLevel = 1;

    ArtifactGzipper() = delete;

    // Writes the gzip member of the source to the destination (created or truncated);
    // GzipError writeFailed when the destination cannot be opened.
    static void gzipFile(const std::filesystem::path& source, const std::filesystem::path& destination);
    // gzipFile that also hashes the source in the same pass.
    static SourceDigest gzipFileHashing(const std::filesystem::path& source, const std::filesystem::path& destination);
    static std::string gzipData(std::string_view bytes);

    // Writes what the source member decompresses to. The bytes go to a temporary file beside
    // the destination that replaces it only once the CRC-32 matched, so a damaged stream
    // leaves no file and an existing destination unchanged. malformedGzip for a stream that
    // is too short, has another header or any flag set, is damaged or fails its CRC;
    // sizeLimitExceeded once more than `maxBytes` come out.
    static void gunzipFile(const std::filesystem::path& source, const std::filesystem::path& destination,
                           std::optional<std::uint64_t> maxBytes = std::nullopt);
};

// The SHA-256 of a file's bytes as 64 lower-case hexadecimal digits; throws KelvoraError
// when it cannot be read.
std::string fileSHA256(const std::filesystem::path& file);

} // namespace kelvora
