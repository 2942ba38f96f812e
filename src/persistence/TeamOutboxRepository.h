/*
 * Declares the store-backed team outbox. It caches no rows, so each fetch reads the queue again,
 * and the store it refers to must outlive it.
 */
#pragma once

#include "persistence/TeamOutboxRepositoryProtocol.h"

namespace kelvora {

class ModelStore;

class TeamOutboxRepository final : public TeamOutboxRepositoryProtocol {
public:
    explicit TeamOutboxRepository(ModelStore& store) : store_(store) {}
    std::vector<TeamOutboxMutation> fetchDue(TimePoint now) const override;
    std::vector<TeamOutboxMutation> resetParkedMutations() override;
    void enqueue(const TeamOutboxMutation& mutation) override;
    void remove(const TeamOutboxMutation& mutation) override;
    void save(const TeamOutboxMutation& mutation) override;

private:
    ModelStore& store_;
};

} // namespace kelvora
