/*
 * Fetches one page of an entity's change history, converts it to domain records, stores them and
 * returns them. Nothing is caught here, so a failure in any step reaches the caller and skips the
 * steps after it.
 */
#include "team/sync/FetchChangeHistoryUseCase.h"

#include "persistence/ChangeRecordRepositoryProtocol.h"
#include "team/TeamApiClientProtocol.h"
#include "team/sync/TeamRecordMapping.h"

namespace kelvora {

FetchChangeHistoryUseCase::FetchChangeHistoryUseCase(TeamApiClientProtocol& apiClient,
                                                     ChangeRecordRepositoryProtocol& repository, const Clock& clock,
                                                     AppLogger logger)
    : apiClient_(apiClient), repository_(repository), clock_(clock), logger_(std::move(logger)) {}

std::vector<ChangeRecord> FetchChangeHistoryUseCase::execute(const std::string& entityType, const Uuid& entityId,
                                                             std::int64_t offset, std::int64_t limit,
                                                             std::stop_token stop) {
    const std::string subject = entityType + "/" + entityId.toString();
    logger_.info("Fetching change history for " + subject + " (offset: " + std::to_string(offset) +
                 ", limit: " + std::to_string(limit) + ")");
    // The stop token goes only to this request; once the page has arrived, conversion and storing
    // run without checking it.
    const auto page = apiClient_.fetchChangeRecords(entityType, entityId, offset, limit, stop);
    std::vector<ChangeRecord> records;
    records.reserve(page.content.size());
    for (const auto& dto : page.content) records.push_back(makeChangeRecord(dto, clock_));
    // Storing waits until the whole page is converted, so a record that throws in conversion
    // leaves nothing from this page inserted. An empty page still makes this call, with an empty
    // vector.
    repository_.insertRecords(records);
    logger_.info("Fetched " + std::to_string(page.content.size()) + " change records for " + subject);
    return records;
}

} // namespace kelvora
