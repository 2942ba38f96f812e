/*
 * Declares the store-backed test case repository. Its only state is a reference to the store,
 * which must outlive it; values are returned as copies, so a changed test case reaches the store
 * only through save.
 */
#pragma once

#include "persistence/TestCaseRepositoryProtocol.h"

namespace kelvora {

class ModelStore;

class TestCaseRepository final : public TestCaseRepositoryProtocol {
public:
    explicit TestCaseRepository(ModelStore& store) : store_(store) {}
    std::vector<TestCase> fetchAll(bool includeArchived) const override;
    std::optional<TestCase> fetch(const Uuid& id) const override;
    void insert(const TestCase& testCase) override;
    void save(const TestCase& testCase) override;
    void setArchived(const Uuid& id, bool isArchived, std::optional<TimePoint> archivedAt,
                     std::optional<std::string> archivedBy) override;
    void remove(const Uuid& id) override;

private:
    ModelStore& store_;
};

} // namespace kelvora
