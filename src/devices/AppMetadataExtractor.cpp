/*
 * Picks one of two extractors by the file's lowercased extension and hands it the whole job, so
 * nothing here opens the file. Both extractors are held through the same interface, which lets a
 * caller pass in its own pair.
 */
#include "devices/AppMetadataExtractor.h"

#include "devices/android/packages/ApkMetadataExtractor.h"
#include "devices/ios/IpaInfoPlistExtractor.h"
#include "support/FileUtil.h"

namespace kelvora {

AppMetadataExtractor::AppMetadataExtractor(std::shared_ptr<AppMetadataExtractorProtocol> ipaExtractor,
                                           std::shared_ptr<AppMetadataExtractorProtocol> apkExtractor)
    : ipaExtractor_(std::move(ipaExtractor)), apkExtractor_(std::move(apkExtractor)), logger_("AppMetadataExtractor") {}

std::shared_ptr<AppMetadataExtractor> AppMetadataExtractor::makeDefault() {
    return std::make_shared<AppMetadataExtractor>(std::make_shared<IpaInfoPlistExtractor>(),
                                                  std::make_shared<ApkMetadataExtractor>());
}

ExtractedAppMetadata AppMetadataExtractor::extract(const std::filesystem::path& file) {
    const auto ext = lowercasedExtension(file);
    if (ext == "app" || ext == "ipa") return ipaExtractor_->extract(file);
    if (ext == "apk") return apkExtractor_->extract(file);
    logger_.warning("AppMetadataExtractor: unsupported extension '." + ext + "' for URL " + file.filename().string() +
                    " — returning .empty(platform: .iOS) as defensive default");
    // An unknown type is logged and answered rather than thrown: "notes.txt" yields the empty iOS
    // metadata, as does a name with no extension.
    return ExtractedAppMetadata::empty(Platform::iOS);
}

} // namespace kelvora
