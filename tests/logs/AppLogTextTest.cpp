/*
 * Writes one line, pushes the shared log into its next file with filler, writes a second line and
 * checks that both ways of reading the log return the two lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "logs/FileLogManager.h"
#include "testing/AppLog.h"
#include "testing/AppLogMark.h"

namespace kelvora {
namespace {

using ::testing::HasSubstr;

// A test whose lines straddle the log's turn to its next file still reads them all.
TEST(AppLogTextTest, KeepsTheRunningTestsLinesWhenTheLogTurnsOver) {
    auto& log = FileLogManager::shared();
    const testing::AppLogMark mark;
    log.write("the line before the turn", "INFO", "AppLogTextTest");
    const int first = log.currentIndex();
    const std::string filler(16 * 1024, 'x');
    // With files of 1,048,576 bytes this allows 128 fillers of 16 KiB, twice what one file holds,
    // so a log that does not turn fails the assertion below instead of looping on.
    const auto most = 2 * FileLogManager::maxFileSize / filler.size();
    for (std::size_t i = 0; log.currentIndex() == first && i < most; ++i) log.write(filler, "DEBUG", "AppLogTextTest");
    ASSERT_NE(log.currentIndex(), first);
    log.write("the line after the turn", "INFO", "AppLogTextTest");
    for (const auto& text : {testing::appLogText(), mark.since()}) {
        EXPECT_THAT(text, HasSubstr("the line before the turn"));
        EXPECT_THAT(text, HasSubstr("the line after the turn"));
    }
    EXPECT_THAT(mark.since(), ::testing::Not(HasSubstr("App:      ")));
}

} // namespace
} // namespace kelvora
