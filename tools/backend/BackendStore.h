#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace kelvora {
class Clock;
}

namespace kelvora::backend {

// One team record as stored: its wire form (`doc`, JSON text) and what the feed needs.
struct StoredRecord {
    std::string kind; // "application", "testCase", ..., "changeRecord", "sessionTag", "notesRevision"
    std::string id;
    std::string orgId;
    std::int64_t stamp = 0;
    std::int64_t version = 0;
    std::string ownerId;
    std::string refType; // change records: the entity type and id they describe
    std::string refId;
    std::string doc;
};

// The backend's own SQLite database, with its versioned schema. Not thread-safe: the server
// serializes every use.
class BackendStore {
public:
    static constexpr int kSchemaVersion = 1;

    BackendStore(const std::filesystem::path& file, Clock& clock);
    ~BackendStore();

    SQLite::Database& db();
    Clock& clock() { return clock_; }

    // A change stamp (milliseconds since 1970) strictly above every earlier one.
    std::int64_t nextStamp();
    std::int64_t lastStamp();

    std::optional<StoredRecord> find(const std::string& kind, const std::string& id);
    // Inserts or replaces by (kind, id).
    void put(const StoredRecord& record);
    void remove(const std::string& kind, const std::string& id);
    // The organization's records with a stamp above `since`, in stamp order, at most `limit`
    // unless the last stamp has more records (a stamp is never split over two pages).
    std::vector<StoredRecord> feed(const std::string& orgId, std::int64_t since, int limit);
    bool hasFeedAfter(const std::string& orgId, std::int64_t stamp);
    std::vector<StoredRecord> list(const std::string& orgId, const std::string& kind);
    std::vector<StoredRecord> changeRecordsOf(const std::string& orgId, const std::string& refType,
                                              const std::string& refId,
                                              std::int64_t offset, std::int64_t limit, std::int64_t& total);

    struct StoredReply {
        int status = 0;
        std::string body;
    };
    std::optional<StoredReply> storedReply(const std::string& key);
    void storeReply(const std::string& key, int status, const std::string& body);

    std::optional<std::string> meta(const std::string& key);
    void setMeta(const std::string& key, const std::string& value);

private:
    void migrate();

    Clock& clock_;
    std::unique_ptr<SQLite::Database> db_;
};

} // namespace kelvora::backend
