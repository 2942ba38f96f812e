/*
 * Checks the Mach-O reader on images crafted in memory, first well-formed ones and then the same
 * images with single fields overwritten. The reader pulls bytes through a Source, which is an
 * in-memory string here and a real file in the last test. The rule behind the damage tests is that
 * bad input ends in a MachOFormatError or in a slice marked unreadable, never in a read outside
 * the data.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devices/ios/IosTestSupport.h"
#include "devices/ios/MachOReader.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

using iostest::fatMachO;
using iostest::kCpuArm64;
using iostest::kCpuX86_64;
using iostest::MachOSlice;
using iostest::thinMachO;

class BytesSource final : public MachOReader::Source {
public:
    explicit BytesSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::string readAt(std::uint64_t offset, std::size_t length) override {
        // The offset is tested first so that the subtraction cannot wrap; adding offset and length
        // could overflow. A request that is too long throws and never returns fewer bytes.
        if (offset > bytes_.size() || length > bytes_.size() - offset) throw MachOFormatError("short read");
        largestRead = std::max(largestRead, length);
        return bytes_.substr(offset, length);
    }
    std::size_t largestRead = 0;

private:
    std::string bytes_;
};

MachOReader::Summary read(std::string bytes) {
    BytesSource source(std::move(bytes));
    return MachOReader::read(source);
}

// Overwrites a field of a default thin image, which is little-endian. Fields of the universal
// header need the big-endian version below.
void set32le(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

void set32be(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

TEST(MachOReaderTest, ThinImagesOfEitherWidthAndByteOrder) {
    auto s = read(thinMachO({kCpuArm64, 0, {MachOReader::iOSSimulator}}));
    EXPECT_FALSE(s.isUniversal);
    ASSERT_EQ(s.slices.size(), 1u);
    EXPECT_EQ(s.slices[0].architecture, "arm64");
    EXPECT_EQ(s.slices[0].platforms, std::vector<std::uint32_t>{7});
    EXPECT_TRUE(s.slices[0].readable);

    MachOSlice old{7, 3, {}, false, false};  // i386, no build version
    s = read(thinMachO(old));
    EXPECT_EQ(s.architectures(), "i386");
    // An image without a build version is still valid; it just has no platforms.
    EXPECT_TRUE(s.slices[0].platforms.empty());

    MachOSlice big{kCpuX86_64, 3, {MachOReader::macOS, MachOReader::iOS}, true, true};
    s = read(thinMachO(big));
    EXPECT_EQ(s.architectures(), "x86_64");
    EXPECT_EQ(s.slices[0].platforms, (std::vector<std::uint32_t>{1, 2}));
}

TEST(MachOReaderTest, UniversalArchivesListTheirSlicesInOrder) {
    for (bool wide : {false, true}) {
        const auto s = read(fatMachO({{kCpuX86_64, 3, {MachOReader::iOSSimulator}},
                                      {kCpuArm64, 2, {MachOReader::iOS}}},
                                     wide));
        EXPECT_TRUE(s.isUniversal);
        EXPECT_EQ(s.architectures(), "x86_64 arm64e");
        ASSERT_EQ(s.slices.size(), 2u);
        EXPECT_EQ(s.slices[0].platforms, std::vector<std::uint32_t>{7});
        EXPECT_EQ(s.slices[1].platforms, std::vector<std::uint32_t>{2});
    }
}

TEST(MachOReaderTest, ArchitectureAndPlatformNames) {
    EXPECT_EQ(MachOReader::architectureName(kCpuArm64, 0), "arm64");
    // The top byte of the subtype holds capability flags, so 0x80000002 names the same
    // architecture as 2.
    EXPECT_EQ(MachOReader::architectureName(kCpuArm64, static_cast<std::int32_t>(0x80000002)), "arm64e");
    EXPECT_EQ(MachOReader::architectureName(kCpuX86_64, 8), "x86_64h");
    EXPECT_EQ(MachOReader::architectureName(12, 9), "armv7");
    EXPECT_EQ(MachOReader::architectureName(12, 11), "armv7s");
    EXPECT_EQ(MachOReader::architectureName(0x0200000C, 1), "arm64_32");
    EXPECT_EQ(MachOReader::architectureName(99, 0), "cputype(99)");
    EXPECT_EQ(MachOReader::platformName(7), "IOSSIMULATOR");
    EXPECT_EQ(MachOReader::platformName(2), "IOS");
    EXPECT_EQ(MachOReader::platformName(42), "PLATFORM_42");
    EXPECT_TRUE(MachOReader::isSimulatorPlatform(7));
    EXPECT_TRUE(MachOReader::isSimulatorPlatform(12));
    EXPECT_FALSE(MachOReader::isSimulatorPlatform(2));
}

TEST(MachOReaderTest, RejectsWhatIsNotMachO) {
    // The strings with zero bytes pass their length explicitly, since a plain literal would end at
    // the first zero. A table of five slices needs 5 * 20 = 100 bytes and gets 20; the last case
    // keeps 20 of the 32 header bytes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"short", "\xcf\xfa\xed"},
        {"text", "#!/bin/sh\necho hello, world\n"},
        // A Java class file shares the universal magic; its next word is its version.
        {"java class", std::string("\xca\xfe\xba\xbe\x00\x00\x00\x34", 8) + std::string(64, '\0')},
        {"universal without slices", std::string("\xca\xfe\xba\xbe\x00\x00\x00\x00", 8)},
        {"universal table past the end", std::string("\xca\xfe\xba\xbe\x00\x00\x00\x05", 8) + std::string(20, '\0')},
        {"header only", thinMachO({}).substr(0, 20)},
    };
    for (const auto& [name, bytes] : cases) EXPECT_THROW(read(bytes), MachOFormatError) << name;
}

TEST(MachOReaderTest, CraftedSizesNeverReadPastTheFile) {
    const auto good = thinMachO({kCpuArm64, 0, {MachOReader::iOSSimulator}});
    // sizeofcmds (offset 20) larger than the file, or than the limit.
    for (std::uint32_t sizeofcmds : {0xffffffffu, 0x7ffffff0u, static_cast<std::uint32_t>(good.size())}) {
        auto bytes = good;
        set32le(bytes, 20, sizeofcmds);
        EXPECT_THROW(read(bytes), MachOFormatError) << sizeofcmds;
    }
    // More commands than the command area holds.
    auto many = good;
    // Offset 16 holds the number of commands; the area has 72 + 24 = 96 bytes, far too few for a
    // million.
    set32le(many, 16, 1000000);
    EXPECT_THROW(read(many), MachOFormatError);
    // A command whose size is 0 (would loop) or runs past the area.
    for (std::uint32_t cmdsize : {0u, 4u, 0xfffffff0u}) {
        auto bytes = good;
        // The first command starts at 32, right after the header, and its size is the second word.
        // A size of 4 is less than the two words each command starts with.
        set32le(bytes, 32 + 4, cmdsize);
        EXPECT_THROW(read(bytes), MachOFormatError) << cmdsize;
    }
    // A build version command too short to hold its platform, and one just long enough.
    auto shortBuild = good;
    set32le(shortBuild, 16, 2);
    // The build version follows the 72-byte command, so its size is at 32 + 72 + 4 = 108. Size 8
    // leaves out the platform word and size 12 just includes it. The total at offset 20 is changed
    // along with it, so that the area ends exactly where the command does.
    set32le(shortBuild, 32 + 72 + 4, 8);
    set32le(shortBuild, 20, 72 + 8);
    EXPECT_THROW(read(shortBuild), MachOFormatError);
    set32le(shortBuild, 32 + 72 + 4, 12);
    set32le(shortBuild, 20, 72 + 12);
    EXPECT_EQ(read(shortBuild).slices[0].platforms, std::vector<std::uint32_t>{7});

    BytesSource source(good);
    MachOReader::read(source);
    EXPECT_LE(source.largestRead, good.size());
}

TEST(MachOReaderTest, ADamagedSliceDoesNotHideTheOthers) {
    auto bytes = fatMachO({{kCpuX86_64, 3, {MachOReader::iOSSimulator}}, {kCpuArm64, 0, {MachOReader::iOS}}});
    // The second slice's offset points past the end of the file.
    set32be(bytes, 8 + 20 + 8, 0x7fffffff);
    auto s = read(bytes);
    ASSERT_EQ(s.slices.size(), 2u);
    // The architecture comes from the table, so it is known even for a slice whose image cannot be
    // read.
    EXPECT_EQ(s.architectures(), "x86_64 arm64");
    EXPECT_TRUE(s.slices[0].readable);
    EXPECT_EQ(s.slices[0].platforms, std::vector<std::uint32_t>{7});
    EXPECT_FALSE(s.slices[1].readable);

    // The first slice's image is garbage.
    bytes = fatMachO({{kCpuX86_64, 3, {MachOReader::iOSSimulator}}, {kCpuArm64, 0, {MachOReader::iOS}}});
    // Overwrites the magic number and CPU type of the first image, which starts at 4096.
    std::memset(bytes.data() + 4096, 'x', 8);
    s = read(bytes);
    EXPECT_FALSE(s.slices[0].readable);
    EXPECT_EQ(s.slices[1].platforms, std::vector<std::uint32_t>{2});
}

TEST(MachOReaderTest, SurvivesAnyDamagedHeaderByte) {
    // Every byte of the universal header and of each slice's header and load commands, set
    // to values that make sizes and offsets extreme: the reader answers or throws, nothing else.
    const auto good = fatMachO({{kCpuX86_64, 3, {MachOReader::iOSSimulator}}, {kCpuArm64, 0, {MachOReader::iOS}}}, true);
    std::vector<std::size_t> positions;
    // The wide header and its two entries take 8 + 2 * 32 = 72 bytes, so 80 also reaches a little
    // of the padding.
    for (std::size_t i = 0; i < 80; ++i) positions.push_back(i);
    for (std::size_t slice : {4096u, 8192u})
        for (std::size_t i = 0; i < 32 + 72 + 24; ++i) positions.push_back(slice + i);
    int answered = 0;
    for (auto at : positions) {
        for (char value : {'\x00', '\x01', '\x7f', '\x80', '\xff'}) {
            // A new copy each time, so exactly one byte is changed per run; 336 positions and five
            // values make 1680 runs.
            auto bytes = good;
            bytes[at] = value;
            try {
                const auto summary = read(bytes);
                EXPECT_LE(summary.slices.size(), MachOReader::maxFatArchitectures);
                ++answered;
            } catch (const MachOFormatError&) {
            }
        }
    }
    // Guards against a reader that passes by rejecting everything.
    EXPECT_GT(answered, 0);
}

TEST(MachOReaderTest, FileSourceReadsAndRejectsFolders) {
    TempDir dir;
    iostest::writeBytes(dir / "Demo", thinMachO({kCpuArm64, 0, {MachOReader::iOSSimulator}}));
    MachOReader::FileSource file(dir / "Demo");
    EXPECT_EQ(MachOReader::read(file).architectures(), "arm64");
    // Two bytes remain at this offset, so asking for four must throw and not return a short
    // string.
    EXPECT_THROW(file.readAt(file.size() - 2, 4), MachOFormatError);
    EXPECT_THROW(MachOReader::FileSource(dir.path()), MachOFormatError);
    EXPECT_THROW(MachOReader::FileSource(dir / "missing"), MachOFormatError);
}

} // namespace
} // namespace kelvora
