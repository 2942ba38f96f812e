#include "devices/ios/IpaInfoPlistExtractor.h"

#include "devices/ios/IpaPayload.h"
#include "platform/archive/ZipArchive.h"
#include "platform/plist/PropertyList.h"
#include "support/FileUtil.h"

namespace kelvora {

namespace {

// An Info.plist is read whole from an archive entry of at most this size.
constexpr PropertyListLimits kInfoPlistLimits{.maxBytes = ZipArchive::defaultMaxEntrySize};

// The longest version text kept; a longer one is not a version.
constexpr std::size_t kMaxVersionBytes = 255;

std::optional<std::string> boundedVersion(std::optional<std::string> value) {
    if (value && value->size() > kMaxVersionBytes) return std::nullopt;
    return value;
}

} // namespace

bool IpaInfoPlistExtractor::isReverseDnsIdentifier(std::string_view id) {
    if (id.empty() || id.size() > kMaxVersionBytes) return false;
    std::size_t labels = 0;
    std::size_t start = 0;
    while (true) {
        const auto dot = id.find('.', start);
        const auto label = id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty()) return false;
        for (const char c : label)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
        ++labels;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return labels >= 2;
}

std::optional<ExtractedAppMetadata> IpaInfoPlistExtractor::parsePlist(const std::string& bytes) {
    try {
        const auto plist = PropertyList::parse(bytes, kInfoPlistLimits);
        if (!plist.isDictionary()) return std::nullopt;
        auto metadata = ExtractedAppMetadata::empty(Platform::iOS);
        // Stored and shown as the build's metadata: a text that is no identifier or no
        // version (a NUL, a megabyte) is left out.
        metadata.bundleIdentifier = plist.dictionaryString("CFBundleIdentifier");
        if (metadata.bundleIdentifier && !isReverseDnsIdentifier(*metadata.bundleIdentifier))
            metadata.bundleIdentifier.reset();
        metadata.shortVersion = boundedVersion(plist.dictionaryString("CFBundleShortVersionString"));
        metadata.buildNumber = boundedVersion(plist.dictionaryString("CFBundleVersion"));
        metadata.minimumOSVersion = boundedVersion(plist.dictionaryString("MinimumOSVersion"));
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
