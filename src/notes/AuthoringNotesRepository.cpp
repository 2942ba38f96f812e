/*
 * Keeps notes topics, settings and tombstones per application, doing its database work inside
 * store_.read and store_.write callbacks and logging the result of a write after it returns. A
 * local edit stamps the topic row with a push debt, pendingPushSince plus a fresh pendingPushId,
 * and applyPushed clears that debt when the id it is given still matches. In the other direction
 * recordSignal raises the seen revision, planReconcile compares the stored rows with the server's
 * list, and applyReconcile lands the result and moves the synced revision. Rows may change between
 * plan and apply, so applyReconcile repeats the dirty and tombstone checks.
 */
#include "notes/AuthoringNotesRepository.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "notes/AuthoringNotesConversions.h"
#include "persistence/RepositorySupport.h"

namespace kelvora {

namespace {

using Db = SQLite::Database;
using TopicRow = AuthoringNotesTopicEntity;
using SettingsRow = AuthoringNotesAppSettingsEntity;
using TombstoneRow = AuthoringNotesTombstoneEntity;

const ModelMapping<TopicRow>& topicRows() { return modelMapping<TopicRow>(); }
const ModelMapping<SettingsRow>& settingsRows() { return modelMapping<SettingsRow>(); }
const ModelMapping<TombstoneRow>& tombstoneRows() { return modelMapping<TombstoneRow>(); }

// The placeholders are bound by position, so callers pass appId first and topic second. Both
// fragments serve the row mappings and the hand-built DELETE and COUNT statements alike.
constexpr std::string_view kByKey = "WHERE appId = ? AND topic = ?";
constexpr std::string_view kByApp = "WHERE appId = ?";

// The lookups take the open Db rather than the store, so a write can find a row and change it
// within the same transaction.
std::optional<TopicRow> topicByKey(Db& db, const Uuid& appId, const std::string& topic) {
    return topicRows().fetchOne(db, kByKey, appId, topic);
}
std::optional<SettingsRow> settingsByKey(Db& db, const Uuid& appId) {
    return settingsRows().fetchOne(db, kByApp, appId);
}
std::optional<TombstoneRow> tombstoneByKey(Db& db, const Uuid& appId, const std::string& topic) {
    return tombstoneRows().fetchOne(db, kByKey, appId, topic);
}

// The row type picks the table through its mapping. Table names can't be bound as parameters,
// hence the quoting, while the key values are bound. Returns the number of rows removed; a missing
// key gives 0 and is no error, which lets upsertLocal call this without looking for a tombstone
// first.
template <class Row>
int deleteByKey(Db& db, const Uuid& appId, const std::string& topic) {
    SQLite::Statement statement(db, "DELETE FROM " + quoteIdentifier(modelMapping<Row>().table()) + " " +
                                        std::string(kByKey));
    sql::bindAll(statement, appId, topic);
    return statement.exec();
}

// Loaded once per reconcile, so the test for each slug is a set lookup instead of a query.
std::set<std::string> tombstoneSlugs(Db& db, const Uuid& appId) {
    std::set<std::string> slugs;
    for (const auto& row : tombstoneRows().fetch(db, kByApp, appId)) slugs.insert(row.topic);
    return slugs;
}

// Application id text, then slug.
template <class Value>
void sortByAppThenTopic(std::vector<Value>& values) {
    std::sort(values.begin(), values.end(), [](const Value& a, const Value& b) {
        const auto ta = a.appId.toString();
        const auto tb = b.appId.toString();
        return ta != tb ? ta < tb : a.topic < b.topic;
    });
}

std::string appText(const Uuid& id) { return notesIdText(id); }

} // namespace

// The store and clock are held by reference and must outlive the repository.
AuthoringNotesRepository::AuthoringNotesRepository(ModelStore& store, Clock& clock, AppLogger logger)
    : store_(store), clock_(clock), logger_(std::move(logger)) {}

// --- Reads ---

AuthoringNotesIndex AuthoringNotesRepository::index(const Uuid& appId) const {
    return store_.read([&](Db& db) {
        AuthoringNotesIndex index;
        const auto settings = settingsByKey(db, appId);
        // The defaults are built in memory for the answer; no settings row is written for an
        // application that has none.
        index.settings = settings ? toDomain(*settings) : AuthoringNotesAppSettings::defaults(appId);
        // The summary is filled by position, so this order must follow the field order of
        // AuthoringNotesTopicSummary. The notes text is left out; size stands in for it.
        for (const auto& row : topicRows().fetch(db, kByApp, appId))
            index.topics.push_back(AuthoringNotesTopicSummary{row.topic, row.kind, row.topicDescription, row.size,
                                                              row.updatedAt, row.updatedBy, row.serverId,
                                                              row.pendingPushSince, row.lastServerSyncAt});
        std::sort(index.topics.begin(), index.topics.end(),
                  [](const auto& a, const auto& b) { return a.topic < b.topic; });
        return index;
    });
}

std::optional<AuthoringNotesTopicEntity> AuthoringNotesRepository::topicEntity(const Uuid& appId,
                                                                               const std::string& topic) const {
    return store_.read([&](Db& db) { return topicByKey(db, appId, topic); });
}

std::optional<AuthoringNotesAppSettingsEntity> AuthoringNotesRepository::settingsEntity(const Uuid& appId) const {
    return store_.read([&](Db& db) { return settingsByKey(db, appId); });
}

std::optional<AuthoringNotesTombstoneEntity> AuthoringNotesRepository::tombstoneEntity(const Uuid& appId,
                                                                                       const std::string& topic) const {
    return store_.read([&](Db& db) { return tombstoneByKey(db, appId, topic); });
}

std::optional<TimePoint> AuthoringNotesRepository::lastServerSyncAt(const Uuid& appId) const {
    const auto rows = store_.read([&](Db& db) { return topicRows().fetch(db, kByApp, appId); });
    std::optional<TimePoint> latest;
    // Stays empty when the application has no topics or none has synced. The !latest test comes
    // first so that an empty optional is never dereferenced.
    for (const auto& row : rows)
        if (row.lastServerSyncAt && (!latest || *row.lastServerSyncAt > *latest)) latest = row.lastServerSyncAt;
    return latest;
}

std::vector<AuthoringNotesTopic> AuthoringNotesRepository::pendingPushTopics() const {
    const auto rows = store_.read([&](Db& db) { return topicRows().fetch(db); });
    std::vector<AuthoringNotesTopic> out;
    // Either condition is enough: a topic without a server id is owed to the backend even if its
    // pendingPushSince is empty, and an edited one is owed even though it has a server id.
    for (const auto& row : rows)
        if (row.pendingPushSince || !row.serverId) out.push_back(toDomain(row));
    sortByAppThenTopic(out);
    return out;
}

std::vector<AuthoringNotesTombstone> AuthoringNotesRepository::tombstones() const {
    const auto rows = store_.read([&](Db& db) { return tombstoneRows().fetch(db); });
    std::vector<AuthoringNotesTombstone> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(toDomain(row));
    sortByAppThenTopic(out);
    return out;
}

// --- Local changes ---

AuthoringNotesTopic AuthoringNotesRepository::upsertLocal(const Uuid& appId, const std::string& topic,
                                                          const std::string& notes,
                                                          const std::optional<std::string>& kind,
                                                          const std::optional<std::string>& description) {
    // Runs ahead of the transaction, so a bad slug is refused before the store is touched.
    requireValidTopicSlug(topic);
    struct Written {
        TopicRow row;
        bool inserted = false;
    };
    // One transaction: a refusal by the count rolls back the tombstone it superseded.
    const auto written = store_.write([&](Db& db) {
        const auto stored = settingsByKey(db, appId);
        const auto settings = stored ? toDomain(*stored) : AuthoringNotesAppSettings::defaults(appId);
        // Counts bytes, not characters: a UTF-8 "é" adds 2. The limit itself is allowed, so with a
        // maximum of 100 a text of 100 bytes passes and one of 101 throws.
        const auto size = static_cast<std::int64_t>(notes.size());
        if (size > settings.maxBytesPerTopic) throw AuthoringNotesError::topicTooLarge(size, settings.maxBytesPerTopic);
        const auto now = clock_.now();
        // Writing the topic again cancels its queued delete. If the tombstone stayed,
        // planReconcile would go on holding the slug as delete-queued and applyReconcile would
        // drop its downloads.
        deleteByKey<TombstoneRow>(db, appId, topic);
        if (auto row = topicByKey(db, appId, topic)) {
            row->notes = notes;
            row->size = size;
            // On an update, an absent kind or description keeps the stored value; an insert falls
            // back to "general" and an empty text instead.
            if (kind) row->kind = *kind;
            if (description) row->topicDescription = *description;
            row->updatedAt = now;
            // The debt keeps the time of the first unpushed edit. After edits at 10:00 and 10:05
            // it still reads 10:00, while the push id has been renewed twice.
            if (!row->pendingPushSince) row->pendingPushSince = now;
            // A new id for every edit is what lets applyPushed notice that the text changed while
            // an older version was being pushed.
            row->pendingPushId = Uuid::generate();
            topicRows().upsert(db, *row);
            return Written{std::move(*row), false};
        }
        // Reached for new topics alone, so an application already at its limit can still edit the
        // topics it has.
        SQLite::Statement count(db, "SELECT COUNT(*) FROM " + quoteIdentifier(topicRows().table()) + " " +
                                        std::string(kByApp));
        sql::bindAll(count, appId);
        count.executeStep();
        // The new row isn't counted yet, hence >=. With maxTopics 50, a count of 49 lets the
        // insert through as the fiftieth and a count of 50 refuses it.
        if (count.getColumn(0).getInt64() >= settings.maxTopics)
            throw AuthoringNotesError::tooManyTopics(settings.maxTopics);
        TopicRow row;
        row.appId = appId;
        row.topic = topic;
        row.kind = kind.value_or("general");
        row.topicDescription = description.value_or("");
        row.notes = notes;
        row.size = size;
        row.updatedAt = now;
        // A new topic starts out in debt and with no serverId, so pendingPushTopics returns it
        // straight away.
        row.pendingPushSince = now;
        row.pendingPushId = Uuid::generate();
        topicRows().upsert(db, row);
        return Written{std::move(row), true};
    });
    // Logged once the write has returned, so a change that was refused or rolled back is not
    // reported as stored.
    const auto& row = written.row;
    if (written.inserted)
        logger_.info("upsertLocal(insert) — app=" + appText(appId) + " topic=" + topic + " size=" +
                     std::to_string(row.size) + " pushId=" + shortNotesId(row.pendingPushId) +
                     " (never been on a server)");
    else
        logger_.info("upsertLocal(update) — app=" + appText(appId) + " topic=" + topic + " size=" +
                     std::to_string(row.size) + " pushId=" + shortNotesId(row.pendingPushId) +
                     " serverId=" + shortNotesId(row.serverId));
    return toDomain(row);
}

void AuthoringNotesRepository::setLanguage(const Uuid& appId, const std::string& language) {
    store_.write([&](Db& db) {
        // value_or evaluates its argument even when a row exists, so makeSettingsEntity runs
        // either way; its result reaches the database only through the upsert below.
        auto row = settingsByKey(db, appId).value_or(makeSettingsEntity(appId, clock_));
        row.language = language;
        row.updatedAt = clock_.now();
        settingsRows().upsert(db, row);
    });
    logger_.info("setLanguage — app=" + appText(appId) + " language=" + language);
}

bool AuthoringNotesRepository::restoreLanguage(const Uuid& appId, const std::string& expected,
                                               const std::string& previous) {
    const bool restored = store_.write([&](Db& db) {
        auto row = settingsByKey(db, appId);
        // Compare and set in one transaction. To undo a change from "en" to "de", expected is "de"
        // and previous "en"; if another caller has since stored "fr", that choice stays and the
        // result is false.
        if (!row || row->language != expected) return false;
        row->language = previous;
        row->updatedAt = clock_.now();
        settingsRows().upsert(db, *row);
        return true;
    });
    if (restored) logger_.info("setLanguage — app=" + appText(appId) + " language=" + previous + " (restored)");
    return restored;
}

bool AuthoringNotesRepository::deleteLocal(const Uuid& appId, const std::string& topic) {
    requireValidTopicSlug(topic);
    struct Outcome {
        bool stored = false;
        std::optional<Uuid> serverId;
    };
    const auto outcome = store_.write([&](Db& db) {
        const auto row = topicByKey(db, appId, topic);
        // Leaves early without touching any tombstone already stored for the slug.
        if (!row) return Outcome{};
        // The backend needs to hear of the delete only if it knows the topic; one that never got a
        // server id disappears without a trace.
        if (row->serverId) {
            const auto now = clock_.now();
            // An older tombstone for the slug is reused, otherwise a new one is made. The empty id
            // given to makeTombstoneEntity is replaced on the next line.
            auto tombstone = tombstoneByKey(db, appId, topic).value_or(makeTombstoneEntity(appId, topic, {}, now));
            tombstone.lastServerId = *row->serverId;
            tombstone.deletedAt = now;
            tombstoneRows().upsert(db, tombstone);
        }
        // Shares the transaction with the tombstone, so a topic known to the server can't vanish
        // locally while the record of its delete is lost. The row variable is a copy in memory and
        // stays readable afterwards.
        deleteByKey<TopicRow>(db, appId, topic);
        return Outcome{true, row->serverId};
    });
    if (!outcome.stored) return false;
    if (outcome.serverId)
        logger_.info("delete — app=" + appText(appId) + " topic=" + topic +
                     " tombstoned with ifMatchId=" + shortNotesId(outcome.serverId));
    else
        logger_.info("delete — app=" + appText(appId) + " topic=" + topic +
                     " was never on the server; nothing to tell it");
    return true;
}

void AuthoringNotesRepository::clearTombstone(const Uuid& appId, const std::string& topic) {
    store_.write([&](Db& db) { deleteByKey<TombstoneRow>(db, appId, topic); });
    logger_.info("clearTombstone — app=" + appText(appId) + " topic=" + topic + "; the delete debt is settled");
}

std::int64_t AuthoringNotesRepository::deleteAll(const Uuid& appId) {
    const std::int64_t count = store_.write([&](Db& db) {
        // Writes no tombstones, not even for topics with a server id. If the server still lists
        // such a topic, the next planReconcile puts it up for download, unless an earlier
        // tombstone holds the slug.
        SQLite::Statement statement(db, "DELETE FROM " + quoteIdentifier(topicRows().table()) + " " +
                                            std::string(kByApp));
        sql::bindAll(statement, appId);
        return static_cast<std::int64_t>(statement.exec());
    });
    logger_.info("deleteAll — app=" + appText(appId) + " deleted=" + std::to_string(count));
    return count;
}

// --- Server state ---

AuthoringNotesTopic AuthoringNotesRepository::settled(const AuthoringNotesTopic& topic) const {
    // Works on a copy and stores nothing; applyPushed and applyReconcile write the result. The
    // debt fields and lastServerSyncAt are overwritten whatever the argument carried.
    AuthoringNotesTopic out = topic;
    if (topic.serverId) {
        out.pendingPushSince.reset();
        out.pendingPushId.reset();
        out.lastServerSyncAt = clock_.now();
    } else {
        // Time and id are set together, so pendingPushTopics offers the topic and the next
        // applyPushed has an id to match.
        out.pendingPushSince = clock_.now();
        out.pendingPushId = Uuid::generate();
        out.lastServerSyncAt.reset();
    }
    return out;
}

bool AuthoringNotesRepository::applyPushed(const AuthoringNotesTopic& topic, const Uuid& pushId) {
    const bool applied = store_.write([&](Db& db) {
        auto row = topicByKey(db, topic.appId, topic.topic);
        // Suppose a push leaves with id A and an edit then renews the id to B. The reply for A
        // finds B and is turned away, so the newer text and its debt survive.
        if (row && row->pendingPushId != pushId) return false;
        const auto value = settled(topic);
        if (row) {
            update(*row, value);
            topicRows().upsert(db, *row);
        } else {
            topicRows().upsert(db, makeTopicEntity(value));
        }
        return true;
    });
    if (!applied) {
        logger_.info("applyPushed(skip) — app=" + appText(topic.appId) + " topic=" + topic.topic +
                     " was edited again mid-push; the newer edit keeps its debt");
        return false;
    }
    logger_.info("applyPushed — app=" + appText(topic.appId) + " topic=" + topic.topic +
                 " accepted as serverId=" + shortNotesId(topic.serverId));
    return true;
}

void AuthoringNotesRepository::applyServer(const AuthoringNotesAppSettings& settings) {
    store_.write([&](Db& db) {
        auto row = settingsByKey(db, settings.appId).value_or(makeSettingsEntity(settings.appId, clock_));
        update(row, settings, clock_);
        settingsRows().upsert(db, row);
    });
    logger_.debug("applyServer(settings) — app=" + appText(settings.appId) + " language=" + settings.language);
}

void AuthoringNotesRepository::recordSignal(const Uuid& appId, std::int64_t revision) {
    struct Raised {
        std::int64_t previous = 0;
        std::int64_t synced = 0;
    };
    // The return type is spelled out because the lambda returns both nullopt and a Raised, which
    // can't be deduced to one type.
    const auto raised = store_.write([&](Db& db) -> std::optional<Raised> {
        auto row = settingsByKey(db, appId).value_or(makeSettingsEntity(appId, clock_));
        // Signals may repeat or arrive out of order. With 7 already seen, 7 and 5 are dropped
        // without a write and 8 is stored.
        if (row.seenNotesRevision >= revision) return std::nullopt;
        // Taken before seenNotesRevision is overwritten, so the log can show both the old and the
        // new value.
        const Raised out{row.seenNotesRevision, row.syncedNotesRevision};
        row.seenNotesRevision = revision;
        settingsRows().upsert(db, row);
        return out;
    });
    if (!raised) return;
    logger_.info("📝 signal app=" + appText(appId) + " — seen " + std::to_string(raised->previous) + "→" +
                 std::to_string(revision) + ", synced " + std::to_string(raised->synced) + "; reconcile owed");
}

void AuthoringNotesRepository::markReconcileOwed(const Uuid& appId) {
    // Lowering the synced revision (rather than raising the seen one) lets any reconcile at the
    // backend's present revision settle the application again.
    const auto row = store_.write([&](Db& db) {
        auto row = settingsByKey(db, appId).value_or(makeSettingsEntity(appId, clock_));
        // The min never moves the synced revision up. Seen 5 and synced 5 gives 4; synced 2 stays
        // 2; an application with both at 0 drops to -1, which still counts as behind.
        row.syncedNotesRevision = std::min(row.syncedNotesRevision, row.seenNotesRevision - 1);
        settingsRows().upsert(db, row);
        return row;
    });
    logger_.info("📝 reconcile owed app=" + appText(appId) + " — synced " + std::to_string(row.syncedNotesRevision) +
                 ", seen " + std::to_string(row.seenNotesRevision));
}

std::vector<Uuid> AuthoringNotesRepository::appsAwaitingReconcile() const {
    const auto rows = store_.read([&](Db& db) { return settingsRows().fetch(db); });
    std::vector<std::string> ids;
    // Strictly below: equal revisions mean nothing is owed. The ids are sorted as text and then
    // parsed back into Uuid values.
    for (const auto& row : rows)
        if (row.syncedNotesRevision < row.seenNotesRevision) ids.push_back(row.appId.toString());
    std::sort(ids.begin(), ids.end());
    std::vector<Uuid> out;
    out.reserve(ids.size());
    for (const auto& id : ids) out.push_back(Uuid::fromString(id));
    return out;
}

AuthoringNotesReconcilePlan AuthoringNotesRepository::planReconcile(
    const Uuid& appId, const std::vector<AuthoringNotesServerTopic>& serverTopics) {
    struct State {
        std::vector<TopicRow> topics;
        std::vector<TombstoneRow> tombstones;
        std::optional<SettingsRow> settings;
    };
    // All three fetches share one read, so topics, tombstones and settings describe the same
    // moment.
    const auto state = store_.read([&](Db& db) {
        return State{topicRows().fetch(db, kByApp, appId), tombstoneRows().fetch(db, kByApp, appId),
                     settingsByKey(db, appId)};
    });
    // Points into state.topics, which is const and outlives the map, so the pointers stay valid.
    std::unordered_map<std::string, const TopicRow*> local;
    std::vector<std::string> topicList;
    for (const auto& row : state.topics) {
        local[row.topic] = &row;
        std::string entry = row.topic + "(" + shortNotesId(row.serverId);
        // The marks are independent: a topic that was never pushed can show both the dirty and the
        // local-only one.
        if (row.pendingPushSince) entry += ",dirty→" + shortNotesId(row.pendingPushId);
        if (!row.serverId) entry += ",local-only";
        topicList.push_back(entry + ")");
    }
    std::unordered_set<std::string> tombstoned;
    std::vector<std::string> tombstoneList;
    for (const auto& row : state.tombstones) {
        tombstoned.insert(row.topic);
        tombstoneList.push_back(row.topic + "→" + shortNotesId(row.lastServerId));
    }
    logger_.debug("📝 state app=" + appText(appId) + " synced=" +
                  std::to_string(state.settings ? state.settings->syncedNotesRevision : 0) +
                  " seen=" + std::to_string(state.settings ? state.settings->seenNotesRevision : 0) +
                  " topics=" + notesLogList(topicList) + " tombstones=" + notesLogList(tombstoneList));

    std::unordered_map<std::string, Uuid> server;
    // If the server list repeats a slug, the last id wins and the slug is counted once.
    for (const auto& t : serverTopics) server[t.topic] = t.id;

    std::vector<std::string> download, remove, held;
    int unchanged = 0;
    for (const auto& [slug, id] : server) {
        const auto found = local.find(slug);
        const TopicRow* row = found == local.end() ? nullptr : found->second;
        // The order decides the outcome: a queued delete or an unpushed edit must win before ids
        // are compared, or a download would overwrite local work. For a clean topic holding id X,
        // the server's X means unchanged and Y means download; a slug with no local row is
        // downloaded too.
        if (tombstoned.count(slug)) held.push_back(slug + ":delete-queued");
        else if (row && row->pendingPushSince) held.push_back(slug + ":unpushed-edit");
        else if (row && row->serverId == id) ++unchanged;
        else download.push_back(slug);
    }
    // Second pass, for local topics the server doesn't list. Just those that are clean,
    // untombstoned and have a server id are removed, since the server once had them. An empty
    // server list therefore selects every such topic for removal.
    for (const auto& row : state.topics) {
        if (server.count(row.topic)) continue;
        if (tombstoned.count(row.topic)) held.push_back(row.topic + ":delete-queued");
        else if (row.pendingPushSince) held.push_back(row.topic + ":unpushed-edit");
        else if (!row.serverId) held.push_back(row.topic + ":never-pushed");
        else remove.push_back(row.topic);
    }
    // The server map iterates in no defined order; sorting makes the plan and its log line
    // repeatable.
    std::sort(download.begin(), download.end());
    std::sort(remove.begin(), remove.end());
    std::sort(held.begin(), held.end());
    logger_.info("📝 plan app=" + appText(appId) + " — server " + std::to_string(server.size()) + ", local " +
                 std::to_string(state.topics.size()) + " ⇒ download " + notesLogList(download) + ", delete " +
                 notesLogList(remove) + ", unchanged " + std::to_string(unchanged) + ", held " + notesLogList(held));
    // Held slugs appear in the log but not in the plan. The lists are moved out here, after the
    // log has read them.
    return AuthoringNotesReconcilePlan{appId, std::move(download), std::move(remove)};
}

void AuthoringNotesRepository::applyReconcile(const Uuid& appId, const std::vector<AuthoringNotesTopic>& downloaded,
                                              const std::vector<std::string>& deletes,
                                              const AuthoringNotesAppSettings& settings, std::int64_t revision) {
    struct Applied {
        int written = 0;
        int deleted = 0;
        int droppedDownloads = 0;
        int droppedDeletes = 0;
    };
    // Declared outside the try block so that the counts can be logged after the commit.
    Applied applied;
    try {
        // The checks run inside the transaction, so a write or delete landing meanwhile on
        // another thread is seen here or waits until this lands.
        applied = store_.write([&](Db& db) {
            Applied out;
            // Nothing in this transaction changes tombstones, so one load stays accurate for both
            // loops.
            const auto tombstoned = tombstoneSlugs(db, appId);
            for (const auto& topic : downloaded) {
                auto row = tombstoned.count(topic.topic) ? std::nullopt : topicByKey(db, appId, topic.topic);
                // Also catches a topic first created locally after the plan was made: its row is
                // dirty, so the download gives way to it.
                if (tombstoned.count(topic.topic) || (row && row->pendingPushSince)) {
                    ++out.droppedDownloads;
                    continue;
                }
                auto value = settled(topic);
                // The appId argument decides where the topic is stored, whatever the downloaded
                // copy carries. It must be set before makeTopicEntity builds a new row from the
                // value.
                value.appId = appId;
                if (row) {
                    update(*row, value);
                    topicRows().upsert(db, *row);
                } else {
                    topicRows().upsert(db, makeTopicEntity(value));
                }
                ++out.written;
            }
            for (const auto& slug : deletes) {
                const auto row = tombstoned.count(slug) ? std::nullopt : topicByKey(db, appId, slug);
                // A topic that is already gone counts as a dropped delete, unlike a download,
                // where a missing row leads to an insert.
                if (!row || row->pendingPushSince) {
                    ++out.droppedDeletes;
                    continue;
                }
                deleteByKey<TopicRow>(db, appId, slug);
                ++out.deleted;
            }
            auto row = settingsByKey(db, appId).value_or(makeSettingsEntity(appId, clock_));
            update(row, settings, clock_);
            // Set after update so that the row is stored under the application being reconciled,
            // whatever id the settings carry.
            row.appId = appId;
            // Dropped items don't hold the revision back; their push debt or tombstone remains
            // stored.
            row.syncedNotesRevision = revision;
            // Keeps a signal that arrived during the reconcile. Landing revision 8 with 9 seen
            // leaves 8 below 9, so appsAwaitingReconcile lists the application again; with 6 seen,
            // both become 8.
            row.seenNotesRevision = std::max(row.seenNotesRevision, revision);
            settingsRows().upsert(db, row);
            return out;
        });
    } catch (const std::exception& e) {
        logger_.error("reconcile app=" + appText(appId) + " rolled back: " + e.what());
        // A bare throw passes on the original exception with its type intact, so the caller learns
        // that nothing landed.
        throw;
    }
    if (applied.droppedDownloads > 0 || applied.droppedDeletes > 0)
        logger_.info("📝 apply app=" + appText(appId) + " — dropped " + std::to_string(applied.droppedDownloads) +
                     " download(s) and " + std::to_string(applied.droppedDeletes) +
                     " delete(s) that went dirty or got queued for deletion mid-flight");
    logger_.info("reconciled app=" + appText(appId) + " — " + std::to_string(applied.written) + " downloaded, " +
                 std::to_string(applied.deleted) + " deleted, revision=" + std::to_string(revision));
}

} // namespace kelvora
