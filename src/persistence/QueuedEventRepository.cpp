/*
 * Stores events waiting to be sent and addresses them by SQLite rowid. insert and fetchOldest hand
 * out events with their row identity, and the caller passes those identities back to remove or to
 * recordFailedSend.
 */
#include "persistence/QueuedEventRepository.h"

#include "persistence/RepositorySupport.h"

namespace kelvora {

namespace {
constexpr std::string_view oldestFirst = "ORDER BY createdAt ASC, rowid ASC";

// Runs on the caller's open database, so the delete belongs to the same transaction as the work
// around it.
void deleteRow(SQLite::Database& db, std::int64_t rowId) {
    SQLite::Statement statement(db, "DELETE FROM \"QueuedEvent\" WHERE rowid = ?");
    sql::bindAll(statement, rowId);
    statement.exec();
}
} // namespace

QueuedEvent QueuedEventRepository::insert(QueuedEvent event) {
    event.rowId = store_.write([&](SQLite::Database& db) { return modelMapping<QueuedEvent>().upsert(db, event); });
    return event;
}

std::vector<QueuedEvent> QueuedEventRepository::fetchOldest(std::size_t limit) const {
    // Zero needs its own query, since LIMIT 0 in SQLite would return no rows.
    if (limit == 0) return repository::fetchList<QueuedEvent>(store_, oldestFirst);
    return repository::fetchList<QueuedEvent>(store_, std::string(oldestFirst) + " LIMIT ?",
                                              static_cast<std::int64_t>(limit));
}

std::int64_t QueuedEventRepository::count() const {
    return store_.read([](SQLite::Database& db) {
        SQLite::Statement query(db, "SELECT COUNT(*) FROM \"QueuedEvent\"");
        // COUNT(*) yields one row even for an empty table, so the step result needs no check.
        query.executeStep();
        return query.getColumn(0).getInt64();
    });
}

void QueuedEventRepository::remove(const std::vector<std::int64_t>& rowIds) {
    store_.write([&](SQLite::Database& db) {
        for (const auto id : rowIds) deleteRow(db, id);
    });
}

std::vector<QueuedEvent> QueuedEventRepository::recordFailedSend(const std::vector<std::int64_t>& rowIds,
                                                                 std::int64_t maxAttempts) {
    return store_.write([&](SQLite::Database& db) {
        std::vector<QueuedEvent> dropped;
        const auto& mapping = modelMapping<QueuedEvent>();
        for (const auto id : rowIds) {
            SQLite::Statement update(db, "UPDATE \"QueuedEvent\" SET attempts = attempts + 1 WHERE rowid = ?");
            sql::bindAll(update, id);
            // No row changed means the event is already gone; it is skipped and not reported as
            // dropped.
            if (update.exec() == 0) continue;
            // Reads after the update, so the new count is compared. With maxAttempts 3, an event
            // going from 2 to 3 stays, and one going from 3 to 4 is deleted and returned.
            auto row = mapping.fetchOne(db, "WHERE rowid = ? AND attempts > ?", id, maxAttempts);
            if (!row) continue;
            deleteRow(db, id);
            dropped.push_back(std::move(*row));
        }
        return dropped;
    });
}

std::int64_t QueuedEventRepository::removeAll() {
    return store_.write([](SQLite::Database& db) {
        SQLite::Statement statement(db, "DELETE FROM \"QueuedEvent\"");
        return static_cast<std::int64_t>(statement.exec());
    });
}

} // namespace kelvora
