#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/BackendAvailability.h"
#include "config/AppEnvironment.h"
#include "platform/http/HttpClient.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/DecodingError.h"
#include "team/TeamApiClientProtocol.h"
#include "team/TeamApiError.h"

namespace kelvora {

class AuthenticatedRequestInterceptor;
class SessionStore;

// The REST client of the backend's team API. Every operation goes the same way: a builder
// makes the request, makeRequest completes it (JSON headers, bearer token, client headers),
// perform sends it (fail-fast refusal, time-out, logs, 426 gate, one retry after a 401, status
// mapping) and decode reads the reply.
//
// A thread-safe value: copies share only the interceptor and the session store (both
// thread-safe) and the two functions given, which must be thread-safe and return at once.
// Calls block on the caller's worker thread.
//
// Logs never carry a secret: headers that carry credentials are hidden whole, bodies go
// through the token redactor, and scripts, steps, notes and download addresses show only
// their size.
class TeamApiClient final : public TeamApiClientProtocol {
public:
    using HealthReporter = std::function<void(const BackendHealthEvent&)>;
    using BackendUsable = std::function<bool()>;
    using QueryItems = std::vector<std::pair<std::string, std::string>>;

    static constexpr Duration defaultRequestTimeout = std::chrono::seconds(20);
    // A token that expires within this margin is refreshed before the request.
    static constexpr std::chrono::seconds proactiveRefreshMargin{60};
    static constexpr std::size_t requestPreviewLimit = 2048;
    static constexpr std::size_t responsePreviewLimit = 8192;

    // `isBackendUsable`, when given, is asked before each send; false refuses at once.
    TeamApiClient(std::string baseURL, HttpClient& urlSession, AuthenticatedRequestInterceptor& interceptor,
                  SessionStore& sessionStore, AppEnvironment appEnvironment, HealthReporter healthReporter,
                  AppLogger logger = AppLogger("TeamApiClient"), BackendUsable isBackendUsable = {},
                  Clock& clock = Clock::system(), Duration requestTimeout = defaultRequestTimeout);

    const std::string& baseURL() const { return baseURL_; }

    // --- Pipeline ---
    // Completes the request in place. No stored session: forbidden; a failing store: networkError. A
    // token within the refresh margin is refreshed first; that refresh's error comes unchanged.
    void makeRequest(HttpRequest& request) const;
    // A store read that failed: retryable, unlike a store that holds no session.
    static TeamApiError sessionStoreUnreadable(const std::exception& error);
    // Sends a completed request and returns the body of a 2xx answer.
    std::string perform(HttpRequest request, const std::string& label, std::stop_token stop = {}) const;
    // Reads a reply as T; a reply that does not fit logs one ERROR line and throws decodingFailed.
    template <class T>
    T decode(std::string_view bytes, const std::string& label) const {
        try {
            return T::decode(bytes);
        } catch (const DecodingError& e) {
            throw decodeFailure(label, e);
        }
    }

    // --- Builders (a path is appended to the base URL; a label names the request in logs) ---
    std::string get(const std::string& url, std::stop_token stop = {}) const;
    template <class Body>
    std::string put(const std::string& path, const Body& body, std::stop_token stop = {}) const {
        return send("PUT", pathURL(path), path, body.encode(), std::move(stop));
    }
    template <class Body>
    std::string post(const std::string& path, const Body& body, std::stop_token stop = {}) const {
        return send("POST", pathURL(path), path, body.encode(), std::move(stop));
    }
    std::string post(const std::string& path, std::stop_token stop = {}) const;
    std::string patch(const std::string& path, std::stop_token stop = {}) const;
    // DELETE of a prepared URL under `label`, or of a path under the path.
    std::string remove(const std::string& url, const std::string& label, std::stop_token stop = {}) const;
    std::string remove(const std::string& path, std::stop_token stop = {}) const;

    // The one-member bodies of sharing and tagging a session.
    struct RecipientBody {
        Uuid recipientUserId;
        std::string encode() const;
    };
    struct TagBody {
        Uuid tagId;
        std::string encode() const;
    };

    // --- Pure helpers ---
    // Appends name=value only when the value is present and not empty.
    static void appendQueryItemIfNotEmpty(const std::string& name, const std::optional<std::string>& value,
                                          QueryItems& items);
    // The base URL with `path` appended and `items` as its query, in order.
    std::string url(std::string_view path, const QueryItems& items = {}) const;
    static const std::set<int>& outageStatuses();
    // The event to report for a failed status: dbUnavailable for a 503 whose body names
    // "DB_UNAVAILABLE", unreachable "<label>: HTTP <status>" for 502/503/504, else none.
    static std::optional<BackendHealthEvent> healthEvent(int status, std::string_view bodyText, const std::string& label);
    // The error of a failed status other than 401 and 426, from the body's code words.
    static TeamApiError mapFailedStatus(int status, std::string_view bytes);
    static std::optional<Uuid> extractExistingId(std::string_view bodyText);
    static std::optional<std::string> extractServerMessage(std::string_view bodyText);
    static std::optional<std::string> extractPayloadTooLargeMessage(std::string_view bytes);

    // Log texts.
    static std::map<std::string, std::string> redactRequestHeaders(const HttpHeaders& headers);
    static std::map<std::string, std::string> redactResponseHeaders(const HttpResponse& response);
    // "<empty>", "<binary <n> bytes>", or the first `limit` bytes with line feeds as "\n" and,
    // when cut, "…<truncated, total=<n>B>".
    static std::string bodyPreview(std::optional<std::string_view> bytes, std::size_t limit);
    // A body as logs may show it: token values hidden, scripts, steps, notes and download
    // addresses replaced by their size.
    static std::string redactBodyForLog(std::string_view body);

    // --- AuthoringNotesApi ---
    AuthoringNotesTopicDTO getAuthoringNotesTopic(const Uuid& appId, const std::string& topic,
                                                  std::stop_token stop = {}) override;
    std::vector<AuthoringNotesIndexDTO> getAuthoringNotesIndexes(const std::vector<Uuid>& appIds,
                                                                 std::stop_token stop = {}) override;
    AuthoringNotesTopicDTO updateAuthoringNotesTopic(const Uuid& appId, const std::string& topic,
                                                     const UpdateAuthoringNotesRequestDTO& body,
                                                     std::stop_token stop = {}) override;
    DeleteNotesTopicResponseDTO deleteAuthoringNotesTopic(const Uuid& appId, const std::string& topic,
                                                          const std::optional<Uuid>& ifMatchId,
                                                          std::stop_token stop = {}) override;
    ResetNotesResponseDTO resetAuthoringNotes(const Uuid& appId, std::stop_token stop = {}) override;
    AuthoringNotesIndexDTO setAuthoringNotesLanguage(const Uuid& appId, const std::string& language,
                                                     std::stop_token stop = {}) override;

    // --- TeamApiClientProtocol ---
    ApplicationDTO createApplication(const CreateApplicationRequestDTO& body, std::stop_token stop = {}) override;
    ApplicationDTO updateApplication(const Uuid& id, const UpdateApplicationRequestDTO& body,
                                     std::stop_token stop = {}) override;
    ApplicationDTO archiveApplication(const Uuid& id, std::stop_token stop = {}) override;
    ApplicationDTO restoreApplication(const Uuid& id, std::stop_token stop = {}) override;
    TestCaseDTO createTestCase(const CreateTestCaseRequestDTO& body, std::stop_token stop = {}) override;
    TestCaseDTO updateTestCase(const Uuid& id, const UpdateTestCaseRequestDTO& body, std::stop_token stop = {}) override;
    TestCaseDTO publishTestCase(const Uuid& id, std::stop_token stop = {}) override;
    void archiveTestCase(const Uuid& id, std::stop_token stop = {}) override;
    void restoreTestCase(const Uuid& id, std::stop_token stop = {}) override;
    TestSuiteDTO createTestSuite(const CreateTestSuiteRequestDTO& body, std::stop_token stop = {}) override;
    TestSuiteDTO updateTestSuite(const Uuid& id, const UpdateTestSuiteRequestDTO& body,
                                 std::stop_token stop = {}) override;
    TestSuiteDTO setTestSuiteCases(const Uuid& id, const SetSuiteCasesRequestDTO& body,
                                   std::stop_token stop = {}) override;
    TestSuiteDTO promoteTestSuite(const Uuid& id, std::stop_token stop = {}) override;
    TestSuiteDTO archiveTestSuite(const Uuid& id, std::stop_token stop = {}) override;
    TestSuiteDTO restoreTestSuite(const Uuid& id, std::stop_token stop = {}) override;
    TestPlanDTO createTestPlan(const CreateTestPlanRequestDTO& body, std::stop_token stop = {}) override;
    TestPlanDTO updateTestPlan(const Uuid& id, const UpdateTestPlanRequestDTO& body, std::stop_token stop = {}) override;
    TestPlanDTO setTestPlanSuites(const Uuid& id, const SetPlanSuitesRequestDTO& body,
                                  std::stop_token stop = {}) override;
    TestPlanDTO promoteTestPlan(const Uuid& id, std::stop_token stop = {}) override;
    TestPlanDTO archiveTestPlan(const Uuid& id, std::stop_token stop = {}) override;
    TestPlanDTO restoreTestPlan(const Uuid& id, std::stop_token stop = {}) override;
    TestFileInfoDTO createTestFileInfo(const CreateTestFileInfoRequestDTO& body, std::stop_token stop = {}) override;
    void deleteTestFileInfo(const Uuid& id, std::stop_token stop = {}) override;
    void restoreTestFileInfo(const Uuid& id, std::stop_token stop = {}) override;
    PresetDTO createPreset(const CreatePresetRequestDTO& body, std::stop_token stop = {}) override;
    PresetDTO updatePreset(const Uuid& id, const UpdatePresetRequestDTO& body, std::stop_token stop = {}) override;
    PresetDTO copyPresetToTeam(const Uuid& id, std::stop_token stop = {}) override;
    void deletePreset(const Uuid& id, std::stop_token stop = {}) override;
    void restorePreset(const Uuid& id, std::stop_token stop = {}) override;

    SyncResponseDTO fetchSyncPage(const std::optional<std::string>& since, std::int64_t limit,
                                  std::stop_token stop = {}) override;
    ChangeRecordListResponseDTO fetchChangeRecords(const std::string& entityType, const Uuid& entityId,
                                                   std::int64_t offset, std::int64_t limit,
                                                   std::stop_token stop = {}) override;
    SearchTestSessionResponseDTO searchTestSessions(const SessionSearchRequest& request,
                                                    const std::optional<SessionSearchCursorDTO>& cursor,
                                                    const std::optional<std::string>& createdMax, std::int64_t limit,
                                                    std::stop_token stop = {}) override;
    TestSessionDTO createTestSession(const CreateTestSessionRequestDTO& body, std::stop_token stop = {}) override;
    void deleteTestSession(const Uuid& id, std::stop_token stop = {}) override;
    void restoreTestSession(const Uuid& id, std::stop_token stop = {}) override;
    void deleteTestSessionPermanently(const Uuid& id, std::stop_token stop = {}) override;
    TestSessionDTO archiveSessionForMe(const Uuid& id, std::stop_token stop = {}) override;
    TestSessionDTO restoreSessionForMe(const Uuid& id, std::stop_token stop = {}) override;
    TestSessionDTO addTestSessionShare(const Uuid& id, const Uuid& recipientUserId, std::stop_token stop = {}) override;
    TestSessionDTO removeTestSessionShare(const Uuid& id, const Uuid& userId, std::stop_token stop = {}) override;
    TestSessionDTO addSessionTag(const Uuid& id, const Uuid& tagId, std::stop_token stop = {}) override;
    TestSessionDTO removeSessionTag(const Uuid& id, const Uuid& tagId, std::stop_token stop = {}) override;

private:
    std::string pathURL(const std::string& path) const;
    // Builds, completes and performs one request; `body` is already encoded.
    std::string send(const char* method, std::string url, const std::string& label, std::optional<std::string> body,
                     std::stop_token stop) const;
    std::string retryAfterUnauthorized(const HttpRequest& sent, const std::string& label, const std::string& traceId,
                                       std::stop_token stop) const;
    [[noreturn]] void throwFailedStatus(const HttpResponse& response, const std::string& label) const;
    void report(const BackendHealthEvent& event) const;
    TeamApiError decodeFailure(const std::string& label, const DecodingError& error) const;

    std::string baseURL_;
    HttpClient* urlSession_;
    AuthenticatedRequestInterceptor* interceptor_;
    SessionStore* sessionStore_;
    AppEnvironment appEnvironment_;
    HealthReporter healthReporter_;
    AppLogger logger_;
    BackendUsable isBackendUsable_;
    Clock* clock_;
    Duration requestTimeout_;
};

} // namespace kelvora
