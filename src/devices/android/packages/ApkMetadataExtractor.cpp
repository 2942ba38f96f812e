#include "devices/android/packages/ApkMetadataExtractor.h"

#include "devices/android/packages/AndroidBinaryXMLParser.h"
#include "platform/archive/ZipArchive.h"
#include "support/FileUtil.h"
#include "support/Text.h"

namespace kelvora {

ExtractedAppMetadata ApkMetadataExtractor::extract(const std::filesystem::path& file) {
    const auto empty = ExtractedAppMetadata::empty(Platform::android);
    if (lowercasedExtension(file) != "apk") {
        logger_.warning("ApkMetadataExtractor: extract called with non-APK URL " + file.filename().string());
        return empty;
    }

    std::optional<ZipArchive> archive;
    try {
        archive.emplace(ZipArchive::open(file));
    } catch (const ArchiveError&) {
        logger_.warning("extractViaArchiveReader: failed to open .apk as ZIP at " + file.string());
        return empty;
    }
    std::string bytes;
    try {
        bytes = archive->readFile("AndroidManifest.xml");
    } catch (const ArchiveError& e) {
        if (e.kind() == ArchiveError::Kind::missingEntry)
            logger_.warning("extractViaArchiveReader: AndroidManifest.xml not found in " + file.filename().string());
        else
            logger_.warning(std::string("extractViaArchiveReader: failed to extract AndroidManifest.xml: ") + e.what());
        return empty;
    }
    ParsedAndroidManifest manifest;
    try {
        manifest = AndroidBinaryXMLParser::parse(bytes);
    } catch (const AndroidBinaryXMLParseError& e) {
        logger_.warning("extractViaArchiveReader: AndroidBinaryXMLParser failed: " + e.caseText());
        return empty;
    } catch (const std::exception& e) {
        logger_.warning("extractViaArchiveReader: unexpected parser error: " + std::string(e.what()));
        return empty;
    }
    ExtractedAppMetadata metadata = empty;
    metadata.bundleIdentifier = manifest.packageName;
    metadata.shortVersion = manifest.versionName;
    metadata.buildNumber = manifest.versionCode;
    if (manifest.minSdkVersion) {
        if (auto level = text::trimSpacesAndTabs(*manifest.minSdkVersion); !level.empty())
            metadata.minimumOSVersion = "API " + std::string(level);
    }
    return metadata;
}

} // namespace kelvora
