/*
 * Runs the log line repository against a real store: paging by offset and by key, filtering,
 * counting, replacing and deleting. Most tests give a second session lines as well, so that a
 * query which forgets the session gets a wrong count. Filter results are checked against
 * hand-counted tables and against a slower SQL comparison of every row, and the folded substring
 * search is also tested by itself.
 */
#include <gtest/gtest.h>

#include "persistence/LogLineRepository.h"
#include "persistence/SqlTextFunctions.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;

class LogLineRepositoryTest : public testing::RepositoryTestBase {
protected:
    LogLineRepository repo{store};
    Uuid session = Uuid::generate();
    Uuid other = Uuid::generate();

    // Numbers the texts from 1 in the order given, so texts[0] becomes lineNumber 1. Calling it
    // for two sessions gives both the same numbers.
    void insertTexts(const Uuid& id, const std::vector<std::string>& texts) {
        std::vector<LogLine> lines;
        for (std::size_t i = 0; i < texts.size(); ++i)
            lines.push_back(LogLine{id, static_cast<std::int64_t>(i + 1), texts[i], at(0)});
        repo.insertLines(lines);
    }
};

TEST_F(LogLineRepositoryTest, PagesFollowTheLineNumbers) {
    std::vector<LogLine> lines;
    // Inserted last line first, so the store's own order is not the line order.
    for (std::int64_t n = 2500; n >= 1; --n) lines.push_back(LogLine{session, n, "line " + std::to_string(n), at(0)});
    // Number 1500 falls inside the page fetched first, so a query that ignored the session would
    // return it twice and break the run of consecutive numbers.
    lines.push_back(LogLine{other, 1500, "other session", at(0)});
    repo.insertLines(lines);

    // The second argument is how many lines to skip and the third how many to return: skipping
    // 1000 of 2500 gives 1001 to 2000.
    const auto page = repo.fetchLines(session, 1000, 1000, std::nullopt, std::nullopt);
    ASSERT_EQ(page.size(), 1000u);
    EXPECT_EQ(page.front().lineNumber, 1001);
    EXPECT_EQ(page.back().lineNumber, 2000);
    for (std::size_t i = 1; i < page.size(); ++i) EXPECT_EQ(page[i].lineNumber, page[i - 1].lineNumber + 1);

    const auto last = repo.fetchLines(session, 2000, 1000, std::nullopt, std::nullopt);
    ASSERT_EQ(last.size(), 500u);
    EXPECT_EQ(last.back().lineNumber, 2500);
    EXPECT_TRUE(repo.fetchLines(session, 3000, 1000, std::nullopt, std::nullopt).empty());
    // SQLite itself takes a negative LIMIT as no limit at all, yet here a negative size has to
    // give an empty page.
    EXPECT_TRUE(repo.fetchLines(session, 0, -1, std::nullopt, std::nullopt).empty());
    EXPECT_EQ(repo.countLines(session, std::nullopt, std::nullopt), 2500);
}

TEST_F(LogLineRepositoryTest, FiltersMatchIgnoringCaseAndDiacritics) {
    insertTexts(session, {"Error: TIMEOUT after 5s", "error while waiting, timeout", "ERROR only", "timeout only",
                          "Érrör and tïmeout", "nothing"});
    insertTexts(other, {"error timeout"});

    struct Case {
        std::optional<std::string> first, second;
        std::int64_t count;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, 6},
        {"", "TIMEOUT", 6}, // the second filter counts only with a first one
        {std::nullopt, "TIMEOUT", 6},
        {"Error", std::nullopt, 4},
        {"Error", "", 4},
        {"Error", "TIMEOUT", 3},
        {"missing", "TIMEOUT", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.value_or("<none>") + " / " + c.second.value_or("<none>"));
        EXPECT_EQ(repo.countLines(session, c.first, c.second), c.count);
        // The page and the count must agree for the same filters, since a caller may use one to
        // size the other.
        EXPECT_EQ(static_cast<std::int64_t>(repo.fetchLines(session, 0, 1000, c.first, c.second).size()), c.count);
    }
    const auto both = repo.fetchLines(session, 0, 1000, "Error", "TIMEOUT");
    ASSERT_EQ(both.size(), 3u);
    EXPECT_EQ(both[0].lineNumber, 1);
    EXPECT_EQ(both[1].lineNumber, 2);
    EXPECT_EQ(both[2].lineNumber, 5);
}

TEST_F(LogLineRepositoryTest, PatternCharactersMatchThemselves) {
    insertTexts(session, {"progress 100% done", "progress 1000 done", "a_b", "axb", "quote ' and \" here"});
    // As a LIKE pattern "0%" would also find "progress 1000 done" and give 2, and "%" alone would
    // find all five lines. As plain text each occurs once.
    EXPECT_EQ(repo.countLines(session, "0%", std::nullopt), 1);
    EXPECT_EQ(repo.countLines(session, "%", std::nullopt), 1);
    // With "_" as a wildcard "axb" would match too.
    EXPECT_EQ(repo.countLines(session, "a_b", std::nullopt), 1);
    EXPECT_EQ(repo.countLines(session, "_", std::nullopt), 1);
    // Both kinds of quote would end a string or a name if the filter were pasted into the SQL.
    EXPECT_EQ(repo.countLines(session, "' and \"", std::nullopt), 1);
}

TEST_F(LogLineRepositoryTest, SameSessionAndLineNumberReplacesTheLine) {
    repo.insertLines({LogLine{session, 7, "first", at(0)}});
    // The same number in another session is a different line, so only the first of these two
    // replaces anything.
    repo.insertLines({LogLine{session, 7, "second", at(1)}, LogLine{other, 7, "other", at(1)}});
    const auto lines = repo.fetchLines(session, 0, 10, std::nullopt, std::nullopt);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "second");
    EXPECT_EQ(lines[0].importedAt, at(1));
    repo.insertLines({});
    // One row per session: the replacement added none, and neither did the empty batch.
    EXPECT_EQ(rowCount("LogLine"), 2);
}

TEST_F(LogLineRepositoryTest, DeleteLinesRemovesOnlyThatSession) {
    EXPECT_FALSE(repo.hasLines(session));
    repo.deleteLines(session); // nothing to delete is fine
    insertTexts(session, {"a", "b"});
    insertTexts(other, {"c"});
    EXPECT_TRUE(repo.hasLines(session));
    repo.deleteLines(session);
    EXPECT_FALSE(repo.hasLines(session));
    EXPECT_EQ(repo.countLines(session, std::nullopt, std::nullopt), 0);
    EXPECT_TRUE(repo.hasLines(other));
}

TEST_F(LogLineRepositoryTest, PagesByKeyEqualTheOffsetPages) {
    std::vector<std::string> texts;
    const std::vector<std::string> words{"Tap OK", "tap ok", "TÄP ök", "wait", "Straße", "STRASSE", "İstanbul", "ﬁle"};
    for (int i = 0; i < 230; ++i) texts.push_back(std::to_string(i) + " " + words[static_cast<std::size_t>(i) % words.size()]);
    insertTexts(session, texts);
    insertTexts(other, texts);

    // "1" meets the numbers in front of the words, and "x" occurs in no text, so the empty result
    // is covered too.
    const std::vector<std::optional<std::string>> filters{std::nullopt, "tap", "TAP OK", "strasse", "fi", "1", "x"};
    for (const auto& filter : filters) {
        for (const auto& second : {std::optional<std::string>{}, std::optional<std::string>{"ok"}}) {
            SCOPED_TRACE(filter.value_or("<none>") + " / " + second.value_or("<none>"));
            const auto all = repo.fetchLines(session, 0, 1000, filter, second);
            EXPECT_EQ(static_cast<std::int64_t>(all.size()), repo.countLines(session, filter, second));
            // The folded copy finds what the ICU comparison of each row finds.
            const auto expected = store.read([&](SQLite::Database& db) {
                std::string sql = "SELECT lineNumber FROM \"LogLine\" WHERE sessionId = ?";
                // A second filter without a first is ignored here as it is in the repository,
                // which also keeps the parameter positions 2 and 3 in step with the text.
                if (filter) sql += " AND localized_contains(text, ?)";
                if (filter && second) sql += " AND localized_contains(text, ?)";
                SQLite::Statement query(db, sql + " ORDER BY lineNumber");
                query.bind(1, session.toString());
                if (filter) query.bind(2, *filter);
                if (filter && second) query.bind(3, *second);
                std::vector<std::int64_t> numbers;
                while (query.executeStep()) numbers.push_back(query.getColumn(0).getInt64());
                return numbers;
            });
            EXPECT_EQ(testing::project(all, &LogLine::lineNumber), expected);

            std::vector<LogLine> byKey;
            std::int64_t after = 0;
            // 230 lines in pages of 7 take 33 pages and one empty one, so 100 rounds are plenty.
            // The bound ends the loop if the key ever stops advancing, and the comparison after it
            // then fails.
            for (int guard = 0; guard < 100; ++guard) {
                const auto page = repo.fetchLinesAfter(session, after, 7, filter, second);
                if (page.empty()) break;
                // The lines collected so far are exactly those before this page, so their number
                // is its offset: 14 for the third page.
                EXPECT_EQ(page, repo.fetchLines(session, static_cast<std::int64_t>(byKey.size()), 7, filter, second));
                byKey.insert(byKey.end(), page.begin(), page.end());
                after = page.back().lineNumber;
            }
            EXPECT_EQ(byKey, all);
        }
    }
    EXPECT_TRUE(repo.fetchLinesAfter(session, 0, 0, std::nullopt, std::nullopt).empty());
    // The key is exclusive: after 228 only 229 and 230 are left.
    EXPECT_EQ(repo.fetchLinesAfter(session, 228, 10, std::nullopt, std::nullopt).size(), 2u);
}

TEST_F(LogLineRepositoryTest, AFilteredCountSplitOverSeveralReadersCountsEachLineOnce) {
    // Numbering with gaps and another session's lines inside the span: slices by line number
    // must neither lose nor double a line at their edges.
    std::vector<LogLine> lines;
    std::int64_t expected = 0;
    // Each multiple of 7 is followed by a jump of 3, so the numbers run 3 to 7, 10 to 14, 17 to 21
    // and so on, up to 4000.
    for (std::int64_t n = 3; n <= 4000; n += (n % 7 == 0 ? 3 : 1)) {
        // The first and the last line are made hits, so a slice that drops either end of the span
        // changes the count.
        const bool hit = n % 5 == 0 || n == 3 || n == 4000;
        expected += hit ? 1 : 0;
        lines.push_back(LogLine{session, n, hit ? "a Tïmeout here" : "tapped", at(0)});
    }
    lines.push_back(LogLine{other, 2000, "timeout", at(0)});
    repo.insertLines(lines);

    // The second argument may change how the count is carried out but not its result; repo, built
    // without it, has to agree.
    LogLineRepository split(store, 100);
    EXPECT_EQ(split.countLines(session, "timeout", std::nullopt), expected);
    EXPECT_EQ(split.countLines(session, "timeout", "here"), expected);
    EXPECT_EQ(split.countLines(session, "timeout", "absent"), 0);
    EXPECT_EQ(split.countLines(session, "timeout", std::nullopt), repo.countLines(session, "timeout", std::nullopt));
    // A session without lines has no span to divide and must count 0.
    EXPECT_EQ(split.countLines(Uuid::generate(), "timeout", std::nullopt), 0);
}

TEST(FoldedContainsTest, FindsTheNeedleAtEveryPositionAndAcrossBlocks) {
    // Haystacks longer and shorter than one 16-byte block, needle at each place, near misses.
    for (std::size_t length : {1u, 7u, 15u, 16u, 17u, 31u, 32u, 33u, 120u}) {
        // Written as a sum because length - 3 would wrap around for length 1, where the loop does
        // not run at all.
        for (std::size_t at = 0; at + 3 <= length; ++at) {
            std::string hay(length, 'x');
            // The filler is not a letter of the needle, so the one possible match is the one
            // placed here.
            hay.replace(at, 3, "abc");
            EXPECT_TRUE(SqlTextFunctions::containsFolded(hay, "abc")) << length << " " << at;
            hay[at + 2] = 'd'; // first and last bytes differ now
            EXPECT_FALSE(SqlTextFunctions::containsFolded(hay, "abc")) << length << " " << at;
        }
    }
    EXPECT_TRUE(SqlTextFunctions::containsFolded("anything", ""));
    EXPECT_FALSE(SqlTextFunctions::containsFolded("ab", "abc"));
    EXPECT_TRUE(SqlTextFunctions::containsFolded("a", "a"));
    // The needle's first byte matches almost everywhere, but the real match ends at the last byte,
    // beyond the first block.
    EXPECT_TRUE(SqlTextFunctions::containsFolded("aaaaaaaaaaaaaaaaaaaaab", "aab"));
}

TEST_F(LogLineRepositoryTest, FilteredQueriesReadTheIndexAndTheFoldedCopy) {
    // Asks for the plan of a statement written out here, so the literals do not matter, only which
    // index is chosen. A scan of the whole table would give the same counts and go unnoticed by
    // the other tests.
    const auto plan = testing::queryPlan(
        store, "SELECT count(*) FROM \"LogLine\" WHERE sessionId = 'x' AND lineNumber > 5 AND folded_contains(textFolded, 'a')");
    EXPECT_NE(plan.find("USING INDEX LogLine_folded"), std::string::npos) << plan;
}

} // namespace
} // namespace kelvora
