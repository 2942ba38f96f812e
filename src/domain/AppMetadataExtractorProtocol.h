#pragma once

#include <filesystem>

#include "domain/ExtractedAppMetadata.h"

namespace kelvora {

// Reads the identifiers and versions a build file declares about itself. Blocking; the
// implementations never throw: a file they cannot read gives empty metadata.
class AppMetadataExtractorProtocol {
public:
    virtual ~AppMetadataExtractorProtocol() = default;
    virtual ExtractedAppMetadata extract(const std::filesystem::path& file) = 0;
};

} // namespace kelvora
