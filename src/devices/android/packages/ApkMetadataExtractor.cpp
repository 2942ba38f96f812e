#include "devices/android/packages/ApkMetadataExtractor.h"

#include "devices/android/packages/AndroidBinaryXMLParser.h"
#include "devices/android/packages/AppMetadataExtractor.h"
#include "devices/android/packages/ZipArchiveReader.h"
#include "support/Text.h"

namespace kelvora {

namespace {

std::string trimSpacesAndTabs(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

} // namespace

ExtractedAppMetadata ApkMetadataExtractor::extract(const std::filesystem::path& file) {
    const auto empty = ExtractedAppMetadata::empty(Platform::android);
    if (AppMetadataExtractor::lowercasedExtension(file) != "apk") {
        logger_.warning("ApkMetadataExtractor: extract called with non-APK URL " + file.filename().string());
        return empty;
    }

    std::string error;
    const auto archive = ZipArchiveReader::open(file, &error);
    if (!archive) {
        logger_.warning("extractViaArchiveReader: failed to open .apk as ZIP at " + file.string());
        return empty;
    }
    const auto& names = archive->entryNames();
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == "AndroidManifest.xml") {
            index = i;
            break;
        }
    }
    if (!index) {
        logger_.warning("extractViaArchiveReader: AndroidManifest.xml not found in " + file.filename().string());
        return empty;
    }
    const auto bytes = archive->read(*index, &error);
    if (!bytes) {
        logger_.warning("extractViaArchiveReader: failed to extract AndroidManifest.xml: " + error);
        return empty;
    }
    ParsedAndroidManifest manifest;
    try {
        manifest = AndroidBinaryXMLParser::parse(*bytes);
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
        if (auto level = trimSpacesAndTabs(*manifest.minSdkVersion); !level.empty())
            metadata.minimumOSVersion = "API " + level;
    }
    return metadata;
}

} // namespace kelvora
