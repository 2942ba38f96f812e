/*
 * Checks how a session's logs, screenshots and analyses are found, either in its own folder or
 * through downloaded artifact rows. The fixture starts with a complete local folder owned by the
 * current user, and tests then delete parts of it, change the owner or add rows. A table covers
 * local resolution, which reports what is usable now and what still needs a download. Further
 * tests cover the data rebuilt from uploaded metadata and the online check that resolve makes
 * before asking for downloads.
 */
#include <gtest/gtest.h>

#include <functional>

#include "artifacts/download/ResolveSessionArtifactsUseCase.h"
#include "persistence/ModelStore.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "report/ExecutionMetadataBuilder.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using Availability = SessionArtifactBundle::Availability;

// Keeps analyses in a public vector so that the table test can move them to another session
// between cases.
class InMemoryAnalyses final : public ScreenshotAnalysisRepositoryProtocol {
public:
    std::vector<ScreenshotAnalysis> fetchForSession(const Uuid& sessionId) const override {
        std::vector<ScreenshotAnalysis> out;
        for (const auto& a : rows)
            if (a.sessionId == sessionId) out.push_back(a);
        return out;
    }
    void insert(const ScreenshotAnalysis& analysis) override { rows.push_back(analysis); }
    std::vector<ScreenshotAnalysis> rows;
};

// Two distinct digests of 64 characters. Screenshot rows and metadata entries that carry the same
// one belong together, which is how a row gets its image name.
const std::string kShotOne(64, '1');
const std::string kShotTwo(64, '2');

class ResolveSessionArtifactsTest : public ::testing::Test {
public:
    // The members are already built when this body runs, so dir and me can be used here. The
    // stored analysis belongs to this session and is the one counted when the local folder is
    // used.
    ResolveSessionArtifactsTest() {
        session.id = Uuid::generate();
        session.ownerID = me.toString();
        session.logFolderPath = (dir / "session").string();
        session.logFilePath = (dir / "session" / "session.log").string();
        std::filesystem::create_directories(dir / "session");
        writeFileAtomically(dir / "session" / "session.log", "log");
        writeFileAtomically(dir / "session" / "avd_logcat.log", "logcat");
        const auto document = ExecutionMetadataBuilder::build(session.id, at(5), {}, {trace()});
        writeFileAtomically(dir / "session" / "execution_metadata.json", ExecutionMetadataBuilder::encode(document));
        analyses.insert(ScreenshotAnalysis(Uuid::generate(), session.id, "/x/one.jpg", "one.jpg", std::nullopt,
                                           std::nullopt, "ok", at(1), std::nullopt, std::nullopt, true));
    }

    // Times are whole seconds after a fixed base, so kindsOf can turn a creation time back into
    // the number a case wrote.
    static TimePoint at(int seconds) {
        return TimePoint{} + std::chrono::hours(24 * 365 * 55) + std::chrono::seconds(seconds);
    }
    static BrickTraceEntry trace() {
        BrickTraceEntry entry;
        entry.stepIndex = 0;
        entry.brickType = "tap";
        entry.success = true;
        return entry;
    }
    // A row created at `createdSecond`; downloaded rows get a cache file.
    TestSessionArtifact& add(const std::string& kind, int createdSecond, bool downloaded, bool unavailable = false,
                             const std::string& sha = std::string(64, 'f'), const std::string& content = "x") {
        TestSessionArtifact row;
        row.id = Uuid::generate();
        row.sessionId = session.id;
        row.kindRaw = kind;
        row.sha256 = sha;
        row.sizeBytes = static_cast<std::int64_t>(content.size());
        row.createdAt = at(createdSecond);
        row.syncStatusRaw = "uploaded";
        row.isUnavailable = unavailable;
        if (downloaded) {
            row.localFilePath = (dir / "cache" / (row.id.toString() + "." + kind)).string();
            row.downloadedAt = at(100);
            std::filesystem::create_directories(dir / "cache");
            writeFileAtomically(*row.localFilePath, content);
        }
        repository.upsert({row});
        if (downloaded) repository.setLocalFile(row.id, row.localFilePath, row.downloadedAt);
        rows.push_back(row);
        // The reference points into rows and is valid only until the next add, because push_back
        // may move the elements. Copy the row if it is needed longer.
        return rows.back();
    }
    // The uploaded execution metadata naming two screenshots by digest.
    std::string metadata() const {
        // The digest ties this entry to a SCREENSHOT row added with kShotOne; the name one.jpg
        // appears in no row.
        AnalysisSnapshotDTO one{"one.jpg", "ok", true, at(1), std::nullopt, std::nullopt, kShotOne, std::nullopt};
        AnalysisSnapshotDTO two{"two.jpg", "ok", true, at(2), std::nullopt, std::nullopt, kShotTwo, "prompt"};
        return ExecutionMetadataBuilder::encode(ExecutionMetadataBuilder::build(session.id, at(9), {one, two}, {trace()}));
    }
    // Turns a path into something a table can state: the kind of the row that owns the file,
    // otherwise the bare file name, or "-" for no path. Cache files have random names, so their
    // paths could not be written down in advance.
    std::string nameOf(const std::optional<std::filesystem::path>& path) const {
        if (!path) return "-";
        for (const auto& row : rows)
            if (row.localFilePath == path->string()) return row.kindRaw;
        return path->filename().string();
    }
    // Keeps the order of ids, so comparing the result also checks the download order. A row
    // created at at(3) with kind VIDEO becomes "VIDEO@3".
    std::vector<std::string> kindsOf(const std::vector<Uuid>& ids) const {
        std::vector<std::string> out;
        for (const auto& id : ids)
            for (const auto& row : rows)
                if (row.id == id) out.push_back(row.kindRaw + "@" + std::to_string((row.createdAt - at(0)) / std::chrono::seconds(1)));
        return out;
    }

    TempDir dir{"kelvora-resolve"};
    ModelStore store{dir / "default.store"};
    PersistentTestSessionArtifactRepository repository{store};
    InMemoryAnalyses analyses;
    Uuid me = Uuid::generate();
    std::optional<Uuid> currentUser = me;
    bool online = true;
    int ensureCalls = 0;
    TestSession session;
    std::vector<TestSessionArtifact> rows;
    // The lambdas read the fixture's fields at the time of the call, so a test can change
    // currentUser or online after construction. The download request is replaced by a counter, so
    // rows stay undownloaded after it.
    ResolveSessionArtifactsUseCase useCase{{[this] { return currentUser; }, repository, analyses,
                                            [this](const Uuid&, std::stop_token) { ++ensureCalls; },
                                            [this] { return online; }, AppLogger("ResolveSessionArtifacts"), dir.path()}};
};

struct ResolveCase {
    std::string name;
    // Changes the fixture after the loop has reset it and before the session is resolved.
    std::function<void(ResolveSessionArtifactsTest&)> arrange;
    bool shared;
    Availability availability;
    std::string log;    // what resolvedLogPath names: a row's kind, a file name, or "-"
    std::string logcat; // the same for resolvedLogcatPath
    std::vector<std::string> pending; // "<kind>@<created second>" in download order
    std::vector<std::string> pendingNames;
    // Counts pending screenshots whether or not the metadata names them, so it can be larger than
    // the list of names.
    std::int64_t pendingScreenshots = 0;
    std::size_t analyses = 0;
};

TEST_F(ResolveSessionArtifactsTest, LocalResolutionTable) {
    auto removeFolder = [](ResolveSessionArtifactsTest& t) { std::filesystem::remove_all(t.dir / "session"); };
    // The two native cases must stay first. They need the session.log written by the constructor,
    // and the loop restores only the folder and avd_logcat.log once a later case has removed them.
    const std::vector<ResolveCase> cases{
        {"native folder, rows incomplete",
         [](auto& t) { t.add("LOG", 1, false); },
         false, Availability::full(), "session.log", "avd_logcat.log", {}, {}, 0, 1},
        {"native folder without its logcat",
         [](auto& t) { std::filesystem::remove(t.dir / "session" / "avd_logcat.log"); },
         false, Availability::full(), "session.log", "session.log", {}, {}, 0, 1},
        {"folder deleted: from the rows",
         [&](auto& t) {
             // Without the folder the stored analysis is not used either, so the expected count
             // falls to 0 although it still carries this session's id.
             removeFolder(t);
             t.add("LOG", 1, true);
             t.add("LOGCAT", 2, true);
         },
         false, Availability::full(), "LOG", "LOGCAT", {}, {}, 0, 0},
        {"shared although a folder exists",
         [](auto& t) {
             // Another owner makes the session shared, and the rows then win over the folder that
             // is still on disk. With no LOGCAT row, the LOG row serves for both paths.
             t.session.ownerID = Uuid::generate().toString();
             t.add("LOG", 1, true);
         },
         true, Availability::full(), "LOG", "LOG", {}, {}, 0, 0},
        {"logcat only",
         [&](auto& t) {
             removeFolder(t);
             t.add("LOGCAT", 1, true);
         },
         false, Availability::full(), "LOGCAT", "LOGCAT", {}, {}, 0, 0},
        {"unknown kind counts as a log",
         [&](auto& t) {
             removeFolder(t);
             // The downloaded VIDEO supplies both log paths. Among the pending rows kind outranks
             // age: VIDEO@3 comes before SCREENSHOT@1 although it was created later.
             t.add("VIDEO", 2, true);
             t.add("SCREENSHOT", 1, false);
             t.add("VIDEO", 3, false);
         },
         false, Availability::full(), "VIDEO", "VIDEO", {"VIDEO@3", "SCREENSHOT@1"}, {}, 1, 0},
        {"every content row unavailable",
         [&](auto& t) {
             removeFolder(t);
             // Downloaded metadata alone does not make a session available. It names two
             // screenshots, but no log or image can be had, so no analyses are expected.
             t.add("METADATA", 1, true, false, std::string(64, 'f'), t.metadata());
             t.add("LOG", 2, false, true);
             t.add("SCREENSHOT", 3, false, true, kShotOne);
         },
         false, Availability::notAvailable(), "-", "-", {}, {}, 0, 0},
        {"partial: screenshots named by the metadata not downloaded",
         [&](auto& t) {
             removeFolder(t);
             // The metadata names both images. The file for kShotOne is on disk and yields one
             // analysis, while kShotTwo is still pending and is reported as two.jpg. The pending
             // rows come out as log, logcat, screenshot, although they were created at 6, 3 and 5.
             t.add("SCREENSHOT", 5, false, false, kShotTwo);
             t.add("SCREENSHOT", 4, true, false, kShotOne);
             t.add("METADATA", 1, true, false, std::string(64, 'f'), t.metadata());
             t.add("LOGCAT", 3, false);
             t.add("LOG", 6, false);
         },
         false, Availability::partial({"two.jpg"}), "-", "-", {"LOG@6", "LOGCAT@3", "SCREENSHOT@5"}, {"two.jpg"}, 1, 1},
        {"metadata not downloaded",
         [&](auto& t) {
             removeFolder(t);
             // While the metadata itself is pending, the screenshot counts as pending but has no
             // name, and availability is expected to be full rather than partial.
             t.add("METADATA", 1, false);
             t.add("SCREENSHOT", 2, false, false, kShotOne);
         },
         false, Availability::full(), "-", "-", {"METADATA@1", "SCREENSHOT@2"}, {}, 1, 0},
        {"no rows", removeFolder, false, Availability::notAvailable(), "-", "-", {}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResolveSessionArtifactsTest& t = *this;
        // Cache files and the row list of the previous case are dropped so that nameOf cannot
        // match a stale row. The repository keeps its rows, which is why the session needs a new
        // id.
        std::filesystem::remove_all(t.dir / "cache");
        t.rows.clear();
        t.session.id = Uuid::generate(); // rows of earlier cases belong to other sessions
        t.session.ownerID = t.me.toString();
        std::filesystem::create_directories(t.dir / "session");
        writeFileAtomically(t.dir / "session" / "avd_logcat.log", "logcat");
        // The stored analysis follows the session to its new id; otherwise the native cases would
        // find none.
        for (auto& a : t.analyses.rows) a.sessionId = t.session.id;
        c.arrange(t);

        const auto local = useCase.resolveLocally(t.session);
        EXPECT_EQ(local.bundle.isShared, c.shared);
        EXPECT_EQ(local.bundle.availability, c.availability);
        EXPECT_EQ(nameOf(local.bundle.resolvedLogPath), c.log);
        EXPECT_EQ(nameOf(local.bundle.resolvedLogcatPath), c.logcat);
        EXPECT_EQ(kindsOf(local.pendingArtifactIds), c.pending);
        EXPECT_EQ(local.pendingScreenshotNames, c.pendingNames);
        EXPECT_EQ(local.pendingScreenshotCount, c.pendingScreenshots);
        EXPECT_EQ(local.bundle.screenshotAnalyses.size(), c.analyses);
    }
}

TEST_F(ResolveSessionArtifactsTest, CloudBundleCarriesTheMetadataAndRebuiltAnalyses) {
    std::filesystem::remove_all(dir / "session");
    add("METADATA", 1, true, false, std::string(64, 'f'), metadata());
    const auto shot = add("SCREENSHOT", 2, true, false, kShotTwo);
    const auto local = useCase.resolveLocally(session);
    // The time comes from the uploaded metadata, built with at(9), and not from the at(5) document
    // of the deleted folder.
    EXPECT_EQ(local.bundle.resolvedFinishedAt, at(9));
    ASSERT_EQ(local.bundle.brickTrace.size(), 1u);
    ASSERT_EQ(local.bundle.screenshotAnalyses.size(), 1u);
    const auto& analysis = local.bundle.screenshotAnalyses[0];
    // The row carries no image name. Its digest kShotTwo leads to the metadata entry two.jpg,
    // which also supplies the prompt.
    EXPECT_EQ(analysis.imageName, "two.jpg");
    EXPECT_EQ(analysis.imagePath, *shot.localFilePath);
    EXPECT_EQ(analysis.analysisPrompt, "prompt");
    EXPECT_EQ(analysis.sessionId, session.id);
    // Here one.jpg has no row at all, and it is reported as missing just like a screenshot that is
    // waiting for download.
    EXPECT_EQ(local.bundle.availability, Availability::partial({"one.jpg"}));
}

TEST_F(ResolveSessionArtifactsTest, ResolveDownloadsOnlyWhileTheBackendIsOnline) {
    std::filesystem::remove_all(dir / "session");
    add("LOG", 1, false);
    add("LOGCAT", 2, false);

    online = false;
    testing::LogCapture log;
    // The check comes before the download request, so an offline resolve throws and leaves the
    // counter at 0.
    EXPECT_THROW(useCase.resolve(session), ResolveSessionArtifactsUseCase::ResolveError);
    EXPECT_EQ(ensureCalls, 0);
    EXPECT_TRUE(log.contains("WARN", "ResolveSessionArtifacts",
                             "resolve(" + session.id.toString() +
                                 ") — 2 artifact(s) need download but the backend is unavailable"));
    // The failed resolve must leave both rows pending, so that a later attempt can still fetch
    // them.
    EXPECT_EQ(useCase.resolveLocally(session).pendingArtifactIds.size(), 2u);

    online = true;
    useCase.resolve(session);
    // One request covers the whole session, even though two rows are pending.
    EXPECT_EQ(ensureCalls, 1);
    // Nothing pending: no download is asked for.
    for (const auto& row : rows) repository.markUnavailable(row.id);
    useCase.resolve(session);
    EXPECT_EQ(ensureCalls, 1);
}

} // namespace
} // namespace kelvora
