/*
 * Exports sessions as zip archives and as plain folders, on real files in a temporary store, and
 * checks both the result and the cleanup. A fake materializer supplies the session's own folder
 * or, once a test has deleted that, a temporary one that the use case must remove whether the
 * export succeeds or fails. The fixture wires the use cases to the shared store and materializer,
 * so tests vary a run through the session, the fake's fail flag, the archiver or the destination.
 */
#include <gtest/gtest.h>

#include "artifacts/export/ExportSessionArchiveUseCase.h"
#include "artifacts/export/ExportSessionFolderUseCase.h"
#include "artifacts/export/ExportTestSupport.h"
#include "artifacts/export/MaterializeSessionFolderUseCase.h"
#include "artifacts/export/SessionManifest.h"
#include "platform/archive/ZipArchive.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using exporttest::at;
using ArchiveError = ExportSessionArchiveUseCase::ExportError;

// The session's own folder when it exists, else a temporary root of the test's own, as the
// real use case would.
class FakeMaterializer final : public SessionFolderMaterializing {
public:
    explicit FakeMaterializer(fs::path tmp) : tmp_(std::move(tmp)) {}
    MaterializedFolder materialize(const TestSession& session, std::stop_token) override {
        // Comes first, so a failing fake throws even when the own folder exists, and no temporary
        // root is left to clean up.
        if (fail) throw MaterializeSessionFolderUseCase::MaterializeError::notAvailable();
        // The false flag marks a folder that belongs to the session and must survive the export.
        // The temporary result below carries true and its root.
        if (session.logFolderPath && fs::exists(*session.logFolderPath)) return {*session.logFolderPath, false, {}, {}};
        // Counts temporary folders alone; handing out the own folder leaves it at zero.
        ++calls;
        const fs::path root = MaterializeSessionFolderUseCase::makeTemporaryRoot(tmp_);
        // Keeps the original folder name below the random root, so an archive starts with
        // "Session_1/" whichever folder it was made from.
        const fs::path folder = root / lastName(session);
        // Same name as the log in the session's own folder, which the locale test needs: a report
        // is rendered only if the session's log is in the copy.
        testing::writeTextFile(folder / "Test_Session_1.log", "2025-01-01 00:00:01 start\n");
        testing::writeTextFile(folder / "shot.png", "png");
        lastRoot = root;
        return {folder, true, std::vector<ScreenshotAnalysis>{}, root};
    }
    // The last component of the recorded path, even if that folder is gone, or the session id when
    // no path was recorded.
    static std::string lastName(const TestSession& session) {
        return fs::path(session.logFolderPath.value_or(session.id.toString())).filename().string();
    }
    bool fail = false;
    int calls = 0;
    fs::path lastRoot;

private:
    fs::path tmp_;
};

class ExportSessionUseCasesTest : public ::testing::Test {
protected:
    ExportSessionUseCasesTest() {
        session = exporttest::sessionWithFolder(own);
        // The archive use case looks the session up by id, so it has to be in the store. The
        // folder use case is handed the object itself, so tests can alter their copy without
        // saving it.
        db.sessions.insert(session);
        // Must exist from the start, because fs::is_empty throws on a missing path and the cleanup
        // checks call it on tmp.
        fs::create_directories(tmp);
        fs::create_directories(out);
    }

    // The session still records the path, so the next export finds nothing there and falls back to
    // the materializer's temporary folder.
    void forgetOwnFolder() { fs::remove_all(own); }

    ExportSessionArchiveUseCase archiveUseCase(SessionArchiver archiver = zipSessionFolder, bool withMaterializer = true) {
        // A null materializer leaves the use case without a fallback once the own folder is
        // missing.
        ExportSessionArchiveUseCase::Configuration config{db.sessions, withMaterializer ? &materializer : nullptr,
                                                          std::move(archiver)};
        config.folderTrust = SessionFolderTrust{db.dir.path(), {}};
        return ExportSessionArchiveUseCase(std::move(config));
    }

    // An empty downloads path stands for a system without such a folder. The result refers to the
    // fixture's store and materializer and must not outlive it.
    ExportSessionFolderUseCase folderUseCase(fs::path downloads = {}) {
        return ExportSessionFolderUseCase(
            {materializer,
             [this](const TestSession& s, const fs::path& folder, const std::optional<std::vector<ScreenshotAnalysis>>& a,
                    const std::map<std::string, std::string>* known) { db.exportUseCase.execute(s, folder, a, known); },
             [](const Uuid&) { return std::vector<ScreenshotAnalysis>{}; },
             [downloads] { return downloads; },
             ReportEnvironment{nullptr, "UTC", "en", "1.0"}});
    }

    // Members are initialised in this order: the paths need db.dir, and the materializer needs
    // tmp. Moving one above what it depends on would read an unconstructed member.
    exporttest::ExportStore db;
    fs::path own = db.dir / "Session_1";
    fs::path tmp = db.dir / "tmp";
    fs::path out = db.dir / "out";
    FakeMaterializer materializer{tmp};
    TestSession session;
};

TEST_F(ExportSessionUseCasesTest, ArchivesTheOwnFolderUnderItsName) {
    archiveUseCase().execute(session.id, out / "a.zip");

    // No temporary folder was made, so the archive came from the session's own files.
    EXPECT_EQ(materializer.calls, 0);
    const auto archive = ZipArchive::open(out / "a.zip");
    EXPECT_EQ(archive.entryNames().front(), "Session_1/");
    EXPECT_EQ(archive.readFile("Session_1/avd_logcat.log"), "I/Tag: line\n");
}

// Swaps in archivers that succeed, report a failure, cannot start or throw, and expects tmp to be
// empty after each. A thrown exception must surface as the same archiveFailed error as a reported
// one, with status -1.
TEST_F(ExportSessionUseCasesTest, AMaterializedFolderIsArchivedAndRemovedOnEveryPath) {
    forgetOwnFolder();
    struct Case {
        const char* what;
        SessionArchiver archiver;
        // The status expected in the error; empty means the export must succeed.
        std::optional<std::int32_t> status;
    };
    const std::vector<Case> cases{
        {"success", zipSessionFolder, std::nullopt},
        {"archive failure", [](const fs::path&, const fs::path&, std::string_view, const ZipArchiveWriter::LateEntry*) { return ArchiverResult{5, "Read error"}; }, 5},
        {"cannot start", [](const fs::path&, const fs::path&, std::string_view, const ZipArchiveWriter::LateEntry*) { return ArchiverResult{-1, "no source"}; }, -1},
        {"throws", [](const fs::path&, const fs::path&, std::string_view, const ZipArchiveWriter::LateEntry*) -> ArchiverResult { throw std::runtime_error("x"); }, -1},
    };
    for (const auto& c : cases) {
        const fs::path destination = out / (std::string(c.what) + ".zip");
        try {
            archiveUseCase(c.archiver).execute(session.id, destination);
            // Reached when nothing was thrown, so a case that expects a status fails here.
            EXPECT_FALSE(c.status) << c.what;
            EXPECT_EQ(ZipArchive::open(destination).entryNames().front(), "Session_1/") << c.what;
        } catch (const ArchiveError& e) {
            // Stops before the dereference below if the success case threw.
            ASSERT_TRUE(c.status) << c.what;
            EXPECT_EQ(e.kind(), ArchiveError::Case::archiveFailed);
            EXPECT_EQ(e.status(), *c.status) << c.what;
        }
        // The whole temporary root has to go, not just the session folder inside it.
        EXPECT_TRUE(fs::is_empty(tmp)) << c.what;
    }
}

// Three ways to have no folder: an unknown session, a missing folder without a materializer, and a
// materializer that fails. Each must give noSessionFolder before the archiver is called.
TEST_F(ExportSessionUseCasesTest, ArchiveWithoutAFolderIsNoSessionFolder) {
    bool archived = false;
    const SessionArchiver spy = [&](const fs::path&, const fs::path&, std::string_view, const ZipArchiveWriter::LateEntry*) {
        archived = true;
        return ArchiverResult{};
    };
    const auto expectNoFolder = [&](ExportSessionArchiveUseCase useCase, const Uuid& id) {
        try {
            useCase.execute(id, out / "x.zip");
            ADD_FAILURE() << "archived";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.kind(), ArchiveError::Case::noSessionFolder);
        }
    };
    expectNoFolder(archiveUseCase(spy), Uuid::generate());
    // Also needed by the third call: with the own folder in place the materializer might never be
    // asked.
    forgetOwnFolder();
    expectNoFolder(archiveUseCase(spy, false), session.id);
    materializer.fail = true;
    testing::LogCapture log;
    expectNoFolder(archiveUseCase(spy), session.id);
    EXPECT_FALSE(archived);
    EXPECT_TRUE(log.contains("WARN", "ExportSessionArchive",
                             "export(" + session.id.toString() +
                                 ") — materialize failed: Session files are not available locally or in the cloud."));
}

// Without an explicit destination the export goes to the downloads folder. Taken names are never
// overwritten: the second export gets " (2)" and the third " (3)".
TEST_F(ExportSessionUseCasesTest, FolderExportsTakeFreeNamesInTheDownloadsFolder) {
    auto useCase = folderUseCase(out);
    const std::string name = "klvr-session-" + session.id.toString();

    const auto first = useCase.execute(session, std::nullopt, std::nullopt);
    const auto second = useCase.execute(session, std::nullopt, std::nullopt);
    const auto third = useCase.execute(session, std::nullopt, std::nullopt);

    EXPECT_EQ(first, out / name);
    EXPECT_EQ(second, out / (name + " (2)"));
    EXPECT_EQ(third, out / (name + " (3)"));
    EXPECT_EQ(readFile(first / "avd_logcat.log"), "I/Tag: line\n");
    EXPECT_TRUE(fs::exists(first / "session_manifest.json"));
    EXPECT_TRUE(fs::exists(own / "session_manifest.json")); // written into the own folder first
}

TEST_F(ExportSessionUseCasesTest, FolderExportHashesInItsCopyAndCarriesTheFreshManifest) {
    // An outdated manifest must be replaced before copying; otherwise the copy would carry
    // "stale", which does not decode.
    testing::writeTextFile(own / "session_manifest.json", "stale");
    testing::writeTextFile(own / "empty.txt", "");
    // An unusual permission bit on one file, to show further down that copying keeps modes and not
    // just contents.
    fs::permissions(own / "avd_logcat.log", fs::perms::owner_exec, fs::perm_options::add);
    const auto target = folderUseCase().execute(session, out, std::nullopt);

    const auto copied = readFile(target / "session_manifest.json");
    // Stops the test if the file is missing, since the optional is dereferenced below.
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied, readFile(own / "session_manifest.json"));
    const auto manifest = SessionManifest::decode(*copied);
    ASSERT_TRUE(manifest.fileChecksums);
    std::map<std::string, std::string> expected;
    // The manifest itself is not listed, as a file cannot contain its own checksum. The maps are
    // compared whole, so an extra entry fails the test just as a missing one does; the empty file
    // must be there too.
    for (const char* name : {"Test_Session_1.log", "avd_logcat.log", "empty.txt", "shot_1.png"})
        expected[name] = db.hashing.hashFile(own / name);
    EXPECT_EQ(*manifest.fileChecksums, expected);
    EXPECT_EQ(readFile(target / "shot_1.png"), readFile(own / "shot_1.png"));
    EXPECT_NE(fs::status(target / "avd_logcat.log").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(ExportSessionUseCasesTest, FolderExportCopiesLinksAsLinks) {
    // Points outside the session folder. Following it would put a foreign file's contents into the
    // export, so the copy must hold the link itself.
    fs::create_symlink("/etc/hostname", own / "outside");
    const auto target = folderUseCase().execute(session, out, std::nullopt);
    EXPECT_TRUE(fs::is_symlink(target / "outside"));
}

TEST_F(ExportSessionUseCasesTest, ALocaleRendersTheCopysReportAgain) {
    // Forces the temporary folder, into which the fake writes no report.html; the one found in the
    // target was made during the export.
    forgetOwnFolder();
    testing::LogCapture log;

    const auto target = folderUseCase().execute(session, out, "de");

    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_TRUE(fs::exists(target / "report.html"));
    EXPECT_TRUE(log.contains("INFO", "ExportSessionFolder", "📦 report re-rendered in de: true")) << log.dump();
    EXPECT_TRUE(log.contains("INFO", "ExportSessionFolder",
                             "📦 exported session " + session.id.toString() + " → " + target.string()));
}

TEST_F(ExportSessionUseCasesTest, AReportIsNotRenderedWithoutItsLogInTheCopy) {
    // Names a log that was never written. The export itself must still succeed, with a warning in
    // place of the report.
    session.logFilePath = (own / "Elsewhere.log").string();
    testing::LogCapture log;
    const auto target = folderUseCase().execute(session, out, "fr");
    EXPECT_FALSE(fs::exists(target / "report.html"));
    EXPECT_TRUE(log.contains("WARN", "ExportSessionFolder", "📦 report not re-rendered: Elsewhere.log is not in the exported copy"));

    // The second variant has no log path at all, which gets its own warning.
    session.logFilePath.reset();
    folderUseCase().execute(session, out, "fr");
    EXPECT_TRUE(log.contains("WARN", "ExportSessionFolder",
                             "📦 report not re-rendered: session " + session.id.toString() + " has no log file path"));
}

TEST_F(ExportSessionUseCasesTest, FolderExportFailuresStillRemoveTheTemporaryFolder) {
    forgetOwnFolder();
    // A file where the destination folder should be: the copy cannot create its target.
    testing::writeTextFile(out / "blocked", "file");
    // The materializer has already created its temporary root when the copy fails, so the check
    // below proves the cleanup on the error path.
    EXPECT_THROW(folderUseCase().execute(session, out / "blocked", std::nullopt), KelvoraError);
    EXPECT_TRUE(fs::is_empty(tmp));

    {
        // With no destination given, an empty downloads path and no HOME, nothing is left to
        // derive a target from. The variable is restored at the end of the block.
        testing::ScopedEnv noHome("HOME", std::nullopt);
        try {
            folderUseCase().execute(session, std::nullopt, std::nullopt);
            ADD_FAILURE() << "exported";
        } catch (const ExportSessionFolderUseCase::ExportError& e) {
            EXPECT_STREQ(e.what(), "Could not determine an export destination.");
        }
        EXPECT_TRUE(fs::is_empty(tmp));
    }

    materializer.fail = true;
    // The materializer's own error type comes through unwrapped, whereas the archive export turns
    // it into noSessionFolder.
    EXPECT_THROW(folderUseCase().execute(session, out, std::nullopt), MaterializeSessionFolderUseCase::MaterializeError);
}

} // namespace
} // namespace kelvora
