#include "devices/android/packages/IpaInfoPlistExtractor.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <plist/plist.h>

#include "devices/android/packages/AppMetadataExtractor.h"
#include "devices/android/packages/ZipArchiveReader.h"
#include "support/FileUtil.h"
#include "support/Text.h"

namespace kelvora {

namespace {

std::vector<std::string> nonEmptyPieces(const std::string& path) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) pieces.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return pieces;
}

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

std::optional<std::string> stringValue(plist_t dict, const char* key) {
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    char* value = nullptr;
    plist_get_string_val(node, &value);
    if (!value) return std::nullopt;
    std::string s(value);
    std::free(value);
    return s;
}

} // namespace

std::optional<ExtractedAppMetadata> IpaInfoPlistExtractor::parsePlist(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > ZipArchiveReader::maxEntrySize) return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    std::unique_ptr<void, PlistFree> owner(root);
    if (!root || plist_get_node_type(root) != PLIST_DICT) return std::nullopt;
    auto metadata = ExtractedAppMetadata::empty(Platform::iOS);
    metadata.bundleIdentifier = stringValue(root, "CFBundleIdentifier");
    metadata.shortVersion = stringValue(root, "CFBundleShortVersionString");
    metadata.buildNumber = stringValue(root, "CFBundleVersion");
    metadata.minimumOSVersion = stringValue(root, "MinimumOSVersion");
    return metadata;
}

ExtractedAppMetadata IpaInfoPlistExtractor::fromPlist(const std::string& bytes) const {
    if (auto metadata = parsePlist(bytes)) return *metadata;
    logger_.warning("parsePlist: Info.plist data did not deserialize to a [String: Any] dictionary");
    return ExtractedAppMetadata::empty(Platform::iOS);
}

ExtractedAppMetadata IpaInfoPlistExtractor::extractFromIpa(const std::filesystem::path& file) const {
    const auto empty = ExtractedAppMetadata::empty(Platform::iOS);
    std::string error;
    const auto archive = ZipArchiveReader::open(file, &error);
    if (!archive) {
        logger_.warning("extractFromIpa: failed to open archive at " + file.string());
        return empty;
    }
    const auto& names = archive->entryNames();
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto pieces = nonEmptyPieces(names[i]);
        if (pieces.size() == 3 && pieces[0] == "Payload" && pieces[1].ends_with(".app") && pieces[2] == "Info.plist") {
            index = i;
            break;
        }
    }
    if (!index) {
        logger_.warning("extractFromIpa: no Payload/*.app/Info.plist entry found in " + file.filename().string());
        return empty;
    }
    const auto bytes = archive->read(*index, &error);
    if (!bytes) {
        logger_.warning("extractFromIpa: failed to extract Info.plist entry: " + error);
        return empty;
    }
    return fromPlist(*bytes);
}

ExtractedAppMetadata IpaInfoPlistExtractor::extract(const std::filesystem::path& file) {
    const auto ext = AppMetadataExtractor::lowercasedExtension(file);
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
