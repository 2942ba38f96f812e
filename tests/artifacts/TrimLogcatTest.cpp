/*
 * Checks how a logcat file is cut down to its first bytes, its last bytes or a window around a
 * moment, with cuts moved to line bounds. The tests write a source file, trim it into a
 * destination and compare the exact bytes kept, so the line lengths built here matter. Stamps in
 * the capture have no year; they are read in the year of the "now" passed in. The last test covers
 * the strategy values themselves and the upload decisions that carry them.
 */
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include <gtest/gtest.h>

#include "artifacts/enqueue/TrimLogcatUseCase.h"
#include "artifacts/enqueue/UploadDecision.h"
#include "support/DateFormatter.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using Strategy = TrimLogcatUseCase::Strategy;

// A moment in the machine's zone, as the capture's stamps are read.
TimePoint local(const std::string& text) { return *DateFormatter("yyyy-MM-dd HH:mm:ss.SSS").parse(text); }

class TrimLogcatTest : public ::testing::Test {
protected:
    TempDir dir{"kelvora-trim"};
    fs::path source = dir / "avd_logcat.log";
    fs::path destination = dir / "trimmed_logcat.log";
    TimePoint now = local("2025-06-01 12:00:00.000");

    void write(const std::string& content) { writeFileAtomically(source, content); }
    // The marker keeps a destination that was never written apart from one that is empty.
    std::string trimmed() const { return readFile(destination).value_or("<missing>"); }

    // 200 lines of four characters and a newline: 1,000 bytes.
    static std::string fiveByteLines() {
        std::string out;
        for (int i = 0; i < 200; ++i) {
            // Four digits, the newline and the terminating zero fill it exactly; a fifth digit
            // would be truncated.
            char line[6];
            std::snprintf(line, sizeof line, "%04d\n", i);
            out += line;
        }
        return out;
    }

    // A banner, then one stamped line per second from 09:26:00 to 09:26:09 (each 40 bytes).
    static std::string capture() {
        // The banner takes 28 bytes with its newline and the blank line one more, so the first
        // stamped line starts at offset 29.
        std::string out = "--------- beginning of main\n\n";
        for (int s = 0; s < 10; ++s) {
            char line[64];
            std::snprintf(line, sizeof line, "03-14 09:26:%02d.000  1234  1234 I Tag: m%d\n", s, s);
            out += line;
        }
        return out;
    }
};

TEST_F(TrimLogcatTest, ByteWindowsAreCutAtLineBounds) {
    const std::string lines = fiveByteLines();
    struct Case {
        Strategy strategy;
        std::string kept;
    };
    // Line n starts at byte 5n and its newline is at 5n + 4. The end of a kept range moves on to
    // the next newline, so 100 becomes 105. The start moves past the next newline: the last 100
    // bytes begin at 900, the newline is at 904, and the text kept starts at 905. If the window
    // covers the whole file, the first line is kept too.
    const std::vector<Case> cases{
        {Strategy::keepFirst(100), lines.substr(0, 105)}, // the line holding byte 100 is completed
        {Strategy::keepFirst(99), lines.substr(0, 100)},  // byte 99 is a newline
        {Strategy::keepFirst(5000), lines},
        {Strategy::keepFirst(-7), lines.substr(0, 5)},    // counts as 0: the first line
        {Strategy::keepLast(100), lines.substr(905)},     // the lines after the cut at 900
        {Strategy::keepLast(101), lines.substr(900)},     // the cut falls on a newline
        {Strategy::keepLast(1000), lines},
        {Strategy::keepLast(5000), lines},
        {Strategy::keepLast(-1), ""},
    };
    write(lines);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strategy.description());
        const auto result = TrimLogcatUseCase::trim(source, destination, c.strategy, now);
        EXPECT_EQ(trimmed(), c.kept);
        // The result reports the source size, the size after widening to line bounds, the
        // strategy's label and the time passed in.
        EXPECT_EQ(result, (TrimLogcatUseCase::TrimResult{1000, static_cast<std::int64_t>(c.kept.size()),
                                                         std::string(c.strategy.label()), now}));
    }
}

TEST_F(TrimLogcatTest, KeepFirstWithoutAFollowingNewlineKeepsTheWholeFile) {
    write("0123456789abcdef");
    // There is no newline after byte 4 to stop at, so the cut runs to the end of the file.
    TrimLogcatUseCase::trim(source, destination, Strategy::keepFirst(4), now);
    EXPECT_EQ(trimmed(), "0123456789abcdef");
}

TEST_F(TrimLogcatTest, KeepAroundCentresOnTheFirstLineAtOrAfterTheMoment) {
    const std::string text = capture();
    const std::size_t first = text.find("03-14");
    const std::size_t length = text.find('\n', first) - first + 1;
    // Works because all stamped lines have the same length, newline included.
    const auto lineOf = [&](int second) { return first + static_cast<std::size_t>(second) * length; };
    const auto half = static_cast<std::int64_t>(length);
    struct Case {
        std::string name;
        TimePoint at;
        std::int64_t half;
        std::string kept;
    };
    // With 41-byte lines, the 09:26:05 line starts at 234. Half a window of 41 reaches from 193 to
    // 275; the low end moves on to 234 and the high end completes the 09:26:06 line, so two lines
    // stay. In the third case the low end is 29 - 10 = 19, which moves to 28, so the blank line is
    // kept but not the banner.
    const std::vector<Case> cases{
        // 09:26:04.500 falls between lines: the 09:26:05 line is the centre. The low end, a
        // line start, moves on to the next whole line.
        {"between lines", local("2025-03-14 09:26:04.500"), half, text.substr(lineOf(5), 2 * length)},
        {"exact stamp", local("2025-03-14 09:26:05.000"), 1, text.substr(lineOf(5), length)},
        // The banner and the blank line carry no stamp: the centre is the first stamped line.
        {"before every line", local("2025-03-14 09:00:00.000"), 10, text.substr(28, lineOf(1) - 28)},
        // Nothing matches: the middle of the file.
        {"after every line", local("2025-03-14 10:00:00.000"), half, text.substr(lineOf(4), 2 * length)},
        {"stamps read in the year of now", local("2026-03-14 09:26:00.000"), half, text.substr(lineOf(4), 2 * length)},
    };
    write(text);
    // Makes sure that the middle of the file, byte 219, lies in the 09:26:04 line, which the
    // fallback cases depend on.
    ASSERT_LE(lineOf(4), text.size() / 2);
    ASSERT_LT(text.size() / 2, lineOf(5));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = TrimLogcatUseCase::trim(source, destination, Strategy::keepAround(c.at, c.half), now);
        EXPECT_EQ(trimmed(), c.kept);
        EXPECT_EQ(result.strategyLabel, "around");
    }
}

TEST_F(TrimLogcatTest, AStampIsFoundWhenTheLinePrefixEndsInsideACharacter) {
    // 63 ASCII bytes then "é": the 64-byte prefix the search keeps cuts the character.
    std::string banner = "x\n";
    std::string stamped = "03-14 09:26:07.000  1234  1234 I Tag: ";
    // The é takes bytes 63 and 64 counted from 0, so a 64-byte prefix holds just its first half.
    // If that made the line unreadable, the 09:26:08 line would become the centre and be kept
    // instead.
    stamped += std::string(63 - stamped.size(), 'y') + "\xC3\xA9 tail\n";
    write(banner + stamped + "03-14 09:26:08.000 next\n");
    TrimLogcatUseCase::trim(source, destination, Strategy::keepAround(local("2025-03-14 09:26:07.000"), 1), now);
    EXPECT_EQ(trimmed(), stamped);
}

TEST_F(TrimLogcatTest, AnEmptySourceGivesAnEmptyFileAndTheDestinationIsReplaced) {
    write("");
    writeFileAtomically(destination, "an older, longer trimmed copy\n");
    const auto result = TrimLogcatUseCase::trim(source, destination, Strategy::keepLast(10), now);
    EXPECT_EQ(result, (TrimLogcatUseCase::TrimResult{0, 0, "last", now}));
    EXPECT_EQ(trimmed(), "");

    write("one\ntwo\n");
    // The old copy is longer than the new text, so any bytes left over from it would show after
    // "one".
    writeFileAtomically(destination, "0123456789012345678901234567890123456789\n");
    TrimLogcatUseCase::trim(source, destination, Strategy::keepFirst(1), now);
    EXPECT_EQ(trimmed(), "one\n");
}

TEST_F(TrimLogcatTest, FailuresOfTheSourceAndTheDestination) {
    // The source has not been written yet. The failure must come before the destination is
    // created, as the next check shows.
    EXPECT_THROW(TrimLogcatUseCase::trim(source, destination, Strategy::keepFirst(1), now), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(destination));

    write("one\n");
    try {
        // The destination's parent folder does not exist and is not created for it, which gives
        // the use case's own error type and not a filesystem error.
        TrimLogcatUseCase::trim(source, dir / "missing" / "out.log", Strategy::keepFirst(1), now);
        FAIL() << "no error";
    } catch (const TrimLogcatUseCase::TrimError& e) {
        EXPECT_EQ(e.kind(), TrimLogcatUseCase::TrimError::Case::cannotOpen);
    }
}

TEST(TrimStrategyTest, EqualityHashingAndTheDecisionsThatCarryThem) {
    const TimePoint t = *parseIso8601("2025-03-14T09:26:53Z");
    EXPECT_EQ(Strategy::keepFirst(10), Strategy::keepFirst(10));
    EXPECT_NE(Strategy::keepFirst(10), Strategy::keepLast(10));
    EXPECT_NE(Strategy::keepFirst(10), Strategy::keepFirst(11));
    EXPECT_EQ(Strategy::keepAround(t, 5), Strategy::keepAround(t, 5));
    EXPECT_NE(Strategy::keepAround(t, 5), Strategy::keepAround(t + std::chrono::seconds(1), 5));
    // Four entries collapse to two only if equal strategies also hash alike, for the timed kind as
    // well.
    const std::unordered_set<Strategy, TrimStrategyHash> set{Strategy::keepFirst(10), Strategy::keepFirst(10),
                                                             Strategy::keepAround(t, 5), Strategy::keepAround(t, 5)};
    EXPECT_EQ(set.size(), 2u);

    // Decisions compare the strategy they carry, so keepLast(3) and keepLast(4) differ although
    // both trim.
    EXPECT_EQ(UploadDecision::trimLogcat(Strategy::keepLast(3)), UploadDecision::trimLogcat(Strategy::keepLast(3)));
    EXPECT_NE(UploadDecision::trimLogcat(Strategy::keepLast(3)), UploadDecision::trimLogcat(Strategy::keepLast(4)));
    EXPECT_NE(UploadDecision::trimLogcat(Strategy::keepLast(3)), UploadDecision::automatic());
    EXPECT_NE(UploadDecision::trimLogcat(Strategy::keepLast(3)), UploadDecision::skipLogcat());
    EXPECT_NE(UploadDecision::automatic(), UploadDecision::skipLogcat());
    EXPECT_EQ(UploadDecision::automatic().description(), "auto");
    // The moment is printed in UTC, whatever the machine's zone, so the text is the same
    // everywhere.
    EXPECT_EQ(UploadDecision::trimLogcat(Strategy::keepAround(t, 5)).description(),
              "trimLogcat(keepAround(timestamp: 2025-03-14T09:26:53Z, halfWindowBytes: 5))");
}

} // namespace
} // namespace kelvora
