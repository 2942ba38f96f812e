/*
 * Checks how feedback is encoded, sent and answered, and what reaches the log when it fails. A
 * request turns its fields and an optional preflight value into JSON, and the client posts it with
 * the stored session's token, refreshing that token first when it is about to expire. The requests
 * go to a local recording server, whose answer a test sets before submitting, and only the auth
 * API is faked. The first and last tests cover the preflight value type and the log masking on
 * their own.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/BackendRequestAuthorizer.h"
#include "auth/SessionStore.h"
#include "backend/AnyCodableValue.h"
#include "platform/http/HttpClient.h"
#include "preflight/PreflightReport.h"
#include "support/DecodingError.h"
#include "telemetry/FeedbackApiClient.h"
#include "testing/AuthFakes.h"
#include "testing/LogCapture.h"
#include "testing/RecordingHttpServer.h"

namespace kelvora {
namespace {

using nlohmann::json;

TEST(AnyCodableValueTest, ReadsInItsOrderAndRoundTrips) {
    // Each JSON kind must land in its own alternative: 3 is an integer and not 3.0, "3" stays
    // text, and false is not turned into 0.
    EXPECT_EQ(AnyCodableValue::fromJson(json::parse("3")).value, AnyCodableValue::Value(std::int64_t{3}));
    EXPECT_EQ(AnyCodableValue::fromJson(json::parse("3.5")).value, AnyCodableValue::Value(3.5));
    EXPECT_EQ(AnyCodableValue::fromJson(json::parse("\"3\"")).value, AnyCodableValue::Value(std::string("3")));
    EXPECT_EQ(AnyCodableValue::fromJson(json::parse("false")).value, AnyCodableValue::Value(false));

    const auto nested = json::parse(R"({"a":[1,2.5,"x",true,{"b":[]}],"c":{"d":-7}})");
    const auto value = AnyCodableValue::fromJson(nested);
    EXPECT_EQ(value.toJson(), nested);
    EXPECT_EQ(AnyCodableValue::fromJson(value.toJson()), value);

    // Null has no matching alternative, so it is refused at the top level as well as inside an
    // object or array.
    for (const char* bad : {"null", R"({"a":null})", "[1,null]"}) {
        SCOPED_TRACE(bad);
        try {
            AnyCodableValue::fromJson(json::parse(bad));
            ADD_FAILURE() << "read";
        } catch (const DecodingError& e) {
            EXPECT_STREQ(e.what(), "Unsupported preflight value type");
        }
    }
    // A default-constructed value stands for absence. It can sit inside an object, but writing it
    // throws, with the reader's message in a different exception type.
    AnyCodableValue::Object withAbsent{{"ok", true}, {"gone", AnyCodableValue()}};
    try {
        AnyCodableValue(withAbsent).toJson();
        ADD_FAILURE() << "written";
    } catch (const AnyCodableEncodingError& e) {
        EXPECT_STREQ(e.what(), "Unsupported preflight value type");
    }
}

TEST(FeedbackSubmitRequestTest, AbsentOptionalsAreLeftOutAndTheMessageIsKept) {
    FeedbackSubmitRequest request{FeedbackCategory::ux, "  two\nlines \n", std::nullopt, "1.0", "Debian 12",
                                  std::nullopt};
    // Parsed before comparing, so key order doesn't matter here, while the spaces and line breaks
    // in the message must survive unchanged.
    EXPECT_EQ(json::parse(request.encode()),
              json::parse(R"({"category":"ux","body":"  two\nlines \n","appVersion":"1.0","osVersion":"Debian 12"})"));

    PreflightReport report;
    request.rating = 4;
    request.preflight = AnyCodableValue::objectFrom(report.feedbackPayload());
    const auto body = json::parse(request.encode());
    EXPECT_EQ(body["rating"], 4);
    EXPECT_EQ(body["preflight"], report.feedbackPayload());
    EXPECT_EQ(request.encode().find("null"), std::string::npos);
    EXPECT_EQ(feedbackCategoryFromRaw("feature"), FeedbackCategory::feature);
    EXPECT_EQ(feedbackCategoryFromRaw("Feature"), std::nullopt);
}

class FeedbackApiClientTest : public ::testing::Test {
protected:
    FeedbackSubmitResponse submit() {
        return client.submit(FeedbackSubmitRequest{FeedbackCategory::bug, "It broke", 2, "1.0", "Debian", {}});
    }
    void signIn(double secondsLeft = 3600) {
        // The time passed is now minus an hour plus secondsLeft: 3600 gives now, and 60 gives 59
        // minutes ago, which leaves one minute of an hour-long session.
        store.save(testing::testSession("u", "t", clock.now() - std::chrono::seconds(3600) +
                                                      std::chrono::milliseconds(static_cast<long>(secondsLeft * 1000))));
    }

    testing::RecordingHttpServer server;
    ManualClock clock;
    InMemorySessionStore store;
    testing::FakeAuthApiClient authApi{clock};
    AuthenticatedRequestInterceptor interceptor{authApi, store, clock};
    HttpClient http;
    FeedbackApiClient client{server.url(), interceptor, store, AppEnvironment{}, http, clock};
};

TEST_F(FeedbackApiClientTest, OutcomesOfEveryAnswer) {
    signIn();
    const std::string id = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    // Each row expects either a response or an error. An empty body is accepted for 200 and 204,
    // but 206 counts as a server error although it is in the 2xx range. A 400 takes its text from
    // "message" and falls back to a fixed one. Only the serverError rows expect a log line.
    const struct {
        int status;
        std::string body;
        std::optional<FeedbackSubmitResponse> response;
        std::optional<FeedbackApiError> error;
        std::optional<std::string> logged;
    } rows[] = {
        {201, R"({"feedback_id":")" + id + "\"}", FeedbackSubmitResponse{Uuid::fromString(id)}, {}, {}},
        {204, "", FeedbackSubmitResponse{}, {}, {}},
        {200, "", FeedbackSubmitResponse{}, {}, {}},
        {206, "partial", {}, FeedbackApiError::serverError(206), "Submit feedback failed: 206 — partial"},
        {400, R"({"error":"bad","message":"Too long"})", {}, FeedbackApiError::validationFailed("Too long"), {}},
        {400, "plain text", {}, FeedbackApiError::validationFailed("Validation failed"), {}},
        {400, R"({"error":"bad"})", {}, FeedbackApiError::validationFailed("Validation failed"), {}},
        {401, "", {}, FeedbackApiError::notAuthenticated(), {}},
        {429, "", {}, FeedbackApiError::rateLimited(), {}},
        {500, "\xff\xfe", {}, FeedbackApiError::serverError(500), "Submit feedback failed: 500 — unknown"},
        {503, "down for ops@example.com", {}, FeedbackApiError::serverError(503),
         "Submit feedback failed: 503 — down for ***@example.com"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        testing::LogCapture log;
        server.answer(row.status, row.body);
        try {
            const auto response = submit();
            // A row that expects an error has no response, so an unexpected success fails this
            // comparison; the catch below works the same way in reverse.
            EXPECT_EQ(std::optional(response), row.response);
        } catch (const FeedbackApiError& e) {
            EXPECT_EQ(std::optional(e), row.error);
        }
        // The full list is compared, so a row without log text also proves that no error line was
        // written.
        EXPECT_EQ(log.messages("ERROR", "FeedbackApiClient"),
                  row.logged ? std::vector<std::string>{*row.logged} : std::vector<std::string>{});
    }
    EXPECT_EQ(FeedbackApiError::rateLimited().errorDescription(),
              "You've sent too many feedback messages today. Please try again tomorrow.");
    EXPECT_EQ(FeedbackApiError::serverError(500).errorDescription(), "Server error (500). Please try again later.");
    // An empty body was fine for 200, but a body that can't be read as a response is a decoding
    // error, not a FeedbackApiError.
    server.answer(200, R"({"id":"x"})");
    EXPECT_THROW(submit(), DecodingError);

    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/feedback");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer access-t");
    EXPECT_NE(requests[0].header("accept"), "application/json");
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    // A full hour was left, and the 401 answer did not cause a refresh either.
    EXPECT_EQ(authApi.refreshCalls, 0);
}

TEST_F(FeedbackApiClientTest, NothingIsSentWithoutASessionOrWithAnAbsentValue) {
    try {
        submit();
        ADD_FAILURE() << "sent";
    } catch (const FeedbackApiError& e) {
        EXPECT_EQ(e, FeedbackApiError::notAuthenticated());
        EXPECT_STREQ(e.what(), "Not authenticated. Please sign in again.");
    }
    signIn(60);
    FeedbackSubmitRequest bad{FeedbackCategory::other, "x", {}, {}, {}, AnyCodableValue::Object{{"v", {}}}};
    // Encoding fails before the session is touched: although this one is due for a refresh, no
    // refresh and no request follow.
    EXPECT_THROW(client.submit(bad), AnyCodableEncodingError);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(authApi.refreshCalls, 0);

    // Sixty seconds left: refreshed before sending.
    server.answer(204);
    submit();
    EXPECT_EQ(authApi.refreshCalls, 1);
    EXPECT_EQ(server.requests().at(0).header("authorization"), "Bearer access-refresh-t+");
}

TEST(LoggedResponseBodyTest, MasksAddressesAndSensitiveValuesAndCutsOnACharacter) {
    EXPECT_EQ(loggedResponseBody(R"({"email":"a@b.co","refreshToken":"r","note":"mail x.y+z@mail.example.org now"})"),
              R"({"email":"***","refreshToken":"***","note":"mail ***@mail.example.org now"})");
    EXPECT_EQ(maskEmailAddresses("no address @ here, nor a@b, but c@d.e"), "no address @ here, nor a@b, but ***@d.e");
    EXPECT_EQ(loggedResponseBody("\xc3"), "unknown");
    EXPECT_EQ(loggedResponseBody("\xc3", "<empty>"), "<empty>");
    // 510 letters and four two-byte characters make 518 bytes. The cut keeps 509 letters and adds
    // the three-byte ellipsis, 512 bytes in all, without splitting a character.
    const std::string wide = std::string(510, 'a') + "éééé";
    const auto cut = loggedResponseBody(wide);
    EXPECT_LE(cut.size(), loggedBodyMaximumBytes);
    EXPECT_EQ(cut, std::string(509, 'a') + "…");
}

} // namespace
} // namespace kelvora
