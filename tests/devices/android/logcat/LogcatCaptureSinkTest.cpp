/*
 * Drives the capture sink against a real file in a temporary folder, with the sync operation
 * replaced by a counter. Together the tests fix when a sync falls due, when write reports that the
 * cap has ended the capture, and that earlier content survives. Ending the sink, by close or by
 * its destructor, adds one more sync.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "devices/android/logcat/LogcatCaptureSink.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

class LogcatCaptureSinkTest : public ::testing::Test {
protected:
    // The descriptor is handed to the sink and no test closes it itself. O_APPEND is what keeps
    // earlier content.
    int openFile() const { return ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644); }
    std::string content() const { return readFile(file_).value_or("<missing>"); }

    TempDir dir_{"capture-sink"};
    std::filesystem::path file_ = dir_ / "avd_logcat.log";
    int syncs_ = 0;
    LogcatCaptureSink::Sync countSyncs() {
        return [this](int) { ++syncs_; };
    }
};

TEST_F(LogcatCaptureSinkTest, SyncsOnceThe256KiBSinceTheLastSyncAreReached) {
    struct Case {
        std::vector<std::size_t> chunks;
        std::vector<int> syncsAfterEach;
    };
    // The threshold is inclusive: 262,143 bytes cause no sync, and one more makes 262,144, which
    // does.
    const Case cases[] = {
        {{300'000}, {1}},
        {{100'000, 100'000, 100'000}, {0, 0, 1}},
        {{262'143, 1}, {0, 1}},
        {{300'000, 100'000, 100'000, 100'000}, {1, 1, 1, 2}},  // the count restarts after a sync
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunks.size());
        syncs_ = 0;
        LogcatCaptureSink sink(openFile(), 0, {}, countSyncs());
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            EXPECT_TRUE(sink.write(std::string(c.chunks[i], 'x')));
            EXPECT_EQ(syncs_, c.syncsAfterEach[i]) << "after chunk " << i;
        }
        sink.close();
        EXPECT_EQ(syncs_, c.syncsAfterEach.back() + 1);  // and once at the end
    }
}

TEST_F(LogcatCaptureSinkTest, CapCountsTheSessionTotalAndTheCrossingChunkIsWrittenWhole) {
    struct Case {
        std::uint64_t startingTotal;
        std::size_t chunk;
        bool goesOn;
    };
    const Case cases[] = {
        {524'000'000, 287'999, true},   // 524,287,999: still under the cap
        {524'000'000, 288'000, false},  // exactly at the cap, right after a sync
        {524'000'000, 300'000, false},  // crossing it
        {524'287'990, 5, true},
        {524'287'990, 20, false},       // crossing it with no sync due
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.startingTotal) + " + " + std::to_string(c.chunk));
        {
            LogcatCaptureSink sink(openFile(), c.startingTotal, {}, countSyncs());
            EXPECT_EQ(sink.write(std::string(c.chunk, 'y')), c.goesOn);
            // The total includes the bytes counted before this sink was opened, even for the chunk
            // that ends the capture.
            EXPECT_EQ(sink.total(), c.startingTotal + c.chunk);
        }
        EXPECT_EQ(content(), std::string(c.chunk, 'y'));
        // Opening appends, so a leftover file would add this case's bytes to the next one's
        // content.
        std::filesystem::remove(file_);
    }
}

TEST_F(LogcatCaptureSinkTest, AppendsAfterWhatTheFileHolds) {
    writeFileAtomically(file_, "earlier\n");
    {
        // The starting total of 8 is the length of "earlier\n". Six more bytes make 14, well under
        // the cap of 100.
        LogcatCaptureSink sink(openFile(), 8, {.cap = 100, .syncInterval = 4}, countSyncs());
        EXPECT_TRUE(sink.write("later\n"));
    }
    EXPECT_EQ(content(), "earlier\nlater\n");
    // Six bytes pass the interval of 4 and cause one sync; the destructor causes the other.
    EXPECT_EQ(syncs_, 2);
}

} // namespace
} // namespace kelvora
