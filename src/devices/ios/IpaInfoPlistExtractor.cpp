#include "devices/ios/IpaInfoPlistExtractor.h"

#include "devices/ios/IpaPayload.h"
#include "platform/archive/ZipArchive.h"
#include "platform/plist/PropertyList.h"
#include "support/FileUtil.h"

namespace kelvora {

namespace {

// An Info.plist is read whole from an archive entry of at most this size.
constexpr PropertyListLimits kInfoPlistLimits{.maxBytes = ZipArchive::defaultMaxEntrySize};

} // namespace

std::optional<ExtractedAppMetadata> IpaInfoPlistExtractor::parsePlist(const std::string& bytes) {
    try {
        const auto plist = PropertyList::parse(bytes, kInfoPlistLimits);
        if (!plist.isDictionary()) return std::nullopt;
        auto metadata = ExtractedAppMetadata::empty(Platform::iOS);
        metadata.bundleIdentifier = plist.dictionaryString("CFBundleIdentifier");
        metadata.shortVersion = plist.dictionaryString("CFBundleShortVersionString");
        metadata.buildNumber = plist.dictionaryString("CFBundleVersion");
        metadata.minimumOSVersion = plist.dictionaryString("MinimumOSVersion");
        return metadata;
    } catch (const PropertyListError&) {
        return std::nullopt;
    }
}

ExtractedAppMetadata IpaInfoPlistExtractor::fromPlist(const std::string& bytes) const {
    if (auto metadata = parsePlist(bytes)) return *metadata;
    logger_.warning("parsePlist: Info.plist data did not deserialize to a [String: Any] dictionary");
    return ExtractedAppMetadata::empty(Platform::iOS);
}

ExtractedAppMetadata IpaInfoPlistExtractor::extractFromIpa(const std::filesystem::path& file) const {
    const auto empty = ExtractedAppMetadata::empty(Platform::iOS);
    std::optional<ZipArchive> archive;
    try {
        archive.emplace(ZipArchive::open(file));
    } catch (const ArchiveError&) {
        logger_.warning("extractFromIpa: failed to open archive at " + file.string());
        return empty;
    }
    const auto index = IpaPayload::findInfoPlist(archive->entryNames());
    if (!index) {
        logger_.warning("extractFromIpa: no Payload/*.app/Info.plist entry found in " + file.filename().string());
        return empty;
    }
    try {
        return fromPlist(archive->read(*index));
    } catch (const ArchiveError& e) {
        logger_.warning(std::string("extractFromIpa: failed to extract Info.plist entry: ") + e.what());
        return empty;
    }
}

ExtractedAppMetadata IpaInfoPlistExtractor::extract(const std::filesystem::path& file) {
    const auto ext = lowercasedExtension(file);
    if (ext == "app") {
        const auto plist = file / "Info.plist";
        std::error_code ec;
        const auto bytes = std::filesystem::is_regular_file(plist, ec) ? readFile(plist) : std::nullopt;
        if (!bytes) {
            logger_.warning("extractFromAppBundle: Info.plist missing or unreadable at " + plist.string());
            return ExtractedAppMetadata::empty(Platform::iOS);
        }
        return fromPlist(*bytes);
    }
    if (ext == "ipa") return extractFromIpa(file);
    logger_.warning("extract(from:) called with unsupported extension '." + ext + "' for URL " +
                    file.filename().string());
    return ExtractedAppMetadata::empty(Platform::iOS);
}

} // namespace kelvora
