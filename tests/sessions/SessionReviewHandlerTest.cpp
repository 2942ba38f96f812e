/*
 * Exercises the review of a stored test session, from the request to the sheet that shows it. The
 * fixture keeps real repositories over a temporary store and injects a scripted resolver, a loader
 * factory and a task runner, so each test decides what resolution yields and when the posted load
 * runs. Inline tasks let a test check results right after review(), while held tasks wait for
 * runAll(), which makes room for a second review or the handler's destruction in between. Errors,
 * resolver calls and the last loader are recorded in fixture members that the tests read
 * afterwards.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "artifacts/transfer/S3TransferError.h"
#include "domain/ScreenshotAnalysis.h"
#include "domain/TestSession.h"
#include "persistence/ModelStore.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/SessionArtifactLoading.h"
#include "sessions/SessionReviewHandler.h"
#include "support/FileUtil.h"
#include "support/KelvoraError.h"
#include "testing/CoordinatorFakes.h"
#include "testing/LogCapture.h"
#include "testing/SessionEndFakes.h"

namespace kelvora {
namespace {

// Stands in for the download of pending artifacts: it loads nothing and counts cancellations, so a
// test can tell whether a replaced loader was stopped.
class RecordingLoader final : public SessionArtifactLoading {
public:
    void cancelLoadTask() override { ++cancels; }
    int cancels = 0;
};

class SessionReviewHandlerTest : public ::testing::Test {
protected:
    // Stores a completed session with the given number of analyses and returns its id. With
    // analysesCount 2 the image paths are /shots/0.png and /shots/1.png. Tests use different
    // counts to tell from the shown analyses which session was opened.
    Uuid addSession(int analysesCount = 1) {
        TestSession s(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::completed, {});
        sessions.insert(s);
        for (int i = 0; i < analysesCount; ++i)
            analyses.insert(ScreenshotAnalysis(Uuid::generate(), s.id, "/shots/" + std::to_string(i) + ".png",
                                               std::to_string(i) + ".png", std::nullopt, std::nullopt, "", {},
                                               std::nullopt, std::nullopt, true));
        return s.id;
    }
    // Resolves from the local analyses, with `pending` downloads still to come.
    SessionReviewHandler::ResolveLocally resolver(int pending, bool shared) {
        // The lambda reads resolveError through the fixture when it is called, not when it is
        // built, so one handler can succeed or fail differently from one review to the next.
        return [this, pending, shared](const TestSession& s) {
            // Counted before the possible throw, so that zero means the handler never asked for a
            // resolution.
            ++resolves;
            if (resolveError) std::rethrow_exception(resolveError);
            SessionReviewHandler::LocalResolution r;
            r.bundle.session = s;
            r.bundle.isShared = shared;
            r.bundle.screenshotAnalyses = analyses.fetchForSession(s.id);
            for (int i = 0; i < pending; ++i) r.pendingArtifactIds.push_back(Uuid::generate());
            return r;
        };
    }
    // Builds a handler with the chosen runner and routes its error texts into errors. Passing a
    // null resolver or factory is how a test leaves that dependency out.
    std::unique_ptr<SessionReviewHandler> make(SessionReviewHandler::ResolveLocally resolve,
                                               SessionReviewHandler::ArtifactLoaderFactory factory,
                                               BackgroundTasks& runner) {
        auto h = std::make_unique<SessionReviewHandler>(
            SessionReviewHandler::Dependencies{sessions, analyses, runner, std::move(resolve), std::move(factory)});
        h->onError = [this](const std::string& text) { errors.push_back(text); };
        return h;
    }
    SessionReviewHandler::ArtifactLoaderFactory factory() {
        // Notes how many downloads the resolution left open, then keeps a shared reference to the
        // loader it hands out, so a test can still inspect it after the handler has dropped it.
        return [this](const TestSession&, const SessionReviewHandler::LocalResolution& r) {
            loaderPending = r.pendingArtifactIds.size();
            return lastLoader = std::make_shared<RecordingLoader>();
        };
    }

    // Declaration order matters from here on: the store lives inside the directory and both
    // repositories use the store, so each is built after what it needs and destroyed before it.
    TempDir dir{"kelvora-review"};
    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store};
    ScreenshotAnalysisRepository analyses{store};
    testing::InlineTasks inlineTasks;
    testing::HeldTasks heldTasks;
    // Null means that resolution succeeds; anything else is rethrown by the resolver.
    std::exception_ptr resolveError;
    int resolves = 0;
    std::size_t loaderPending = 0;
    std::shared_ptr<RecordingLoader> lastLoader;
    std::vector<std::string> errors;
    testing::LogCapture log;
};

TEST_F(SessionReviewHandlerTest, ShowsLocalArtifactsWithOrWithoutALoaderForPendingDownloads) {
    const struct {
        const char* name;
        int pending;
        bool shared;
        bool withFactory;
        bool expectLoader;
        const char* line;
    } cases[] = {
        {"all local", 0, false, true, false, "(shared=false, analyses=2, pendingDownloads=0)"},
        {"pending with factory", 2, true, true, true, "(shared=true, analyses=2, pendingDownloads=2)"},
        {"pending without factory", 2, true, false, false, "(shared=true, analyses=2, pendingDownloads=2)"},
    };
    // Every round uses a new session and a new handler, while the log capture is shared. The
    // session id in the expected line keeps the rounds apart.
    for (const auto& c : cases) {
        const auto id = addSession(2);
        auto handler = make(resolver(c.pending, c.shared), c.withFactory ? factory() : nullptr, inlineTasks);
        handler->review(id);

        EXPECT_TRUE(handler->showReviewSheet.get()) << c.name;
        EXPECT_FALSE(handler->isReviewLoading.get()) << c.name;
        EXPECT_EQ(handler->reviewSession.get()->id, id) << c.name;
        EXPECT_EQ(handler->reviewAnalyses.get().size(), 2u) << c.name;
        // Stops the test here on an empty bundle, because the next check dereferences it.
        ASSERT_TRUE(handler->reviewBundle.get()) << c.name;
        EXPECT_EQ(handler->reviewBundle.get()->isShared, c.shared) << c.name;
        EXPECT_EQ(static_cast<bool>(handler->reviewLoader.get()), c.expectLoader) << c.name;
        // loaderPending changes only when the factory runs. In the third case it would still hold
        // the 2 from the second, so it says nothing there.
        if (c.expectLoader) {
            EXPECT_EQ(loaderPending, 2u);
        }
        EXPECT_TRUE(log.contains("INFO", "SessionReviewHandler",
                                 "review() -- session " + id.toString() + " opened " + c.line))
            << c.name;
    }
    EXPECT_TRUE(errors.empty());
}

// Runs four reviews through one handler: an unknown id, a real failure and two kinds of
// cancellation. Just the first two may reach onError, and none of them may leave a sheet, a
// session or the loading flag behind.
TEST_F(SessionReviewHandlerTest, MissingSessionAndFailedResolutionReportAndShowNothing) {
    auto handler = make(resolver(0, false), factory(), inlineTasks);
    const auto missing = Uuid::generate();
    handler->review(missing);
    resolveError = std::make_exception_ptr(std::runtime_error("artifact rows unreadable"));
    handler->review(addSession());
    // A cancelled download is no failure.
    resolveError = std::make_exception_ptr(S3DirectDownloaderError(S3TransferError::Case::cancelled));
    handler->review(addSession());
    // The general cancellation is treated like the cancelled transfer above, although it is a
    // different exception type.
    resolveError = std::make_exception_ptr(CancellationError());
    handler->review(addSession());

    EXPECT_EQ(errors, (std::vector<std::string>{"Session not found.", "Failed to load session: artifact rows unreadable"}));
    EXPECT_TRUE(log.contains("WARN", "SessionReviewHandler", "review() -- session not found: " + missing.toString()));
    EXPECT_TRUE(log.contains("ERROR", "SessionReviewHandler", "review() failed: artifact rows unreadable"));
    EXPECT_FALSE(handler->showReviewSheet.get());
    EXPECT_FALSE(handler->reviewSession.get());
    EXPECT_FALSE(handler->isReviewLoading.get());
}

// Holds both loads back until the second review has been requested, then lets them run together.
// The load of the first session must notice that it has been superseded.
TEST_F(SessionReviewHandlerTest, TwoQuickReviewsShowOnlyTheSecond) {
    auto handler = make(resolver(1, false), factory(), heldTasks);
    const auto first = addSession();
    const auto second = addSession(3);
    handler->review(first);
    handler->review(second);
    heldTasks.runAll();

    // One call for two posted loads shows that the outdated load gives up before it resolves
    // anything, not merely before it publishes.
    EXPECT_EQ(resolves, 1);
    EXPECT_EQ(handler->reviewSession.get()->id, second);
    // Three analyses belong to the second session; the first has one.
    EXPECT_EQ(handler->reviewAnalyses.get().size(), 3u);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(log.mentions("SessionReviewHandler", "session " + first.toString() + " opened"));

    // A new review stops the loader of the one shown.
    const auto loader = lastLoader;
    ASSERT_TRUE(loader);
    // The held tasks are not run again after this call, so the cancellation and the cleared loader
    // must come from review() itself and not from the load it posts.
    handler->review(first);
    EXPECT_EQ(loader->cancels, 1);
    EXPECT_FALSE(handler->reviewLoader.get());
}

// A null resolver makes the handler fall back to the repositories. Session and analyses are still
// shown, but there is no bundle, and without a resolution the factory has no pending downloads to
// build a loader for.
TEST_F(SessionReviewHandlerTest, WithoutAResolverShowsTheSessionWithItsLocalAnalyses) {
    auto handler = make(nullptr, factory(), inlineTasks);
    const auto id = addSession(2);
    handler->review(id);
    EXPECT_TRUE(handler->showReviewSheet.get());
    EXPECT_EQ(handler->reviewSession.get()->id, id);
    EXPECT_EQ(handler->reviewAnalyses.get().size(), 2u);
    EXPECT_FALSE(handler->reviewBundle.get());
    EXPECT_FALSE(handler->reviewLoader.get());
}

TEST_F(SessionReviewHandlerTest, ALoadPostedBeforeTeardownDoesNothing) {
    auto handler = make(resolver(0, false), factory(), heldTasks);
    handler->review(addSession());
    // The handler is destroyed while its load is still queued. The queued task must cope with that
    // when runAll() executes it, and the untouched counter shows that it stopped before resolving.
    handler.reset();
    heldTasks.runAll();
    EXPECT_EQ(resolves, 0);
}

} // namespace
} // namespace kelvora
