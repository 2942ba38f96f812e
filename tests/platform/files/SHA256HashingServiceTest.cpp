/*
 * Hashes single files and app bundles and compares the digests with known ones, then checks
 * progress reports, cancellation and error kinds. Most tests build their input in a TempDir, while
 * the committed fixtures are only read or copied, so their fixed digests stay valid. The plain
 * call and the progress call are run on the same items where results matter, because both must
 * give one digest. Large inputs are files stretched with resize_file, which makes sizes near the
 * streaming threshold cheap to set up.
 */
#include "platform/files/SHA256HashingService.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "support/AppError.h"
#include "support/FileError.h"
#include "support/FileUtil.h"
#include "support/KelvoraError.h"
#include "support/Sha256.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

const fs::path fixtures = fs::path(KELVORA_TESTS_SOURCE_DIR) / "platform" / "files" / "fixtures";
const std::string emptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// Collects the reported values in order. The callback captures this, so the Progress object must
// stay in place and outlive the hashing call it is passed to.
struct Progress {
    std::vector<double> reports;
    std::function<void(double)> callback() {
        return [this](double value) { reports.push_back(value); };
    }
};

// Without a progress argument the reports land in a local that dies on return, which still makes
// the hashing code run its reporting path. The empty stop token can never ask for a stop.
std::string withProgress(const SHA256HashingService& hashing, const fs::path& item, Progress* progress = nullptr) {
    Progress ignored;
    return hashing.hashFileWithProgress(item, (progress ? progress : &ignored)->callback(), {});
}

// Tests change the copy, never the fixture. fs::copy is not told to overwrite, so each name may be
// used once per TempDir.
fs::path copyOfSample(const TempDir& dir, const std::string& name = "Copy.app") {
    fs::copy(fixtures / "Sample.app", dir / name, fs::copy_options::recursive);
    return dir / name;
}

// The iterator holds a descriptor of its own while it counts, so the result is one too high. Both
// calls in a test carry the same extra one, which makes their comparison exact. It needs the Linux
// /proc file system.
int openFileCount() {
    return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Digests of the committed fixtures as tests/platform/files/fixtures/digests.py gives them.
TEST(SHA256HashingServiceTest, FixturesMatchAnIndependentComputation) {
    const SHA256HashingService hashing;
    const struct {
        const char* name;
        const char* digest;
    } cases[] = {
        {"sample.apk", "6488c73592adae38a343f5d29f0db3e20ea82d9fd18fb227cb5e8812e673a1a8"},
        {"Sample.app", "334fcb3007755373bf8ff61470ed17b9a915c6a21faeb4dcd767bcb838280f57"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hashing.hashFile(fixtures / c.name), c.digest) << c.name;
        EXPECT_EQ(withProgress(hashing, fixtures / c.name), c.digest) << c.name;
    }
}

// The limit is 50 * 1,048,576 = 52,428,800 bytes. That size and the next byte up take different
// reading paths, so both sides of the limit are pinned to a digest, and size 0 covers a read that
// yields nothing.
TEST(SHA256HashingServiceTest, FilesAroundTheStreamingThresholdGiveTheirStandardDigest) {
    TempDir dir;
    const SHA256HashingService hashing;
    const struct {
        std::uintmax_t size;
        const char* digest;
    } cases[] = {
        {52'428'800, "8565a714dca840f8652c5bae9249ab05f5fb5a4f9f13fbe23304b10f68252da2"}, // read whole
        {52'428'801, "50dac11b8750f1398495b580e1f6158fef5ddbdc7f6500e7117c2e12f59c88e9"}, // in chunks
        {0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / std::to_string(c.size);
        // resize_file only works on a file that exists, so an empty one is written first.
        testing::writeTextFile(file, "");
        fs::resize_file(file, c.size); // sparse: zeros that take no disk
        EXPECT_EQ(hashing.hashFile(file), c.digest) << c.size;
    }
}

// Hidden entries and links must leave the bundle digest alone, and so must the bundle's own name.
// An empty file adds no content, yet its name alone has to change the digest.
TEST(SHA256HashingServiceTest, BundleDigestCoversNamesContentsAndOrderOnly) {
    TempDir dir;
    const SHA256HashingService hashing;
    const std::string sample = hashing.hashFile(fixtures / "Sample.app");

    const struct {
        const char* change;
        std::function<void(const fs::path&)> apply;
        bool same;
    } cases[] = {
        {"copied elsewhere under another name", [](const fs::path&) {}, true},
        {"a hidden file added", [](const fs::path& b) { testing::writeTextFile(b / "Frameworks" / ".DS_Store", "x"); }, true},
        {"a hidden folder added", [](const fs::path& b) { testing::writeTextFile(b / ".git" / "config", "x"); }, true},
        {"a link added", [](const fs::path& b) { fs::create_symlink("/etc/hostname", b / "link"); }, true},
        {"an empty file added", [](const fs::path& b) { testing::writeTextFile(b / "new", ""); }, false},
        {"a file renamed", [](const fs::path& b) { fs::rename(b / "Info.plist", b / "Info2.plist"); }, false},
        {"a byte changed", [](const fs::path& b) { testing::writeTextFile(b / "empty", "x"); }, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        // Every case gets a fresh copy (Other0.app, Other1.app and so on), so one change cannot
        // carry over into the next comparison.
        const fs::path bundle = copyOfSample(dir, "Other" + std::to_string(index++) + ".app");
        c.apply(bundle);
        EXPECT_EQ(hashing.hashFile(bundle) == sample, c.same) << c.change;
        // The plain and the progress call walk the bundle on their own account, so they are
        // compared after each change too, not just on the untouched sample.
        EXPECT_EQ(withProgress(hashing, bundle), hashing.hashFile(bundle)) << c.change;
    }
}

TEST(SHA256HashingServiceTest, BundlePathsSortByTheirComposedFormAndEnterAsStored) {
    TempDir dir;
    const SHA256HashingService hashing;
    // By raw bytes "e" (0x65) would come before "f" (0x66). Composed, the name is U+00E9, which
    // comes after "f", so the two orders give different digests.
    const std::string decomposed = "e\xCC\x81"; // "é" as e + combining acute: composed, it sorts after "f"
    testing::writeTextFile(dir / "B.app" / decomposed, "one");
    testing::writeTextFile(dir / "B.app" / "f", "two");
    // Each file enters as a slash, its path and then its contents, with nothing in between. Here
    // that is "/f" + "two", then "/" + the decomposed name + "one": the composed form decides the
    // order but is not what gets hashed.
    EXPECT_EQ(hashing.hashFile(dir / "B.app"), Sha256::hex("/ftwo/" + decomposed + "one"));

    // The byte 0xFF occurs in no valid UTF-8 text, though a Linux file system takes it as a name.
    // Such a name has no composed form to sort by, so hashing must fail with the hashing kind.
    testing::writeTextFile(dir / "Bad.app" / "\xFF", "x");
    try {
        hashing.hashFile(dir / "Bad.app");
        FAIL() << "a name that is not UTF-8 was hashed";
    } catch (const AppError& e) {
        EXPECT_EQ(e.kind(), AppError::Kind::hashing);
    }
}

TEST(SHA256HashingServiceTest, ProgressReportsWholePercentagesOnceAndTheEnd) {
    TempDir dir;
    const SHA256HashingService hashing;
    const auto file = [&](const std::string& name, std::uintmax_t size) {
        testing::writeTextFile(dir / name, "");
        fs::resize_file(dir / name, size);
        return dir / name;
    };
    fs::create_directory(dir / "Empty.app");
    // The only file is hidden, so the bundle has no bytes to count. It must still end with 1.0 and
    // not divide by a total of zero.
    testing::writeTextFile(dir / "Empty.app" / ".hidden", "x");
    // Reports come per 1,048,576-byte chunk and are cut down to whole percentages, not rounded.
    // Three chunks give 1/3 = 0.33 and 2/3 = 0.66; one and a half chunks give 1/1.5 = 0.66 and
    // then the end. The doubles are compared exactly, so a value such as 0.333 would fail.
    const struct {
        fs::path item;
        std::vector<double> reports;
    } cases[] = {
        {file("three", 3 * 1'048'576), {0.33, 0.66, 1.0}},
        {file("empty", 0), {1.0}},
        {file("half", 1'048'576 + 1'048'576 / 2), {0.66, 1.0}},
        {dir / "Empty.app", {1.0}},
    };
    for (const auto& c : cases) {
        Progress progress;
        withProgress(hashing, c.item, &progress);
        EXPECT_EQ(progress.reports, c.reports) << c.item;
    }
}

TEST(SHA256HashingServiceTest, ACancelEndsWithinOneChunkAndLeavesNoFileOpen) {
    TempDir dir;
    const SHA256HashingService hashing;
    testing::writeTextFile(dir / "big", "");
    fs::resize_file(dir / "big", 8 * 1'048'576);
    // Taken after the input file is written, so that only descriptors opened by the hashing call
    // can make a difference.
    const int before = openFileCount();
    std::stop_source stop;
    std::vector<double> reports;
    EXPECT_THROW(hashing.hashFileWithProgress(dir / "big",
                                              [&](double value) {
                                                  reports.push_back(value);
                                                  // The stop is asked for from inside the first
                                                  // report, which puts the cancel at a known point:
                                                  // one chunk done, seven to go.
                                                  stop.request_stop();
                                              },
                                              stop.get_token()),
                 CancellationError);
    // One of eight chunks is 0.125, cut to 0.12. A second entry would mean another chunk was read
    // after the stop.
    EXPECT_EQ(reports, std::vector<double>{0.12});
    EXPECT_EQ(openFileCount(), before);

    // A stop source cannot be reset once it was asked to stop, so a new one is assigned. This one
    // is stopped before the call and is used on a bundle, which must throw as well.
    stop = std::stop_source();
    stop.request_stop();
    EXPECT_THROW(hashing.hashFileWithProgress(fixtures / "Sample.app", {}, stop.get_token()), CancellationError);
}

TEST(SHA256HashingServiceTest, FailuresKeepTheirKind) {
    TempDir dir;
    const SHA256HashingService hashing;
    EXPECT_THROW(hashing.hashFile(dir / "missing"), FileError);
    EXPECT_THROW(withProgress(hashing, dir / "missing"), FileError);
    // A link inside a bundle is skipped, but a link given as the item itself is not: when its
    // target is missing it must fail like a missing file.
    fs::create_symlink(dir / "missing", dir / "dangling");
    EXPECT_THROW(hashing.hashFile(dir / "dangling"), FileError);
}

} // namespace
} // namespace kelvora
