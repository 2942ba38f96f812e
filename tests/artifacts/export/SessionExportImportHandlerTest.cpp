#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <variant>

#include "artifacts/export/ExportTestSupport.h"
#include "artifacts/export/MaterializeSessionFolderUseCase.h"
#include "artifacts/export/SessionExportImportHandler.h"
#include "artifacts/export/SessionManifest.h"
#include "config/AppSignals.h"
#include "config/PanelDirectoryStore.h"
#include "platform/archive/ZipArchive.h"
#include "support/FileUtil.h"
#include "support/Sha256.h"
#include "support/BackgroundTasks.h"
#include "support/UserDefaults.h"
#include "telemetry/EventTracker.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

// Runs each job at once on the caller's thread, so an export runs to its end inside the call.
class InlineTasks final : public BackgroundTasks {
public:
    void post(Task task) override { task(std::stop_token{}); }
};

class FakePanels final : public SessionExportPanels {
public:
    std::optional<fs::path> chooseArchiveDestination(const ArchiveRequest& request) override {
        archiveRequests.push_back(request);
        return answer;
    }
    std::optional<fs::path> chooseParentFolder(const FolderRequest& request) override {
        folderRequests.push_back(request);
        return answer;
    }
    std::optional<fs::path> answer;
    std::vector<ArchiveRequest> archiveRequests;
    std::vector<FolderRequest> folderRequests;
};

class FakeRevealer final : public ExportResultRevealer {
public:
    void revealArchive(const fs::path& p) override { revealed.push_back("archive " + p.string()); }
    void revealFolder(const fs::path& p) override { revealed.push_back("folder " + p.string()); }
    std::vector<std::string> revealed;
};

class FakePasteboard final : public TextPasteboard {
public:
    void copyText(const std::string& text) override { copied.push_back(text); }
    std::vector<std::string> copied;
};

class SessionExportImportHandlerFakeMaterializer final : public SessionFolderMaterializing {
public:
    explicit SessionExportImportHandlerFakeMaterializer(fs::path tmp) : tmp_(std::move(tmp)) {}
    MaterializedFolder materialize(const TestSession&, std::stop_token) override {
        if (error) std::visit([](const auto& e) { throw e; }, *error);
        const fs::path root = MaterializeSessionFolderUseCase::makeTemporaryRoot(tmp_);
        testing::writeTextFile(root / "Session_1" / "run.log", "log");
        return {root / "Session_1", true, std::vector<ScreenshotAnalysis>{}, root};
    }
    std::optional<std::variant<MaterializeSessionFolderUseCase::MaterializeError, std::runtime_error>> error;

private:
    fs::path tmp_;
};

class SessionExportImportHandlerTest : public ::testing::Test {
protected:
    SessionExportImportHandlerTest() {
        session = exporttest::sessionWithFolder(own);
        session.testCaseName = "Login / Logout";
        session.createdAt = TimePoint{} + std::chrono::seconds(1735783445); // 2025-01-02 02:04:05 UTC
        fs::create_directories(chosen);
        fs::create_directories(tmp);
        copiedConnection = signals.sessionReportPathCopied.connect([this](const std::string& p) { announced.push_back(p); });
    }

    std::shared_ptr<SessionExportImportHandler> handler(bool withMaterializer = false,
                                                        SessionArchiver archiver = zipSessionFolder) {
        auto h = SessionExportImportHandler::create(
            {db.exportUseCase, nullptr, withMaterializer ? &materializer : nullptr, panelStore, tasks,
             [](std::function<void()> f) { f(); }, panels, revealer, pasteboard, signals,
             [this](UsageEventType type, const std::map<std::string, std::string>& payload) {
                 EXPECT_EQ(type, UsageEventType::featureUsed);
                 events.push_back(payload.at("feature_name"));
             },
             std::move(archiver), "Europe/Paris", "en_US_POSIX"});
        h->onError = [this](const std::string& e) { errors.push_back(e); };
        return h;
    }

    void remember(const fs::path& folder) { panelStore.remember(folder, PanelPurpose::reportExport, session.applicationId); }

    exporttest::ExportStore db;
    fs::path own = db.dir / "Session_1";
    fs::path chosen = db.dir / "chosen";
    fs::path tmp = db.dir / "tmp";
    UserDefaults defaults{db.dir / "defaults.json"};
    PanelDirectoryStore panelStore{defaults, [this] { return db.dir / "Downloads"; }};
    InlineTasks tasks;
    FakePanels panels;
    FakeRevealer revealer;
    FakePasteboard pasteboard;
    SessionExportImportHandlerFakeMaterializer materializer{tmp};
    AppSignals signals;
    Connection copiedConnection;
    std::vector<std::string> announced;
    std::vector<std::string> events;
    std::vector<std::string> errors;
    TestSession session;
    const std::string name = "TestSession_Login___Logout_2025-01-02_03-04-05";
};

TEST_F(SessionExportImportHandlerTest, ExportNamesUseTheLabelAndLocalTime) {
    struct Case {
        std::optional<std::string> testCaseName;
        std::string expected;
    };
    for (const auto& c : {Case{"Login / Logout", name}, Case{std::nullopt, "TestSession_Shop_App_2025-01-02_03-04-05"},
                          Case{"", "TestSession__2025-01-02_03-04-05"}}) {
        session.testCaseName = c.testCaseName;
        EXPECT_EQ(SessionExportImportHandler::exportName(session, "Europe/Paris", "en_US_POSIX"), c.expected);
    }
}

TEST_F(SessionExportImportHandlerTest, ARememberedFolderTakesFreeNamesWithoutAPanel) {
    remember(chosen);
    auto h = handler();

    h->exportReport(session, SessionExportFormat::zipArchive);
    h->exportReport(session, SessionExportFormat::zipArchive);
    h->exportReport(session, SessionExportFormat::folder);
    h->exportReport(session, SessionExportFormat::folder);

    const std::vector<std::string> paths{(chosen / (name + ".zip")).string(), (chosen / (name + " (2).zip")).string(),
                                         (chosen / name).string(), (chosen / (name + " (2)")).string()};
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(panels.archiveRequests.empty() && panels.folderRequests.empty());
    EXPECT_EQ(pasteboard.copied, paths);
    EXPECT_EQ(announced, paths);
    EXPECT_EQ(revealer.revealed, (std::vector<std::string>{"archive " + paths[0], "archive " + paths[1],
                                                            "folder " + paths[2], "folder " + paths[3]}));
    EXPECT_EQ(events, (std::vector<std::string>{"export_report", "export_report", "export_report_folder",
                                                "export_report_folder"}));
    EXPECT_EQ(ZipArchive::open(paths[0]).entryNames().front(), name + "/");
    EXPECT_TRUE(fs::exists(fs::path(paths[0]).parent_path() / name / "session_manifest.json"));
    EXPECT_TRUE(fs::exists(own / "session_manifest.json"));
}

TEST_F(SessionExportImportHandlerTest, AnArchiveWithoutAPanelTakesItsManifestFromItsOwnRead) {
    remember(chosen);
    testing::writeTextFile(own / "session_manifest.json", "stale");
    handler()->exportReport(session, SessionExportFormat::zipArchive);

    const auto archive = ZipArchive::open(chosen / (name + ".zip"));
    const std::string packed = archive.readFile(name + "/session_manifest.json");
    EXPECT_EQ(packed, readFile(own / "session_manifest.json").value()); // the folder's copy, byte for byte
    const auto checksums = SessionManifest::decode(packed).fileChecksums.value();
    std::map<std::string, std::string> expected;
    for (const auto& entry : fs::directory_iterator(own))
        if (entry.path().filename() != "session_manifest.json")
            expected[entry.path().filename().string()] = Sha256::hexOfFile(entry.path());
    EXPECT_EQ(checksums, expected);
    // Listed where its name sorts, once.
    auto names = archive.entryNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::count(names.begin(), names.end(), name + "/session_manifest.json"), 1);
}

TEST_F(SessionExportImportHandlerTest, APanelChoiceIsRememberedOnceAndNotAnnounced) {
    auto h = handler();
    panels.answer = chosen / "mine.zip";

    h->exportReport(session, SessionExportFormat::zipArchive);

    ASSERT_EQ(panels.archiveRequests.size(), 1u);
    EXPECT_EQ(panels.archiveRequests[0].title, "Export Report Archive");
    EXPECT_EQ(panels.archiveRequests[0].proposedName, name + ".zip");
    EXPECT_EQ(panels.archiveRequests[0].startFolder, db.dir / "Downloads");
    EXPECT_TRUE(fs::exists(chosen / "mine.zip"));
    EXPECT_TRUE(pasteboard.copied.empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(revealer.revealed, std::vector<std::string>{"archive " + (chosen / "mine.zip").string()});

    // The folder is remembered: the next export needs no panel.
    h->exportReport(session, SessionExportFormat::folder);
    EXPECT_TRUE(panels.folderRequests.empty());
    EXPECT_TRUE(fs::is_directory(chosen / name));

    // Once it is gone the panel comes back, and the new choice does not replace the first.
    fs::remove_all(chosen);
    const fs::path other = db.dir / "other";
    fs::create_directories(other);
    panels.answer = other;
    h->exportReport(session, SessionExportFormat::folder);
    EXPECT_EQ(panels.folderRequests.size(), 1u);
    EXPECT_TRUE(fs::is_directory(other / name));
    EXPECT_EQ(panelStore.storedDirectories().at(PanelDirectoryStore::key(PanelPurpose::reportExport, session.applicationId)),
              chosen.string());
}

TEST_F(SessionExportImportHandlerTest, CancellingAPanelRemovesTheMaterializedFolderButKeepsTheManifest) {
    fs::remove_all(own);
    testing::LogCapture log;
    auto h = handler(true);

    h->exportReport(session, SessionExportFormat::zipArchive);
    h->exportReport(session, SessionExportFormat::folder);

    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(log.contains("DEBUG", "SessionExportImportHandler", "📦 exportReport() — user cancelled save panel"));
    EXPECT_TRUE(log.contains("DEBUG", "SessionExportImportHandler", "📦 exportReport() — user cancelled folder panel"));
    EXPECT_TRUE(log.mentions("ExportSessionUseCase", "Manifest written -> session_manifest.json"));
}

TEST_F(SessionExportImportHandlerTest, FailuresReachOnErrorAsOneLine) {
    remember(chosen);
    handler(false, [](const fs::path&, const fs::path&, std::string_view, const ZipArchiveWriter::LateEntry*) { return ArchiverResult{1, ""}; })
        ->exportReport(session, SessionExportFormat::zipArchive);
    EXPECT_EQ(errors, std::vector<std::string>{"Failed to create archive: "});

    errors.clear();
    fs::remove_all(own);
    handler()->exportReport(session, SessionExportFormat::folder);
    EXPECT_FALSE(fs::exists(own / "session_manifest.json"));
    session.logFolderPath = "";
    handler()->exportReport(session, SessionExportFormat::folder);
    materializer.error = MaterializeSessionFolderUseCase::MaterializeError::notAvailable();
    handler(true)->exportReport(session, SessionExportFormat::folder);
    materializer.error = std::runtime_error("disk full");
    handler(true)->exportReport(session, SessionExportFormat::folder);
    EXPECT_EQ(errors, (std::vector<std::string>{"Session folder not found on disk.",
                                                "No log folder available for this session.",
                                                "Session files are not available locally or in the cloud.",
                                                "Failed to prepare archive: disk full"}));
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace kelvora
