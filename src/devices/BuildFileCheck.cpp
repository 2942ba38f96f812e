/*
 * Checks a build file by its extension, then by one telltale entry inside it. For the two archive
 * types an unreadable ZIP and a missing entry give different messages; an app bundle is looked up
 * directly on disk.
 */
#include "devices/BuildFileCheck.h"

#include <string_view>
#include <system_error>

#include "platform/archive/ZipArchive.h"
#include "support/FileUtil.h"

namespace kelvora {

namespace {

std::optional<ZipArchive> openArchive(const std::filesystem::path& file) {
    try {
        return ZipArchive::open(file);
    } catch (const ArchiveError&) {
        // Only ArchiveError becomes an empty result; another exception type passes through to the
        // caller of problem.
        return std::nullopt;
    }
}

// "Payload/<name>.app/Info.plist", nothing deeper.
bool holdsAppInfo(const ZipArchive& archive) {
    constexpr std::string_view payload = "Payload/";
    constexpr std::string_view info = ".app/Info.plist";
    for (const std::string& name : archive.entryNames()) {
        if (!name.starts_with(payload) || !name.ends_with(info)) continue;
        // "Payload/Shop.app/Info.plist" has 27 characters, and 27 - 8 - 15 leaves "Shop". Prefix
        // and suffix cannot overlap, since "Payload/" holds no dot, so the length never drops
        // below zero. An app nested in another leaves a slash in the middle part and is passed
        // over.
        const std::string_view bundle = std::string_view(name).substr(payload.size(), name.size() - payload.size() - info.size());
        if (!bundle.empty() && bundle.find('/') == std::string_view::npos) return true;
    }
    return false;
}

} // namespace

std::optional<std::string> BuildFileCheck::problem(const std::filesystem::path& file) {
    const std::string shown = "“" + file.filename().string() + "”";
    const std::string type = lowercasedExtension(file);
    if (type == "apk") {
        const auto archive = openArchive(file);
        if (!archive) return shown + " is not an Android package: it cannot be read as an APK archive.";
        if (!archive->containsFile("AndroidManifest.xml"))
            return shown + " is not an Android package: it holds no AndroidManifest.xml.";
        return std::nullopt;
    }
    if (type == "ipa") {
        const auto archive = openArchive(file);
        if (!archive) return shown + " is not an iOS app archive: it cannot be read as an IPA archive.";
        if (!holdsAppInfo(*archive))
            return shown + " is not an iOS app archive: it holds no Payload/<name>.app/Info.plist.";
        return std::nullopt;
    }
    if (type == "app") {
        // The error_code overload turns a failed look-up into false, so it is reported as a
        // missing Info.plist.
        std::error_code error;
        if (!std::filesystem::is_regular_file(file / "Info.plist", error))
            return shown + " is not an iOS app bundle: it holds no Info.plist.";
    }
    return std::nullopt;
}

} // namespace kelvora
