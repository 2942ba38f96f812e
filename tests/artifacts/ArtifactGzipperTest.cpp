/*
 * Checks gzip compression and decompression of files against outside references: zlib's checksum,
 * the gzip tool and fixed header bytes. The fixture gives each test a temporary directory, into
 * which write() puts generated bytes; a test then packs, unpacks or damages them and compares
 * results. Refusals are read through gunzipError(), which turns a thrown GzipError into its kind,
 * so malformed input can be told from an exceeded cap. The interoperability test needs an
 * installed gzip and fails without one.
 */
#include <cstdlib>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>
#include <zlib.h>

#include "artifacts/transfer/ArtifactGzipper.h"
#include "artifacts/transfer/Crc32.h"
#include "platform/process/ShellProcessRunner.h"
#include "platform/process/ToolPaths.h"
#include "support/FileUtil.h"
#include "support/Sha256.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using Case = ArtifactGzipper::GzipError::Case;

// Log-like text mixed with noise, so that DEFLATE makes both literal and matched blocks.
std::string sampleBytes(std::size_t size) {
    // Seeding with the size makes the bytes repeatable: equal sizes give equal content from run to
    // run.
    std::mt19937 random(static_cast<unsigned>(size));
    std::string out;
    out.reserve(size);
    while (out.size() < size) {
        out += "12-17 05:25:05.123  1234  5678 I ActivityManager: line " + std::to_string(random() % 1000) + " ";
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(random() & 0xFF));
        out.push_back('\n');
    }
    // The loop adds whole lines and may overshoot, so the last one is cut to reach the exact size.
    // Size 0 never enters the loop and gives an empty string.
    out.resize(size);
    return out;
}

class ArtifactGzipperTest : public ::testing::Test {
protected:
    TempDir dir{"kelvora-gzip"};

    fs::path write(const std::string& name, const std::string& bytes) {
        const auto path = dir / name;
        testing::writeTextFile(path, bytes);
        return path;
    }

    // If nothing is thrown, the failure is recorded here and readFailed is a filler that no caller
    // expects, so the caller's comparison fails too. Exceptions of other types pass through and
    // fail the test.
    Case gunzipError(const fs::path& source, const fs::path& destination,
                     std::optional<std::uint64_t> cap = std::nullopt) {
        try {
            ArtifactGzipper::gunzipFile(source, destination, cap);
        } catch (const ArtifactGzipper::GzipError& e) {
            return e.kind();
        }
        ADD_FAILURE() << "no GzipError for " << source;
        return Case::readFailed;
    }

    static std::string gzipTool() {
        const char* path = std::getenv("PATH");
        return ToolPaths::findExecutable("gzip", path ? path : "/usr/bin:/bin");
    }

    // The ASSERT macros need a function returning void, and they leave this helper, not the test
    // that called it.
    static void runGzip(const std::vector<std::string>& arguments) {
        const auto tool = gzipTool();
        ASSERT_FALSE(tool.empty()) << "gzip is not installed";
        const auto result = ShellProcessRunner::run(tool, arguments, std::nullopt, std::chrono::seconds(60));
        ASSERT_EQ(result.exitCode, 0) << result.stderr;
    }
};

TEST_F(ArtifactGzipperTest, CrcMatchesTheGzipChecksum) {
    EXPECT_EQ(Crc32::of(""), 0u);
    EXPECT_EQ(Crc32::of("123456789"), 0xCBF43926u);
    const auto bytes = sampleBytes(100'003);
    // Fed in uneven pieces, against zlib's own implementation.
    Crc32 crc;
    // The offset advances by the old step before the step changes, giving pieces of 1, 4, 13, 40,
    // 121 bytes and so on, never above 4099. substr() shortens the last piece at the end of the
    // data.
    for (std::size_t at = 0, step = 1; at < bytes.size(); at += step, step = step * 3 % 4099 + 1)
        crc.update(std::string_view(bytes).substr(at, step));
    EXPECT_EQ(crc.value(), crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

TEST_F(ArtifactGzipperTest, RoundTripsAtChunkBoundaries) {
    // Covers no input, a single byte, exactly 64 KiB, one byte more, and 1,048,579 bytes, which is
    // no multiple of a power-of-two buffer.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65'536}, std::size_t{65'537},
                                   std::size_t{(1u << 20) + 3}}) {
        SCOPED_TRACE(size);
        const auto bytes = sampleBytes(size);
        const auto source = write("in-" + std::to_string(size), bytes);
        const auto gz = dir / ("in-" + std::to_string(size) + ".gz");
        ArtifactGzipper::gzipFile(source, gz);
        const auto member = readFile(gz).value();
        EXPECT_EQ(member, ArtifactGzipper::gzipData(bytes));
        // The length 10 is given explicitly because the literal holds zero bytes, at which a plain
        // C string would end. Flags and time stamp are zero, so equal input can give equal output
        // whatever the file's name or age.
        EXPECT_EQ(member.substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10));
        const auto tail = member.substr(member.size() - 8);
        const auto le = [&](int at) {
            std::uint32_t v = 0;
            // Reads four bytes with the lowest first: for size 65,537 the bytes 01 00 01 00 become
            // 0x00010001. Without the cast to unsigned char, bytes from 0x80 up would be
            // sign-extended where char is signed and spoil the higher bits.
            for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(tail[at + i]);
            return v;
        };
        EXPECT_EQ(le(0), Crc32::of(bytes));
        EXPECT_EQ(le(4), static_cast<std::uint32_t>(size));

        const auto out = dir / ("out-" + std::to_string(size));
        // The cap equals the output size, so this also shows that the limit is inclusive, down to
        // a cap of 0 for the empty file.
        ArtifactGzipper::gunzipFile(gz, out, size);
        EXPECT_EQ(readFile(out).value(), bytes);
    }
    // The empty member: header, the empty DEFLATE block, a CRC and a length of 0.
    EXPECT_EQ(ArtifactGzipper::gzipData("").size(), 20u);
}

TEST_F(ArtifactGzipperTest, OnePassCompressionAlsoHashesTheSource) {
    const auto bytes = sampleBytes(200'001);
    const auto source = write("logcat.log", bytes);
    const auto digest = ArtifactGzipper::gzipFileHashing(source, dir / "logcat.log.gz");
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces. Hash and size describe the uncompressed bytes, not the .gz file.
    EXPECT_EQ(digest, (ArtifactGzipper::SourceDigest{Sha256::hex(bytes), bytes.size()}));
    EXPECT_EQ(fileSHA256(source), Sha256::hex(bytes));
    EXPECT_EQ(readFile(dir / "logcat.log.gz").value(), ArtifactGzipper::gzipData(bytes));
}

TEST_F(ArtifactGzipperTest, InteroperatesWithTheGzipTool) {
    const auto bytes = sampleBytes(300'000);
    // Ours, read by gzip.
    const auto ours = write("ours", bytes);
    ArtifactGzipper::gzipFile(ours, dir / "ours.gz");
    // gzip -d does not overwrite an existing output without being told to, so the source goes
    // first. What is read back below can then only come from the tool.
    fs::remove(ours);
    runGzip({"-d", (dir / "ours.gz").string()});
    EXPECT_EQ(readFile(ours).value(), bytes);

    // gzip's without a stored name, read by ours.
    const auto theirs = write("theirs", bytes);
    // -n leaves the name and time out of the header, and -k keeps the input file.
    runGzip({"-n", "-k", theirs.string()});
    ArtifactGzipper::gunzipFile(dir / "theirs.gz", dir / "theirs.out");
    EXPECT_EQ(readFile(dir / "theirs.out").value(), bytes);

    // gzip's with the file name in its header (FNAME) is refused.
    const auto named = write("named", bytes);
    runGzip({"-k", named.string()});
    EXPECT_EQ(gunzipError(dir / "named.gz", dir / "named.out"), Case::malformedGzip);
    EXPECT_FALSE(fs::exists(dir / "named.out"));
}

TEST_F(ArtifactGzipperTest, DamagedStreamsLeaveNothingAtTheDestination) {
    const auto bytes = sampleBytes(100'000);
    const auto good = ArtifactGzipper::gzipData(bytes);
    // Works on a copy, so each damaged member differs from the good one in a single place.
    const auto altered = [&](std::size_t at, char value) {
        auto copy = good;
        copy[at] = value;
        return copy;
    };
    // Each entry breaks one rule. Bytes 0 to 9 are the header and the last 8 the trailer, so 17
    // bytes cannot hold both, and index 12 lies inside the DEFLATE data. The cut and the padded
    // streams keep the true trailer, so the damage must be noticed in the stream itself. The XOR
    // guarantees that the CRC byte really changes.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"changed CRC", altered(good.size() - 8, static_cast<char>(good[good.size() - 8] ^ 1))},
        {"17 bytes", good.substr(0, 17)},
        {"wrong magic", altered(1, '\x8c')},
        {"method 7", altered(2, '\x07')},
        {"header flag set", altered(3, '\x01')},
        {"stream cut short", good.substr(0, good.size() / 2) + good.substr(good.size() - 8)},
        {"bytes after the stream", good.substr(0, good.size() - 8) + "xyz" + good.substr(good.size() - 8)},
        {"damaged stream", altered(12, '\xff')},
    };
    const auto destination = dir / "out.log";
    for (const auto& [name, member] : cases) {
        SCOPED_TRACE(name);
        const auto source = write("bad.gz", member);
        EXPECT_EQ(gunzipError(source, destination), Case::malformedGzip);
        EXPECT_FALSE(fs::exists(destination));
    }
    // An existing destination stays as it was.
    testing::writeTextFile(destination, "kept");
    EXPECT_EQ(gunzipError(write("bad.gz", cases[0].second), destination), Case::malformedGzip);
    EXPECT_EQ(readFile(destination), "kept");
    // Exactly bad.gz and out.log remain, so the failed runs left no partial or temporary file
    // beside the destination.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST_F(ArtifactGzipperTest, AStreamThatGrowsPastTheCapIsRefused) {
    const std::string bytes(1 << 20, 'a'); // a kilobyte of DEFLATE for a mebibyte of output
    const auto source = write("bomb.gz", ArtifactGzipper::gzipData(bytes));
    EXPECT_LT(fs::file_size(source), 5000u);
    // One byte below the real output size is refused, while the same file passes further down with
    // a cap of exactly 1,048,576.
    EXPECT_EQ(gunzipError(source, dir / "out", bytes.size() - 1), Case::sizeLimitExceeded);
    EXPECT_FALSE(fs::exists(dir / "out"));
    ArtifactGzipper::gunzipFile(source, dir / "out", bytes.size());
    EXPECT_EQ(fs::file_size(dir / "out"), bytes.size());
}

TEST_F(ArtifactGzipperTest, FileErrors) {
    const auto source = write("in", "text");
    try {
        ArtifactGzipper::gzipFile(source, dir / "missing" / "out.gz");
        ADD_FAILURE();
    } catch (const ArtifactGzipper::GzipError& e) {
        EXPECT_EQ(e.kind(), Case::writeFailed);
    }
    // Makes a valid archive first, so that the missing target folder is the one thing that can
    // fail in the next call.
    ArtifactGzipper::gzipFile(source, dir / "in.gz");
    try {
        ArtifactGzipper::gunzipFile(dir / "in.gz", dir / "missing" / "out");
        ADD_FAILURE();
    } catch (const ArtifactGzipper::GzipError& e) {
        EXPECT_EQ(e.kind(), Case::writeFailed);
    }
    EXPECT_THROW(ArtifactGzipper::gzipFileHashing(source, dir / "missing" / "out.gz"), ArtifactGzipper::GzipError);
    // An absent source surfaces as filesystem_error rather than GzipError, so callers have to
    // handle both types. The output must not have been created by then, as the check on x.gz
    // shows.
    EXPECT_THROW(ArtifactGzipper::gzipFile(dir / "absent", dir / "x.gz"), fs::filesystem_error);
    EXPECT_THROW(ArtifactGzipper::gzipFileHashing(dir / "absent", dir / "x.gz"), fs::filesystem_error);
    EXPECT_THROW(ArtifactGzipper::gunzipFile(dir / "absent", dir / "x"), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(dir / "x.gz"));
    EXPECT_THROW(fileSHA256(dir / "absent"), KelvoraError);
}

} // namespace
} // namespace kelvora
