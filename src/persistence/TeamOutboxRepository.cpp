/*
 * Keeps the outbox of team mutations: rows are read in queuing order and then filtered in memory
 * by the mutation's own isDue and isParked, so those rules are not repeated in SQL.
 */
#include "persistence/TeamOutboxRepository.h"

#include "persistence/RepositorySupport.h"

namespace kelvora {

namespace {
constexpr std::string_view teamOutboxNotFoundWords = "Team outbox mutation not found for id: ";
constexpr std::string_view queueOrder = "ORDER BY queuedAt ASC";
} // namespace

std::vector<TeamOutboxMutation> TeamOutboxRepository::fetchDue(TimePoint now) const {
    auto rows = repository::fetchList<TeamOutboxMutation>(store_, queueOrder);
    // Erasing keeps the order of the remaining rows, so the result needs no second sort.
    std::erase_if(rows, [&](const TeamOutboxMutation& m) { return !m.isDue(now); });
    return rows;
}

std::vector<TeamOutboxMutation> TeamOutboxRepository::resetParkedMutations() {
    return store_.write([&](SQLite::Database& db) {
        const auto& mapping = modelMapping<TeamOutboxMutation>();
        // Fetched inside the write call, so the rows being reset are read and stored back in the
        // same step.
        auto rows = mapping.fetch(db, queueOrder);
        std::erase_if(rows, [](const TeamOutboxMutation& m) { return !m.isParked(); });
        for (auto& row : rows) {
            row.attempts = 0;
            row.nextRetryAt.reset();
            row.lastError.reset();
        }
        mapping.upsertAll(db, rows);
        return rows;
    });
}

void TeamOutboxRepository::enqueue(const TeamOutboxMutation& mutation) { repository::insert(store_, mutation); }

// Only the id is used; other fields of the passed mutation may be out of date.
void TeamOutboxRepository::remove(const TeamOutboxMutation& mutation) {
    repository::deleteById<TeamOutboxMutation>(store_, mutation.id);
}

void TeamOutboxRepository::save(const TeamOutboxMutation& mutation) {
    repository::replaceStored(store_, mutation, teamOutboxNotFoundWords);
}

} // namespace kelvora
