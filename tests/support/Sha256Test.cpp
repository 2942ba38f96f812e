/*
 * Checks Sha256 against known digests, then uses the one-shot hex as the reference for incremental
 * updates and for hashing a file. A file that cannot be found must raise a FileError carrying its
 * path.
 */
#include <gtest/gtest.h>

#include "support/FileError.h"
#include "support/FileUtil.h"
#include "support/Sha256.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

TEST(Sha256Test, KnownDigests) {
    // The last input is 56 bytes long, one more than fits in a single 64-byte block with its
    // padding, so it takes a second block.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [input, hex] : cases) EXPECT_EQ(Sha256::hex(input), hex) << input;
}

TEST(Sha256Test, IncrementalUpdatesMatchOneShotAndFinishStartsOver) {
    const std::string text(200000, 'k');
    Sha256 h;
    // 12345 bytes are 192 blocks and 57 bytes over, so a partial block must be carried into the
    // next update.
    h.update(std::string_view(text).substr(0, 12345));
    h.update(std::string_view(text).substr(12345));
    EXPECT_EQ(Sha256::toHex(h.finish()), Sha256::hex(text));
    h.update("abc");
    EXPECT_EQ(Sha256::toHex(h.finish()), Sha256::hex("abc"));
}

TEST(Sha256Test, HashesAFileAndNamesAMissingOne) {
    TempDir dir;
    const std::string content(100000, 'x');
    testing::writeTextFile(dir / "f.bin", content);
    EXPECT_EQ(Sha256::hexOfFile(dir / "f.bin"), Sha256::hex(content));
    try {
        Sha256::hexOfFile(dir / "missing.bin");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), dir / "missing.bin");
    }
}

} // namespace
} // namespace kelvora
