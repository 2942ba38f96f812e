#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stop_token>

#include "preparation/ios/IpaExtractionError.h"

namespace kelvora {

// How much of an .ipa is unpacked at most.
struct IpaExtractionLimits {
    std::size_t maxEntries = 200'000;            // in the whole archive
    std::uint64_t maxTotalBytes = 16ull << 30;  // of the bundle's entries, inflated
};

// Unpacks the application bundle of an .ipa: the entries below the first
// "Payload/<name>.app/" of the archive, and nothing else. The archive comes from outside, so
// an absolute entry name, a ".." component or a link anywhere in it refuses the whole
// archive, as do too many entries or too many bytes; entries are written in chunks, never
// held whole in memory, into files that did not exist before.
class IpaPayloadExtractor {
public:
    using Limits = IpaExtractionLimits;

    IpaPayloadExtractor() = delete;

    // Writes the bundle below `destination` (an existing, private, empty folder) and returns
    // its path, destination/Payload/<name>.app. Throws IpaExtractionError; what is written
    // before a failure stays for the caller to remove with the folder. A stop request ends
    // the extraction as a failure.
    static std::filesystem::path extract(const std::filesystem::path& ipa, const std::filesystem::path& destination,
                                         const Limits& limits = {}, std::stop_token stop = {});
};

} // namespace kelvora
