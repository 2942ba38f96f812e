/*
 * Implements the change-record cache on top of a ModelStore.
 */
#pragma once

#include "persistence/ChangeRecordRepositoryProtocol.h"

namespace kelvora {

class ModelStore;

class ChangeRecordRepository final : public ChangeRecordRepositoryProtocol {
public:
    explicit ChangeRecordRepository(ModelStore& store) : store_(store) {}
    void insertRecords(const std::vector<ChangeRecord>& records) override;

private:
    // Borrowed, not owned: the store must outlive this repository.
    ModelStore& store_;
};

} // namespace kelvora
