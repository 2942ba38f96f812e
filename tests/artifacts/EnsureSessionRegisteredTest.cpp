/*
 * Checks the use case that registers a stored test session with the backend, using a lambda in
 * place of the backend call. A test stores a session through the fixture, calls execute with its
 * id, and then compares the recorded requests and the captured log lines. A hook inside the lambda
 * lets a test make the registration fail.
 */
#include <gtest/gtest.h>

#include "artifacts/upload/EnsureSessionRegisteredUseCase.h"
#include "persistence/ModelStore.h"
#include "persistence/TestSessionRepository.h"
#include "support/FileUtil.h"
#include "team/TeamApiError.h"
#include "team/records/TestSessionRecords.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
const std::string kEnsureSessionRegisteredCategory = "EnsureSessionRegistered";

class EnsureSessionRegisteredTest : public ::testing::Test {
public:
    TestSession addSession(Platform platform) {
        TestSession s(Uuid::generate(), platform, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::completed, clock.now());
        // The fields of the other platform stay unset, and the tests rely on that when they expect
        // nullopt for them in the request.
        if (platform == Platform::android) {
            s.avdName = "Pixel_8";
            s.avdApiLevel = "34";
        } else {
            s.simulatorUdid = "5B0E2F0A-6A3B-4B0E-9A51-2C1D3E4F5A6B";
            s.simulatorRuntimeIdentifier = "com.apple.CoreSimulator.SimRuntime.iOS-17-4";
        }
        sessions.insert(s);
        return s;
    }

    // Declaration order matters here: the store's file lies in dir, the repository is built from
    // store and clock, and the use case from the repository, so each is built before its users and
    // destroyed after them.
    TempDir dir{"kelvora-ensure"};
    ModelStore store{dir / "default.store"};
    ManualClock clock;
    TestSessionRepository sessions{store, clock};
    std::vector<CreateTestSessionRequestDTO> sent;
    std::function<void()> onRegister;
    EnsureSessionRegisteredUseCase useCase{sessions, [this](const CreateTestSessionRequestDTO& record, std::stop_token) {
                                               // Recording comes before the hook, so a request
                                               // whose registration throws is still in sent.
                                               sent.push_back(record);
                                               if (onRegister) onRegister();
                                           }};
};

TEST_F(EnsureSessionRegisteredTest, SendsTheStoredSessionEveryTime) {
    const auto android = addSession(Platform::android);
    const auto ios = addSession(Platform::iOS);
    testing::LogCapture log;
    useCase.execute(android.id);
    useCase.execute(android.id);
    useCase.execute(ios.id);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], sent[1]) << "no memory of earlier registrations";
    EXPECT_EQ(sent[0].id, android.id);
    EXPECT_EQ(sent[0].platform, "android");
    EXPECT_EQ(sent[0].avdName, "Pixel_8");
    EXPECT_EQ(sent[0].simulatorUdid, std::nullopt);
    EXPECT_EQ(sent[0].startedAt, std::nullopt);
    EXPECT_EQ(sent[0].testCaseId, std::nullopt);
    EXPECT_FALSE(sent[0].createdAt.empty());
    EXPECT_EQ(sent[2].platform, "iOS");
    EXPECT_EQ(sent[2].simulatorRuntime, "com.apple.CoreSimulator.SimRuntime.iOS-17-4");
    EXPECT_EQ(sent[2].avdName, std::nullopt);
    EXPECT_TRUE(
        log.contains("INFO", kEnsureSessionRegisteredCategory, "ensured session " + android.id.toString() + " is registered on the backend"));
}

TEST_F(EnsureSessionRegisteredTest, AMissingSessionIsWarnedAndSkipped) {
    const Uuid id = Uuid::generate();
    testing::LogCapture log;
    EXPECT_NO_THROW(useCase.execute(id));
    EXPECT_TRUE(sent.empty());
    // Comparing the whole category, not just searching it, also fails the test if a success line
    // is logged for the missing session.
    EXPECT_EQ(log.category(kEnsureSessionRegisteredCategory),
              std::vector<std::string>{"WARN session " + id.toString() + " not found locally — skipping registration"});
}

TEST_F(EnsureSessionRegisteredTest, TheBackendsErrorReachesTheCallerUnchanged) {
    const auto s = addSession(Platform::android);
    onRegister = [] { throw TeamApiError::notFound(); };
    testing::LogCapture log;
    try {
        useCase.execute(s.id);
        // Reached only when execute returns normally, so a swallowed error cannot pass as success.
        FAIL() << "expected the error";
    } catch (const TeamApiError& e) {
        EXPECT_EQ(e.kind(), TeamApiError::Case::notFound);
    }
    // The success line may be written only after registration returns; a failure leaves this
    // category silent.
    EXPECT_TRUE(log.category(kEnsureSessionRegisteredCategory).empty());
}

} // namespace
} // namespace kelvora
