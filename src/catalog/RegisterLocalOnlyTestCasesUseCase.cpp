/*
 * Finds stored test cases that neither the backend nor the outbox accounts for and creates them on
 * the backend one by one. `execute` is the guard that admits one pass at a time and stops
 * exceptions; `run` does the work: it reads the cases and the outbox, filters, then sends and
 * saves each remaining case.
 */
#include "catalog/RegisterLocalOnlyTestCasesUseCase.h"

#include <set>

#include "catalog/CatalogWritePath.h"
#include "persistence/TeamOutboxRepositoryProtocol.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "team/TeamApiClientProtocol.h"
#include "team/sync/TeamRecordMapping.h"

namespace kelvora {

namespace {

// The test cases with a row in the outbox, parked rows included (a parked row is due at the
// latest time there is).
std::set<Uuid> testCasesInOutbox(const TeamOutboxRepositoryProtocol& outbox) {
    // A set, because one case may have several queued rows and only its presence matters.
    std::set<Uuid> ids;
    for (const auto& row : outbox.fetchDue(TimePoint::max()))
        if (row.entityType() == TeamOutboxEntityType::testCase) ids.insert(row.entityId);
    return ids;
}

// Sends the case's own id, so the backend record and the stored one share it. A case with no
// recorded origin is sent as "MCP".
CreateTestCaseRequestDTO requestFor(const TestCase& c) {
    return CreateTestCaseRequestDTO{c.title,
                                    catalog::nonEmpty(c.testDescription),
                                    c.testScript,
                                    c.applicationId,
                                    catalog::nonEmpty(c.applicationName),
                                    c.id,
                                    c.createdVia ? c.createdVia : std::optional<std::string>("MCP")};
}

} // namespace

RegisterLocalOnlyTestCasesUseCase::RegisterLocalOnlyTestCasesUseCase(TeamApiClientProtocol& apiClient,
                                                                     TestCaseRepositoryProtocol& repository,
                                                                     const TeamOutboxRepositoryProtocol& outbox,
                                                                     AppLogger logger)
    : apiClient_(apiClient), repository_(repository), outbox_(outbox), logger_(std::move(logger)) {}

std::int64_t RegisterLocalOnlyTestCasesUseCase::execute(std::stop_token stop) noexcept {
    // The exchange tests and sets the flag in one step: of two simultaneous callers one sees false
    // and runs, the other sees true and returns 0.
    if (running_.exchange(true)) return 0;
    std::int64_t registered = 0;
    try {
        registered = run(stop);
    } catch (...) {
        // run() handles its own failures; nothing may escape a caller's worker thread.
    }
    // Reached after a failed pass as well, otherwise each later call would return 0.
    running_ = false;
    return registered;
}

std::int64_t RegisterLocalOnlyTestCasesUseCase::run(std::stop_token stop) {
    std::vector<TestCase> candidates;
    std::set<Uuid> queued;
    // Both reads must succeed. Without the outbox ids, a case that is still queued could be
    // created here and again by the drain.
    try {
        candidates = repository_.fetchAll(false);
        queued = testCasesInOutbox(outbox_);
    } catch (const std::exception& e) {
        logger_.error(std::string("could not fetch local test cases: ") + e.what());
        return 0;
    }
    // Any one of the three signs is enough to drop a case: it has an owner, it is pending, or the
    // outbox holds a row for it.
    std::erase_if(candidates, [&](const TestCase& c) {
        return c.ownerID || c.syncState() == EntitySyncState::pending || queued.contains(c.id);
    });
    if (candidates.empty()) return 0;

    const auto total = candidates.size();
    logger_.info("found " + std::to_string(total) + " local-only test case(s) — registering on the server");
    std::int64_t registered = 0;
    for (auto& testCase : candidates) {
        const std::string id = testCase.id.toString();
        // The try is per case, so one failure does not end the pass. With 5 candidates and 1
        // failure the closing log line reads "4/5".
        try {
            const auto record = apiClient_.createTestCase(requestFor(testCase), stop);
            // Writes the backend's answer onto the same object that is saved next.
            updateTestCase(testCase, record);
            repository_.save(testCase);
        } catch (const std::exception& e) {
            logger_.error("could not register local-only case " + id + ": " + e.what());
            continue;
        }
        ++registered;
        logger_.info("registered local-only case " + id + " — ownerID=" + catalog::orNil(testCase.ownerID));
    }
    logger_.info("local-only registration done — " + std::to_string(registered) + "/" + std::to_string(total) +
                 " migrated");
    return registered;
}

} // namespace kelvora
