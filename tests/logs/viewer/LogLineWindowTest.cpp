/*
 * Drives paged log viewing and importing against a real store kept in a temporary directory. A
 * window has no access to the store: it hands out a request, the test runs fetchPage on it, and
 * the page goes back through apply, which refuses pages requested before the last reset.
 * Navigation keeps a pending target and, from a snapshot of the window, answers with a fetch or a
 * scroll. The import tests check when a file is parsed again and that repeated or parallel imports
 * leave one set of lines.
 */
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "logs/ParseLogFileUseCase.h"
#include "logs/viewer/LogImporter.h"
#include "logs/viewer/LogLineWindow.h"
#include "logs/viewer/LogNavigation.h"
#include "persistence/LogImportRepository.h"
#include "persistence/LogLineRepository.h"
#include "persistence/ModelStore.h"
#include "support/FileUtil.h"

namespace kelvora::logviewer {
namespace {

namespace fs = std::filesystem;

class LogStoreFixture : public ::testing::Test {
protected:
    // Declaration order matters: the store opens inside dir and repo works on the store, so they
    // are built in this order and torn down in reverse.
    TempDir dir{"kelvora-viewer"};
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    LogLineRepository repo{store};
    Uuid session = Uuid::generate();

    ParseLogFileUseCase::Options options() const {
        ParseLogFileUseCase::Options o;
        o.sessionLogsRoot = dir.path();
        // At 700 lines a batch, a log of 2500 lines takes three full batches and one of 400, so
        // the imports cross batch borders.
        o.batchSize = 700;
        return o;
    }
    fs::path logPath() const { return dir / session.toString() / "session.log"; }
    // Lines "line <n>", every `marked`-th one also holding "err".
    void writeLog(int count, int marked = 0, bool append = false) {
        fs::create_directories(logPath().parent_path());
        std::ofstream out(logPath(), append ? std::ios::app : std::ios::trunc);
        for (int i = 1; i <= count; ++i) {
            out << "line " << i;
            // Capital E, so the lowercase filters in these tests match only because case is
            // ignored. With marked 10, a log of 1000 lines gets 100 hits: 10, 20 and so on up to
            // 1000. Zero marks nothing and skips the division.
            if (marked && i % marked == 0) out << " Err";
            // The last line stays without a newline, so text appended later has to start with one
            // or it would join that line.
            if (i < count) out << '\n';
        }
    }
    void importLog(int count, int marked = 0) {
        writeLog(count, marked);
        ParseLogFileUseCase parse(repo, options());
        ASSERT_EQ(parse.execute(logPath().string(), session), count);
    }
    // Runs the window's request against the store at once.
    void run(LogLineWindow& window, const std::optional<PageRequest>& request) {
        // An empty request means the window refused to fetch. The assertion leaves only this
        // helper, before the dereference; the calling test carries on with a recorded failure.
        ASSERT_TRUE(request);
        EXPECT_TRUE(window.apply(fetchPage(repo, *request)));
    }
};

using LogLineWindowTest = LogStoreFixture;

TEST_F(LogLineWindowTest, PagesByKeyWithCountsAndTheLastPage) {
    importLog(2500);
    LogLineWindow window(session);
    const AppliedFilters none;
    run(window, window.requestNextPage(none));
    // A page holds 1000 lines, so 2500 lines arrive as 1000, 1000 and 500, and only the third page
    // ends the log.
    EXPECT_EQ(window.loadedItems().size(), 1000u);
    EXPECT_EQ(window.totalFilteredCount(), 2500);
    EXPECT_EQ(window.totalUnfilteredCount(), 2500);
    EXPECT_TRUE(window.hasMoreAfter());
    run(window, window.requestNextPage(none));
    EXPECT_EQ(window.loadedItems().back(), (LoadedLine{2000, "line 2000"}));
    // Forward pages are appended, so the range still starts at offset 0 with 2000 lines loaded.
    EXPECT_EQ(window.loadedRangeStart(), 0);

    // Counts are asked once per generation.
    const auto next = window.requestNextPage(none);
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->needsCounts);
    EXPECT_FALSE(window.requestNextPage(none)) << "ignored while a fetch runs";
    run(window, next);
    EXPECT_FALSE(window.hasMoreAfter());

    // The last page replaces what was loaded. It starts at offset 2500 - 1000 = 1500, and since
    // offsets count from 0 and lines from 1, its first line is 1501.
    run(window, window.requestLastPage(none));
    EXPECT_EQ(window.loadedRangeStart(), 1500);
    EXPECT_EQ(window.loadedItems().front().lineNumber, 1501);
    EXPECT_EQ(window.loadedItems().size(), 1000u);
    EXPECT_FALSE(window.hasMoreAfter());

    window.reset();
    EXPECT_TRUE(window.requestFirstPage(none)->needsCounts);
}

TEST_F(LogLineWindowTest, SmallLogsAndFilters) {
    importLog(1000, 10);
    LogLineWindow window(session);
    // The log fills exactly one page, so the last page is also the first and its offset is 0.
    run(window, window.requestLastPage({}));
    EXPECT_EQ(window.loadedRangeStart(), 0);
    EXPECT_EQ(window.loadedItems().size(), 1000u);

    // A second filter alone narrows nothing; the first narrows, case and accents ignored.
    window.reset();
    run(window, window.requestNextPage(AppliedFilters::fromFields("", "zzz")));
    EXPECT_EQ(window.totalFilteredCount(), 1000);
    window.reset();
    run(window, window.requestNextPage(AppliedFilters::fromFields("\xC3\xA9RR", "")));
    EXPECT_EQ(window.totalFilteredCount(), 100);
    EXPECT_EQ(window.totalUnfilteredCount(), 1000);
    EXPECT_EQ(window.loadedItems().front(), (LoadedLine{10, "line 10 Err"}));

    // An empty session: nothing loaded, nothing more to fetch.
    LogLineWindow empty(Uuid::generate());
    // The window cannot know that the session is empty before it asks, so it must still hand out a
    // first request; run fails without one.
    run(empty, empty.requestNextPage({}));
    EXPECT_TRUE(empty.loadedItems().empty());
    EXPECT_FALSE(empty.hasMoreAfter());
}

TEST_F(LogLineWindowTest, DuplicatesAreDroppedAndLatePagesIgnored) {
    importLog(30);
    LogLineWindow window(session);
    run(window, window.requestNextPage({}));
    // A page overlapping the window (as a repeated import could give) keeps each line once.
    auto request = window.requestNextPage({});
    ASSERT_TRUE(request);
    auto overlap = fetchPage(repo, *request);
    overlap.lines = {{29, "line 29"}, {31, "late"}, {31, "again"}};
    std::int64_t dropped = 0;
    EXPECT_TRUE(window.apply(std::move(overlap), &dropped));
    EXPECT_EQ(dropped, 2);
    EXPECT_EQ(window.loadedItems().size(), 31u);
    EXPECT_EQ(window.loadedItems().back(), (LoadedLine{31, "late"}));

    // A fetch held back across a reset: its page belongs to the old filters and is dropped.
    window.reset();
    const auto held = window.requestNextPage(AppliedFilters::fromFields("line 2", ""));
    ASSERT_TRUE(held);
    window.reset();
    const auto current = window.requestNextPage({});
    ASSERT_TRUE(current) << "a reset does not wait for the running fetch";
    const auto late = fetchPage(repo, *held);
    run(window, current);
    EXPECT_FALSE(window.apply(late));
    // A failure of the outdated request is refused too, so it cannot disturb the state of the
    // newer one.
    EXPECT_FALSE(window.fail(*held));
    EXPECT_EQ(window.loadedItems().size(), 30u);
    EXPECT_EQ(window.totalFilteredCount(), 30);

    window.showError("boom");
    window.showError("second");
    EXPECT_EQ(window.loadedItems(), (std::vector<LoadedLine>{{1, "ERROR: second"}}));
}

TEST_F(LogLineWindowTest, JumpsToATargetInOneFetch) {
    importLog(9000, 3);
    const auto filters = AppliedFilters::fromFields("err", "");
    LogNavigation nav;
    LogLineWindow window(session);
    run(window, window.requestNextPage(filters));
    // Takes a new snapshot on each call, so it has to run again once a fetched page is applied.
    // Between the two calls nav holds the target.
    const auto step = [&] {
        const auto numbers = window.loadedLineNumbers();
        return nav.nextAction({numbers, window.totalFilteredCount(), window.loadedRangeStart()});
    };
    struct Case {
        std::string input;
        std::int64_t expectedLine;
        bool alignBottom;
    };
    // Kept, hidden by the filter (the nearest earlier kept line), beyond the end (the last line).
    for (const auto& c : std::vector<Case>{{"8100", 8100, false}, {"8102", 8100, false}, {"99999", 9000, true}}) {
        SCOPED_TRACE(c.input);
        // Going back to the first page puts each target outside the window again; otherwise the
        // page from the previous case could already hold it.
        window.reset();
        run(window, window.requestNextPage(filters));
        ASSERT_TRUE(nav.requestGoToLine(c.input));
        const auto fetch = step();
        ASSERT_EQ(fetch.kind, NavigationAction::Kind::fetchAtLine);
        run(window, window.requestPageAtLine(fetch.line, filters));
        const auto action = step();
        ASSERT_EQ(action.kind, NavigationAction::Kind::scrollToRow);
        EXPECT_EQ(window.loadedItems()[static_cast<std::size_t>(action.row)].lineNumber, c.expectedLine);
        EXPECT_EQ(action.alignBottom, c.alignBottom);
        // The kept line n is number n / 3 among the filtered lines: 8100 gives 2700 and 9000 gives
        // 3000. This shows that the offset is right even after a jump into the middle.
        EXPECT_EQ(window.loadedRangeStart() + action.row + 1, c.expectedLine / 3);
        EXPECT_FALSE(nav.pendingTarget());
    }

    // Before the window after a jump to the last page: fetched and selected, not given up.
    window.reset();
    run(window, window.requestLastPage(filters));
    ASSERT_GT(window.loadedRangeStart(), 0);
    ASSERT_TRUE(nav.requestGoToLine("4"));
    const auto fetch = step();
    ASSERT_EQ(fetch.kind, NavigationAction::Kind::fetchAtLine);
    run(window, window.requestPageAtLine(fetch.line, filters));
    EXPECT_EQ(step(), (NavigationAction{NavigationAction::Kind::scrollToRow, 0, false, 0, true}));
    EXPECT_EQ(window.loadedItems().front().lineNumber, 3);
    EXPECT_EQ(window.loadedRangeStart(), 0);
}

using LogImporterTest = LogStoreFixture;

TEST_F(LogImporterTest, ImportsOnceAndAgainWhenTheFileChanged) {
    writeLog(50);
    LogImporter importer(store, options());
    EXPECT_EQ(importer.importIfNeeded(session, logPath().string()), (ImportOutcome{ImportOutcome::Kind::imported, 50, {}}));
    EXPECT_EQ(importer.importIfNeeded(session, logPath().string()).kind, ImportOutcome::Kind::alreadyStored);

    // The log grew while its review was open.
    {
        std::ofstream out(logPath(), std::ios::app);
        out << "\nline 51";
    }
    // Moves the modification time on by five seconds, so the change shows even where two quick
    // writes would get the same timestamp.
    fs::last_write_time(logPath(), fs::last_write_time(logPath()) + std::chrono::seconds(5));
    // The count covers the whole file, not just the added line, and the old rows are replaced: the
    // store ends with 51 lines, not 50 + 51.
    EXPECT_EQ(importer.importIfNeeded(session, logPath().string()), (ImportOutcome{ImportOutcome::Kind::imported, 51, {}}));
    EXPECT_EQ(repo.countLines(session, std::nullopt, std::nullopt), 51);

    // Killed between batches: lines stored, no completion row.
    LogImportRepository(store).remove(session);
    repo.deleteLines(session);
    // One leftover line imitates the cut-off import. The next import must not count it twice,
    // hence 51 below and not 52.
    repo.insertLines({LogLine{session, 1, "line 1", TimePoint{}}});
    EXPECT_EQ(importer.importIfNeeded(session, logPath().string()).kind, ImportOutcome::Kind::imported);
    EXPECT_EQ(repo.countLines(session, std::nullopt, std::nullopt), 51);

    // Lines wiped behind a matching row: imported again.
    repo.deleteLines(session);
    EXPECT_EQ(importer.importIfNeeded(session, logPath().string()).kind, ImportOutcome::Kind::imported);

    const auto missing = importer.importIfNeeded(Uuid::generate(), (dir / "nope.log").string());
    EXPECT_EQ(missing.kind, ImportOutcome::Kind::failed);
    EXPECT_FALSE(missing.error.empty());
}

TEST_F(LogImporterTest, ConcurrentImportsOfOneSessionStoreItOnce) {
    writeLog(20000);
    LogImporter importer(store, options());
    // The async policy forces two real threads. Both lambdas capture by reference, so the importer
    // has to outlive the futures, which are declared after it.
    auto first = std::async(std::launch::async, [&] { return importer.importIfNeeded(session, logPath().string()); });
    auto second = std::async(std::launch::async, [&] { return importer.importIfNeeded(session, logPath().string()); });
    const auto a = first.get();
    const auto b = second.get();
    // Either thread may win, so the outcomes are summed: one must import and the other must find
    // the lines stored, without failing.
    EXPECT_EQ((a.kind == ImportOutcome::Kind::imported) + (b.kind == ImportOutcome::Kind::imported), 1);
    EXPECT_EQ((a.kind == ImportOutcome::Kind::alreadyStored) + (b.kind == ImportOutcome::Kind::alreadyStored), 1);
    EXPECT_EQ(repo.countLines(session, std::nullopt, std::nullopt), 20000);
}

TEST_F(LogImporterTest, WindowParseTaskHandsOver) {
    writeLog(3);
    LogImporter importer(store, options());
    using K = ParseTaskResult::Kind;
    EXPECT_EQ(runWindowParseTask(importer, session, logPath().string(), std::nullopt, std::nullopt).kind, K::loadInitialPage);
    // The log is already stored by the call above, which still counts as success. What changes the
    // result is that a preset filter is now present.
    EXPECT_EQ(runWindowParseTask(importer, session, logPath().string(), std::string(), std::nullopt).kind,
              K::applyPresetFilters);
    const auto failed = runWindowParseTask(importer, session, (dir / "gone.log").string(), std::nullopt, std::nullopt);
    EXPECT_EQ(failed.kind, K::showError);
    EXPECT_FALSE(failed.errorMessage.empty());
}

} // namespace
} // namespace kelvora::logviewer
