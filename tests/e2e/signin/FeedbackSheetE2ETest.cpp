// The feedback sheet's model over the real feedback client against the local backend.
#include <gtest/gtest.h>

#include "BackendHarness.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "platform/http/HttpClient.h"
#include "telemetry/FeedbackApiClient.h"
#include "ui/UiTestSupport.h"
#include "ui/base/WorkExecutor.h"
#include "ui/feedback/FeedbackSheetViewModel.h"

namespace kelvora {
namespace {

using backend::testing::BackendHarness;

// Two reports are sent for one member against a limit of one a day: the first uses up the
// allowance and the second is refused by the backend.
TEST(FeedbackSheetE2ETest, AnAcceptedReportThanksAndTheDailyLimitShowsItsText) {
    BackendHarness backend([](backend::BackendOptions& o) { o.feedbackPerDay = 1; });
    AppEnvironment environment;
    environment.channel = "stable";
    HttpClient http;
    BackendAuthApiClient auth(backend.server().url(), http, environment, backend.clock());
    InMemorySessionStore store;
    AuthenticatedRequestInterceptor interceptor(auth, store, backend.clock());
    const auto member = backend.seedMember();
    // The seeded refresh token is traded for a session, which must be in the store before the
    // first submit, as the interceptor and the client both work from that store.
    store.save(auth.refresh(member.refreshToken, std::nullopt));
    const FeedbackApiClient client(backend.server().url(), interceptor, store, environment, http, backend.clock());

    ui::InlineExecutor executor;
    std::vector<std::string> events;
    // Each call gives a fresh model, but all of them share the client and add to the same `events`
    // list.
    const auto makeModel = [&] {
        return std::make_unique<ui::FeedbackSheetViewModel>(ui::FeedbackSheetViewModel::Dependencies{
            executor, [&client](const FeedbackSubmitRequest& r) { return client.submit(r); }, [] { return std::nullopt; },
            [&events](UsageEventType, const std::map<std::string, std::string>& p) { events.push_back(p.at("category")); },
            "1.0", "Debian GNU/Linux 12"});
    };

    auto first = makeModel();
    first->setBody("Crash on start");
    first->submit();
    // The executor does the work inside `submit()`, but the answer is posted, so the model's state
    // is read only after the events are processed.
    testing::processEvents();
    EXPECT_TRUE(first->submitted());
    EXPECT_FALSE(first->error().has_value());
    // No category was chosen, so "bug" is the one a new model starts with.
    EXPECT_EQ(events, std::vector<std::string>{"bug"});

    auto second = makeModel();
    second->setBody("One more");
    second->submit();
    testing::processEvents();
    EXPECT_FALSE(second->submitted());
    EXPECT_EQ(second->error(), std::optional<QString>(FeedbackApiError::rateLimited().what()));
    // The refused text stays in the sheet, so the user can send it later without typing it again.
    EXPECT_EQ(second->body(), "One more");
}

} // namespace
} // namespace kelvora
