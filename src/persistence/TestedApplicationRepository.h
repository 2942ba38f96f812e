/*
 * Declares the application repository, which needs no clock because it stamps no times itself.
 */
#pragma once

#include "persistence/TestedApplicationRepositoryProtocol.h"

namespace kelvora {

class ModelStore;

class TestedApplicationRepository final : public TestedApplicationRepositoryProtocol {
public:
    explicit TestedApplicationRepository(ModelStore& store) : store_(store) {}
    std::vector<TestedApplication> fetchAll(bool includeHidden) const override;
    std::optional<TestedApplication> fetch(const Uuid& id) const override;
    std::vector<TestedApplication> search(const std::string& query, bool includeHidden) const override;
    void insert(const TestedApplication& application) override;
    void save(const TestedApplication& application) override;
    void remove(const Uuid& id) override;

private:
    // Held by reference, so the store has to stay alive as long as this object.
    ModelStore& store_;
};

} // namespace kelvora
