/*
 * Implements the backend as maps keyed by application and slug, with a counter per application
 * that successful changes raise. Each API operation first passes through enter, which records the
 * call, may hold it and may throw, and then locks the mutex again to read or change the maps.
 * State can therefore change between those two steps, which is what the interleaving tests rely
 * on. The helpers that play another machine skip enter, so they are neither recorded, held nor
 * made to fail.
 */
#include "notes/FakeNotesApi.h"

#include "team/TeamApiError.h"

namespace kelvora::testing {

namespace {
constexpr const char* kUpdatedAt = "2026-01-02T03:04:05.678Z";
constexpr std::int64_t kLimit = 32768;
} // namespace

// Records the call before anything can go wrong, so failed calls show up in calls() too. It takes
// the mutex itself, so callers must not hold it.
void FakeNotesApi::enter(Call call) {
    std::unique_lock lock(mutex_);
    // Copied because the call is moved into the list on the way, while both names are still needed
    // below.
    const std::string op = call.op;
    const std::string topic = call.topic;
    calls_.push_back(std::move(call));
    // A hold is used up by the first matching call. Later calls of the same operation pass
    // straight through while that one waits, which lets a test complete a second put during a held
    // one.
    if (!holding_ && !holdOp_.empty() && holdOp_ == op) {
        holdOp_.clear();
        holding_ = true;
        released_ = false;
        changed_.notify_all();
        // Waiting gives up the mutex, so other threads can use the fake in the meantime.
        changed_.wait(lock, [this] { return released_; });
        holding_ = false;
    }
    // Checked after the hold, so a failure switched on while a call is waiting hits that call, and
    // one switched on and off again meanwhile does not.
    if (failing_.count(op) || (op == "get" && failingTopics_.count(topic)))
        throw TeamApiError::networkError("The network connection was lost.");
}

// A missing entry starts at 0, so an application's first change gives revision 1.
void FakeNotesApi::bump(const Uuid& appId) { ++revisions_[appId]; }

AuthoringNotesIndexDTO FakeNotesApi::indexOf(const Uuid& appId) const {
    AuthoringNotesIndexDTO index;
    index.appId = appId;
    const auto language = languages_.find(appId);
    index.language = language == languages_.end() ? "en" : language->second;
    index.maxBytesPerTopic = kLimit;
    index.maxTopics = 500;
    const auto revision = revisions_.find(appId);
    index.notesRevision = revision == revisions_.end() ? 0 : revision->second;
    // The map is ordered by application and then slug, so topics come out in slug order.
    for (const auto& [key, t] : topics_)
        if (key.first == appId)
            index.topics.push_back({t.topic, t.kind, t.description, t.size, t.updatedAt, t.updatedBy, t.id});
    return index;
}

AuthoringNotesTopicDTO FakeNotesApi::getAuthoringNotesTopic(const Uuid& appId, const std::string& topic,
                                                            std::stop_token) {
    enter({"get", appId, topic, {}, {}, {}});
    // Locked only after enter has returned: the mutex is not recursive, and holding it across
    // enter would deadlock.
    std::lock_guard lock(mutex_);
    const auto found = topics_.find({appId, topic});
    if (found == topics_.end()) throw TeamApiError::notFound();
    return found->second;
}

std::vector<AuthoringNotesIndexDTO> FakeNotesApi::getAuthoringNotesIndexes(const std::vector<Uuid>& appIds,
                                                                           std::stop_token) {
    enter({"indexes", {}, {}, {}, {}, appIds});
    std::vector<AuthoringNotesIndexDTO> out;
    std::function<void(std::vector<AuthoringNotesIndexDTO>&)> shaper;
    {
        std::lock_guard lock(mutex_);
        // An application without any state still gets an answer: no topics, language "en" and
        // revision 0.
        for (const auto& id : appIds) out.push_back(indexOf(id));
        shaper = shaper_;
    }
    // Runs on a copy and outside the lock, so a shaper may itself call the fake.
    if (shaper) shaper(out);
    return out;
}

AuthoringNotesTopicDTO FakeNotesApi::updateAuthoringNotesTopic(const Uuid& appId, const std::string& topic,
                                                               const UpdateAuthoringNotesRequestDTO& body,
                                                               std::stop_token) {
    enter({"put", appId, topic, {}, body, {}});
    std::lock_guard lock(mutex_);
    // Creates the entry when the topic is new. A fresh entry has no id, so the comparison below
    // cannot mistake it for a retry.
    auto& stored = topics_[{appId, topic}];
    if (stored.id == body.id) return stored; // a retried push changes nothing
    stored.appId = appId;
    stored.topic = topic;
    // A kind in the request wins, otherwise the stored one stays, and a new topic gets "general".
    // Pushing "login" without a kind, then with "flow", then without one again gives "general",
    // "flow", "flow".
    if (body.kind) stored.kind = *body.kind;
    else if (stored.kind.empty()) stored.kind = "general";
    if (body.description) stored.description = *body.description;
    stored.notes = body.notes;
    stored.language = languages_.count(appId) ? languages_[appId] : "en";
    stored.size = static_cast<std::int64_t>(body.notes.size());
    stored.limit = kLimit;
    stored.updatedAt = kUpdatedAt;
    stored.updatedBy = "user-1";
    stored.id = body.id;
    bump(appId);
    return stored;
}

DeleteNotesTopicResponseDTO FakeNotesApi::deleteAuthoringNotesTopic(const Uuid& appId, const std::string& topic,
                                                                    const std::optional<Uuid>& ifMatchId,
                                                                    std::stop_token) {
    enter({"delete", appId, topic, ifMatchId, {}, {}});
    std::lock_guard lock(mutex_);
    const auto found = topics_.find({appId, topic});
    const auto reason = [this](const char* text) { return omitReason_ ? std::nullopt : std::optional<std::string>(text); };
    // Both declined answers leave topics and revision untouched.
    if (found == topics_.end()) return {appId, topic, false, reason("NOT_FOUND")};
    // Without an id the delete is unconditional and takes whatever version is stored.
    if (ifMatchId && found->second.id != ifMatchId) return {appId, topic, false, reason("ID_MISMATCH")};
    topics_.erase(found);
    bump(appId);
    return {appId, topic, true, std::nullopt};
}

ResetNotesResponseDTO FakeNotesApi::resetAuthoringNotes(const Uuid& appId, std::stop_token) {
    enter({"reset", appId, {}, {}, {}, {}});
    std::lock_guard lock(mutex_);
    std::int64_t count = 0;
    for (auto it = topics_.begin(); it != topics_.end();) {
        if (it->first.first == appId) {
            // Erasing invalidates the iterator, so the loop goes on from the one that erase
            // returns.
            it = topics_.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    // The revision rises even when no topic was there to remove.
    bump(appId);
    return {appId, count};
}

AuthoringNotesIndexDTO FakeNotesApi::setAuthoringNotesLanguage(const Uuid& appId, const std::string& language,
                                                               std::stop_token) {
    // The language is recorded in the call's topic field.
    enter({"language", appId, language, {}, {}, {}});
    std::lock_guard lock(mutex_);
    languages_[appId] = language;
    bump(appId);
    return indexOf(appId);
}

Uuid FakeNotesApi::serverWrite(const Uuid& appId, const std::string& topic, const std::string& notes,
                               std::optional<Uuid> id) {
    std::lock_guard lock(mutex_);
    auto& stored = topics_[{appId, topic}];
    // Replaces the whole entry instead of merging: an earlier kind or description is lost.
    stored = AuthoringNotesTopicDTO{appId, topic, "flow", "", notes, "en", static_cast<std::int64_t>(notes.size()),
                                    kLimit, kUpdatedAt, "teammate", id.value_or(Uuid::generate())};
    bump(appId);
    return *stored.id;
}

void FakeNotesApi::serverDelete(const Uuid& appId, const std::string& topic) {
    std::lock_guard lock(mutex_);
    // Removing an absent topic is harmless, but the revision still rises.
    topics_.erase({appId, topic});
    bump(appId);
}

std::optional<AuthoringNotesTopicDTO> FakeNotesApi::serverTopic(const Uuid& appId, const std::string& topic) const {
    std::lock_guard lock(mutex_);
    const auto found = topics_.find({appId, topic});
    if (found == topics_.end()) return std::nullopt;
    return found->second;
}

std::int64_t FakeNotesApi::revision(const Uuid& appId) const {
    std::lock_guard lock(mutex_);
    const auto found = revisions_.find(appId);
    return found == revisions_.end() ? 0 : found->second;
}

std::string FakeNotesApi::language(const Uuid& appId) const {
    std::lock_guard lock(mutex_);
    const auto found = languages_.find(appId);
    return found == languages_.end() ? "en" : found->second;
}

void FakeNotesApi::setFailing(const std::string& op, bool failing) {
    std::lock_guard lock(mutex_);
    if (failing) failing_.insert(op);
    else failing_.erase(op);
}

void FakeNotesApi::setFailingTopic(const std::string& topic, bool failing) {
    std::lock_guard lock(mutex_);
    // Applies to "get" alone; a put or delete of the same topic still succeeds.
    if (failing) failingTopics_.insert(topic);
    else failingTopics_.erase(topic);
}

void FakeNotesApi::setDeclineReasonOmitted(bool omitted) {
    std::lock_guard lock(mutex_);
    omitReason_ = omitted;
}

void FakeNotesApi::setIndexShaper(std::function<void(std::vector<AuthoringNotesIndexDTO>&)> shaper) {
    std::lock_guard lock(mutex_);
    shaper_ = std::move(shaper);
}

// Must be set before the operation starts, since enter looks at it once on arrival.
void FakeNotesApi::holdNext(const std::string& op) {
    std::lock_guard lock(mutex_);
    holdOp_ = op;
}

void FakeNotesApi::waitUntilHeld() {
    std::unique_lock lock(mutex_);
    // Blocks for good if no matching call arrives, and also if the held one has already been
    // released and left.
    changed_.wait(lock, [this] { return holding_; });
}

void FakeNotesApi::release() {
    std::lock_guard lock(mutex_);
    // Call this after waitUntilHeld: a call that starts to be held clears the flag, so an earlier
    // release would be lost.
    released_ = true;
    changed_.notify_all();
}

std::vector<FakeNotesApi::Call> FakeNotesApi::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<FakeNotesApi::Call> FakeNotesApi::calls(const std::string& op) const {
    std::vector<Call> out;
    // calls() takes the lock and returns a copy, so this method must not hold the mutex itself.
    for (auto& c : calls())
        if (c.op == op) out.push_back(c);
    return out;
}

void FakeNotesApi::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

} // namespace kelvora::testing
