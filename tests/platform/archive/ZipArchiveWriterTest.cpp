/*
 * Writes whole folders to zip archives and checks the result entry by entry, then checks that a
 * failed write leaves nothing behind. A generated folder of many small files and a few large ones
 * supplies the input and also the expected listing, while the archive is read back through libzip,
 * the project's own reader and the unzip tool. A late entry is content made by a callback that
 * receives the checksums of the top-level files, so it can only run once those are known. Further
 * helpers count the process's threads and take away root's right to read any file, which the
 * failure tests depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/capability.h>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zip.h>
#include <zlib.h>

#include "platform/archive/ZipArchive.h"
#include "platform/archive/ZipArchiveWriter.h"
#include "support/FileUtil.h"
#include "support/Sha256.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

std::string randomBytes(std::size_t size, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    // Eight spare bytes let the last 8-byte copy run past the requested size. For 3097 bytes the
    // last copy starts at 3096 and ends at 3104, within the 3105 allocated; the resize then cuts
    // the excess.
    std::string out(size + 8, '\0');
    for (std::size_t at = 0; at < size; at += 8) {
        const std::uint64_t v = random();
        std::memcpy(out.data() + at, &v, 8);
    }
    out.resize(size);
    return out;
}

std::string logText(std::size_t size, int seed) {
    std::string out;
    // Only the last digit of the seed reaches the text, so seeds 3 and 13 give the same lines. The
    // final line is usually cut short to meet the exact size.
    for (int i = 0; out.size() < size; ++i) out += "12-17 10:00:0" + std::to_string(seed % 10) + " I Tag: line " + std::to_string(i) + "\n";
    out.resize(size);
    return out;
}

// A session folder of many small files and a few past the size the writer streams itself,
// text and stored, with a subfolder and an empty file.
struct MixedFolder {
    // Must stay ahead of the source path, whose initializer uses it. Members are initialized in
    // the order of declaration.
    TempDir dir{"zip-writer"};
    fs::path source = dir / "Session_1";

    MixedFolder() {
        for (int i = 0; i < 150; ++i) {
            // Sizes grow with the index, from 3000 to 17453 bytes here and from 500 to 5119 for
            // the texts, so content swapped between entries would show.
            testing::writeTextFile(source / ("screenshot_" + std::to_string(i) + ".jpg"), randomBytes(3000 + 97 * i, i));
            testing::writeTextFile(source / ("step_" + std::to_string(i) + ".txt"), logText(500 + 31 * i, i));
        }
        for (int i = 0; i < 20; ++i) testing::writeTextFile(source / "sub" / ("inner_" + std::to_string(i) + ".log"), logText(2000, i));
        testing::writeTextFile(source / "sub" / "deep" / "frame.png", randomBytes(6u << 20, 99));
        testing::writeTextFile(source / "avd_logcat.log", logText(9u << 20, 7));
        testing::writeTextFile(source / "capture.png", randomBytes(7u << 20, 5));
        testing::writeTextFile(source / "Test_Session_1.log", logText(3u << 20, 3));
        testing::writeTextFile(source / "empty.txt", "");
        // The output folder lies beside the source, not in it, so the archive never becomes part
        // of what is being packed.
        fs::create_directories(dir / "out");
    }

    // What the archive must hold: the folder depth first, names in byte order, under `top`.
    std::vector<std::pair<std::string, fs::path>> expected(const std::string& top) const {
        // The listing opens with the top folder itself, whose entry name ends in a slash like that
        // of other folders.
        std::vector<std::pair<std::string, fs::path>> out{{top + "/", source}};
        listDepthFirst(source, top + "/", out);
        return out;
    }

    static void listDepthFirst(const fs::path& folder, const std::string& prefix,
                               std::vector<std::pair<std::string, fs::path>>& out) {
        std::vector<fs::path> children;
        for (const auto& e : fs::directory_iterator(folder)) children.push_back(e.path());
        // Directory iteration has no defined order, so the children are sorted by name. Byte order
        // puts capitals first: "Test_Session_1.log" comes before "avd_logcat.log".
        std::sort(children.begin(), children.end(),
                  [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
        for (const auto& child : children) {
            const std::string name = prefix + child.filename().string();
            if (fs::is_directory(child)) {
                // A folder's entry comes directly before its contents, and the recursion finishes
                // them before the next sibling is listed.
                out.emplace_back(name + "/", child);
                listDepthFirst(child, name + "/", out);
            } else {
                out.emplace_back(name, child);
            }
        }
    }
};

struct Held {
    std::string name;
    std::uint32_t crc;
    std::string content;
};

// Opens the archive twice: libzip supplies the order, names and recorded checksums, and the
// project's reader supplies the content. An archive that cannot be opened records a failure and
// gives an empty list.
std::vector<Held> heldIn(const fs::path& archive) {
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    EXPECT_NE(z, nullptr);
    std::vector<Held> out;
    if (!z) return out;
    const auto reader = ZipArchive::open(archive);
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        // Copied into a string because the name in the stat structure belongs to libzip and does
        // not outlive the handle.
        const std::string name = st.name;
        // Folder entries have no content to read and are held as empty. The cap of 1 GiB is far
        // above the largest file generated here.
        out.push_back({name, st.crc, name.back() == '/' ? "" : reader.readFile(name, 1u << 30)});
    }
    // Closes the handle without writing anything back.
    zip_discard(z);
    return out;
}

std::uint32_t crcOfBytes(const std::string& bytes) {
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

int threadsOfThisProcess() {
    int n = 0;
    // Linux keeps one directory per live thread here, so counting them counts the threads, the
    // calling one included.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// A joined thread leaves /proc a moment after the join returns: the count once it is down to
// `atMost`, or as it stands after five seconds.
int threadsOfThisProcessOnceAtMost(int atMost) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int n = threadsOfThisProcess();
    // On a timeout the last count is returned, so the caller's comparison fails with a number and
    // the test does not hang.
    while (n > atMost && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        n = threadsOfThisProcess();
    }
    return n;
}

TEST(ZipArchiveWriterThreadsTest, ManySmallAndAFewLargeFilesComeOutEntryByEntryAsTheFolderHoldsThem) {
    MixedFolder folder;
    std::map<std::string, std::string> seen;
    const ZipArchiveWriter::LateEntry late{"session_manifest.json", [&](const std::map<std::string, std::string>& sha256) {
                                               // Keeps the checksums the writer passed in, for the
                                               // comparison after the loop.
                                               seen = sha256;
                                               return std::optional<std::string>("{}");
                                           }};
    for (const bool withLate : {false, true}) {
        SCOPED_TRACE(withLate ? "with a late entry" : "folder only");
        const fs::path archive = folder.dir / "out" / (withLate ? "late.zip" : "plain.zip");
        ZipArchiveWriter::writeFolder(folder.source, archive, "TestSession_1", withLate ? &late : nullptr);

        auto expected = folder.expected("TestSession_1");
        if (withLate) {
            // Listed where its name sorts among the top-level entries.
            const auto at = std::find_if(expected.begin(), expected.end(),
                                         [](const auto& e) { return e.first > "TestSession_1/session_manifest.json"; });
            // The name sorts after the "screenshot_" files and before "step_0.txt". The empty path
            // marks the entry as having no file in the folder, and the content check below then
            // expects "{}".
            expected.insert(at, {"TestSession_1/session_manifest.json", fs::path()});
        }
        const auto held = heldIn(archive);
        ASSERT_EQ(held.size(), expected.size());
        for (std::size_t i = 0; i < held.size(); ++i) {
            const auto& [name, path] = expected[i];
            ASSERT_EQ(held[i].name, name) << "entry " << i;
            const std::string content = path.empty() ? "{}" : name.back() == '/' ? "" : readFile(path).value();
            EXPECT_EQ(held[i].crc, crcOfBytes(content)) << name;
            // Comparing to a bool keeps megabytes of content out of the failure message, which
            // EXPECT_EQ would print.
            EXPECT_TRUE(held[i].content == content) << name;
        }
        // An independent tool must accept the archive too. This needs unzip on the machine, since
        // a command that cannot be found also gives a nonzero status.
        EXPECT_EQ(std::system(("unzip -tqq '" + archive.string() + "' >/dev/null").c_str()), 0);
    }
    // The checksums handed to the late entry are those of the top-level files.
    std::map<std::string, std::string> sha256;
    // The iterator does not descend, so files under "sub" are not expected in the map, and neither
    // is the late entry itself.
    for (const auto& e : fs::directory_iterator(folder.source))
        if (e.is_regular_file()) sha256[e.path().filename().string()] = Sha256::hexOfFile(e.path());
    EXPECT_EQ(seen, sha256);
}

// Root reads any file whatever its mode. While it lives, this thread, and the threads it
// starts, give up that privilege, so a file of mode 000 is as unreadable as for anyone else.
class WithoutReadOverride {
public:
    WithoutReadOverride() {
        // Without root, or if the current capabilities can't be read, nothing is changed. The flag
        // stays false and the destructor has nothing to restore.
        if (::geteuid() != 0 || ::syscall(SYS_capget, &header_, saved_) != 0) return;
        // Version 3 of the interface passes 64 capability bits as two 32-bit structures. Both
        // capabilities cleared below lie in the first.
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, saved_, sizeof reduced);
        // Only the effective set is reduced. The permitted set keeps both bits, which is what lets
        // the destructor raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutReadOverride() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the privileges when it died, while the original was still meant to hold
    // them back.
    WithoutReadOverride(const WithoutReadOverride&) = delete;
    WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

private:
    // A pid of 0 addresses the calling thread, so the object must be destroyed on the thread that
    // created it.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

TEST(ZipArchiveWriterThreadsTest, AnUnreadableFileInTheMiddleFailsTheWholeWriteAndLeavesNothing) {
    struct Case {
        const char* what;
        std::string name;
        std::size_t size;
    };
    const std::vector<Case> cases{{"a small text", "step_75.txt", 4000},
                                  {"a large text the writer streams", "step_75.txt", 6u << 20},
                                  {"a small image", "screenshot_75.jpg", 4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MixedFolder folder;
        const fs::path locked = folder.source / c.name;
        // Overwrites a file the folder already holds, so the failure falls among many readable
        // entries. Only the 6 MiB case exceeds 10000 bytes and gets log text.
        testing::writeTextFile(locked, c.size > 10000 ? logText(c.size, 1) : randomBytes(c.size, 1));
        fs::permissions(locked, fs::perms::none);
        const ZipArchiveWriter::LateEntry late{"session_manifest.json", [](const auto&) {
                                                   // Reaching this callback is itself a failure: a file
                                                   // that can't be read must end the write before the
                                                   // late entry is requested.
                                                   ADD_FAILURE() << "the late entry is made after a failed read";
                                                   return std::optional<std::string>("{}");
                                               }};
        // Has to be in place before the write starts, because new threads inherit the capabilities
        // of the thread that creates them.
        const WithoutReadOverride unprivileged;
        // Tries the file directly, as some environments let it be opened regardless of its mode.
        // The skip then ends the whole test, not just this case.
        if (const int probe = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC); probe >= 0) {
            ::close(probe);
            GTEST_SKIP() << "files of mode 000 are readable here";
        }

        try {
            ZipArchiveWriter::writeFolder(folder.source, folder.dir / "out" / "s.zip", "S", &late);
            ADD_FAILURE() << "the archive was written";
        } catch (const ArchiveWriteError& e) {
            // The error carries the system's error number as well as a message naming the file,
            // and callers may rely on either.
            EXPECT_EQ(e.code(), EACCES);
            EXPECT_EQ(std::string(e.what()), "Could not read " + locked.string() + ": " + std::strerror(EACCES));
        }
        EXPECT_TRUE(fs::is_empty(folder.dir / "out")) << "no archive and no temporary file";
    }
}

TEST(ZipArchiveWriterThreadsTest, ALateEntryThatThrowsLeavesNoArchiveWithTheThreadsJoined) {
    MixedFolder folder;
    // Sanitizers start a helper thread of their own with the first thread: counted here, once
    // the first thread is gone.
    pid_t probe = 0;
    // Starts and joins one throwaway thread and notes its id, so that any helper thread a
    // sanitizer adds already exists when the baseline is taken.
    std::jthread([&] { probe = ::gettid(); }).join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits for the joined thread's directory to vanish. Counted too early, it would raise the
    // baseline by one and could hide a thread left running.
    while (fs::exists("/proc/self/task/" + std::to_string(probe)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const int threadsBefore = threadsOfThisProcess();
    int threadsInCallback = 0;
    const ZipArchiveWriter::LateEntry late{"session_manifest.json", [&](const auto&) -> std::optional<std::string> {
                                               // The count is taken inside the callback, the only
                                               // moment that shows whether the worker threads had
                                               // ended before it was called.
                                               threadsInCallback = threadsOfThisProcessOnceAtMost(threadsBefore);
                                               throw std::runtime_error("manifest failed");
                                           }};

    // The callback's own exception type must come through; it is not turned into an archive error.
    EXPECT_THROW(ZipArchiveWriter::writeFolder(folder.source, folder.dir / "out" / "s.zip", "S", &late), std::runtime_error);

    EXPECT_TRUE(fs::is_empty(folder.dir / "out"));
    EXPECT_EQ(threadsInCallback, threadsBefore) << "the hashing threads are joined before the late entry is made";
    EXPECT_EQ(threadsOfThisProcessOnceAtMost(threadsBefore), threadsBefore);
}

} // namespace
} // namespace kelvora
