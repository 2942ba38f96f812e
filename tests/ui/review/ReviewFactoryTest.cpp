/*
 * Checks what ViewModelFactory wires together for reviews: a log importer that accepts files below
 * the workspace's import roots, one shared review window coordinator, and no share model when
 * there is no organization client. A downloaded log is first refused, then imported once its cache
 * folder is a root, and a review of that session is opened and closed with the account's windows.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "logs/viewer/LogImporter.h"
#include "persistence/LogLineRepository.h"
#include "ui/app/AccountScopedWindows.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/main/MainWindowTestSupport.h"
#include "ui/review/ReviewWindowCoordinator.h"
#include "ui/review/ShareTestSessionViewModel.h"

namespace kelvora::ui {
namespace {

namespace fs = std::filesystem;

// The second base supplies the context, workspace, home folder, clock and runtime that the test
// uses.
class ReviewFactoryTest : public ::testing::Test, protected testing::MainWindowFixture {};

TEST_F(ReviewFactoryTest, TheImporterReadsDownloadedLogsFromTheCacheAndTheReviewOpens) {
    const fs::path cache = home.path() / "ArtifactCache";
    const Uuid sessionId = Uuid::generate();
    fs::create_directories(cache / sessionId.toString());
    const auto log = cache / sessionId.toString() / "session.log";
    std::ofstream(log) << "[10:00:00] downloaded\n";
    {
        // Without the cache among the roots the file is outside every allowed folder.
        ViewModelFactory bare(*context, workspace, localRuntime(), nullptr);
        EXPECT_EQ(bare.logImporter()->importIfNeeded(sessionId, log.string()).kind, logviewer::ImportOutcome::Kind::failed);
    }
    // The roots are set before the second factory is built. The path is the one refused above, so
    // the root makes the difference.
    workspace.logImportRoots = {cache};
    ViewModelFactory factory(*context, workspace, localRuntime(), nullptr);
    const auto outcome = factory.logImporter()->importIfNeeded(sessionId, log.string());
    EXPECT_EQ(outcome.kind, logviewer::ImportOutcome::Kind::imported) << outcome.error;

    auto& reviews = factory.reviewWindowCoordinator();
    // Repeated calls must return the same object.
    EXPECT_EQ(&factory.reviewWindowCoordinator(), &reviews);
    TestSession session(sessionId, Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                        TestSessionStatus::completed, clock.now());
    QWidget* window = reviews.open(session, {}, log);
    ASSERT_TRUE(window);
    EXPECT_EQ(context->windows().count(AccountScopedWindows::reviewKind), 1);
    // Sign-out closes it with the rest of the account's windows.
    AccountScopedWindows closer(context->windows());
    EXPECT_EQ(closer.closeAll().reviews, 1);
    // Events are processed before the list of open windows is expected to be empty.
    testing::processEvents();
    EXPECT_TRUE(ReviewWindowCoordinator::openWindows().empty());

    // No organization client: no share sheet model.
    EXPECT_EQ(factory.makeShareTestSessionViewModel(session, Uuid::generate(), std::nullopt), nullptr);
}

} // namespace
} // namespace kelvora::ui
