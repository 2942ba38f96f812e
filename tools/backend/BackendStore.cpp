#include "BackendStore.h"

#include <algorithm>

#include <SQLiteCpp/SQLiteCpp.h>

#include "support/Clock.h"
#include "support/DateTime.h"
#include "support/KelvoraError.h"

namespace kelvora::backend {

namespace {
// The order is shared by three places: this list, the column indexes in readRecord() and the bind
// indexes in put(). Columns count from 0 and binds from 1, so org_id is column 2 but parameter 3.
// Change all three together.
constexpr const char* kRecordColumns = "kind, id, org_id, stamp, version, owner_id, ref_type, ref_id, doc";

// Expects a statement that selected kRecordColumns and is standing on a row, that is, after
// executeStep() returned true.
StoredRecord readRecord(SQLite::Statement& q) {
    StoredRecord r;
    r.kind = q.getColumn(0).getString();
    r.id = q.getColumn(1).getString();
    r.orgId = q.getColumn(2).getString();
    r.stamp = q.getColumn(3).getInt64();
    r.version = q.getColumn(4).getInt64();
    r.ownerId = q.getColumn(5).getString();
    r.refType = q.getColumn(6).getString();
    r.refId = q.getColumn(7).getString();
    r.doc = q.getColumn(8).getString();
    return r;
}

// Run once, in order, on a database at version 0; an index must follow its table. Editing a
// statement does not alter databases that already exist, so a schema change needs a further step
// in migrate(). The index records_feed supports paging by stamp, and records_ref the lookup of
// change records.
const char* const kSchemaV1[] = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE users (id TEXT PRIMARY KEY, subject TEXT NOT NULL UNIQUE, email TEXT, display_name TEXT, "
    "created_at INTEGER NOT NULL)",
    "CREATE TABLE organizations (id TEXT PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL, status TEXT NOT NULL, "
    "created_by TEXT NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, preset_policy TEXT)",
    "CREATE TABLE memberships (id TEXT PRIMARY KEY, org_id TEXT NOT NULL, user_id TEXT NOT NULL, role TEXT NOT NULL, "
    "status TEXT NOT NULL, joined_at TEXT NOT NULL, UNIQUE (org_id, user_id))",
    "CREATE INDEX memberships_user ON memberships (user_id)",
    "CREATE TABLE invitations (id TEXT PRIMARY KEY, org_id TEXT NOT NULL, email TEXT NOT NULL, status TEXT NOT NULL, "
    "expires_at TEXT NOT NULL)",
    "CREATE TABLE auth_sessions (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, device_name TEXT NOT NULL, "
    "revoked INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL)",
    "CREATE TABLE refresh_tokens (hash TEXT PRIMARY KEY, session_id TEXT NOT NULL, expires_at INTEGER NOT NULL, "
    "rotated INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE auth_codes (hash TEXT PRIMARY KEY, client_id TEXT NOT NULL, redirect_uri TEXT NOT NULL, "
    "challenge TEXT NOT NULL, subject TEXT NOT NULL, email TEXT NOT NULL, name TEXT NOT NULL, "
    "expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE records (kind TEXT NOT NULL, id TEXT NOT NULL, org_id TEXT NOT NULL, stamp INTEGER NOT NULL, "
    "version INTEGER NOT NULL, owner_id TEXT NOT NULL, ref_type TEXT NOT NULL DEFAULT '', "
    "ref_id TEXT NOT NULL DEFAULT '', doc TEXT NOT NULL, PRIMARY KEY (kind, id))",
    "CREATE INDEX records_feed ON records (org_id, stamp)",
    "CREATE INDEX records_ref ON records (ref_type, ref_id, stamp)",
    "CREATE TABLE replies (key TEXT PRIMARY KEY, status INTEGER NOT NULL, body TEXT NOT NULL)",
    "CREATE TABLE notes_topics (app_id TEXT NOT NULL, topic TEXT NOT NULL, id TEXT NOT NULL, kind TEXT NOT NULL, "
    "description TEXT NOT NULL, notes TEXT NOT NULL, updated_at TEXT NOT NULL, updated_by TEXT NOT NULL, "
    "PRIMARY KEY (app_id, topic))",
    "CREATE TABLE notes_apps (app_id TEXT PRIMARY KEY, language TEXT NOT NULL, revision INTEGER NOT NULL)",
    "CREATE TABLE events (uid TEXT PRIMARY KEY, user_id TEXT NOT NULL, type TEXT NOT NULL, "
    "occurred_at TEXT NOT NULL, received_at INTEGER NOT NULL)",
};
} // namespace

BackendStore::BackendStore(const std::filesystem::path& file, Clock& clock)
    : clock_(clock),
      db_(std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)) {
    // WAL mode is stored in the file, but the two settings after it belong to the connection and
    // must be set on each open. SQLite ignores a change of foreign_keys inside a transaction, so
    // it has to come before migrate() starts one.
    db_->exec("PRAGMA journal_mode=WAL");
    db_->exec("PRAGMA synchronous=NORMAL");
    db_->exec("PRAGMA foreign_keys=ON");
    migrate();
}

// Defined here, where SQLite::Database is a complete type, as the unique_ptr needs in order to
// delete it.
BackendStore::~BackendStore() = default;

SQLite::Database& BackendStore::db() { return *db_; }

void BackendStore::migrate() {
    // A newly created file reports 0, so it takes the same path as an old schema.
    const int version = db_->execAndGet("PRAGMA user_version").getInt();
    if (version > kSchemaVersion)
        throw KelvoraError("The backend database was written by a newer version (schema " + std::to_string(version) +
                           ").");
    if (version == kSchemaVersion) return;
    // SQLite rolls back table creation and user_version along with everything else, so an
    // interrupted migration leaves version 0 with no tables, and the next open starts over.
    SQLite::Transaction tx(*db_);
    // Steps compare with the version found at the start, so an old file can run each step it
    // lacks, in order. The number is written once, after the last of them.
    if (version < 1) {
        for (const char* sql : kSchemaV1) db_->exec(sql);
    }
    db_->exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    tx.commit();
}

std::int64_t BackendStore::lastStamp() {
    auto value = meta("last_stamp");
    return value ? std::stoll(*value) : 0;
}

std::int64_t BackendStore::nextStamp() {
    // Stamps strictly increase even if the clock stalls or moves back. With a last stamp of 1000,
    // a clock at 990 gives 1001 and a clock at 5000 gives 5000; a second call within that
    // millisecond gives 5001.
    const std::int64_t stamp = std::max(toUnixMillis(clock_.now()), lastStamp() + 1);
    // Saved in the database, so the order survives a restart, and a rollback also takes back the
    // stamp. Reading and writing are two statements, so concurrent callers must be kept apart by a
    // lock.
    setMeta("last_stamp", std::to_string(stamp));
    return stamp;
}

std::optional<StoredRecord> BackendStore::find(const std::string& kind, const std::string& id) {
    // Kind and id together form the primary key: at most one row matches, and two kinds may use
    // the same id.
    SQLite::Statement q(*db_, std::string("SELECT ") + kRecordColumns + " FROM records WHERE kind = ? AND id = ?");
    q.bind(1, kind);
    q.bind(2, id);
    if (!q.executeStep()) return std::nullopt;
    return readRecord(q);
}

// Replaces the entire row if the key exists, so the caller must fill every field, not just the
// changed ones. The stamp is stored as given: without a new one from nextStamp(), clients already
// past the old stamp would not see the change in feed().
void BackendStore::put(const StoredRecord& r) {
    SQLite::Statement q(*db_, std::string("INSERT OR REPLACE INTO records (") + kRecordColumns +
                                  ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, r.kind);
    q.bind(2, r.id);
    q.bind(3, r.orgId);
    q.bind(4, static_cast<std::int64_t>(r.stamp));
    q.bind(5, static_cast<std::int64_t>(r.version));
    q.bind(6, r.ownerId);
    q.bind(7, r.refType);
    q.bind(8, r.refId);
    q.bind(9, r.doc);
    q.exec();
}

// The row is deleted outright, so feed() returns nothing for it afterwards. Deleting an absent
// record is not an error.
void BackendStore::remove(const std::string& kind, const std::string& id) {
    SQLite::Statement q(*db_, "DELETE FROM records WHERE kind = ? AND id = ?");
    q.bind(1, kind);
    q.bind(2, id);
    q.exec();
}

// Returns the records after `since`, exclusive, in stamp order. A page can exceed `limit`, because
// records with equal stamps are not split: with limit 3 and stamps 10, 11, 12, 12, 12, it returns
// all five.
std::vector<StoredRecord> BackendStore::feed(const std::string& orgId, std::int64_t since, int limit) {
    std::vector<StoredRecord> out;
    {
        SQLite::Statement q(*db_, std::string("SELECT ") + kRecordColumns +
                                      " FROM records WHERE org_id = ? AND stamp > ? ORDER BY stamp, kind, id LIMIT ?");
        q.bind(1, orgId);
        q.bind(2, static_cast<std::int64_t>(since));
        q.bind(3, limit);
        while (q.executeStep()) out.push_back(readRecord(q));
    }
    // A page below the limit has reached the end and needs no completion. The test for empty
    // protects back() when the limit is 0.
    if (out.empty() || static_cast<int>(out.size()) < limit) return out;
    // Complete the last stamp, so that the next page may start strictly after it.
    const std::int64_t last = out.back().stamp;
    // The last stamp's records may be only part of their group, so they are dropped and the full
    // group is read again, which avoids duplicates. In the example above, 10 and 11 stay and the
    // three records at 12 are appended.
    out.erase(std::remove_if(out.begin(), out.end(), [&](const StoredRecord& r) { return r.stamp == last; }),
              out.end());
    SQLite::Statement q(*db_, std::string("SELECT ") + kRecordColumns +
                                  " FROM records WHERE org_id = ? AND stamp = ? ORDER BY kind, id");
    q.bind(1, orgId);
    q.bind(2, static_cast<std::int64_t>(last));
    while (q.executeStep()) out.push_back(readRecord(q));
    return out;
}

// Given the last stamp of a feed() page, it tells whether another page follows. That works because
// the page already holds every record with that stamp.
bool BackendStore::hasFeedAfter(const std::string& orgId, std::int64_t stamp) {
    SQLite::Statement q(*db_, "SELECT 1 FROM records WHERE org_id = ? AND stamp > ? LIMIT 1");
    q.bind(1, orgId);
    q.bind(2, static_cast<std::int64_t>(stamp));
    return q.executeStep();
}

std::vector<StoredRecord> BackendStore::list(const std::string& orgId, const std::string& kind) {
    std::vector<StoredRecord> out;
    // Oldest stamp first and without a limit; the order among equal stamps is not defined.
    SQLite::Statement q(*db_, std::string("SELECT ") + kRecordColumns +
                                  " FROM records WHERE org_id = ? AND kind = ? ORDER BY stamp");
    q.bind(1, orgId);
    q.bind(2, kind);
    while (q.executeStep()) out.push_back(readRecord(q));
    return out;
}

std::vector<StoredRecord> BackendStore::changeRecordsOf(const std::string& orgId, const std::string& refType,
                                                        const std::string& refId,
                                                        std::int64_t offset, std::int64_t limit, std::int64_t& total) {
    {
        // Counts all matches regardless of paging, so `total` is set even when the offset lies
        // past the end and the list is empty. The conditions must stay the same as in the query
        // below. COUNT yields a row in every case, so the result of executeStep() needs no check.
        SQLite::Statement q(*db_, "SELECT COUNT(*) FROM records WHERE kind = 'changeRecord' AND org_id = ? AND "
                                  "ref_type = ? AND ref_id = ?");
        q.bind(1, orgId);
        q.bind(2, refType);
        q.bind(3, refId);
        q.executeStep();
        total = q.getColumn(0).getInt64();
    }
    std::vector<StoredRecord> out;
    // Newest first. With 45 matches, offset 40 and limit 20 return the five oldest. Limit is bound
    // before offset, the reverse of the parameter order.
    SQLite::Statement q(*db_, std::string("SELECT ") + kRecordColumns +
                                  " FROM records WHERE kind = 'changeRecord' AND org_id = ? AND ref_type = ? AND "
                                  "ref_id = ? ORDER BY stamp DESC LIMIT ? OFFSET ?");
    q.bind(1, orgId);
    q.bind(2, refType);
    q.bind(3, refId);
    q.bind(4, static_cast<std::int64_t>(limit));
    q.bind(5, static_cast<std::int64_t>(offset));
    while (q.executeStep()) out.push_back(readRecord(q));
    return out;
}

std::optional<BackendStore::StoredReply> BackendStore::storedReply(const std::string& key) {
    // No row means that the request has not been answered under this key, and the caller goes on
    // to run it.
    SQLite::Statement q(*db_, "SELECT status, body FROM replies WHERE key = ?");
    q.bind(1, key);
    if (!q.executeStep()) return std::nullopt;
    return StoredReply{q.getColumn(0).getInt(), q.getColumn(1).getString()};
}

void BackendStore::storeReply(const std::string& key, int status, const std::string& body) {
    // Has to run in the same transaction as the changes the reply describes; otherwise a rollback
    // could leave a reply for work that was undone.
    SQLite::Statement q(*db_, "INSERT OR REPLACE INTO replies (key, status, body) VALUES (?, ?, ?)");
    q.bind(1, key);
    q.bind(2, status);
    q.bind(3, body);
    q.exec();
}

std::optional<std::string> BackendStore::meta(const std::string& key) {
    SQLite::Statement q(*db_, "SELECT value FROM meta WHERE key = ?");
    q.bind(1, key);
    // An absent key gives nullopt, which differs from a stored empty string; lastStamp() relies on
    // this to start from 0.
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
}

void BackendStore::setMeta(const std::string& key, const std::string& value) {
    // Overwrites an earlier value, so a key has one row at most.
    SQLite::Statement q(*db_, "INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)");
    q.bind(1, key);
    q.bind(2, value);
    q.exec();
}

} // namespace kelvora::backend
