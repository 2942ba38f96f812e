/*
 * Declares the upload queue over a ModelStore. Attempt counts and retry times live in the stored
 * rows and not in this object, so they do not depend on its lifetime.
 */
#pragma once

#include "persistence/UploadQueueRepositoryProtocol.h"

namespace kelvora {

class ModelStore;

class PersistentUploadQueueRepository final : public UploadQueueRepositoryProtocol {
public:
    explicit PersistentUploadQueueRepository(ModelStore& store) : store_(store) {}

    void enqueue(const std::vector<UploadQueueItem>& items) override;
    std::vector<UploadQueueItem> fetchDue(std::int64_t maxAttempts, TimePoint now) const override;
    std::vector<UploadQueueItem> fetchForSession(const Uuid& sessionId) const override;
    void recordFailure(const Uuid& id, const std::string& error, TimePoint nextRetryAt) override;
    std::optional<UploadQueueItem> fetch(const Uuid& id) const override;
    void resetRetries(const Uuid& sessionId) override;
    int collapseDuplicates(const Uuid& sessionId) override;
    void remove(const Uuid& id) override;

private:
    // Not owned: the store must outlive the repository.
    ModelStore& store_;
};

} // namespace kelvora
