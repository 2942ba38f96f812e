#include <gtest/gtest.h>

#include "artifacts/download/ArtifactPinSet.h"
#include "artifacts/download/ResolveSessionArtifactsUseCase.h"
#include "artifacts/export/ExportTestSupport.h"
#include "artifacts/export/MaterializeSessionFolderUseCase.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using Availability = SessionArtifactBundle::Availability;
using exporttest::at;

class FakeResolver final : public SessionArtifactsResolving {
public:
    SessionArtifactBundle resolve(const TestSession& session, std::stop_token) override {
        ++calls;
        pinnedDuringResolve = pins && pins->isPinned(session.id);
        if (error) throw *error;
        return bundle;
    }
    SessionArtifactBundle bundle;
    std::optional<KelvoraError> error;
    ArtifactPinSet* pins = nullptr;
    bool pinnedDuringResolve = false;
    int calls = 0;
};

class MaterializeSessionFolderTest : public ::testing::Test {
protected:
    MaterializeSessionFolderTest() {
        session = TestSession(Uuid::generate(), Platform::android, "App", "app.apk", Uuid::generate(), Uuid::generate(),
                              TestSessionStatus::completed, at(0));
        session.logFolderPath = (dir / "gone" / "Session_42").string();
        session.logFilePath = (dir / "gone" / "Session_42" / "Test_Session_42.log").string();
        session.startedAt = at(1);
        session.finishedAt = at(30);
        testing::writeTextFile(cache / "log.log", "2025-01-01 00:00:01 started\n");
        testing::writeTextFile(cache / "logcat.log", "I/Tag: hello\n");
        testing::writeTextFile(cache / "a.png", "A");
        testing::writeTextFile(cache / "b.png", "B");
        fs::create_directories(tmp);
        resolver.pins = &pins;
    }

    ScreenshotAnalysis shot(const std::string& file, const std::string& name) const {
        return ScreenshotAnalysis(Uuid::generate(), session.id, (cache / file).string(), name, std::nullopt, std::nullopt,
                                  "ok", at(5), std::nullopt, std::nullopt, true);
    }

    SessionArtifactBundle fullBundle() const {
        SessionArtifactBundle b;
        b.session = session;
        b.resolvedLogPath = cache / "log.log";
        b.resolvedLogcatPath = cache / "logcat.log";
        b.screenshotAnalyses = {shot("a.png", "a.png"), shot("b.png", "b.png")};
        b.resolvedFinishedAt = at(40);
        return b;
    }

    MaterializeSessionFolderUseCase useCase() {
        MaterializeSessionFolderUseCase::Configuration config{resolver, &pins, tmp,
                                                              ReportEnvironment{nullptr, "UTC", "en", "1.0"}};
        config.folderTrust = SessionFolderTrust{dir.path(), {}};
        return MaterializeSessionFolderUseCase(std::move(config));
    }

    TempDir dir{"materialize-test"};
    fs::path cache = dir / "cache";
    fs::path tmp = dir / "tmp";
    TestSession session;
    ArtifactPinSet pins;
    FakeResolver resolver;
};

TEST_F(MaterializeSessionFolderTest, AnExistingOwnFolderIsUsedAsItIs) {
    fs::create_directories(*session.logFolderPath);
    const auto folder = useCase().materialize(session);
    EXPECT_EQ(folder.folderURL, fs::path(*session.logFolderPath));
    EXPECT_FALSE(folder.isTemporary);
    EXPECT_FALSE(folder.analyses);
    EXPECT_FALSE(folder.cleanupRootURL);
    EXPECT_EQ(resolver.calls, 0);
    EXPECT_TRUE(fs::is_empty(tmp));
}

TEST_F(MaterializeSessionFolderTest, ADeletedFolderIsRebuiltFromTheArtifactsUnderItsOldName) {
    resolver.bundle = fullBundle();
    testing::LogCapture log;

    const auto folder = useCase().materialize(session);

    ASSERT_TRUE(folder.cleanupRootURL);
    const fs::path root = *folder.cleanupRootURL;
    EXPECT_EQ(root.parent_path(), tmp);
    const std::string rootName = root.filename().string();
    ASSERT_EQ(rootName.size(), std::string("session-export-").size() + 8);
    EXPECT_TRUE(rootName.starts_with("session-export-"));
    EXPECT_EQ(rootName.substr(15).find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(fs::status(root).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(folder.folderURL, root / "Session_42");
    EXPECT_TRUE(folder.isTemporary);
    ASSERT_TRUE(folder.analyses);
    EXPECT_EQ(folder.analyses->size(), 2u);
    EXPECT_EQ(readFile(folder.folderURL / "Test_Session_42.log"), readFile(cache / "log.log"));
    EXPECT_EQ(readFile(folder.folderURL / "avd_logcat.log"), "I/Tag: hello\n");
    EXPECT_EQ(readFile(folder.folderURL / "a.png"), "A");
    EXPECT_EQ(readFile(folder.folderURL / "b.png"), "B");
    EXPECT_TRUE(fs::exists(folder.folderURL / "report.html"));
    EXPECT_TRUE(resolver.pinnedDuringResolve);
    EXPECT_FALSE(pins.isPinned(session.id));
    EXPECT_TRUE(log.contains("INFO", "MaterializeSessionFolder",
                             "📦 native folder missing for session " + session.id.toString() + " — resolving from cloud"));
    EXPECT_TRUE(log.contains("INFO", "MaterializeSessionFolder",
                             "📦 materialized 5 file(s) for session " + session.id.toString() + " → " +
                                 folder.folderURL.string()));
}

TEST_F(MaterializeSessionFolderTest, PartialBundlesAndSharedPathsCopyWhatExistsOnce) {
    // The logcat path equal to the log path: one copy, as the session log. No log file path:
    // "execution.log". An empty folder path: the session id names the folder.
    auto bundle = fullBundle();
    bundle.resolvedLogcatPath = bundle.resolvedLogPath;
    bundle.screenshotAnalyses.push_back(shot("missing.png", "missing.png"));
    bundle.availability = Availability::partial({"missing.png"});
    resolver.bundle = bundle;
    session.logFolderPath = "";
    session.logFilePath.reset();

    const auto folder = useCase().materialize(session);

    EXPECT_EQ(folder.folderURL.filename(), session.id.toString());
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.folderURL)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"execution.log", "a.png", "b.png", "report.html"}));
    fs::remove_all(*folder.cleanupRootURL);
}

TEST_F(MaterializeSessionFolderTest, CloudNamesThatAreNotOnePathComponentAreReplaced) {
    auto bundle = fullBundle();
    bundle.screenshotAnalyses = {shot("a.png", "../x"), shot("b.png", "a/b")};
    resolver.bundle = bundle;
    session.logFolderPath = "/somewhere/..";
    session.logFilePath = "/somewhere/..";

    const auto folder = useCase().materialize(session);

    const fs::path root = *folder.cleanupRootURL;
    EXPECT_EQ(folder.folderURL, root / session.id.toString());
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(e.path(), root).string());
    const std::string id = session.id.toString();
    const std::string a = bundle.screenshotAnalyses[0].id.toString() + ".png";
    const std::string b = bundle.screenshotAnalyses[1].id.toString() + ".png";
    EXPECT_EQ(names, (std::set<std::string>{id, id + "/execution.log", id + "/avd_logcat.log", id + "/" + a,
                                            id + "/" + b, id + "/report.html"}));
    EXPECT_FALSE(fs::exists(tmp / "x"));
    fs::remove_all(root);
}

TEST_F(MaterializeSessionFolderTest, NothingToCopyRemovesTheRootAndThrows) {
    struct Case {
        const char* what;
        Availability availability;
        bool withFiles;
        const char* warning;
    };
    const std::string id = session.id.toString();
    for (const auto& c : {Case{"not available", Availability::notAvailable(), true, " not available in cloud either"},
                          Case{"no files", Availability::full(), false, ": nothing could be materialized from cache"}}) {
        auto bundle = fullBundle();
        bundle.availability = c.availability;
        if (!c.withFiles) fs::remove_all(cache);
        resolver.bundle = bundle;
        testing::LogCapture log;
        EXPECT_THROW(useCase().materialize(session), MaterializeSessionFolderUseCase::MaterializeError) << c.what;
        EXPECT_TRUE(fs::is_empty(tmp)) << c.what;
        EXPECT_TRUE(log.contains("WARN", "MaterializeSessionFolder", "📦 session " + id + c.warning)) << log.dump();
    }
}

TEST_F(MaterializeSessionFolderTest, AResolverErrorPassesThroughWithNothingOnDisk) {
    resolver.error = ResolveSessionArtifactsUseCase::ResolveError::backendUnavailable();
    EXPECT_THROW(useCase().materialize(session), KelvoraError);
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_FALSE(pins.isPinned(session.id));
}

} // namespace
} // namespace kelvora
