/*
 * Checks reading of zip archives, both from a file and from bytes in memory, against small
 * archives written into a temporary folder. Content is read back whole by name, whole by index, or
 * in ranges through a source. Failures are told apart by the kind carried in the thrown error,
 * which a helper catches and returns, so a test can state action and expected kind on one line.
 */
#include <gtest/gtest.h>

#include "platform/archive/ZipArchive.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"
#include "testing/ZipWriter.h"

namespace kelvora {
namespace {

using Kind = ArchiveError::Kind;

class ZipArchiveTest : public ::testing::Test {
protected:
    std::filesystem::path write(const std::vector<std::pair<std::string, std::string>>& entries, bool store = false) {
        // The counter gives successive archives different names, so a test can write several
        // without overwriting one it still has open.
        const auto path = dir_ / ("a" + std::to_string(count_++) + ".zip");
        testing::writeZip(path, entries, store);
        return path;
    }

    static Kind kindOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const ArchiveError& e) {
            return e.kind();
        }
        // The failure is recorded before the return, so an action that throws nothing fails the
        // test even where the expected kind happens to be the value returned here.
        ADD_FAILURE() << "no ArchiveError";
        return Kind::unreadable;
    }

    TempDir dir_;
    int count_ = 0;
};

TEST_F(ZipArchiveTest, ReadsTheSameEntriesFromAFileAndFromMemory) {
    const std::string big(100000, 'x');
    const auto path = write({{"Payload/", ""}, {"Payload/Demo.app/Info.plist", "<plist/>"}, {"big.bin", big}});
    auto fromFile = ZipArchive::open(path);
    auto fromMemory = ZipArchive::fromBytes(*readFile(path));
    for (const ZipArchive* archive : {&fromFile, &fromMemory}) {
        EXPECT_EQ(archive->entryNames(),
                  (std::vector<std::string>{"Payload/", "Payload/Demo.app/Info.plist", "big.bin"}));
        EXPECT_FALSE(archive->containsFile("Payload/")) << "a folder is not a file";
        // Folder entries take up an index as well: "Payload/" is 0 and the plist 1, which makes
        // this file 2.
        EXPECT_EQ(archive->findFile("big.bin"), 2u);
        EXPECT_EQ(archive->readFile("Payload/Demo.app/Info.plist"), "<plist/>");
        EXPECT_EQ(archive->read(2), big);
    }
}

TEST_F(ZipArchiveTest, TellsTheFailuresApart) {
    const auto notZip = dir_ / "not.zip";
    testing::writeTextFile(notZip, "PK but not really an archive");
    const auto path = write({{"a.txt", std::string(64, 'a')}});
    const auto archive = ZipArchive::open(path);

    EXPECT_EQ(kindOf([&] { ZipArchive::open(notZip); }), Kind::unreadable);
    EXPECT_EQ(kindOf([&] { ZipArchive::open(dir_ / "missing.zip"); }), Kind::unreadable);
    EXPECT_TRUE(ZipArchive::fromBytes("").entryNames().empty()) << "libzip reads no bytes as an empty archive";
    EXPECT_EQ(kindOf([&] { archive.readFile("b.txt"); }), Kind::missingEntry);
    // The entry holds 64 bytes, so a cap of 63 is one too few.
    EXPECT_EQ(kindOf([&] { archive.readFile("a.txt", 63); }), Kind::entryTooLarge);
    EXPECT_EQ(archive.readFile("a.txt", 64).size(), 64u) << "the cap is inclusive";
    EXPECT_EQ(kindOf([&] { archive.openSource("b.txt"); }), Kind::missingEntry);

    // Too many entries are refused before their names are held.
    const auto three = write({{"a", ""}, {"b", ""}, {"c", ""}});
    EXPECT_EQ(kindOf([&] { ZipArchive::open(three, 2); }), Kind::unreadable);
    EXPECT_EQ(kindOf([&] { ZipArchive::fromBytes(*readFile(three), 2); }), Kind::unreadable);
    EXPECT_EQ(ZipArchive::open(three, 3).entryNames().size(), 3u);
}

TEST_F(ZipArchiveTest, ChecksTheChecksumOfAnEntryReadToItsEnd) {
    const std::string content = "the original content of the entry";
    // Stored without compression, the content appears literally in the archive's bytes and can be
    // found and changed there.
    auto bytes = *readFile(write({{"a.txt", content}}, /*store=*/true));
    const auto at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    // Turning the leading 't' into 'T' keeps the length and the recorded checksum, so only
    // comparing the checksum with the data can reveal the change.
    bytes[at] = 'T';
    const auto archive = ZipArchive::fromBytes(bytes);
    EXPECT_EQ(kindOf([&] { archive.readFile("a.txt"); }), Kind::damagedEntry);
}

TEST_F(ZipArchiveTest, ASourceReadsAnyRangeOfAnEntry) {
    std::string content;
    // The repeating alphabet makes a wrong offset visible: position 40000 holds 'm', since 40000 %
    // 26 is 12, and its neighbours differ.
    for (int i = 0; i < 50000; ++i) content += static_cast<char>('a' + i % 26);
    const auto archive = ZipArchive::open(write({{"bin/Demo", content}}));
    const auto source = archive.openSource("bin/Demo");
    ASSERT_EQ(source->size(), content.size());
    EXPECT_EQ(source->readAt(40000, 10), content.substr(40000, 10));
    EXPECT_EQ(source->readAt(3, 5), content.substr(3, 5)) << "reading backwards reopens the entry";
    EXPECT_EQ(source->readAt(content.size() - 4, 4), content.substr(content.size() - 4));
    // The range would end at 50001 in an entry of 50000 bytes. It throws and does not return the
    // four bytes that exist.
    EXPECT_THROW(source->readAt(content.size() - 4, 5), ArchiveError);
}

} // namespace
} // namespace kelvora
