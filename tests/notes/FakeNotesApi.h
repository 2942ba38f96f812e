#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "team/AuthoringNotesApi.h"

namespace kelvora::testing {

// The backend's notes operations in memory: topics with version ids, a revision per application
// raised by every change, conditional deletes. Tests can make operations fail, reshape the index
// answers, and hold one call until they release it (to land local work while it waits).
class FakeNotesApi final : public AuthoringNotesApi {
public:
    struct Call {
        std::string op; // "get", "indexes", "put", "delete", "reset", "language"
        Uuid appId;
        std::string topic;
        std::optional<Uuid> ifMatchId;
        std::optional<UpdateAuthoringNotesRequestDTO> body;
        std::vector<Uuid> appIds;
    };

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

    // --- Server state, as another machine would leave it ---
    // Stores a version (a new id when none is given) and raises the revision; returns the id.
    Uuid serverWrite(const Uuid& appId, const std::string& topic, const std::string& notes,
                     std::optional<Uuid> id = std::nullopt);
    void serverDelete(const Uuid& appId, const std::string& topic);
    std::optional<AuthoringNotesTopicDTO> serverTopic(const Uuid& appId, const std::string& topic) const;
    std::int64_t revision(const Uuid& appId) const;
    std::string language(const Uuid& appId) const;

    // --- Faults and shaping ---
    // Operations that throw a network error, and topics whose download fails.
    void setFailing(const std::string& op, bool failing);
    void setFailingTopic(const std::string& topic, bool failing);
    // Declined deletes answer without a reason.
    void setDeclineReasonOmitted(bool omitted);
    // Edits every indexes answer before it is returned.
    void setIndexShaper(std::function<void(std::vector<AuthoringNotesIndexDTO>&)> shaper);

    // --- Holding a call ---
    // The next call of `op` waits, before it touches the server state, until release().
    void holdNext(const std::string& op);
    // Returns once the held call is waiting.
    void waitUntilHeld();
    void release();

    std::vector<Call> calls() const;
    std::vector<Call> calls(const std::string& op) const;
    void clearCalls();

private:
    void enter(Call call);
    AuthoringNotesIndexDTO indexOf(const Uuid& appId) const; // under mutex_
    void bump(const Uuid& appId);                            // under mutex_

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::pair<Uuid, std::string>, AuthoringNotesTopicDTO> topics_;
    std::map<Uuid, std::int64_t> revisions_;
    std::map<Uuid, std::string> languages_;
    std::set<std::string> failing_;
    std::set<std::string> failingTopics_;
    bool omitReason_ = false;
    std::function<void(std::vector<AuthoringNotesIndexDTO>&)> shaper_;
    std::vector<Call> calls_;
    std::string holdOp_;
    bool holding_ = false;
    bool released_ = false;
};

} // namespace kelvora::testing
