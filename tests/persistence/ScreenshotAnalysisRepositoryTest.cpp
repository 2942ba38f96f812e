/*
 * Checks that a session's screenshots are listed by capture time and kept apart from those of
 * other sessions.
 */
#include <gtest/gtest.h>

#include "persistence/ScreenshotAnalysisRepository.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;

class ScreenshotAnalysisRepositoryTest : public testing::RepositoryTestBase {
protected:
    ScreenshotAnalysisRepository repo{store};

    ScreenshotAnalysis shot(const Uuid& session, std::string name, int seconds) {
        // The capture time comes from the clock, so a separate clock set to the wanted second
        // gives each shot its own time.
        ManualClock clock(at(seconds));
        return ScreenshotAnalysis::captured(session, "/tmp/" + name, name, clock);
    }
};

TEST_F(ScreenshotAnalysisRepositoryTest, ListsTheSessionsScreenshotsOldestFirst) {
    const auto session = Uuid::generate();
    const auto other = Uuid::generate();
    EXPECT_TRUE(repo.fetchForSession(session).empty());
    const auto late = shot(session, "late.png", 30);
    const auto early = shot(session, "early.png", 10);
    // Inserted latest first, with another session's shot in between, so neither insertion order
    // nor a missing session filter could pass.
    repo.insert(late);
    repo.insert(shot(other, "other.png", 20));
    repo.insert(early);

    const auto shots = repo.fetchForSession(session);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0], early);
    EXPECT_EQ(shots[1], late);
    EXPECT_TRUE(repo.fetchForSession(Uuid::generate()).empty());
}

} // namespace
} // namespace kelvora
