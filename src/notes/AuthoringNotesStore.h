#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "notes/AuthoringNotesModel.h"
#include "support/AppLogger.h"
#include "team/records/AuthoringNotesRecords.h"

namespace kelvora {

class AuthoringNotesApi;
class AuthoringNotesRepositoryProtocol;

enum class AuthoringNotesOrigin { local, server };
std::string_view toRaw(AuthoringNotesOrigin origin);

// Where a result's content comes from, and when it was last known in step with the backend.
struct AuthoringNotesProvenance {
    AuthoringNotesOrigin origin = AuthoringNotesOrigin::local;
    std::optional<TimePoint> syncedAt;

    friend bool operator==(const AuthoringNotesProvenance&, const AuthoringNotesProvenance&) = default;
};

struct AuthoringNotesTopicResult {
    AuthoringNotesTopicDTO dto;
    AuthoringNotesProvenance provenance;
};

struct AuthoringNotesIndexResult {
    AuthoringNotesIndexDTO dto;
    AuthoringNotesProvenance provenance;
};

// The backend's reply turned into a topic: its id as serverId, no push debt, no sync time.
AuthoringNotesTopic topicFromReply(const AuthoringNotesTopicDTO& reply);

// The one door to the authoring notes: reads come from the local copy only; every change is
// stored locally first and then sent to the backend in the same call. What the backend does
// not take stays as a push debt or a tombstone that the notes sync pays later.
//
// Callable from any thread at once (the connector's workers, the window's pool) while the sync
// engine runs: each repository call is one transaction, and a push answer is applied only
// while the topic still carries the push identifier that was sent. Calls block on the backend.
class AuthoringNotesStore {
public:
    AuthoringNotesStore(AuthoringNotesRepositoryProtocol& repository, AuthoringNotesApi& api, Clock& clock,
                        AppLogger logger = AppLogger("AuthoringNotesStore"));

    AuthoringNotesIndexResult index(const Uuid& appId) const;
    // TeamApiError notFound when the topic is not stored here; the backend is not asked.
    AuthoringNotesTopicResult readTopic(const Uuid& appId, const std::string& topic) const;
    AuthoringNotesTopicResult writeTopic(const Uuid& appId, const std::string& topic, const std::string& notes,
                                         const std::optional<std::string>& kind,
                                         const std::optional<std::string>& description, std::stop_token stop = {});
    // A failed backend call puts the previous language back (unless it changed again meanwhile).
    AuthoringNotesIndexResult setLanguage(const Uuid& appId, const std::string& language, std::stop_token stop = {});
    // Whether the topic is gone here or on the backend. A conditional delete the backend declines
    // brings the backend's version back.
    bool deleteTopic(const Uuid& appId, const std::string& topic, std::stop_token stop = {});
    void resetAll(const Uuid& appId, std::stop_token stop = {});

private:
    AuthoringNotesRepositoryProtocol& repository_;
    AuthoringNotesApi& api_;
    Clock& clock_;
    AppLogger logger_;
};

} // namespace kelvora
