/*
 * Declares the store-backed tag list, which is read-only and borrows a store that must outlive it.
 */
#pragma once

#include "persistence/SessionTagRepositoryProtocol.h"

namespace kelvora {

class ModelStore;

class SessionTagRepository final : public SessionTagRepositoryProtocol {
public:
    explicit SessionTagRepository(ModelStore& store) : store_(store) {}
    std::vector<SessionTag> fetchAll() const override;

private:
    ModelStore& store_;
};

} // namespace kelvora
