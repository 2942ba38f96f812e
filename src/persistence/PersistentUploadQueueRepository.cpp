/*
 * Keeps the upload queue as rows of the model store. Items enter through enqueue, come out through
 * fetchDue when they may be tried, and then either leave through remove or go back with a later
 * retry time through recordFailure. resetRetries and collapseDuplicates work on one session,
 * reading and writing inside a single write call.
 */
#include "persistence/PersistentUploadQueueRepository.h"

#include <algorithm>
#include <unordered_set>

#include "domain/ArtifactKind.h"
#include "persistence/RepositorySupport.h"

namespace kelvora {

namespace {
constexpr std::string_view persistentUploadQueueNotFoundWords = "Upload queue item not found for id: ";
// rowid settles the order of items with the same queuedAt, so repeated reads agree.
constexpr std::string_view sessionItems = "WHERE sessionId = ? ORDER BY queuedAt ASC, rowid ASC";

// Takes the open database so that it also runs inside the write callbacks below.
std::vector<UploadQueueItem> itemsOfSession(SQLite::Database& db, const Uuid& sessionId) {
    return modelMapping<UploadQueueItem>().fetch(db, sessionItems, sessionId);
}
} // namespace

void PersistentUploadQueueRepository::enqueue(const std::vector<UploadQueueItem>& items) {
    store_.write([&](SQLite::Database& db) { modelMapping<UploadQueueItem>().upsertAll(db, items); });
}

// An item with no nextRetryAt is due at once, and one whose time equals now is due too. With
// maxAttempts 3, an item at 2 attempts is returned and one at 3 is not, though its row stays
// stored.
std::vector<UploadQueueItem> PersistentUploadQueueRepository::fetchDue(std::int64_t maxAttempts, TimePoint now) const {
    return repository::fetchList<UploadQueueItem>(
        store_, "WHERE attempts < ? AND (nextRetryAt IS NULL OR nextRetryAt <= ?) ORDER BY queuedAt ASC, rowid ASC",
        maxAttempts, now);
}

std::vector<UploadQueueItem> PersistentUploadQueueRepository::fetchForSession(const Uuid& sessionId) const {
    return store_.read([&](SQLite::Database& db) { return itemsOfSession(db, sessionId); });
}

void PersistentUploadQueueRepository::recordFailure(const Uuid& id, const std::string& error, TimePoint nextRetryAt) {
    repository::modifyById<UploadQueueItem>(store_, id, persistentUploadQueueNotFoundWords, [&](UploadQueueItem& item) {
        ++item.attempts;
        item.lastError = error;
        item.nextRetryAt = nextRetryAt;
    });
}

std::optional<UploadQueueItem> PersistentUploadQueueRepository::fetch(const Uuid& id) const {
    return repository::fetchById<UploadQueueItem>(store_, id);
}

// Makes the session's items due again whatever their count was; lastError is kept.
void PersistentUploadQueueRepository::resetRetries(const Uuid& sessionId) {
    store_.write([&](SQLite::Database& db) {
        auto items = itemsOfSession(db, sessionId);
        for (auto& item : items) {
            item.attempts = 0;
            item.nextRetryAt.reset();
        }
        modelMapping<UploadQueueItem>().upsertAll(db, items);
    });
}

int PersistentUploadQueueRepository::collapseDuplicates(const Uuid& sessionId) {
    return store_.write([&](SQLite::Database& db) {
        auto items = itemsOfSession(db, sessionId);
        // The first row of each key survives, so this order picks it: fewest attempts, then
        // earliest queued. A row with 0 attempts beats an older one with 2. The stable sort leaves
        // full ties in rowid order.
        std::stable_sort(items.begin(), items.end(), [](const UploadQueueItem& a, const UploadQueueItem& b) {
            if (a.attempts != b.attempts) return a.attempts < b.attempts;
            return a.queuedAt < b.queuedAt;
        });
        const auto screenshot = std::string(toRaw(ArtifactKind::screenshot));
        std::unordered_set<std::string> kept;
        int removed = 0;
        for (const auto& item : items) {
            std::string key = item.kindRaw;
            // A session may hold many different screenshots, so their digest joins the key. Other
            // kinds keep one row per session, even when digests differ.
            if (item.kindRaw == screenshot) {
                if (item.sha256.empty()) continue; // no digest to compare: never a duplicate
                key += "|" + item.sha256;
            }
            if (kept.insert(key).second) continue;
            SQLite::Statement statement(db, "DELETE FROM \"UploadQueueItem\" WHERE id = ?");
            sql::bindAll(statement, item.id);
            statement.exec();
            ++removed;
        }
        return removed;
    });
}

// Removing an unknown id is no error: the false from deleteById is dropped.
void PersistentUploadQueueRepository::remove(const Uuid& id) { repository::deleteById<UploadQueueItem>(store_, id); }

} // namespace kelvora
