#pragma once

// The application's artifact clients wired over the local backend, behind the fault proxy.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "BackendHarness.h"
#include "artifacts/api/ArtifactApiClient.h"
#include "artifacts/transfer/S3DirectDownloader.h"
#include "artifacts/transfer/S3DirectUploader.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "config/AppEnvironment.h"
#include "fakes/proxy/TcpFaultProxy.h"
#include "platform/http/HttpClient.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"

namespace kelvora::backend::testing {

class ArtifactFixture : public ::testing::Test {
public:
    ArtifactFixture();
    // No credential of any kind reached the log: neither a token nor a presigned query.
    void TearDown() override;

    static AppEnvironment environment();
    // The path of a session's presign call, as the fault plan names it.
    std::string presignPath() const;
    // The backend answers the next `count` requests of `method` to `path` with `status`.
    void fault(const std::string& method, const std::string& path, int status, const std::string& body = {},
               int count = 1);
    std::vector<BackendHealthEvent> reports();
    // Object requests the backend saw, in order.
    std::vector<JournalEntry> objectRequests();
    // A stored artifact of the session, uploaded and registered as the application does.
    ArtifactSummaryDTO store(const std::string& kind, const std::string& content, bool compressed,
                             const std::string& contentType = "text/plain");
    std::filesystem::path objectFile(const ArtifactSummaryDTO& artifact) const;
    std::filesystem::path writeFile(const std::string& name, const std::string& content);

    kelvora::testing::LogCapture log;
    BackendHarness backend;
    kelvora::testing::TcpFaultProxy proxy{"127.0.0.1", backend.server().port()};
    BackendHarness::Member member = backend.seedMember();
    Uuid sessionId = Uuid::generate();
    TempDir files{"kelvora-artifact-files"};
    TempDir downloads{"kelvora-artifact-dl"};

    HttpClient http;
    BackendAuthApiClient authClient{backend.server().url(), http, environment(), backend.clock()};
    InMemorySessionStore sessions;
    AuthenticatedRequestInterceptor interceptor{authClient, sessions, backend.clock()};
    std::mutex mutex;
    std::vector<BackendHealthEvent> events;
    ArtifactApiClient client{ArtifactApiClient::Configuration{
        proxy.url(), interceptor, sessions, environment(), http,
        [this](const BackendHealthEvent& e) {
            std::lock_guard lock(mutex);
            events.push_back(e);
        },
        backend.clock()}};
    S3DirectUploader uploader{S3DirectUploader::Configuration{http, {5, 30, 120}, backend.clock()}};
    S3DirectDownloader downloader{
        S3DirectDownloader::Configuration{http, {2, 5}, backend.clock(), AppLogger("S3DirectDownloader"),
                                          std::chrono::seconds(60), downloads.path()}};
};

} // namespace kelvora::backend::testing
