/*
 * Runs ParseLogFileUseCase::execute on real files and checks what ends up in a real store. Each
 * test writes bytes under the session's own log folder, builds a use case over the fixture's
 * repository and clock, executes it with a path, and reads the lines back through the same
 * repository. The repository wrapper forwards to the real one while noting batch sizes, and can
 * throw on a chosen batch to simulate a failing store. Together the tests pin down line splitting,
 * the length limit, batching, replacement of an earlier import, cleanup after failure, and which
 * paths are accepted.
 */
#include "logs/ParseLogFileUseCase.h"

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "logs/FetchLogLinesUseCase.h"
#include "logs/RunLogEvent.h"
#include "logs/SessionLogService.h"
#include "persistence/LogLineRepository.h"
#include "persistence/ModelStore.h"
#include "support/AppError.h"
#include "support/AppPaths.h"
#include "support/FileUtil.h"
#include "support/SerialWorkQueue.h"
#include "testing/ScopedEnv.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

// Missing parent folders are made first, because an ofstream does not create them. Binary mode
// keeps every byte as given, so expected byte counts and \r\n endings hold, and truncation lets a
// shorter content fully replace a longer one.
void parseLogFileUseCaseWriteBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The real repository, recording each batch it is handed and failing a chosen one.
class RecordingRepository final : public LogLineRepositoryProtocol {
public:
    explicit RecordingRepository(ModelStore& store) : real_(store) {}
    std::vector<std::size_t> batches;
    int failOnBatch = 0; // 1-based; 0 never

    // The size is recorded before the possible throw, so a failing batch is counted too. The throw
    // comes before the real repository is called, so nothing of that batch is stored, while
    // earlier batches stay written.
    void insertLines(const std::vector<LogLine>& lines) override {
        batches.push_back(lines.size());
        // After the push, the size of batches is the 1-based number of the current batch. It is at
        // least 1 here, so a failOnBatch of 0 can never match.
        if (static_cast<int>(batches.size()) == failOnBatch) throw std::runtime_error("disk full");
        real_.insertLines(lines);
    }
    std::int64_t countLines(const Uuid& id, const std::optional<std::string>& a,
                            const std::optional<std::string>& b) const override {
        return real_.countLines(id, a, b);
    }
    std::vector<LogLine> fetchLines(const Uuid& id, std::int64_t offset, std::int64_t size,
                                    const std::optional<std::string>& a,
                                    const std::optional<std::string>& b) const override {
        return real_.fetchLines(id, offset, size, a, b);
    }
    std::vector<LogLine> fetchLinesAfter(const Uuid& id, std::int64_t after, std::int64_t size,
                                         const std::optional<std::string>& a,
                                         const std::optional<std::string>& b) const override {
        return real_.fetchLinesAfter(id, after, size, a, b);
    }
    bool hasLines(const Uuid& id) const override { return real_.hasLines(id); }
    void deleteLines(const Uuid& id) override { real_.deleteLines(id); }

private:
    LogLineRepository real_;
};

class ParseLogFileUseCaseTest : public ::testing::Test {
protected:
    // The order of these members matters: they are built from top to bottom, and store needs dir,
    // repo needs store, and sessionFolder needs session. Destruction runs in reverse, so the store
    // is gone before the folder that holds its file.
    TempDir dir{"kelvora-import"};
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    RecordingRepository repo{store};
    ManualClock clock;
    Uuid session = Uuid::generate();
    fs::path sessionFolder = SessionLogService::sessionLogsRoot() / session.toString();

    // Builds a new use case on each call, so two imports in one test share state only through the
    // repository and the disk. Options takes the clock by address, which is why a later
    // clock.advance shows up in the next import.
    ParseLogFileUseCase useCase(std::vector<fs::path> allowedRoots = {}) {
        ParseLogFileUseCase::Options options;
        options.clock = &clock;
        options.allowedRoots = std::move(allowedRoots);
        return ParseLogFileUseCase(repo, options);
    }
    // The page size of one million is far above the 12,000 lines of the largest import read back
    // here, so one fetch returns everything.
    std::vector<LogLine> stored() const { return repo.fetchLines(session, 0, 1'000'000, std::nullopt, std::nullopt); }
    std::vector<std::string> storedTexts() const {
        std::vector<std::string> out;
        for (const auto& line : stored()) out.push_back(line.text);
        return out;
    }
    // The name is the same on each call, so a second call in one test overwrites the earlier log
    // instead of adding a file beside it.
    fs::path logFile(std::string_view bytes) {
        const auto path = sessionFolder / "Test_Session.log";
        parseLogFileUseCaseWriteBytes(path, bytes);
        return path;
    }
};

TEST_F(ParseLogFileUseCaseTest, EveryPartBetweenLineFeedsIsALine) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // N line feeds give N + 1 lines: "a\nb\n" has two and yields "a", "b" and an empty last line,
    // and an empty file yields one empty line. A carriage return stays in the text. In \xC3\x28
    // the second byte is a plain "(" and no continuation, so just \xC3 becomes U+FFFD; the cut-off
    // pair \xE2\x82 becomes a single U+FFFD.
    const Case cases[] = {
        {"a\nb\n", {"a", "b", ""}},
        {"", {""}},
        {"first\r\nsecond", {"first\r", "second"}},
        {"\n\n", {"", "", ""}},
        {"bad \xC3\x28 byte\ncut \xE2\x82", {"bad \xEF\xBF\xBD( byte", "cut \xEF\xBF\xBD"}},
    };
    // All cases import into the same session, so comparing the whole stored list also shows that
    // each import replaced the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto path = logFile(c.bytes);
        EXPECT_EQ(useCase().execute(path.string(), session), static_cast<std::int64_t>(c.lines.size()));
        EXPECT_EQ(storedTexts(), c.lines);
    }
    // The store still holds the last case of the loop, which has two lines. Line numbers start at
    // 1, not 0.
    const auto lines = stored();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].lineNumber, 1);
    EXPECT_EQ(lines[1].lineNumber, 2);
    EXPECT_EQ(lines[0].sessionId, session);
    EXPECT_EQ(lines[0].importedAt, clock.now());
}

TEST_F(ParseLogFileUseCaseTest, OverlongLinesAreCutWithAMarkerAndTheImportGoesOn) {
    const std::size_t limit = ParseLogFileUseCase::maxLineBytes;
    // The expected markers below spell out 65536, so a changed limit should stop the test here
    // rather than fail in confusing text comparisons.
    ASSERT_EQ(limit, 65'536u);
    const std::string exact(limit, 'x');
    const std::string over(limit + 1, 'y');
    // Longer than a read of the file: the line is counted, not kept.
    const std::string huge(3 * 1024 * 1024 + 7, 'z');
    // A two-byte character across the limit is left out whole.
    const std::string straddling = std::string(limit - 1, 'w') + "\xC3\xA9tail";
    const auto path = logFile(exact + "\n" + over + "\n" + huge + "\nafter\n" + straddling);
    // Four line feeds separate the five parts, and there is no final one, so no empty last line is
    // added.
    EXPECT_EQ(useCase().execute(path.string(), session), 5);
    const auto texts = storedTexts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], exact);
    // The marker gives the bytes kept and then the full length of the line: 65,536 of 65,537, so a
    // single byte over the limit is enough to cause a cut.
    EXPECT_EQ(texts[1], std::string(limit, 'y') + " … [line cut at 65536 of 65537 bytes]");
    EXPECT_EQ(texts[2], std::string(limit, 'z') + " … [line cut at 65536 of " + std::to_string(huge.size()) + " bytes]");
    EXPECT_EQ(texts[3], "after");
    // The line is 65,535 + 2 + 4 = 65,541 bytes. The two-byte character would fill bytes 65,536
    // and 65,537, so keeping its first half would break the UTF-8; the cut moves back to 65,535.
    EXPECT_EQ(texts[4], std::string(limit - 1, 'w') + " … [line cut at 65535 of " + std::to_string(straddling.size()) +
                            " bytes]");
}

TEST_F(ParseLogFileUseCaseTest, ImportsASessionLogInBatchesAndReplacesAnEarlierImport) {
    const auto setup = SessionLogService::makeLogSetup(session, std::nullopt, false, clock);
    // The count is chosen to reach a round total: 36 header lines + 11,963 run lines + 1 empty
    // part after the last line feed = 12,000.
    for (int i = 1; i <= 11'963; ++i) {
        const std::string step = std::string("step ").append(std::to_string(i));
        SessionLogService::appendToLog(RunLogEvent{clock.now(), SessionLogService::LogOrigin::script,
                                                   SessionLogService::LogLevel::info, i, std::nullopt,
                                                   RunText::verbatim(step)},
                                       std::string("[").append(std::to_string(i)).append("] ").append(step),
                                       setup.logFileURL);
    }
    // Waits for the queued log writes before the file is read; without this the count could miss
    // lines still waiting to be written.
    SessionLogService::writeQueue().sync();
    const std::string content = readFile(setup.logFileURL).value();
    const auto lineFeeds = std::count(content.begin(), content.end(), '\n');
    ASSERT_EQ(lineFeeds + 1, 12'000) << "36 header lines, the run lines and the empty last part";

    const TimePoint first = clock.now();
    // The blanks before the path and the line feed after it must be trimmed, or the file would not
    // be found.
    EXPECT_EQ(useCase().execute("  " + setup.logFileURL.string() + "\n", session), 12'000);
    // 12,000 lines fill two batches of 5,000 and leave 2,000, so the last, partly filled batch
    // must be flushed as well.
    EXPECT_EQ(repo.batches, (std::vector<std::size_t>{5000, 5000, 2000}));
    auto lines = stored();
    ASSERT_EQ(lines.size(), 12'000u);
    // Index 36 is the first line after the 36 header lines. The first "] " closes the timestamp,
    // and skipping its two characters leaves the message as it was appended.
    EXPECT_EQ(lines[36].text.substr(lines[36].text.find("] ") + 2), "[1] step 1");
    EXPECT_EQ(lines.back().text, "");

    // A second import replaces the lines, all with the new time.
    clock.advance(std::chrono::minutes(5));
    parseLogFileUseCaseWriteBytes(setup.logFileURL, "only\nthis");
    EXPECT_EQ(useCase().execute(setup.logFileURL.string(), session), 2);
    lines = stored();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_EQ(line.importedAt, first + std::chrono::minutes(5));

    // "THIS" finds the stored "this", so the text filter ignores case; the other line, "only",
    // does not match.
    FetchLogLinesUseCase fetch(repo);
    EXPECT_EQ(fetch.repository().countLines(session, "THIS", std::nullopt), 1);
}

TEST_F(ParseLogFileUseCaseTest, AStoreFailureAfterABatchLeavesNoLines) {
    std::string content;
    // This content has 12,001 parts, so it needs more than one batch of 5,000. Failing the second
    // means the first is already stored when the exception comes, and execute has to delete those
    // lines before letting it through.
    for (int i = 0; i < 12'000; ++i) content += "line " + std::to_string(i) + "\n";
    const auto path = logFile(content);
    repo.failOnBatch = 2;
    EXPECT_THROW(useCase().execute(path.string(), session), std::runtime_error);
    EXPECT_FALSE(repo.hasLines(session)) << "a partial import would be skipped for ever";
}

TEST_F(ParseLogFileUseCaseTest, PathsResolveAndMustStayInsideTheSessionFolder) {
    const auto inside = logFile("x");
    const Uuid otherSession = Uuid::generate();
    const auto otherLog = SessionLogService::sessionLogsRoot() / otherSession.toString() / "Test_Session.log";
    parseLogFileUseCaseWriteBytes(otherLog, "other");
    parseLogFileUseCaseWriteBytes(AppPaths::home() / "x", "home");
    const auto outsideFolder = dir / "outside";
    parseLogFileUseCaseWriteBytes(outsideFolder / "secret.log", "secret");
    // The link's path begins with the session folder but leads out of it, so comparing path text
    // alone would accept it.
    fs::create_directory_symlink(outsideFolder, sessionFolder / "link");
    const auto cache = dir / "cache";
    parseLogFileUseCaseWriteBytes(cache / "downloaded.log", "from the cache\n");

    struct Case {
        std::string path;
        std::string error; // empty: imported
    };
    const std::string outside = "Validation Error: Log file is outside the session folder: ";
    // An empty error means the import must succeed. The cache file passes because its folder is
    // handed over as an extra allowed root. The session folder itself is refused like an outside
    // path, and for a blank path the message repeats the untrimmed input.
    const Case cases[] = {
        {inside.string(), ""},
        {"file://" + inside.string(), ""},
        {"  \t" + inside.string() + " \n", ""},
        {(cache / "downloaded.log").string(), ""},
        {(sessionFolder / ".." / otherSession.toString() / "Test_Session.log").string(),
         outside + (sessionFolder / ".." / otherSession.toString() / "Test_Session.log").string()},
        {(sessionFolder / "link" / "secret.log").string(), outside + (sessionFolder / "link" / "secret.log").string()},
        {"~/x", outside + (AppPaths::home() / "x").string()},
        {"file:///etc/hosts", outside + "/etc/hosts"},
        {otherLog.string(), outside + otherLog.string()},
        {sessionFolder.string(), outside + sessionFolder.string()},
        {"—", "Validation Error: Invalid log file path: —"},
        {"  ", "Validation Error: Invalid log file path:   "},
        {(sessionFolder / "missing.log").string(),
         "Validation Error: Log file does not exist: " + (sessionFolder / "missing.log").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case starts from exactly one known line, because a successful case before it has
        // replaced the store's content.
        repo.deleteLines(session);
        repo.insertLines({LogLine{session, 1, "kept", clock.now()}});
        try {
            useCase({cache}).execute(c.path, session);
            // Reached only when nothing was thrown, so a case that expected an error fails here
            // instead of passing silently.
            EXPECT_EQ(c.error, "");
        } catch (const AppError& e) {
            EXPECT_EQ(e.errorDescription(), c.error);
            // The path must be checked before the old lines are deleted, or a refused import would
            // lose the earlier one.
            EXPECT_EQ(storedTexts(), std::vector<std::string>{"kept"}) << "the store is not touched";
        }
    }
}

TEST_F(ParseLogFileUseCaseTest, ResolvesTildesAndFileUrls) {
    struct Case {
        std::string text;
        std::optional<fs::path> path;
    };
    // Resolving works on the text: blanks are trimmed, "~" becomes the home folder, %20 is decoded
    // to a space, and the host "localhost" is dropped. A lone dash or nothing gives no path. The
    // test creates none of these files, so they need not exist.
    const Case cases[] = {
        {" ~/logs/a.log ", AppPaths::home() / "logs/a.log"},
        {"~", AppPaths::home()},
        {"file:///tmp/a%20b.log", fs::path("/tmp/a b.log")},
        {"file://localhost/tmp/c.log", fs::path("/tmp/c.log")},
        {"/var/log/x.log", fs::path("/var/log/x.log")},
        {"\n—\t", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseLogFileUseCase::resolveLogFileURL(c.text), c.path) << c.text;
}

} // namespace
} // namespace kelvora
