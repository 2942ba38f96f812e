#pragma once

#include <vector>

#include "domain/ChangeRecord.h"

namespace kelvora {

// The cache of pulled change-history entries of team entities.
class ChangeRecordRepositoryProtocol {
public:
    virtual ~ChangeRecordRepositoryProtocol() = default;
    // Inserts all in one transaction; a stored id takes the new values.
    virtual void insertRecords(const std::vector<ChangeRecord>& records) = 0;
};

} // namespace kelvora
