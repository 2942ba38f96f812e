#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "domain/ChangeRecord.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class ChangeRecordRepositoryProtocol;
class TeamApiClientProtocol;

// One page of the change history of one team entity, fetched from the backend, stored as
// change records (a record fetched again replaces its row) and returned in the backend's order.
class FetchChangeHistoryUseCase {
public:
    FetchChangeHistoryUseCase(TeamApiClientProtocol& apiClient, ChangeRecordRepositoryProtocol& repository,
                              const Clock& clock = Clock::system(),
                              AppLogger logger = AppLogger("FetchChangeHistoryUseCase"));

    // Throws the client's error unchanged, or the store's; nothing is stored on failure.
    std::vector<ChangeRecord> execute(const std::string& entityType, const Uuid& entityId, std::int64_t offset,
                                      std::int64_t limit, std::stop_token stop = {});

private:
    TeamApiClientProtocol& apiClient_;
    ChangeRecordRepositoryProtocol& repository_;
    const Clock& clock_;
    AppLogger logger_;
};

} // namespace kelvora
