/*
 * Declares the repository that keeps session upload states in the model store and signals their
 * changes.
 */
#pragma once

#include "persistence/SessionUploadStateRepositoryProtocol.h"

namespace kelvora {

// Forward declarations are enough because the class holds these types only by reference.
class AppSignals;
class Clock;
class ModelStore;

// Announces each committed upsert on AppSignals::sessionUploadStateDidChange, on the
// calling thread.
class PersistentSessionUploadStateRepository final : public SessionUploadStateRepositoryProtocol {
public:
    PersistentSessionUploadStateRepository(ModelStore& store, const Clock& clock, AppSignals& signals)
        : store_(store), clock_(clock), signals_(signals) {}

    void upsert(const Uuid& sessionId, ArtifactSyncStatus status, const std::optional<std::string>& reason) override;
    std::optional<SessionUploadState> fetch(const Uuid& sessionId) const override;
    std::vector<SessionUploadState> fetchAll() const override;

private:
    // None of the three is owned, so the store, the clock and the signals must outlive the
    // repository.
    ModelStore& store_;
    const Clock& clock_;
    AppSignals& signals_;
};

} // namespace kelvora
