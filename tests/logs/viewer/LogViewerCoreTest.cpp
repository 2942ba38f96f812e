#include <gtest/gtest.h>

#include "logs/viewer/LogExport.h"
#include "logs/viewer/LogFilters.h"
#include "logs/viewer/LogNavigation.h"
#include "logs/viewer/LogViewerIdentity.h"
#include "support/FileUtil.h"

namespace kelvora::logviewer {
namespace {

TEST(LogViewerIdentityTest, DeviceLogIdAndTitles) {
    EXPECT_EQ(deviceLogSessionId(Uuid()).toString(), "32797A84-9F3A-57CF-55A4-70FF74D25002");
    const Uuid session = Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_NE(deviceLogSessionId(session), session);
    EXPECT_EQ(viewerSessionId(session, false), session);
    EXPECT_EQ(viewerSessionId(session, true), deviceLogSessionId(session));
    EXPECT_EQ(logWindowTitle("Demo", false), "Execution Log — Demo");
    EXPECT_EQ(logWindowTitle("Demo", true), "AVD Log — Demo");
}

TEST(LogFiltersTest, AppliedTextsAndCountLabel) {
    const auto blank = AppliedFilters::fromFields(" \t ", "");
    EXPECT_FALSE(blank.anyActive());
    EXPECT_FALSE(AppliedFilters::showsClearButton(" \t", "  "));
    EXPECT_EQ(countLabelText(blank, 3, 10), "10 lines");

    const auto set = AppliedFilters::fromFields("\t err ", " x\n");
    EXPECT_EQ(set.filter, "err");
    EXPECT_EQ(set.filter2, "x\n"); // newlines are kept
    EXPECT_EQ(countLabelText(set, 3, 10), "3 / 10 lines");

    const auto secondOnly = AppliedFilters::fromFields("", "b");
    EXPECT_TRUE(secondOnly.anyActive());
    EXPECT_EQ(countLabelText(secondOnly, 10, 10), "10 / 10 lines");
    EXPECT_EQ(countLabelText(AppliedFilters{}, 0, 1234567), "1234567 lines");
}

TEST(LogFiltersTest, HighlightRanges) {
    using R = HighlightRange;
    struct Case {
        std::string line;
        std::string f1, f2;
        std::vector<R> expected;
    };
    const std::vector<Case> cases{
        {"an Error then err", "ERR", "", {R{3, 3, 0}, R{14, 3, 0}}},
        {"no match", "zzz", "", {}},
        // The dotted capital I folds to more bytes than it has: the mark still covers it whole
        // and ends inside the line.
        {"\xC4\xB0stanbul x", "istanbul", "", {R{0, 9, 0}}},
        {"x \xC4\xB0", "i", "", {R{2, 2, 0}}},
        // Matched through an accent, in precomposed and in combining form.
        {"caf\xC3\xA9 ok", "cafe", "", {R{0, 5, 0}}},
        {"cafe\xCC\x81!", "CAFE", "", {R{0, 4, 0}}},
        {"Cafe", "caf\xC3\xA9", "", {R{0, 4, 0}}},
        // Overlaps: the second filter's mark wins, the first keeps what is left.
        {"abcdef", "bcde", "cd", {R{1, 1, 0}, R{2, 2, 1}, R{4, 1, 0}}},
        {"abcdef", "cd", "bcde", {R{1, 4, 1}}},
        // A second filter alone is still marked.
        {"a b a", "", "A", {R{0, 1, 1}, R{4, 1, 1}}},
        // Matches do not overlap each other.
        {"aaaa", "aa", "", {R{0, 2, 0}, R{2, 2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto ranges = highlightRanges(c.line, AppliedFilters::fromFields(c.f1, c.f2));
        EXPECT_EQ(ranges, c.expected);
        for (const auto& r : ranges) EXPECT_LE(r.start + r.length, c.line.size());
    }
}

TEST(LogNavigationTest, GoToLineParse) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"42", 42},
        {"+42", 42},
        {" 42 ", 42},
        {"\t7\t", 7},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"1,000", std::nullopt},
        {"12a", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt}, // a full-width digit
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(parseGoToLine(input), expected);
        LogNavigation nav;
        nav.goFirstLine();
        EXPECT_EQ(nav.requestGoToLine(input), expected.has_value());
        EXPECT_EQ(nav.pendingTarget(), expected ? *expected : firstLineTarget); // a refusal keeps the target
    }
}

using Kind = NavigationAction::Kind;

NavigationAction scrollTo(std::int64_t row, bool bottom) { return {Kind::scrollToRow, row, bottom, 0, true}; }

TEST(LogNavigationTest, BoundaryTargets) {
    const std::vector<std::int64_t> firstPage{1, 2, 3};
    const std::vector<std::int64_t> none;
    LogNavigation nav;
    EXPECT_EQ(nav.nextAction({firstPage, 3, 0}), NavigationAction{});

    nav.goFirstLine();
    EXPECT_EQ(nav.nextAction({firstPage, 10, 0}), scrollTo(0, false));
    EXPECT_FALSE(nav.pendingTarget());

    nav.goFirstLine();
    EXPECT_TRUE(nav.shouldJumpToFirstPage({firstPage, 10, 7}));
    EXPECT_EQ(nav.nextAction({firstPage, 10, 7}).kind, Kind::fetchFirst);
    EXPECT_EQ(nav.pendingTarget(), firstLineTarget);

    nav.goLastLine();
    EXPECT_TRUE(nav.shouldJumpToLastPage({firstPage, 5000, 0}));
    EXPECT_EQ(nav.nextAction({firstPage, 5000, 0}).kind, Kind::fetchLast);
    EXPECT_EQ(nav.nextAction({firstPage, 3, 0}), scrollTo(2, true));

    // No lines at all: one fetch, then the target is given up with nothing selected.
    for (const auto set : {&LogNavigation::goFirstLine, &LogNavigation::goLastLine}) {
        (nav.*set)();
        EXPECT_NE(nav.nextAction({none, 1, 0}).kind, Kind::none);
        EXPECT_EQ(nav.nextAction({none, 0, 0}), (NavigationAction{Kind::none, 0, false, 0, true}));
        EXPECT_FALSE(nav.pendingTarget());
    }
}

TEST(LogNavigationTest, LineTargets) {
    const std::vector<std::int64_t> filtered{2, 5, 9, 12};
    LogNavigation nav;
    const auto go = [&](std::int64_t line, const LoadedWindow& w) {
        EXPECT_TRUE(nav.requestGoToLine(std::to_string(line)));
        return nav.nextAction(w);
    };
    // Loaded: found at its row.
    EXPECT_EQ(go(9, {filtered, 4, 0}), scrollTo(2, false));
    // Hidden by the filters: the nearest earlier kept line, at the top.
    EXPECT_EQ(go(7, {filtered, 4, 0}), scrollTo(1, false));
    // Beyond the end with everything loaded: the last row, at the bottom.
    EXPECT_EQ(go(500, {filtered, 4, 0}), scrollTo(3, true));
    // Beyond the window with more lines stored: one fetch at the line, target kept.
    EXPECT_EQ(go(999000, {filtered, 1000000, 0}), (NavigationAction{Kind::fetchAtLine, 0, false, 999000}));
    EXPECT_EQ(nav.pendingTarget(), 999000);
    // Before the window after a last-page jump: fetched too, never given up unselected.
    EXPECT_EQ(go(1, {filtered, 100, 96}), (NavigationAction{Kind::fetchAtLine, 0, false, 1}));
    // Before the first kept line with the window at the start: nothing to select.
    EXPECT_EQ(go(1, {filtered, 4, 0}), (NavigationAction{Kind::none, 0, false, 0, true}));
    // Nothing loaded: fetched unless nothing is there.
    const std::vector<std::int64_t> none;
    EXPECT_EQ(go(3, {none, 4, 0}).kind, Kind::fetchAtLine);
    EXPECT_EQ(go(3, {none, 0, 0}).clearsTarget, true);
}

TEST(LogNavigationTest, CaptureAndMoveSelection) {
    const std::vector<std::int64_t> lines{1001, 1002, 1005};
    LogNavigation nav;
    nav.captureFirstSelectedLine(lines, 2);
    EXPECT_EQ(nav.pendingTarget(), 1005);
    nav.captureFirstSelectedLine(lines, 3);
    EXPECT_FALSE(nav.pendingTarget());
    nav.goLastLine();
    nav.captureFirstSelectedLine(lines, std::nullopt);
    EXPECT_FALSE(nav.pendingTarget());

    EXPECT_EQ(LogNavigation::moveSelection(3, {0}, -1), std::nullopt);
    EXPECT_EQ(LogNavigation::moveSelection(3, {0}, +1), 1);
    EXPECT_EQ(LogNavigation::moveSelection(3, {2}, +1), std::nullopt);
    EXPECT_EQ(LogNavigation::moveSelection(3, {2}, -1), 1);
    EXPECT_EQ(LogNavigation::moveSelection(3, {0, 1}, +1), std::nullopt);
    EXPECT_EQ(LogNavigation::moveSelection(3, {7}, -1), std::nullopt);
}

TEST(LogExportTest, TextAndFileName) {
    const std::vector<LogLineItem> loaded{{10, "a"}, {11, "b\tc"}, {12, ""}, {13, "d"}, {14, "e"}, {15, "f"}};
    EXPECT_EQ(exportText(loaded, {5, 2, 9, 0}), "10\ta\n12\t\n15\tf");
    EXPECT_EQ(exportText(loaded, {1}), "11\tb\tc");
    EXPECT_EQ(exportText(loaded, {}), "");
    EXPECT_EQ(exportText(loaded, {6, 40}), "");

    const TimePoint at = TimePoint{} + std::chrono::seconds(1'700'000'000); // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(exportFileName("Execution Log — My App/2", 3, at, "UTC"),
              "Execution_Log_My_App-2_selection_3lines_2023-11-14_221320.txt");
    EXPECT_EQ(exportFileName("AVD Log — Demo", 1, at, "Europe/Berlin"),
              "AVD_Log_Demo_selection_1lines_2023-11-14_231320.txt");
}

TEST(LogExportTest, WritesAtomicallyAndReportsFailures) {
    TempDir dir;
    const auto file = dir / "out.txt";
    writeExport(file, "old");
    writeExport(file, "1\tx\n2\ty");
    EXPECT_EQ(readFile(file), "1\tx\n2\ty");
    EXPECT_ANY_THROW(writeExport(dir / "missing" / "out.txt", "x"));
}

} // namespace
} // namespace kelvora::logviewer
