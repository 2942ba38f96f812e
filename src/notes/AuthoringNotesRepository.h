#pragma once

#include "domain/AuthoringNotesTombstoneEntity.h"
#include "notes/AuthoringNotesRepositoryProtocol.h"
#include "support/AppLogger.h"

namespace kelvora {

class Clock;
class ModelStore;

// The notes over the model store. Every operation is one read or one write transaction of the
// store: a refused write, a failed commit or any other throw inside rolls back exactly its own
// changes and nothing another caller made.
class AuthoringNotesRepository final : public AuthoringNotesRepositoryProtocol {
public:
    AuthoringNotesRepository(ModelStore& store, Clock& clock, AppLogger logger = AppLogger("AuthoringNotesRepository"));

    AuthoringNotesIndex index(const Uuid& appId) const override;
    std::optional<AuthoringNotesTopicEntity> topicEntity(const Uuid& appId, const std::string& topic) const override;
    std::optional<AuthoringNotesAppSettingsEntity> settingsEntity(const Uuid& appId) const override;
    std::optional<TimePoint> lastServerSyncAt(const Uuid& appId) const override;
    std::vector<AuthoringNotesTopic> pendingPushTopics() const override;
    std::vector<AuthoringNotesTombstone> tombstones() const override;

    AuthoringNotesTopic upsertLocal(const Uuid& appId, const std::string& topic, const std::string& notes,
                                    const std::optional<std::string>& kind,
                                    const std::optional<std::string>& description) override;
    void setLanguage(const Uuid& appId, const std::string& language) override;
    bool restoreLanguage(const Uuid& appId, const std::string& expected, const std::string& previous) override;
    bool deleteLocal(const Uuid& appId, const std::string& topic) override;
    void clearTombstone(const Uuid& appId, const std::string& topic) override;
    std::int64_t deleteAll(const Uuid& appId) override;

    bool applyPushed(const AuthoringNotesTopic& topic, const Uuid& pushId) override;
    void applyServer(const AuthoringNotesAppSettings& settings) override;
    AuthoringNotesReconcilePlan planReconcile(const Uuid& appId,
                                              const std::vector<AuthoringNotesServerTopic>& serverTopics) override;
    void applyReconcile(const Uuid& appId, const std::vector<AuthoringNotesTopic>& downloaded,
                        const std::vector<std::string>& deletes, const AuthoringNotesAppSettings& settings,
                        std::int64_t revision) override;
    void recordSignal(const Uuid& appId, std::int64_t revision) override;
    void markReconcileOwed(const Uuid& appId) override;
    std::vector<Uuid> appsAwaitingReconcile() const override;

    // --- Own operations ---
    std::optional<AuthoringNotesTombstoneEntity> tombstoneEntity(const Uuid& appId, const std::string& topic) const;
    // The backend's copy with its bookkeeping set from serverId alone: in step when it has one,
    // a fresh push debt when it has none.
    AuthoringNotesTopic settled(const AuthoringNotesTopic& topic) const;

private:
    ModelStore& store_;
    Clock& clock_;
    AppLogger logger_;
};

} // namespace kelvora
