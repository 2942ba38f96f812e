#pragma once

#include <memory>
#include <string>

#include "domain/AppMetadataExtractorProtocol.h"
#include "support/AppLogger.h"

namespace kelvora {

// Routes a build file by its extension (any case): "app" and "ipa" to the IPA extractor,
// "apk" to the APK extractor; anything else gives empty iOS metadata.
class AppMetadataExtractor final : public AppMetadataExtractorProtocol {
public:
    AppMetadataExtractor(std::shared_ptr<AppMetadataExtractorProtocol> ipaExtractor,
                         std::shared_ptr<AppMetadataExtractorProtocol> apkExtractor);
    static std::shared_ptr<AppMetadataExtractor> makeDefault();

    ExtractedAppMetadata extract(const std::filesystem::path& file) override;

private:
    std::shared_ptr<AppMetadataExtractorProtocol> ipaExtractor_;
    std::shared_ptr<AppMetadataExtractorProtocol> apkExtractor_;
    AppLogger logger_;
};

} // namespace kelvora
