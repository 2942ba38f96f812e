// Feeds arbitrary bytes to the .ipa reading path: the ZIP layer opens them as an archive, the
// Payload listing and the Info.plist search run over its entry names, and the Info.plist found
// goes to the property-list layer. Each may throw its own error type, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/ios/IpaPayload.h"
#include "platform/archive/ZipArchive.h"
#include "platform/plist/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto archive =
            kelvora::ZipArchive::fromBytes(std::string(reinterpret_cast<const char*>(data), size), 4096);
        const auto payload = kelvora::IpaPayload::list(archive.entryNames());
        if (payload.firstApp) (void)archive.containsFile("Payload/" + *payload.firstApp + "/Info.plist");
        if (const auto index = kelvora::IpaPayload::findInfoPlist(archive.entryNames())) {
            const auto plist = kelvora::PropertyList::parse(archive.read(*index, 1 << 20));
            (void)plist.dictionaryString("CFBundleIdentifier");
        }
    } catch (const kelvora::ArchiveError&) {
    } catch (const kelvora::PropertyListError&) {
    }
    return 0;
}
