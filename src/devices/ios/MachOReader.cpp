#include "devices/ios/MachOReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora {

namespace {

constexpr std::uint32_t kMachMagic = 0xfeedface;
constexpr std::uint32_t kMachMagic64 = 0xfeedfacf;
constexpr std::uint32_t kFatMagic = 0xcafebabe;
constexpr std::uint32_t kFatMagic64 = 0xcafebabf;
constexpr std::uint32_t kLcBuildVersion = 0x32;

constexpr std::int32_t kAbi64 = 0x01000000;
constexpr std::int32_t kAbi64_32 = 0x02000000;
constexpr std::int32_t kCpuX86 = 7;
constexpr std::int32_t kCpuArm = 12;
constexpr std::int32_t kCpuPowerPc = 18;

std::uint32_t be32(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

std::uint64_t be64(const std::string& b, std::size_t at) {
    return (std::uint64_t(be32(b, at)) << 32) | be32(b, at + 4);
}

std::uint32_t le32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 16) | (std::uint32_t(std::uint8_t(b[at + 3])) << 24);
}

// The header and load commands of one thin Mach-O image at `offset`, at most `limit` bytes long.
MachOReader::Slice readThin(MachOReader::Source& source, std::uint64_t offset, std::uint64_t limit) {
    if (limit < 28) throw MachOFormatError("The Mach-O header is truncated.");
    const auto magicBytes = source.readAt(offset, 4);
    const std::uint32_t asLittle = le32(magicBytes, 0);
    const std::uint32_t asBig = be32(magicBytes, 0);
    bool little;
    bool is64;
    if (asLittle == kMachMagic || asLittle == kMachMagic64) {
        little = true;
        is64 = asLittle == kMachMagic64;
    } else if (asBig == kMachMagic || asBig == kMachMagic64) {
        little = false;
        is64 = asBig == kMachMagic64;
    } else {
        throw MachOFormatError("The file is not a Mach-O file.");
    }
    const std::size_t headerSize = is64 ? 32 : 28;
    if (limit < headerSize) throw MachOFormatError("The Mach-O header is truncated.");
    const auto header = source.readAt(offset, headerSize);
    auto u32 = [little](const std::string& b, std::size_t at) { return little ? le32(b, at) : be32(b, at); };

    MachOReader::Slice slice;
    slice.architecture = MachOReader::architectureName(static_cast<std::int32_t>(u32(header, 4)),
                                                       static_cast<std::int32_t>(u32(header, 8)));
    const std::uint32_t ncmds = u32(header, 16);
    const std::uint32_t sizeofcmds = u32(header, 20);
    if (sizeofcmds > MachOReader::maxLoadCommandBytes || sizeofcmds > limit - headerSize)
        throw MachOFormatError("The load commands run past the end of the file.");
    const auto commands = source.readAt(offset + headerSize, sizeofcmds);

    std::size_t at = 0;
    for (std::uint32_t i = 0; i < ncmds; ++i) {
        if (commands.size() - at < 8) throw MachOFormatError("A load command is truncated.");
        const std::uint32_t cmd = u32(commands, at);
        const std::uint32_t cmdsize = u32(commands, at + 4);
        if (cmdsize < 8 || cmdsize > commands.size() - at) throw MachOFormatError("A load command has a bad size.");
        if (cmd == kLcBuildVersion) {
            if (cmdsize < 12) throw MachOFormatError("A build version command is truncated.");
            slice.platforms.push_back(u32(commands, at + 8));
        }
        at += cmdsize;
    }
    slice.readable = true;
    return slice;
}

} // namespace

MachOReader::FileSource::FileSource(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer; the check below then refuses it.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw MachOFormatError("Cannot open " + path.string() + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw MachOFormatError("Not a regular file: " + path.string());
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

MachOReader::FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

std::string MachOReader::FileSource::readAt(std::uint64_t offset, std::size_t length) {
    if (offset > size_ || length > size_ - offset) throw MachOFormatError("The file is truncated.");
    std::string out(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const auto n = ::pread(fd_, out.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw MachOFormatError("The file is truncated.");
        done += static_cast<std::size_t>(n);
    }
    return out;
}

std::string MachOReader::Summary::architectures() const {
    std::string text;
    for (const auto& s : slices) {
        if (!text.empty()) text += ' ';
        text += s.architecture;
    }
    return text;
}

MachOReader::Summary MachOReader::read(Source& source) {
    const auto size = source.size();
    if (size < 8) throw MachOFormatError("The file is too short for a Mach-O header.");
    const auto head = source.readAt(0, 8);
    const std::uint32_t magic = be32(head, 0);
    Summary summary;
    if (magic != kFatMagic && magic != kFatMagic64) {
        summary.slices.push_back(readThin(source, 0, size));
        return summary;
    }

    // 0xcafebabe also starts Java class files, whose next word (the class version) is large.
    const std::uint32_t count = be32(head, 4);
    if (count == 0 || count > maxFatArchitectures) throw MachOFormatError("The file is not a universal archive.");
    const bool wide = magic == kFatMagic64;
    const std::size_t entrySize = wide ? 32 : 20;
    if (size - 8 < std::uint64_t(count) * entrySize) throw MachOFormatError("The universal header is truncated.");
    const auto table = source.readAt(8, count * entrySize);
    summary.isUniversal = true;

    struct Entry {
        std::size_t index;
        std::uint64_t offset;
        std::uint64_t size;
    };
    std::vector<Entry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = i * entrySize;
        Slice slice;
        slice.architecture = architectureName(static_cast<std::int32_t>(be32(table, at)),
                                              static_cast<std::int32_t>(be32(table, at + 4)));
        summary.slices.push_back(std::move(slice));
        const std::uint64_t offset = wide ? be64(table, at + 8) : be32(table, at + 8);
        const std::uint64_t length = wide ? be64(table, at + 16) : be32(table, at + 12);
        if (offset <= size && length <= size - offset) entries.push_back({i, offset, length});
    }
    // Read the slices in file order, so a source that can only move forward cheaply reads
    // the file once.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
    for (const auto& e : entries) {
        try {
            auto slice = readThin(source, e.offset, e.size);
            summary.slices[e.index].platforms = std::move(slice.platforms);
            summary.slices[e.index].readable = true;
        } catch (const KelvoraError&) {
            // Not a Mach-O slice, or its bytes could not be read: it stays unreadable; the
            // others still count.
        }
    }
    return summary;
}

std::string MachOReader::architectureName(std::int32_t cpuType, std::int32_t cpuSubtype) {
    const std::int32_t sub = cpuSubtype & 0x00ffffff;
    switch (cpuType) {
    case kCpuX86 | kAbi64:
        return sub == 8 ? "x86_64h" : "x86_64";
    case kCpuX86:
        return "i386";
    case kCpuArm | kAbi64:
        return sub == 2 ? "arm64e" : "arm64";
    case kCpuArm | kAbi64_32:
        return "arm64_32";
    case kCpuArm:
        switch (sub) {
        case 6: return "armv6";
        case 9: return "armv7";
        case 10: return "armv7f";
        case 11: return "armv7s";
        case 12: return "armv7k";
        case 13: return "armv8";
        default: return "arm";
        }
    case kCpuPowerPc:
        return "ppc";
    case kCpuPowerPc | kAbi64:
        return "ppc64";
    default:
        return "cputype(" + std::to_string(cpuType) + ")";
    }
}

std::string MachOReader::platformName(std::uint32_t platform) {
    switch (platform) {
    case macOS: return "MACOS";
    case iOS: return "IOS";
    case tvOS: return "TVOS";
    case watchOS: return "WATCHOS";
    case bridgeOS: return "BRIDGEOS";
    case macCatalyst: return "MACCATALYST";
    case iOSSimulator: return "IOSSIMULATOR";
    case tvOSSimulator: return "TVOSSIMULATOR";
    case watchOSSimulator: return "WATCHOSSIMULATOR";
    case driverKit: return "DRIVERKIT";
    case visionOS: return "VISIONOS";
    case visionOSSimulator: return "VISIONOSSIMULATOR";
    default: return "PLATFORM_" + std::to_string(platform);
    }
}

bool MachOReader::isSimulatorPlatform(std::uint32_t platform) {
    return platform == iOSSimulator || platform == tvOSSimulator || platform == watchOSSimulator ||
           platform == visionOSSimulator;
}

} // namespace kelvora
