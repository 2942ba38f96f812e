#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "artifacts/api/ArtifactApiClientProtocol.h"
#include "backend/BackendAvailability.h"
#include "config/AppEnvironment.h"
#include "support/AppLogger.h"
#include "support/Clock.h"

namespace kelvora {

class AuthenticatedRequestInterceptor;
struct AuthSession;
class HttpClient;
class SessionStore;
struct HttpRequest;
struct HttpResponse;

// The application's client of the artifact API: bearer token (refreshed when 60 s or less
// remain, and once more after a 401), client headers, one log line per request and answer,
// errors as ArtifactApiError and outage signs to the health reporter. Never logs headers,
// tokens, bodies beyond an error snippet, or query strings. Stateless; callable from any
// thread.
class ArtifactApiClient final : public ArtifactApiClientProtocol {
public:
    using HealthReporter = std::function<void(const BackendHealthEvent&)>;

    struct Configuration {
        std::string baseURL;
        AuthenticatedRequestInterceptor& interceptor;
        SessionStore& sessionStore;
        AppEnvironment appEnvironment;
        HttpClient& urlSession;
        HealthReporter healthReporter;
        Clock& clock;
        AppLogger logger{"ArtifactApiClient"};
        // No byte moved for this long ends a request.
        Duration inactivityTimeout = std::chrono::seconds(60);
        // The whole exchange of one call, however the bytes trickle in.
        Duration requestTimeout = std::chrono::seconds(60);
    };

    explicit ArtifactApiClient(Configuration configuration);

    std::vector<PresignArtifactResponseDTO::Item> presign(const Uuid& sessionId,
                                                          const std::vector<PresignArtifactRequestDTO::Item>& items,
                                                          std::stop_token stop = {}) override;
    std::vector<ArtifactSummaryDTO> registerArtifacts(const Uuid& sessionId,
                                                      const std::vector<RegisterArtifactRequestDTO::Item>& items,
                                                      std::stop_token stop = {}) override;
    ArtifactDownloadResponseDTO downloadURL(const Uuid& sessionId, const Uuid& artifactId,
                                            std::stop_token stop = {}) override;

    // " body=<first 1024 bytes, trimmed>", "<n non-utf8 bytes>" in their place, or nothing.
    static std::string bodySnippet(std::string_view body);

    static constexpr std::chrono::seconds refreshMargin{60};

private:
    std::string send(HttpRequest request, const std::string& label, std::stop_token stop);
    // The signed-in session; unauthorized when there is none or the store fails.
    AuthSession storedSession() const;
    void applyHeaders(HttpRequest& request);
    std::string retryAfterUnauthorized(HttpRequest request, std::stop_token stop);
    HttpRequest makeRequest(const std::string& method, const std::string& url) const;

    Configuration config_;
};

} // namespace kelvora
