/*
 * Keeps one record per session of a finished log import, read and written by session id through
 * the shared store. Reads go through the store's read call, and saving and removing through its
 * write call. Each operation is a single statement with bound values.
 */
#include "persistence/LogImportRepository.h"

#include "persistence/ModelStore.h"
#include "persistence/RepositorySupport.h"

namespace kelvora {

std::optional<LogImportRecord> LogImportRepository::record(const Uuid& sessionId) const {
    return store_.read([&](SQLite::Database& db) -> std::optional<LogImportRecord> {
        SQLite::Statement query(db, "SELECT lineCount, fileSize, modifiedNs FROM \"LogImport\" WHERE sessionId = ?");
        sql::bindAll(query, sessionId);
        // No row means that no import is recorded, which differs from a record holding zero lines.
        if (!query.executeStep()) return std::nullopt;
        return LogImportRecord{query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                               query.getColumn(2).getInt64()};
    });
}

void LogImportRepository::save(const Uuid& sessionId, const LogImportRecord& record) {
    store_.write([&](SQLite::Database& db) {
        // REPLACE swaps the whole conflicting row, so all the columns are written each time.
        SQLite::Statement statement(db, "INSERT OR REPLACE INTO \"LogImport\" (sessionId, lineCount, fileSize, modifiedNs) "
                                        "VALUES (?, ?, ?, ?)");
        sql::bindAll(statement, sessionId, record.lineCount, record.fileSize, record.modifiedNs);
        statement.exec();
    });
}

void LogImportRepository::remove(const Uuid& sessionId) {
    store_.write([&](SQLite::Database& db) {
        SQLite::Statement statement(db, "DELETE FROM \"LogImport\" WHERE sessionId = ?");
        sql::bindAll(statement, sessionId);
        // Removing an id that has no row changes nothing and raises no error.
        statement.exec();
    });
}

} // namespace kelvora
