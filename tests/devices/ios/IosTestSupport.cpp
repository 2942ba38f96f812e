/*
 * Builds Mach-O images byte by byte in memory, so the tests need no real binaries. A thin image is
 * a header, its load commands and some filler; a universal one puts a table in front of several
 * thin images. Sizes are computed from the finished parts, which is why the parts are built before
 * the headers that describe them.
 */
#include "devices/ios/IosTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace kelvora::iostest {

namespace {

// Appends four bytes in the chosen order: 0x01020304 becomes 01 02 03 04 when big, and 04 03 02 01
// otherwise.
void put32(std::string& out, std::uint32_t v, bool big) {
    for (int i = 0; i < 4; ++i) {
        const int shift = big ? 24 - 8 * i : 8 * i;
        out.push_back(static_cast<char>((v >> shift) & 0xff));
    }
}

void put64be(std::string& out, std::uint64_t v) {
    put32(out, static_cast<std::uint32_t>(v >> 32), true);
    put32(out, static_cast<std::uint32_t>(v), true);
}

} // namespace

std::string thinMachO(const MachOSlice& slice) {
    const bool big = slice.bigEndian;
    std::string commands;
    // A segment-like command first, so the build version is not the only one.
    put32(commands, 0x19, big);
    // The command size counts its own two words: 4 + 4 + 64 zero bytes make 72.
    put32(commands, 72, big);
    commands.append(64, '\0');
    for (auto platform : slice.platforms) {
        put32(commands, 0x32, big);  // LC_BUILD_VERSION
        // Six words of four bytes; no tool entries follow because ntools is 0.
        put32(commands, 24, big);
        put32(commands, platform, big);
        put32(commands, 0x00100000, big);  // minos
        put32(commands, 0x00110000, big);  // sdk
        put32(commands, 0, big);           // ntools
    }
    std::string out;
    put32(out, slice.is64 ? 0xfeedfacf : 0xfeedface, big);
    put32(out, static_cast<std::uint32_t>(slice.cpuType), big);
    put32(out, static_cast<std::uint32_t>(slice.cpuSubtype), big);
    put32(out, 2, big);  // MH_EXECUTE
    put32(out, static_cast<std::uint32_t>(1 + slice.platforms.size()), big);
    put32(out, static_cast<std::uint32_t>(commands.size()), big);
    put32(out, 0, big);  // flags
    // The 64-bit header has one more reserved word, 32 bytes instead of 28.
    if (slice.is64) put32(out, 0, big);
    out += commands;
    out.append(64, '\x90');  // some "code"
    return out;
}

std::string fatMachO(const std::vector<MachOSlice>& slices, bool wide) {
    std::vector<std::string> images;
    for (const auto& s : slices) images.push_back(thinMachO(s));
    std::string header;
    // The universal header and table are big-endian whatever the byte order of the slices.
    put32(header, wide ? 0xcafebabf : 0xcafebabe, true);
    put32(header, static_cast<std::uint32_t>(slices.size()), true);
    // The first image starts here, so the header and table must fit in 4096 bytes.
    std::uint64_t offset = 4096;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        put32(header, static_cast<std::uint32_t>(slices[i].cpuType), true);
        put32(header, static_cast<std::uint32_t>(slices[i].cpuSubtype), true);
        if (wide) {
            put64be(header, offset);
            put64be(header, images[i].size());
            // Alignment is stored as a power of two: 2 to the 12th is 4096.
            put32(header, 12, true);
            put32(header, 0, true);
        } else {
            put32(header, static_cast<std::uint32_t>(offset), true);
            put32(header, static_cast<std::uint32_t>(images[i].size()), true);
            put32(header, 12, true);
        }
        // Rounds up to the next multiple of 4096: a 192-byte image at 4096 puts the next at 8192.
        // The padding loop below rounds the same way, so the images land on the offsets in the
        // table.
        offset += (images[i].size() + 4095) / 4096 * 4096;
    }
    std::string out = header;
    for (const auto& image : images) {
        out.resize((out.size() + 4095) / 4096 * 4096, '\0');
        out += image;
    }
    return out;
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Also catches a file that did not open, since writing to such a stream sets its fail state.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The name is inserted as it is, without XML escaping, so it must not contain characters such as &
// or <.
std::string infoPlist(const std::string& executable) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n"
           "\t<key>CFBundleIdentifier</key>\n\t<string>com.example.demo</string>\n"
           "\t<key>CFBundleExecutable</key>\n\t<string>" + executable + "</string>\n"
           "</dict>\n</plist>\n";
}

} // namespace kelvora::iostest
