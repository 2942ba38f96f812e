/*
 * Checks how RunLogRenderer turns a session log into display lines, from the plain log or from the
 * JSON sidecar beside it. If the sidecar exists it is the source, otherwise the text log is parsed
 * line by line. The tests cover reading the last lines of a file backwards in chunks, parsing
 * written lines, rendering from both sources, and following a growing sidecar with readTail. For
 * the last, the caller keeps the byte offset and passes it by reference from one call to the next.
 */
#include <gtest/gtest.h>

#include "logs/LogDateFormatter.h"
#include "logs/RunLogRenderer.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using Origin = SessionLogService::LogOrigin;
using Level = SessionLogService::LogLevel;
using testing::writeTextFile;

RunLogEvent event(std::string text, Level level = Level::info, std::optional<std::int64_t> step = std::nullopt,
                  Origin origin = Origin::script) {
    return RunLogEvent{*parseIso8601("2024-03-05T07:08:09.123Z"), origin, level, step, std::nullopt,
                       RunText::verbatim(std::move(text))};
}

// The result already ends in a line feed, so these strings can simply be joined into a sidecar.
// The event must be encodable, since the optional is dereferenced unchecked.
std::string line(const RunLogEvent& e) { return *e.jsonLine(); }

std::vector<std::string> texts(const std::vector<RunLogEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.text.en());
    return out;
}

class RunLogRendererTest : public ::testing::Test {
protected:
    TempDir dir{"runlog"};
    std::filesystem::path log = dir / "Test_Session_2024-03-05_07-08-09.123.log";
    // The name must share the log's stem, because the renderer derives it from the log's path;
    // otherwise the structured tests would read the plain log.
    std::filesystem::path sidecar = dir / "Test_Session_2024-03-05_07-08-09.123.events.jsonl";
};

TEST_F(RunLogRendererTest, SourceFollowsTheSidecarsExistence) {
    writeTextFile(log, "");
    EXPECT_EQ(RunLogRenderer::sidecarURL(log), RunLogRenderer::Source::asWritten(log));
    writeTextFile(sidecar, ""); // an empty sidecar still counts
    EXPECT_EQ(RunLogRenderer::sidecarURL(log), RunLogRenderer::Source::structured(sidecar));
    // The file system is asked on each call, so removing the sidecar switches back to the text log
    // at once.
    std::filesystem::remove(sidecar);
    EXPECT_EQ(RunLogRenderer::sidecarURL(log), RunLogRenderer::Source::asWritten(log));
}

TEST_F(RunLogRendererTest, LastLines) {
    const auto file = dir / "f.txt";
    writeTextFile(file, "a\nb\nc\n");
    // Three line feeds give four lines, the last one empty, and that one uses up part of the
    // limit: a limit of 2 returns "c" and "". A limit of exactly 4 leaves nothing out, so
    // truncated stays false.
    const struct {
        std::size_t limit;
        std::vector<std::string> lines;
        bool truncated;
    } cases[] = {
        {10, {"a", "b", "c", ""}, false},
        {4, {"a", "b", "c", ""}, false},
        {2, {"c", ""}, true},
        {0, {}, true},
    };
    for (const auto& c : cases) {
        const auto got = RunLogRenderer::readLastLines(file, c.limit);
        EXPECT_EQ(got.lines, c.lines) << c.limit;
        EXPECT_EQ(got.truncated, c.truncated) << c.limit;
    }
    // Here an empty file has no lines, not one empty line, and a missing file gives the same
    // result instead of an error.
    writeTextFile(dir / "empty.txt", "");
    for (const auto& path : {dir / "empty.txt", dir / "missing.txt"}) {
        const auto got = RunLogRenderer::readLastLines(path, 10);
        EXPECT_TRUE(got.lines.empty());
        EXPECT_FALSE(got.truncated);
    }
}

TEST_F(RunLogRendererTest, LastLinesAcrossChunkBoundaries) {
    // A line longer than a chunk comes back whole; a character cut by a chunk boundary is joined.
    const std::string longLine(3 * RunLogRenderer::chunkSize + 17, 'x');
    const auto file = dir / "long.txt";
    writeTextFile(file, "first\n" + longLine);
    // The last line is three chunks and 17 bytes long, so reading back from the end has to go
    // through at least four chunks before it finds the line feed. "first" is left out, hence
    // truncated.
    auto got = RunLogRenderer::readLastLines(file, 1);
    ASSERT_EQ(got.lines.size(), 1u);
    EXPECT_EQ(got.lines[0], longLine);
    EXPECT_TRUE(got.truncated);

    // "é" is two bytes, and the first chunk read from the end starts between them.
    const std::string tail = "\xC3\xA9" + std::string(RunLogRenderer::chunkSize - 1, 'y');
    // The tail is chunkSize + 1 bytes long, so the last chunkSize bytes begin at \xA9, the second
    // half of the character. Decoding each chunk by itself would damage it.
    writeTextFile(file, "head\n" + tail);
    got = RunLogRenderer::readLastLines(file, 5);
    EXPECT_EQ(got.lines, (std::vector<std::string>{"head", tail}));
    EXPECT_FALSE(got.truncated);

    writeTextFile(file, "ok\n\xFF\xFEz\n");
    // Each of the two invalid bytes gets its own replacement character, and the valid "z" after
    // them is kept.
    EXPECT_EQ(RunLogRenderer::readLastLines(file, 5).lines, (std::vector<std::string>{"ok", "\uFFFD\uFFFDz", ""}));
}

TEST_F(RunLogRendererTest, WrittenLines) {
    using W = RunLogRenderer::WrittenLine;
    // The first "]" ends the timestamp, whose inner blanks are kept, so "[ 12 ]" gives " 12 ".
    // Level and MCP markers may come in either order and are removed from the message, while other
    // brackets such as "[1]" stay in it. A line without a closed bracket or without a message
    // gives nothing, and one without a level marker has no level.
    const struct {
        const char* line;
        std::optional<W> expected;
    } cases[] = {
        {"[2024-03-05 08:08:09.123] [1] Tap", W{"2024-03-05 08:08:09.123", "[1] Tap", std::nullopt, Origin::script}},
        {" \t[t] {OK} done", W{"t", "done", Level::ok, Origin::script}},
        {"[t] {ERR} {MCP} broke", W{"t", "broke", Level::error, Origin::mcp}},
        {"[t] {MCP} {WARN} odd", W{"t", "odd", Level::warn, Origin::mcp}},
        {"[t] {OK} {MCP} fine", W{"t", "fine", Level::ok, Origin::mcp}},
        {"[ 12 ]   text  ", W{" 12 ", "text", std::nullopt, Origin::script}},
        {"[t]   ", std::nullopt},
        {"no bracket", std::nullopt},
        {"[never closed", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = RunLogRenderer::parseWrittenLine(c.line);
        // Stops the test when the two disagree, so that past the next check both optionals hold a
        // value.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.line;
        if (!got) continue;
        EXPECT_EQ(got->timestamp, c.expected->timestamp) << c.line;
        EXPECT_EQ(got->message, c.expected->message) << c.line;
        EXPECT_EQ(got->level, c.expected->level) << c.line;
        EXPECT_EQ(got->origin, c.expected->origin) << c.line;
    }
    // The renderer's form has info for a line without marker.
    EXPECT_EQ(RunLogRenderer::parseTextLine("[t] plain", 7), (RenderedLogLine{7, "t", "plain", Level::info, Origin::script}));
}

TEST_F(RunLogRendererTest, RenderAsWrittenDropsTheHeaderAndNumbersKeptLines) {
    // Header lines and "continued" have no timestamp in brackets and are dropped. Numbers are
    // given to kept lines, so they run 0, 1, 2 with no gaps.
    writeTextFile(log, "==========\nSESSION\n  Platform : android\n\n[t1] {OK} one\ncontinued\n[t2] two\n"
                       "[t3] {MCP} three\n");
    const auto got = RunLogRenderer::render(log, "en", 2000);
    EXPECT_FALSE(got.truncated);
    EXPECT_EQ(got.lines, (std::vector<RenderedLogLine>{{0, "t1", "one", Level::ok, Origin::script},
                                                       {1, "t2", "two", Level::info, Origin::script},
                                                       {2, "t3", "three", Level::info, Origin::mcp}}));
    // Three entries cannot come out of a limit of 2, so the result must say that something was
    // left out.
    EXPECT_TRUE(RunLogRenderer::render(log, "en", 2).truncated);
}

TEST_F(RunLogRendererTest, RenderStructuredKeepsInfoAndSkipsBadLines) {
    writeTextFile(log, "[t] ignored while the sidecar exists\n");
    RunLogEvent prefixed = event("tap", Level::ok, 3);
    // This event also has step 3, but its prefix takes precedence, so it renders as "[^2] tap"
    // where its twin gives "[3] tap".
    prefixed.prefix = "[^2]";
    // The line "not json" and the blank one are skipped without using a number, so the four good
    // events are numbered 0 to 3.
    writeTextFile(sidecar, line(event("hello")) + "not json\n\n" + line(event("tap", Level::ok, 3)) + line(prefixed) +
                               line(event("ask", Level::warn, std::nullopt, Origin::mcp)));
    const std::string ts = SessionLogService::lineTimestampFormatter().format(*parseIso8601("2024-03-05T07:08:09.123Z"));
    const auto got = RunLogRenderer::render(log, "en", 2000);
    EXPECT_EQ(got.lines, (std::vector<RenderedLogLine>{{0, ts, "hello", Level::info, Origin::script},
                                                       {1, ts, "[3] tap", Level::ok, Origin::script},
                                                       {2, ts, "[^2] tap", Level::ok, Origin::script},
                                                       {3, ts, "ask", Level::warn, Origin::mcp}}));
}

TEST_F(RunLogRendererTest, TailFollowsAppendedLines) {
    const std::string one = line(event("one")), two = line(event("two"));
    // Ten bytes of the second event stand for a write caught halfway. With no line feed yet, the
    // offset must stop after the first event, so the next read sees the second from its start.
    writeTextFile(sidecar, one + two.substr(0, 10));
    std::uint64_t offset = 0;
    auto tail = RunLogRenderer::readTail(sidecar, offset);
    EXPECT_EQ(texts(tail.events), (std::vector<std::string>{"one"}));
    EXPECT_FALSE(tail.reset);
    EXPECT_EQ(offset, one.size());

    // Nothing new, or only half a line: nothing, and the offset stays.
    tail = RunLogRenderer::readTail(sidecar, offset);
    EXPECT_TRUE(tail.events.empty());
    EXPECT_EQ(offset, one.size());

    // The file is rewritten, but its beginning is the same and it is longer, so to the reader this
    // looks like an append.
    writeTextFile(sidecar, one + two);
    tail = RunLogRenderer::readTail(sidecar, offset);
    EXPECT_EQ(texts(tail.events), (std::vector<std::string>{"two"}));
    EXPECT_EQ(offset, one.size() + two.size());
    tail = RunLogRenderer::readTail(sidecar, offset);
    EXPECT_TRUE(tail.events.empty());
    EXPECT_FALSE(tail.reset);

    // Truncated to a smaller file: start over and say so.
    const std::string fresh = line(event("fresh"));
    // The new file is much shorter than the old offset, which covers two events. The offset must
    // restart from 0 and then end after the new line.
    writeTextFile(sidecar, fresh);
    tail = RunLogRenderer::readTail(sidecar, offset);
    EXPECT_TRUE(tail.reset);
    EXPECT_EQ(texts(tail.events), (std::vector<std::string>{"fresh"}));
    EXPECT_EQ(offset, fresh.size());

    // An empty file below the old offset is also a reset, even though there are no events to
    // return.
    writeTextFile(sidecar, "");
    tail = RunLogRenderer::readTail(sidecar, offset);
    EXPECT_TRUE(tail.reset);
    EXPECT_EQ(offset, 0u);

    // A missing file is not treated as truncated: the offset keeps its value and no reset is
    // reported.
    std::uint64_t untouched = 5;
    tail = RunLogRenderer::readTail(dir / "missing.jsonl", untouched);
    EXPECT_FALSE(tail.reset);
    EXPECT_EQ(untouched, 5u);
}

TEST_F(RunLogRendererTest, TailWithinABudget) {
    const std::string a = line(event("a")), b = line(event("b")), c = line(event("c"));
    writeTextFile(sidecar, a + b + c);
    std::uint64_t offset = 0;
    // The budget reaches three bytes into the third line. That piece is not consumed, so the
    // offset stops after the second line and the next call returns the third one whole.
    const std::size_t budget = a.size() + b.size() + 3;
    EXPECT_EQ(texts(RunLogRenderer::readTail(sidecar, offset, budget).events), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(texts(RunLogRenderer::readTail(sidecar, offset, budget).events), (std::vector<std::string>{"c"}));
    EXPECT_EQ(offset, a.size() + b.size() + c.size());
}

TEST_F(RunLogRendererTest, ALineLongerThanTheBudgetIsDroppedNotWaitedFor) {
    // The 300 letters alone are more than twice the budget of 128 bytes, so no single read can
    // hold this line. Waiting for its line feed with a fixed offset would never get past it.
    const std::string huge = line(event(std::string(300, 'h')));
    const std::string after = line(event("after"));
    writeTextFile(sidecar, huge + after);
    std::uint64_t offset = 0;
    std::vector<std::string> seen;
    // The cap of ten polls makes the test fail rather than hang if the offset stops moving.
    for (int poll = 0; poll < 10 && offset < huge.size() + after.size(); ++poll) {
        for (auto& t : texts(RunLogRenderer::readTail(sidecar, offset, 128).events)) seen.push_back(t);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"after"}));
    // The dropped line still counts as read, so the offset reaches the end of the file.
    EXPECT_EQ(offset, huge.size() + after.size());
}

} // namespace
} // namespace kelvora
