/*
 * Declares the store-backed preset repository; its methods share one store, one clock and one
 * logger. The clock supplies the creation time of presets that arrive without one.
 */
#pragma once

#include "persistence/ScriptPresetRepositoryProtocol.h"
#include "support/AppLogger.h"
#include "support/Clock.h"

namespace kelvora {

class ModelStore;

class ScriptPresetRepository final : public ScriptPresetRepositoryProtocol {
public:
    // Store and clock are kept as references, so both must outlive the repository. A caller that
    // passes no clock gets the system one.
    explicit ScriptPresetRepository(ModelStore& store, const Clock& clock = Clock::system())
        : store_(store), clock_(clock) {}
    std::vector<ScriptPreset> fetchAll(bool includeArchived) const override;
    std::optional<ScriptPresetEntity> fetchEntity(const Uuid& id) const override;
    void insert(const ScriptPreset& preset) override;
    void setArchived(const Uuid& id, bool isArchived, std::optional<TimePoint> archivedAt,
                     std::optional<std::string> archivedBy) override;
    void updateSyncState(const Uuid& id, EntitySyncState state) override;
    void remove(const Uuid& id) override;
    void upsertFromSync(const ScriptPreset& preset) override;

private:
    ModelStore& store_;
    const Clock& clock_;
    AppLogger log_{"ScriptPresetRepository"};
};

} // namespace kelvora
