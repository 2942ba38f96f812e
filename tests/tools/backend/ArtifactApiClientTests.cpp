// The artifact API client's outcomes against the local backend and its fault controls.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ArtifactFixture.h"
#include "artifacts/api/ArtifactApiError.h"
#include "backend/BackendAvailabilityMonitor.h"

namespace kelvora::backend::testing {
namespace {

using Mode = kelvora::testing::TcpFaultProxy::Mode;
using E = ArtifactApiError;

// Adds a ready-made presign item to the fixture, for tests in which the content behind it does not
// matter. No object with this made-up hash is uploaded by these tests.
class ArtifactApiClientTest : public ArtifactFixture {
public:
    PresignArtifactRequestDTO::Item item() const {
        return {"LOG", "text/plain", "application/gzip", true, 12, std::string(64, 'a')};
    }
};

// One row of the table below: a fault to set up, and what the caller, the health reports and the
// log must then show.
struct OutcomeCase {
    // Left empty when the backend should answer normally. It receives the fixture because the
    // paths depend on the session of the running test.
    std::string name;
    std::function<void(ArtifactApiClientTest&)> arrange;
    std::optional<E> error;                   // nothing: the call succeeds
    std::optional<BackendHealthEvent> report; // the one report expected, if any
    std::string logLine;                      // a line the log must hold (level and message)
};

// Runs one presign call per row against the same fixture, so whatever a row leaves behind has to
// be cleared before the next.
TEST_F(ArtifactApiClientTest, OutcomesOfThePresignCall) {
    // Longer than the 1024 bytes of a body that the log line may hold, so the 403 row shows the
    // cut.
    const std::string ascii(2000, 'x');
    const std::string nonUtf8("\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6", 10);
    // A single 401 is cured by the refresh and retry, so the caller sees success; two in a row use
    // up the one retry and end as unauthorized. Of the server errors, 502, 503 and 504 are
    // reported as an unreachable backend, while 500 and 409 are not. A 503 whose errorCode is
    // DB_UNAVAILABLE gives a different report from any other 503. Bodies are logged by content:
    // text is cut, non-UTF-8 bytes are only counted, and white space is left out. An empty log
    // line means that the row does not check one.
    const std::vector<OutcomeCase> cases{
        {"2xx", {}, std::nullopt, std::nullopt,
         "INFO 🔐 presign session=" + sessionId.toString() + " → 1 item(s) (0 dedup-hit, 1 to-upload)"},
        {"401 then 200", [](auto& t) { t.fault("POST", t.presignPath(), 401); }, std::nullopt, std::nullopt,
         "WARN 🔑 RESPONSE 401 presign — refreshing token and retrying once"},
        {"401 twice", [](auto& t) { t.fault("POST", t.presignPath(), 401, {}, 2); }, E::unauthorized(), std::nullopt,
         "WARN 🔑 RESPONSE 401 presign — refreshing token and retrying once"},
        {"403 with 2000 ASCII bytes", [&](auto& t) { t.fault("POST", t.presignPath(), 403, ascii); }, E::forbidden(),
         std::nullopt, "ERROR ❌ RESPONSE 403 presign — forbidden (org/permission) body=" + ascii.substr(0, 1024)},
        {"404 with 10 non-UTF-8 bytes", [&](auto& t) { t.fault("POST", t.presignPath(), 404, nonUtf8); }, E::notFound(),
         std::nullopt,
         "ERROR ❌ RESPONSE 404 presign — not found (session/artifact missing server-side) body=<10 non-utf8 bytes>"},
        {"403 with white space", [](auto& t) { t.fault("POST", t.presignPath(), 403, " \n\t "); }, E::forbidden(),
         std::nullopt, "ERROR ❌ RESPONSE 403 presign — forbidden (org/permission)"},
        {"500", [](auto& t) { t.fault("POST", t.presignPath(), 500); }, E::serverError(500), std::nullopt,
         "ERROR ❌ RESPONSE 500 presign bodyBytes=0"},
        {"409", [](auto& t) { t.fault("POST", t.presignPath(), 409, "{\"a\":1}"); }, E::serverError(409), std::nullopt,
         "ERROR ❌ RESPONSE 409 presign bodyBytes=7 body={\"a\":1}"},
        {"502", [](auto& t) { t.fault("POST", t.presignPath(), 502); }, E::serverError(502),
         BackendHealthEvent::unreachable("presign: HTTP 502"), "ERROR ❌ RESPONSE 502 presign bodyBytes=0"},
        {"503", [](auto& t) { t.fault("POST", t.presignPath(), 503, "{\"errorCode\":\"BUSY\"}"); }, E::serverError(503),
         BackendHealthEvent::unreachable("presign: HTTP 503"), ""},
        {"504", [](auto& t) { t.fault("POST", t.presignPath(), 504); }, E::serverError(504),
         BackendHealthEvent::unreachable("presign: HTTP 504"), ""},
        {"503 database asleep", [](auto& t) { t.fault("POST", t.presignPath(), 503, "{\"errorCode\":\"DB_UNAVAILABLE\"}"); },
         E::serverError(503), BackendHealthEvent::dbUnavailable(503), ""},
        {"2xx that does not decode", [](auto& t) { t.fault("POST", t.presignPath(), 200, "{}"); },
         E::decodingFailed(""), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row, so the line counts below do not include earlier calls.
        kelvora::testing::LogCapture caseLog;
        {
            // Drops the health events of the previous row; reports() would otherwise return them
            // too. The lock is needed because the list is shared with the code that records
            // events.
            std::lock_guard lock(mutex);
            events.clear();
        }
        if (c.arrange) c.arrange(*this);
        // Kept outside the try block so that success and failure are compared in one place
        // afterwards.
        std::optional<E> thrown;
        try {
            const auto items = client.presign(sessionId, {item()});
            EXPECT_EQ(items.size(), 1u);
        } catch (const E& e) {
            thrown = e;
        }
        // An assertion rather than an expectation: the lines below read the thrown error and must
        // not run without one.
        ASSERT_EQ(thrown.has_value(), c.error.has_value()) << (thrown ? thrown->what() : "no error");
        // Kind and status are compared but not the message, so E::decodingFailed("") matches
        // whatever text the decoder gives.
        if (c.error) {
            EXPECT_EQ(thrown->kind(), c.error->kind());
            EXPECT_EQ(thrown->status(), c.error->status());
            // The monitor's judgement must agree with the error's own isOutage().
            EXPECT_EQ(BackendAvailabilityMonitor::isOutageError(*thrown), c.error->isOutage());
        }
        // Compares the whole list, so a second report or an unexpected one fails as well.
        EXPECT_EQ(reports(), c.report ? std::vector<BackendHealthEvent>{*c.report} : std::vector<BackendHealthEvent>{});
        const auto logged = caseLog.category("ArtifactApiClient");
        if (!c.logLine.empty()) {
            EXPECT_NE(std::find(logged.begin(), logged.end(), c.logLine), logged.end()) << caseLog.dump();
        }
        // One REQUEST line per call: the retry after a 401 is not logged.
        EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                                [](const std::string& l) { return l.starts_with("INFO ➡️ REQUEST POST presign"); }),
                  1);
        // The success after a retry is not logged as a response; the warning about the 401 is the
        // only trace of it.
        if (c.name == "401 then 200") {
            EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                                    [](const std::string& l) { return l.starts_with("INFO ✅ RESPONSE"); }),
                      0);
        }
        // The decoder's own text follows this prefix and is left open, which is why the row has no
        // exact log line.
        if (c.name == "2xx that does not decode") {
            EXPECT_TRUE(caseLog.mentions("ArtifactApiClient", "Decode error (presign): ")) << caseLog.dump();
        }
    }
}

TEST_F(ArtifactApiClientTest, TransportFailureIsANetworkErrorAndAnOutage) {
    // The proxy breaks the connection before the request gets through, so there is no HTTP status
    // to judge by.
    proxy.setMode(Mode::resetBeforeRequest);
    try {
        client.downloadURL(sessionId, Uuid::generate());
        FAIL() << "no error";
    } catch (const E& e) {
        EXPECT_EQ(e.kind(), E::Case::networkError);
        EXPECT_TRUE(BackendAvailabilityMonitor::isOutageError(e));
        // Asserted first because the next line reads element 0.
        ASSERT_EQ(reports().size(), 1u);
        // The report's reason is the name of the call followed by the error's message, so both
        // must come from the same failure.
        EXPECT_EQ(reports()[0], BackendHealthEvent::unreachable("download: " + e.message()));
    }
    EXPECT_TRUE(log.mentions("ArtifactApiClient", "❌ Network error (download) after ")) << log.dump();
}

TEST_F(ArtifactApiClientTest, WithoutASessionNothingIsSent) {
    sessions.clear();
    // Requests made while the fixture was set up must not count, so the journal starts empty here.
    backend.server().clearJournal();
    EXPECT_THROW(
        {
            try {
                client.presign(sessionId, {item()});
            } catch (const E& e) {
                // The kind is checked inside and the error thrown again, so that EXPECT_THROW
                // still sees it.
                EXPECT_EQ(e.kind(), E::Case::unauthorized);
                throw;
            }
        },
        E);
    EXPECT_TRUE(backend.server().journal().empty());
    // The refusal comes before the request is logged, not just before it is sent.
    EXPECT_FALSE(log.mentions("ArtifactApiClient", "REQUEST"));
}

// Tries both sides of the limit: with 61 seconds left the token is used as it is, with 60 it is
// refreshed first.
TEST_F(ArtifactApiClientTest, TheTokenIsRefreshedBeforeSendingWhenSixtySecondsOrLessRemain) {
    for (const int secondsLeft : {61, 60}) {
        SCOPED_TRACE(secondsLeft);
        auto session = *sessions.load();
        // Moves the issue time back so that a 3600-second token has just secondsLeft to live: for
        // 61 it was issued 3539 seconds ago. The backend's clock is the reference for now.
        session.issuedAt = sessionInstant(backend.clock().now() - std::chrono::seconds(3600 - secondsLeft));
        sessions.save(session);
        client.presign(sessionId, {item()});
        // The saved refresh token is compared with the one in the store after the call; a
        // difference shows that a refresh took place.
        const bool refreshed = sessions.load()->refreshToken != session.refreshToken; // rotated by a refresh
        EXPECT_EQ(refreshed, secondsLeft == 60);
    }
}

// Follows one artifact through storing, its download link, a second presign of the same content
// and a registration that must fail.
TEST_F(ArtifactApiClientTest, RegisterAndDownloadLinkOfAStoredArtifact) {
    const auto stored = store("LOG", "session log text\n", true);
    EXPECT_EQ(stored.sessionId, sessionId);
    EXPECT_TRUE(stored.isCompressed);
    const auto link = client.downloadURL(sessionId, stored.id);
    EXPECT_EQ(link.artifactId, stored.id);
    EXPECT_EQ(link.originalContentType, "text/plain");
    // The link points at the proxy's address, so downloads pass through the fault proxy as well.
    EXPECT_TRUE(link.url.starts_with(proxy.url() + "/objects/"));

    // The same content again is a deduplication hit, registered under the stored id.
    PresignArtifactRequestDTO::Item again{"LOG", "text/plain", "application/gzip", true, 17, stored.sha256};
    // The item repeats the stored hash, which is what makes it a hit; its 17 bytes are the length
    // of "session log text\n".
    const auto answer = client.presign(sessionId, {again});
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].existingArtifactId, stored.id);
    // A hit has no upload address, since there is nothing left to send.
    EXPECT_FALSE(answer[0].putUrl);
    EXPECT_TRUE(log.contains("INFO", "ArtifactApiClient",
                             "🔐 presign session=" + sessionId.toString() + " → 1 item(s) (1 dedup-hit, 0 to-upload)"));

    // Registering an object that was never stored is refused.
    RegisterArtifactRequestDTO::Item missing{answer[0].artifactId, "LOG", stored.sha256, 17, "text/plain",
                                             "application/gzip", true};
    try {
        // The item carries the artifact id from the last answer, under which nothing was uploaded.
        client.registerArtifacts(sessionId, {missing});
        FAIL() << "registered without an object";
    } catch (const E& e) {
        // Compares the complete error, unlike the table test, which looks at kind and status.
        EXPECT_EQ(e, E::serverError(409));
    }
}

} // namespace
} // namespace kelvora::backend::testing
