/*
 * Checks that a session's recorded folder path is honoured only when it lies strictly inside the
 * logs root and the session does not belong to someone else. The fixture builds a real directory
 * tree under the store's directory, and SessionFolderTrust judges paths in it, learning the
 * current user through a callback. The first two tests probe that decision directly. The last one
 * passes the same root and trust to the resolver, the materializer, both exports and the scan, and
 * checks that a foreign record gets nothing through them. Warnings are captured and counted,
 * because a refusal has to leave a trace in the log.
 */
#include <gtest/gtest.h>

#include "artifacts/download/ResolveSessionArtifactsUseCase.h"
#include "artifacts/enqueue/ScanSessionArtifactsUseCase.h"
#include "artifacts/export/ExportSessionArchiveUseCase.h"
#include "artifacts/export/ExportSessionFolderUseCase.h"
#include "artifacts/export/ExportTestSupport.h"
#include "artifacts/export/MaterializeSessionFolderUseCase.h"
#include "artifacts/model/SessionFolderTrust.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

// A logs root with one session folder, and a private folder beside it that a synced record
// could name.
class SessionFolderTrustTest : public ::testing::Test {
protected:
    SessionFolderTrustTest() {
        fs::create_directories(root / "Session_1");
        testing::writeTextFile(secret / "id_ed25519", "PRIVATE KEY");
        testing::writeTextFile(secret / ".hidden", "x");
        testing::writeTextFile(root / "plain.txt", "x");
        // The link's own path is inside the root but resolves to the private folder, so a check on
        // the unresolved path would accept it.
        fs::create_directory_symlink(secret, root / "link");
        // "SessionLogsX" starts with the characters of "SessionLogs", so comparing paths as plain
        // strings would take this folder for a child of the root.
        fs::create_directories(db.dir / "SessionLogsX" / "a");
        session = exporttest::sessionWithFolder(root / "Session_1");
    }

    // The callback captures the fixture and reads the user id when it is called, so the returned
    // object must not outlive the test.
    SessionFolderTrust trust() { return SessionFolderTrust{root, [this] { return me; }}; }

    // Stays first: root and secret are initialised from db.dir, and members are initialised in
    // declaration order.
    exporttest::ExportStore db;
    fs::path root = db.dir / "SessionLogs";
    fs::path secret = db.dir / "home" / ".ssh";
    Uuid me = Uuid::generate();
    TestSession session;
};

TEST_F(SessionFolderTrustTest, OnlyAnUnsharedFolderStrictlyInsideTheRootIsOwn) {
    const std::string other = Uuid::generate().toString();
    struct Case {
        std::string what;
        std::optional<std::string> folder;
        std::optional<std::string> owner;
        bool own;
        // Separate from own because absence is not a refusal: a missing folder, no path and an
        // empty path all give no own folder, yet none of them is logged.
        bool warns;
    };
    const std::vector<Case> cases{
        {"inside the root", (root / "Session_1").string(), std::nullopt, true, false},
        {"inside, owned by me", (root / "Session_1").string(), me.toString(), true, false},
        {"inside, owner not a UUID", (root / "Session_1").string(), "someone", true, false},
        {"inside, shared by a teammate", (root / "Session_1").string(), other, false, true},
        {"outside the root", secret.string(), std::nullopt, false, true},
        {"the root itself", root.string(), std::nullopt, false, true},
        {"a link inside the root to outside", (root / "link").string(), std::nullopt, false, true},
        {"dot-dot out of the root", (root / ".." / "home" / ".ssh").string(), std::nullopt, false, true},
        {"a sibling sharing the root's prefix", (db.dir / "SessionLogsX" / "a").string(), std::nullopt, false, true},
        {"a file inside the root", (root / "plain.txt").string(), std::nullopt, false, true},
        {"nothing there", (root / "gone").string(), std::nullopt, false, false},
        {"no folder", std::nullopt, std::nullopt, false, false},
        {"an empty folder path", std::string(), std::nullopt, false, false},
    };
    const AppLogger logger("Trust");
    for (const auto& c : cases) {
        session.logFolderPath = c.folder;
        session.ownerID = c.owner;
        // A new capture for each row keeps one row's warning out of the next row's count.
        testing::LogCapture log;
        const auto own = trust().ownFolder(session, &logger, "check");
        EXPECT_EQ(own.has_value(), c.own) << c.what;
        if (own) {
            // An accepted folder comes back in resolved form, so the recorded path has to be made
            // canonical before the two can be compared.
            EXPECT_EQ(*own, fs::canonical(*c.folder)) << c.what;
        }
        EXPECT_EQ(log.messages("WARN", "Trust").size(), c.warns ? 1u : 0u) << c.what << "\n" << log.dump();
        // A null logger is allowed and must not change the answer. This second call follows the
        // count above, so it cannot disturb it.
        EXPECT_TRUE(trust().ownFolder(session, nullptr, "quiet") == own) << c.what;
    }
}

TEST_F(SessionFolderTrustTest, WithoutASignedInUserAnOwnedSessionCountsShared) {
    session.ownerID = me.toString();
    // With no callback there is no user to match the owner against, so even this user's own id
    // counts as a teammate's.
    EXPECT_TRUE((SessionFolderTrust{root, {}}).isShared(session));
    EXPECT_FALSE(trust().isShared(session));
}

// A teammate's shared session names the reader's private folder: nothing reads it or writes
// into it; every user falls back to the cloud copy, which does not exist here.
TEST_F(SessionFolderTrustTest, ASharedSessionNamingAPrivateFolderReachesNothingOfIt) {
    // Both recorded paths lead into the private folder, so code that checks the folder but follows
    // the log file path would be noticed too.
    session.logFolderPath = secret.string();
    session.logFilePath = (secret / "id_ed25519").string();
    session.ownerID = Uuid::generate().toString();
    db.sessions.insert(session);
    const fs::path downloads = db.dir / "Downloads";
    fs::create_directories(downloads);
    // Sorted because directory iteration has no defined order. Hidden files are listed as well, so
    // a file added under any name changes the result.
    const auto secretFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(secret)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    PersistentTestSessionArtifactRepository artifacts(db.store);
    // The callback that takes an id and a stop token does nothing, so falling back to the cloud
    // copy brings no files.
    ResolveSessionArtifactsUseCase resolver({[this] { return std::optional<Uuid>(me); }, artifacts, db.analyses,
                                             [](const Uuid&, std::stop_token) {}, [] { return true; },
                                             AppLogger("ResolveSessionArtifacts"), root});
    MaterializeSessionFolderUseCase::Configuration materialize{resolver, nullptr, db.dir / "tmp", {}};
    materialize.folderTrust = trust();
    MaterializeSessionFolderUseCase materializer(std::move(materialize));
    fs::create_directories(db.dir / "tmp");
    ExportSessionFolderUseCase folderExport(
        {materializer,
         [this](const TestSession& s, const fs::path& folder, const std::optional<std::vector<ScreenshotAnalysis>>& a,
                const std::map<std::string, std::string>* known) { db.exportUseCase.execute(s, folder, a, known); },
         [](const Uuid&) { return std::vector<ScreenshotAnalysis>{}; }, [downloads] { return downloads; },
         ReportEnvironment{nullptr, "UTC", "en", "1.0"}});
    ExportSessionArchiveUseCase::Configuration archive{db.sessions, &materializer};
    archive.folderTrust = trust();
    ExportSessionArchiveUseCase archiveExport(std::move(archive));
    ScanSessionArtifactsUseCase scan(trust());

    testing::LogCapture log;
    EXPECT_THROW(folderExport.execute(session, std::nullopt, std::nullopt),
                 MaterializeSessionFolderUseCase::MaterializeError);
    // Written as try and catch because the kind of the error matters, not just its type; the line
    // after the call reports a call that returned.
    try {
        archiveExport.execute(session.id, downloads / "s.zip");
        ADD_FAILURE() << "archived";
    } catch (const ExportSessionArchiveUseCase::ExportError& e) {
        EXPECT_EQ(e.kind(), ExportSessionArchiveUseCase::ExportError::Case::noSessionFolder);
    }
    try {
        scan.execute(session);
        ADD_FAILURE() << "scanned";
    } catch (const ScanSessionArtifactsUseCase::ScanError& e) {
        EXPECT_EQ(e.kind(), ScanSessionArtifactsUseCase::ScanError::Case::noSessionFolder);
    }

    // The same two names as at the start: no manifest or other export file was written beside
    // them.
    EXPECT_EQ(secretFiles(), (std::vector<std::string>{".hidden", "id_ed25519"}));
    EXPECT_TRUE(fs::is_empty(downloads));
    EXPECT_TRUE(fs::is_empty(db.dir / "tmp"));
    // Both exports are built on the materializer, which holds the resolver, and together they
    // leave two warnings. The scan is given the trust object alone and warns under its own
    // category.
    EXPECT_EQ(log.messages("WARN", "ResolveSessionArtifacts").size(), 2u) << log.dump();
    EXPECT_EQ(log.messages("WARN", "ScanSessionArtifacts").size(), 1u) << log.dump();
}

} // namespace
} // namespace kelvora
