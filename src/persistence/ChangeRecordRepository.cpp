/*
 * Saves a batch of change records through their model mapping, inside one store write.
 */
#include "persistence/ChangeRecordRepository.h"

#include "persistence/RepositorySupport.h"

namespace kelvora {

void ChangeRecordRepository::insertRecords(const std::vector<ChangeRecord>& records) {
    store_.write([&](SQLite::Database& db) { modelMapping<ChangeRecord>().upsertAll(db, records); });
}

} // namespace kelvora
