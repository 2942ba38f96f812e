/*
 * Applies one page of pulled records to the model store inside a single write, so the rows and the
 * cursor that covers them are committed together. For each kind the writer looks up the stored
 * rows by id, then creates, updates or skips record by record, using the record mapping for the
 * field values. Rows with unsent local changes are skipped where the entity has a sync state to
 * tell. Artifacts arrive inside their sessions and are written after them, without being counted.
 */
#include "team/sync/TeamSyncPageApplier.h"

#include <string_view>
#include <unordered_map>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "persistence/EntityMappings.h"
#include "persistence/ModelStore.h"
#include "persistence/ScriptPresetEntityMapping.h"
#include "team/sync/TeamRecordMapping.h"
#include "team/sync/TeamSyncCursorStore.h"

namespace kelvora {

TeamSyncPageCounts& TeamSyncPageCounts::operator+=(const TeamSyncPageCounts& o) {
    applications += o.applications;
    testCases += o.testCases;
    testFileInfos += o.testFileInfos;
    presets += o.presets;
    testSessions += o.testSessions;
    testSuites += o.testSuites;
    testPlans += o.testPlans;
    sessionTags += o.sessionTags;
    changeRecords += o.changeRecords;
    return *this;
}

// Change records add only their new ones, since known ones are left as stored: 2 new and 3 known
// add 2. Session tags are not part of the sum.
int TeamSyncPageCounts::totalProcessed() const {
    return applications.total() + testCases.total() + testFileInfos.total() + presets.total() +
           testSessions.total() + testSuites.total() + testPlans.total() + changeRecords.created;
}

namespace {

// SQLite limits the bound parameters of one statement, so long id lists are split: 1200 ids give
// queries of 500, 500 and 200.
constexpr std::size_t kLookupChunk = 500;

// The stored rows among `ids`, by id: one query per chunk of ids.
template <class Entity>
std::unordered_map<Uuid, Entity> lookup(SQLite::Database& db, const std::vector<Uuid>& ids) {
    std::unordered_map<Uuid, Entity> found;
    const auto& mapping = modelMapping<Entity>();
    // An empty id list runs no query and gives an empty map.
    for (std::size_t start = 0; start < ids.size(); start += kLookupChunk) {
        const std::size_t n = std::min(kLookupChunk, ids.size() - start);
        std::string tail = "WHERE id IN (";
        // Three ids give "WHERE id IN (?,?,?)"; the ids themselves are bound below, where SQLite
        // counts parameters from 1.
        for (std::size_t i = 0; i < n; ++i) tail += i ? ",?" : "?";
        tail += ")";
        SQLite::Statement query(db, mapping.selectSql(tail));
        for (std::size_t i = 0; i < n; ++i) sql::bindValue(query, static_cast<int>(i + 1), ids[start + i]);
        for (auto& row : mapping.readRows(query)) {
            // Copied out first because the row is moved in the next call. An id repeated in a
            // later chunk finds its row again, and emplace keeps the first.
            const Uuid id = row.id;
            found.emplace(id, std::move(row));
        }
    }
    return found;
}

template <class Record>
std::vector<Uuid> idsOf(const std::vector<Record>& records) {
    std::vector<Uuid> ids;
    ids.reserve(records.size());
    for (const auto& r : records) ids.push_back(r.id);
    return ids;
}

// Rows in either state hold local changes the server has not accepted, which a pulled record would
// overwrite.
bool isProtected(const std::string& syncStateRaw) {
    return syncStateRaw == toRaw(EntitySyncState::pending) || syncStateRaw == toRaw(EntitySyncState::failed);
}

template <class Record>
const std::vector<Record>& orEmpty(const std::optional<std::vector<Record>>& list) {
    // The function returns a reference, so the empty list must outlive the call; a temporary would
    // leave the reference dangling.
    static const std::vector<Record> empty;
    return list ? *list : empty;
}

// Works on one open connection for the length of one write. It holds references only, so it must
// not outlive the callback that creates it.
class PageWriter {
public:
    PageWriter(SQLite::Database& db, const Clock& clock, const AppLogger& logger)
        : db_(db), clock_(clock), logger_(logger) {}

    // The seven entities that local changes protect. `update` returns false when it leaves the
    // entity as it was; `applied` runs for each record written.
    template <class Entity, class Record, class Make, class Update, class Applied>
    UpsertCounts upsertProtected(const std::vector<Record>& records, std::string_view member, Make&& make,
                                 Update&& update, Applied&& applied) {
        UpsertCounts counts;
        auto found = lookup<Entity>(db_, idsOf(records));
        const auto& mapping = modelMapping<Entity>();
        for (const auto& record : records) {
            auto it = found.find(record.id);
            if (it == found.end()) {
                Entity entity = make(record, clock_);
                mapping.upsert(db_, entity);
                // Remembered so that a second record with the same id in this page takes the
                // update path. The pair then counts as one created and one updated.
                found.emplace(record.id, std::move(entity));
                ++counts.created;
            } else if (isProtected(it->second.syncStateRaw)) {
                logger_.debug("⏭️ " + std::string(member) + " — skipping " + record.id.toString() +
                              " (local syncState=" + it->second.syncStateRaw + ")");
                // Skips the applied callback and both counts, so the artifacts of a protected
                // session are left alone too.
                continue;
            } else {
                if (update(it->second, record)) mapping.upsert(db_, it->second);
                // Counts the record even when the update declined it: a stored version 5 that
                // meets a record at version 5 is not written but still adds one.
                ++counts.updated;
            }
            applied(record);
        }
        return counts;
    }

    template <class Entity, class Record, class Make, class Update>
    UpsertCounts upsertProtected(const std::vector<Record>& records, std::string_view member, Make&& make,
                                 Update&& update) {
        return upsertProtected<Entity>(records, member, make, update, [](const Record&) {});
    }

    UpsertCounts sessions(const std::vector<TestSessionDTO>& records) {
        std::vector<const std::vector<ArtifactSummaryDTO>*> artifactLists;
        const auto counts = upsertProtected<TestSession>(
            records, "upsertTestSessions", makeTestSession,
            [](TestSession& e, const TestSessionDTO& r) {
                updateTestSession(e, r);
                return true;
            },
            [&](const TestSessionDTO& r) {
                // Points into the caller's records, which stay in place until this method returns,
                // so no list is copied. A session without a list adds nothing, and its stored
                // artifacts remain.
                if (r.artifacts) artifactLists.push_back(&*r.artifacts);
            });
        // Runs after all sessions are written, so one lookup serves the artifacts of the whole
        // batch.
        artifacts(artifactLists);
        return counts;
    }

    // Tags have no protected state here, so the server's record replaces the stored fields, and
    // when an id is repeated the last record wins.
    UpsertCounts sessionTags(const std::vector<SessionTagDTO>& records) {
        UpsertCounts counts;
        auto found = lookup<SessionTag>(db_, idsOf(records));
        const auto& mapping = modelMapping<SessionTag>();
        for (const auto& record : records) {
            auto it = found.find(record.id);
            if (it == found.end()) {
                it = found.emplace(record.id, makeSessionTag(record, clock_)).first;
                ++counts.created;
            } else {
                updateSessionTag(it->second, record, clock_);
                ++counts.updated;
            }
            mapping.upsert(db_, it->second);
        }
        return counts;
    }

    UpsertCounts changeRecords(const std::vector<ChangeRecordDTO>& records) {
        UpsertCounts counts;
        auto found = lookup<ChangeRecord>(db_, idsOf(records));
        const auto& mapping = modelMapping<ChangeRecord>();
        for (const auto& record : records) {
            // A stored change record is not rewritten; it only counts as updated. Records created
            // below join the map, so a repeat within the page is caught here as well.
            if (found.contains(record.id)) {
                ++counts.updated;
                continue;
            }
            auto entity = makeChangeRecord(record, clock_);
            mapping.upsert(db_, entity);
            found.emplace(record.id, std::move(entity));
            ++counts.created;
        }
        return counts;
    }

private:
    // Creates or updates each listed artifact. A stored artifact missing from its session's list
    // is not deleted.
    void artifacts(const std::vector<const std::vector<ArtifactSummaryDTO>*>& lists) {
        std::vector<Uuid> ids;
        for (const auto* list : lists)
            for (const auto& a : *list) ids.push_back(a.id);
        if (ids.empty()) return;
        auto found = lookup<TestSessionArtifact>(db_, ids);
        const auto& mapping = modelMapping<TestSessionArtifact>();
        for (const auto* list : lists) {
            for (const auto& summary : *list) {
                auto it = found.find(summary.id);
                if (it == found.end()) {
                    it = found.emplace(summary.id, makeTestSessionArtifact(summary, clock_)).first;
                } else {
                    updateTestSessionArtifact(it->second, summary, clock_);
                }
                mapping.upsert(db_, it->second);
            }
        }
    }

    SQLite::Database& db_;
    const Clock& clock_;
    const AppLogger& logger_;
};

// Returning false tells upsertProtected to skip the database write. Equal versions count as not
// newer, so a page applied twice rewrites nothing through this path.
template <class Entity, class Record>
bool updateWhenNewer(Entity& entity, const Record& record, void (*update)(Entity&, const Record&)) {
    if (entity.version >= record.version) return false;
    update(entity, record);
    return true;
}

// Adapts an update that returns nothing to the true or false that upsertProtected expects, for
// kinds written without a version comparison.
template <class Entity, class Record>
auto always(void (*update)(Entity&, const Record&)) {
    return [update](Entity& entity, const Record& record) {
        update(entity, record);
        return true;
    };
}

} // namespace

TeamSyncPageApplier::TeamSyncPageApplier(ModelStore& store, const Clock& clock, AppLogger logger)
    : store_(store), clock_(clock), logger_(std::move(logger)) {}

TeamSyncPageCounts TeamSyncPageApplier::apply(const SyncResponseDTO& page, const std::optional<std::string>& cursor) {
    // The counts leave the write as its result, after all kinds and the cursor are done.
    return store_.write([&](SQLite::Database& db) {
        PageWriter w(db, clock_, logger_);
        TeamSyncPageCounts c;
        c.applications = w.upsertProtected<TestedApplication>(
            page.applications, "upsertApplications", makeTestedApplication,
            [](TestedApplication& e, const ApplicationDTO& r) {
                if (e.version >= r.version) return false; // the update itself would write nothing
                updateTestedApplication(e, r);
                return true;
            });
        c.testCases = w.upsertProtected<TestCase>(page.testCases, "upsertTestCases", makeTestCase,
                                                  [](TestCase& e, const TestCaseDTO& r) {
                                                      return updateWhenNewer(e, r, updateTestCase);
                                                  });
        c.testFileInfos = w.upsertProtected<TestFileInfo>(page.testFileInfos, "upsertTestFileInfos",
                                                          makeTestFileInfo, always(updateTestFileInfo));
        c.presets = w.upsertProtected<ScriptPresetEntity>(page.presets, "upsertPresets", makeScriptPresetEntity,
                                                          [](ScriptPresetEntity& e, const PresetDTO& r) {
                                                              return updateWhenNewer(e, r, updateScriptPresetEntity);
                                                          });
        c.testSessions = w.sessions(page.testSessions);
        // This list, like those of plans and tags, may be absent from the page; it is then treated
        // as empty and gives zero counts.
        c.testSuites = w.upsertProtected<TestSuiteEntity>(orEmpty(page.testSuites), "upsertTestSuites",
                                                          makeTestSuiteEntity, always(updateTestSuiteEntity));
        c.testPlans = w.upsertProtected<TestPlanEntity>(orEmpty(page.testPlans), "upsertTestPlans",
                                                        makeTestPlanEntity, always(updateTestPlanEntity));
        c.sessionTags = w.sessionTags(orEmpty(page.sessionTags));
        c.changeRecords = w.changeRecords(page.changeRecords);
        // Without a cursor the stored one stays as it was.
        if (cursor) TeamSyncCursorStore::write(db, *cursor);
        return c;
    });
}

// Uses the same rules as a page, protection and artifacts included, in a write of its own that
// does not touch the cursor.
UpsertCounts TeamSyncPageApplier::applySessions(const std::vector<TestSessionDTO>& sessions) {
    return store_.write([&](SQLite::Database& db) { return PageWriter(db, clock_, logger_).sessions(sessions); });
}

} // namespace kelvora
