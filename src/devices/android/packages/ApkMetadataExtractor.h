#pragma once

#include "domain/AppMetadataExtractorProtocol.h"
#include "support/AppLogger.h"

namespace kelvora {

// Package name, versions and minimum SDK level of an .apk, from its binary manifest.
class ApkMetadataExtractor final : public AppMetadataExtractorProtocol {
public:
    ApkMetadataExtractor() : logger_("ApkMetadataExtractor") {}
    ExtractedAppMetadata extract(const std::filesystem::path& file) override;

private:
    AppLogger logger_;
};

} // namespace kelvora
