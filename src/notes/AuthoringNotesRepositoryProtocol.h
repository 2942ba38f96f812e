#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/AuthoringNotesAppSettingsEntity.h"
#include "domain/AuthoringNotesTopicEntity.h"
#include "notes/AuthoringNotesModel.h"

namespace kelvora {

// The persisted authoring notes: topics, per-application settings with their two notes
// revisions, and the tombstones of local deletes the backend still owes.
//
// Safe from any thread: every operation is one transaction of the model store with its checks
// inside, so a check and the change it guards can never be split by another writer. Failures of
// the store are thrown (ModelStoreError) and leave the stored rows as they were; the checks of a
// local write throw AuthoringNotesError.
class AuthoringNotesRepositoryProtocol {
public:
    virtual ~AuthoringNotesRepositoryProtocol() = default;

    // --- Reads ---
    // Stored settings (or the defaults) and the topic summaries by slug; creates nothing.
    virtual AuthoringNotesIndex index(const Uuid& appId) const = 0;
    virtual std::optional<AuthoringNotesTopicEntity> topicEntity(const Uuid& appId, const std::string& topic) const = 0;
    virtual std::optional<AuthoringNotesAppSettingsEntity> settingsEntity(const Uuid& appId) const = 0;
    // The latest lastServerSyncAt among the application's topics.
    virtual std::optional<TimePoint> lastServerSyncAt(const Uuid& appId) const = 0;
    // Topics with a push debt or never on the backend, by application id text then slug.
    virtual std::vector<AuthoringNotesTopic> pendingPushTopics() const = 0;
    // Every tombstone, by application id text then slug.
    virtual std::vector<AuthoringNotesTombstone> tombstones() const = 0;

    // --- Local changes ---
    // Checks slug, size and (for a new topic) count, in that order; supersedes the slug's
    // tombstone; renews the push identifier. Returns the topic as stored.
    virtual AuthoringNotesTopic upsertLocal(const Uuid& appId, const std::string& topic, const std::string& notes,
                                            const std::optional<std::string>& kind,
                                            const std::optional<std::string>& description) = 0;
    virtual void setLanguage(const Uuid& appId, const std::string& language) = 0;
    // Puts `previous` back only while the stored language is still `expected`; true when it did.
    virtual bool restoreLanguage(const Uuid& appId, const std::string& expected, const std::string& previous) = 0;
    // Removes the topic, leaving a tombstone when it had a server id; false when none was stored.
    virtual bool deleteLocal(const Uuid& appId, const std::string& topic) = 0;
    virtual void clearTombstone(const Uuid& appId, const std::string& topic) = 0;
    // Removes every topic of the application; settings and tombstones stay. Returns the count.
    virtual std::int64_t deleteAll(const Uuid& appId) = 0;

    // --- Server state ---
    // Stores the backend's copy only while the stored topic still carries `pushId` (or none is
    // stored); false when a newer edit keeps its debt.
    virtual bool applyPushed(const AuthoringNotesTopic& topic, const Uuid& pushId) = 0;
    virtual void applyServer(const AuthoringNotesAppSettings& settings) = 0;
    virtual AuthoringNotesReconcilePlan planReconcile(const Uuid& appId,
                                                      const std::vector<AuthoringNotesServerTopic>& serverTopics) = 0;
    // Lands downloads, deletes, settings and the revision whole or not at all, leaving alone
    // what went dirty or got queued for deletion since the plan.
    virtual void applyReconcile(const Uuid& appId, const std::vector<AuthoringNotesTopic>& downloaded,
                                const std::vector<std::string>& deletes, const AuthoringNotesAppSettings& settings,
                                std::int64_t revision) = 0;
    // Raises the seen revision to a higher signal.
    virtual void recordSignal(const Uuid& appId, std::int64_t revision) = 0;
    // Puts the application behind its seen revision, so the next cycle reconciles it.
    virtual void markReconcileOwed(const Uuid& appId) = 0;
    // Applications whose synced revision is below their seen one, by id text.
    virtual std::vector<Uuid> appsAwaitingReconcile() const = 0;
};

} // namespace kelvora
