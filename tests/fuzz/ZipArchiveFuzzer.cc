// Feeds arbitrary bytes to the ZIP layer as an archive, and every entry it yields to the
// property-list layer: each may throw its own error type, nothing else, and must never read
// outside its buffers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/archive/ZipArchive.h"
#include "platform/plist/PropertyList.h"

namespace {

constexpr std::uint64_t kMaxEntry = 1 << 20;

void readEntry(const kelvora::ZipArchive& archive, std::size_t index) {
    std::string bytes;
    try {
        bytes = archive.read(index, kMaxEntry);
    } catch (const kelvora::ArchiveError&) {
        return;
    }
    try {
        (void)kelvora::PropertyList::parse(bytes).dictionaryString("CFBundleExecutable");
    } catch (const kelvora::PropertyListError&) {
    }
}

void readRanges(const kelvora::ZipArchive& archive, const std::string& name) {
    try {
        const auto source = archive.openSource(name);
        const auto size = source->size();
        if (size > kMaxEntry) return;
        (void)source->readAt(size / 2, static_cast<std::size_t>(size - size / 2));
        (void)source->readAt(0, static_cast<std::size_t>(size / 2));
    } catch (const kelvora::ArchiveError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto archive = kelvora::ZipArchive::fromBytes(std::string(reinterpret_cast<const char*>(data), size));
        const auto& names = archive.entryNames();
        for (std::size_t i = 0; i < names.size() && i < 64; ++i) {
            readEntry(archive, i);
            if (archive.containsFile(names[i])) readRanges(archive, names[i]);
        }
    } catch (const kelvora::ArchiveError&) {
    }
    return 0;
}
