/*
 * Exercises DeleteOldSessionsUseCase on a session repository and files under a temporary
 * SessionLogs folder. A run fetches the sessions, picks those created before the cutoff, removes
 * their log folder and log file, sorts the ids into removed and failed, and logs a summary. The
 * fixture stores sessions with or without files; the tests cover the cutoff boundary, a removal
 * that fails, paths that lead out of SessionLogs, and a fetch that throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "persistence/ModelStore.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/DeleteOldSessionsUseCase.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

const TimePoint kCutoff = *parseIso8601("2026-12-01T09:30:00Z");

// Only fetchAll matters here, as it throws; the other overrides have no effect and complete the
// interface.
class FailingSessions final : public TestSessionRepositoryProtocol {
public:
    std::vector<TestSession> fetchAll(bool) const override { throw std::runtime_error("store closed"); }
    std::optional<TestSession> fetch(const Uuid&) const override { return std::nullopt; }
    void insert(const TestSession&) override {}
    void save(const TestSession&) override {}
    void updateStatus(const Uuid&, TestSessionStatus) override {}
    void updateReportPath(const Uuid&, const std::string&) override {}
    void setHidden(const Uuid&, bool, std::optional<TimePoint>) override {}
    void updateLogPaths(const Uuid&, const std::string&, const std::string&) override {}
};

class DeleteOldSessionsTest : public ::testing::Test {
protected:
    // A session created at `createdAt` whose log folder (with its log inside) lies in SessionLogs.
    TestSession stored(TimePoint createdAt, std::optional<std::string> folder, std::optional<std::string> file,
                       bool hidden = false) {
        TestSession s(Uuid::generate(), Platform::android, "Shop", "Shop.apk", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::completed, createdAt);
        s.logFolderPath = std::move(folder);
        s.logFilePath = std::move(file);
        s.isHidden = hidden;
        sessions.insert(s);
        return s;
    }
    // Puts one log inside the folder and a second beside it, so removing the folder alone leaves
    // the second and the two removals can be checked apart.
    TestSession withFiles(TimePoint createdAt, const std::string& name, bool hidden = false) {
        const fs::path folder = logs / name;
        testing::writeTextFile(folder / "session.log", "log");
        testing::writeTextFile(folder / "shots" / "1.png", "png");
        testing::writeTextFile(logs / (name + ".log"), "separate log");
        return stored(createdAt, folder.string(), (logs / (name + ".log")).string(), hidden);
    }

    TempDir dir{"kelvora-delete-old"};
    // Members are built in this order: logs and the store file need dir, and sessions needs store.
    fs::path logs = dir / "SessionLogs";
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    TestSessionRepository sessions{store};
};

TEST_F(DeleteOldSessionsTest, RemovesTheFilesOfSessionsOlderThanTheCutoffOnly) {
    fs::create_directories(logs);
    // Created exactly at the cutoff, so kept; the next one is a millisecond older and goes. The
    // comparison is strict.
    const auto atCutoff = withFiles(kCutoff, "at");
    const auto earlier = withFiles(kCutoff - std::chrono::milliseconds(1), "earlier");
    const auto hidden = withFiles(kCutoff - std::chrono::hours(24 * 30), "hidden", true);
    // Nothing on disk belongs to this session or the next, yet both count as removed rather than
    // failed, which makes four with earlier and hidden.
    const auto noPaths = stored(kCutoff - std::chrono::hours(1), std::nullopt, std::string());
    const auto gone = stored(kCutoff - std::chrono::hours(2), (logs / "gone").string(), (logs / "gone.log").string());

    testing::LogCapture log;
    const auto result = DeleteOldSessionsUseCase(sessions, logs).execute(kCutoff);

    // Newest first, as fetched.
    EXPECT_EQ(result.removed, (std::vector<Uuid>{earlier.id, noPaths.id, gone.id, hidden.id}));
    EXPECT_TRUE(result.failed.empty());
    EXPECT_TRUE(fs::exists(logs / "at" / "session.log"));
    EXPECT_TRUE(fs::exists(logs / "at.log"));
    for (const std::string name : {"earlier", "hidden"}) {
        EXPECT_FALSE(fs::exists(logs / name)) << name;
        EXPECT_FALSE(fs::exists(logs / (name + ".log"))) << name;
    }
    // The records stay, still pointing at the removed files.
    EXPECT_EQ(sessions.fetch(earlier.id)->logFolderPath, (logs / "earlier").string());
    // The hidden session is counted too: one kept plus four cleaned up make five.
    EXPECT_EQ(sessions.fetchAll(true).size(), 5u);
    EXPECT_EQ(log.messages("INFO", "DeleteOldSessions"),
              std::vector<std::string>{"delete-old: removed 4, failed 0 (cutoff 2026-12-01 09:30:00 +0000)"});
}

TEST_F(DeleteOldSessionsTest, WithNoOldSessionReportsZeroes) {
    withFiles(kCutoff + std::chrono::seconds(1), "new");
    testing::LogCapture log;
    const auto result = DeleteOldSessionsUseCase(sessions, logs).execute(kCutoff);
    EXPECT_TRUE(result.removed.empty());
    EXPECT_TRUE(result.failed.empty());
    // The summary line is logged even when there is nothing to remove.
    EXPECT_TRUE(log.contains("INFO", "DeleteOldSessions", "delete-old: removed 0, failed 0 (cutoff 2026-12-01 09:30:00 +0000)"));
}

TEST_F(DeleteOldSessionsTest, AFolderThatCannotBeRemovedIsReportedAndKeepsItsLogFile) {
    const auto stuck = withFiles(kCutoff - std::chrono::hours(1), "stuck");
    const auto other = withFiles(kCutoff - std::chrono::hours(2), "other");
    // Replaces the removal step: only a path whose last part is exactly "stuck" fails, so
    // stuck.log would go through to removeItem.
    const auto failing = [&](const fs::path& path) {
        if (path.filename() == "stuck") return std::make_error_code(std::errc::device_or_resource_busy);
        return removeItem(path);
    };
    testing::LogCapture log;
    const auto result = DeleteOldSessionsUseCase(sessions, logs, AppLogger("DeleteOldSessions"), failing).execute(kCutoff);
    EXPECT_EQ(result.failed, std::vector<Uuid>{stuck.id});
    // One failure doesn't end the run: the older session is still processed.
    EXPECT_EQ(result.removed, std::vector<Uuid>{other.id});
    // The remover would have accepted this file, so it survives because the use case leaves it
    // alone once the folder has failed.
    EXPECT_TRUE(fs::exists(logs / "stuck.log"));
    EXPECT_FALSE(fs::exists(logs / "other"));
    EXPECT_EQ(log.messages("ERROR", "DeleteOldSessions"),
              std::vector<std::string>{"failed to delete folder for session " + stuck.id.toString() + ": " +
                                       std::make_error_code(std::errc::device_or_resource_busy).message()});
    EXPECT_TRUE(log.contains("INFO", "DeleteOldSessions", "delete-old: removed 1, failed 1 (cutoff 2026-12-01 09:30:00 +0000)"));
}

// Stored paths arrive by sync and import: nothing outside SessionLogs is ever removed.
TEST_F(DeleteOldSessionsTest, RemovesOnlyWhatLiesInsideTheSessionLogFolder) {
    TempDir outside{"kelvora-outside"};
    testing::writeTextFile(outside / "precious" / "data.txt", "keep");
    testing::writeTextFile(logs / "inside" / "session.log", "x");
    // Lies inside by name but leads outside; linkIn is the reverse. Paths must be judged by where
    // they lead.
    fs::create_symlink(outside / "precious", logs / "linkOut");
    fs::create_symlink(logs / "inside", dir / "linkIn");
    fs::create_directories(logs / "sibling");
    // Shares its leading characters with SessionLogs, so a plain string prefix check would take it
    // for an inside path.
    const fs::path prefixSibling = dir / "SessionLogsOther";
    testing::writeTextFile(prefixSibling / "f", "keep");

    // One bad path refuses the whole session: the sibling folder paired with an outside file is
    // itself acceptable, yet must still exist at the end. The entry with two ".." parts climbs
    // from sibling to the parent of SessionLogs, then down into SessionLogsOther.
    const struct {
        std::string folder;
        std::optional<std::string> file;
        bool refused;
    } cases[] = {
        {"../..", std::nullopt, true},
        {logs.string(), std::nullopt, true},
        {(logs / "linkOut").string(), std::nullopt, true},
        {(logs / "linkOut" / "data.txt").string(), std::nullopt, true},
        {prefixSibling.string(), std::nullopt, true},
        {(logs / "sibling").string(), (outside / "precious" / "data.txt").string(), true},
        {(logs / "sibling" / ".." / ".." / "SessionLogsOther").string(), std::nullopt, true},
        {(dir / "linkIn").string(), std::nullopt, false}, // reached through a link, lies inside
    };
    // Each case's session is older than the ones before it, and the cutoff takes it alone.
    TimePoint createdAt = kCutoff;
    for (const auto& c : cases) {
        // First case: created 09:29:00, cutoff 09:29:00.001. Second: 09:28:00 and 09:28:00.001, so
        // the first session, whose record remains, is too new to be picked again.
        createdAt -= std::chrono::minutes(1);
        const auto session = stored(createdAt, c.folder, c.file);
        testing::LogCapture log;
        const auto result = DeleteOldSessionsUseCase(sessions, logs).execute(createdAt + std::chrono::milliseconds(1));
        ASSERT_EQ(result.failed.size() + result.removed.size(), 1u) << c.folder;
        EXPECT_EQ(result.failed.size(), c.refused ? 1u : 0u) << c.folder;
        EXPECT_EQ(log.mentions("DeleteOldSessions", "refusing to delete"), c.refused) << c.folder;
        if (c.refused) {
            EXPECT_TRUE(log.mentions("DeleteOldSessions", session.id.toString())) << c.folder;
        }
    }
    EXPECT_EQ(readFile(outside / "precious" / "data.txt"), "keep");
    EXPECT_EQ(readFile(prefixSibling / "f"), "keep");
    EXPECT_TRUE(fs::exists(logs));
    // is_symlink looks at the link itself, so this shows that the link wasn't removed either.
    EXPECT_TRUE(fs::is_symlink(logs / "linkOut"));
    // Removed by way of linkIn, the one case that is accepted.
    EXPECT_FALSE(fs::exists(logs / "inside"));
    EXPECT_TRUE(fs::exists(dir / "SessionLogs" / "sibling"));
}

TEST_F(DeleteOldSessionsTest, AFailedFetchIsPassedOnAndLogsNothing) {
    FailingSessions failing;
    testing::LogCapture log;
    EXPECT_THROW(DeleteOldSessionsUseCase(failing, logs).execute(kCutoff), std::runtime_error);
    // The exception leaves before the summary, so not even a line of zeroes appears.
    EXPECT_TRUE(log.category("DeleteOldSessions").empty());
}

} // namespace
} // namespace kelvora
