#pragma once

#include <functional>
#include <optional>

#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class TestCaseRepositoryProtocol;
class TestSessionArtifactRepositoryProtocol;
class TestSessionRepositoryProtocol;
struct TestSession;

// At sign-out, deletes on the backend the signed-in user's sessions that were never
// published: their test case is not ready and none of their artifacts is uploaded. Changes
// nothing local. Blocking: one deletion at a time, on the caller's worker thread.
class PurgeUnpublishedSessionsUseCase {
public:
    struct Counts {
        int candidates = 0; // always deleted + failed
        int deleted = 0;    // deleted on the backend, or already absent there
        int failed = 0;
        friend bool operator==(const Counts&, const Counts&) = default;
    };

    struct Dependencies {
        const TestSessionRepositoryProtocol& sessionRepository;
        const TestCaseRepositoryProtocol& testCaseRepository;
        const TestSessionArtifactRepositoryProtocol& artifactRepository;
        // The signed-in user's id; none when signed out or not UUID text.
        std::function<std::optional<Uuid>()> currentUserIdProvider;
        // The permanent deletion on the backend; throws TeamApiError.
        std::function<void(const Uuid& sessionId)> deleteRemote;
        std::function<bool()> isBackendAvailable;
    };

    explicit PurgeUnpublishedSessionsUseCase(Dependencies deps,
                                             AppLogger logger = AppLogger("PurgeUnpublishedSessions"));

    // Never throws.
    Counts execute() const;

private:
    bool isCandidate(const TestSession& session, const std::optional<Uuid>& user) const;

    Dependencies deps_;
    AppLogger logger_;
};

} // namespace kelvora
