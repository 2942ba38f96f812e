#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "artifacts/model/SessionArtifactBundle.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"
#include "support/Uuid.h"

namespace kelvora {

class ScreenshotAnalysisRepositoryProtocol;
class TestSessionArtifactRepositoryProtocol;

// Gives the artifact bundle of a session, downloading what is missing.
class SessionArtifactsResolving {
public:
    virtual ~SessionArtifactsResolving() = default;
    virtual SessionArtifactBundle resolve(const TestSession& session, std::stop_token stop = {}) = 0;
};

// Where a session's log, logcat, screenshots and trace are on this machine: its own folder when
// it ran here (and belongs to the signed-in user), else its downloaded artifact rows.
class ResolveSessionArtifactsUseCase final : public SessionArtifactsResolving {
public:
    struct LocalResolution {
        SessionArtifactBundle bundle;
        std::vector<Uuid> pendingArtifactIds;
        std::vector<std::string> pendingScreenshotNames;
        std::int64_t pendingScreenshotCount = 0;
    };

    class ResolveError : public KelvoraError {
    public:
        enum class Case { backendUnavailable };
        static ResolveError backendUnavailable();
        Case kind() const { return Case::backendUnavailable; }

    private:
        using KelvoraError::KelvoraError;
    };

    struct Configuration {
        std::function<std::optional<Uuid>()> currentUserIdProvider;
        TestSessionArtifactRepositoryProtocol& artifactRepository;
        ScreenshotAnalysisRepositoryProtocol& analysisRepository;
        // EnsureArtifactsDownloadedUseCase::execute in the application.
        std::function<void(const Uuid& sessionId, std::stop_token stop)> ensureDownloaded;
        std::function<bool()> isBackendAvailable;
        AppLogger logger{"ResolveSessionArtifacts"};
        // The folder holding every session's folder (SessionFolderTrust); the application's when empty.
        std::filesystem::path sessionLogsRoot{};
    };

    explicit ResolveSessionArtifactsUseCase(Configuration configuration);

    // Blocking: downloads what is pending first. Throws ResolveError while the backend is not
    // usable and artifacts are pending, the repository's and the download's errors.
    SessionArtifactBundle resolve(const TestSession& session, std::stop_token stop = {}) override;
    // No network. Throws only when the artifact rows are read and that read fails.
    LocalResolution resolveLocally(const TestSession& session) const;

private:
    Configuration config_;
};

} // namespace kelvora
