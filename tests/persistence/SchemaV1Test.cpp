/*
 * Checks the tables of the first schema against the structs mapped to them: declared defaults,
 * unique keys, column types, indexes and full round trips. The fixture gives each test a new store
 * file, and values go in through modelMapping's upsert and come back through fetch, so that whole
 * structs can be compared. Raw SQL goes past the mapping where a test needs a default filled in by
 * SQLite or a value the structs would not write. The store is opened without a plan and so stands
 * at the latest schema version; the tables are seen as the later stages leave them.
 */
#include <gtest/gtest.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "RepositoryTestSupport.h"
#include "persistence/EntityMappings.h"
#include "persistence/ModelStore.h"
#include "persistence/ModelStoreError.h"
#include "persistence/SchemaV1.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

// Seconds are scaled to whole milliseconds, 10 becoming 10000, so a time compares equal after the
// store has kept it as a millisecond date.
TimePoint schemaV1At(std::int64_t seconds) { return fromUnixMillis(seconds * 1000); }

// The leading :: is needed: inside kelvora, plain testing names kelvora::testing and not
// GoogleTest's namespace.
class SchemaV1Test : public ::testing::Test {
protected:
    // Declared before the store, whose path is built from it. Members are destroyed in reverse
    // order, so the store goes before its folder does.
    TempDir dir{"kelvora-schema"};
    ModelStore store{dir / "default.store"};

    // Runs in a write of its own and returns the id of the stored row, which is the old row's id
    // when the key was already there.
    template <class T>
    std::int64_t upsert(const T& value) {
        return store.write([&](SQLite::Database& db) { return modelMapping<T>().upsert(db, value); });
    }
    // The tail is SQL put after the mapping's own select. Ordering by rowid gives insertion order,
    // which the tests rely on when they index the result.
    template <class T>
    std::vector<T> all(std::string_view tail = "ORDER BY rowid") {
        return store.read([&](SQLite::Database& db) { return modelMapping<T>().fetch(db, tail); });
    }

    // Stores a row giving only the fields without a constant declared default (taken from a
    // default-made value) and reads it back: the table's defaults must be the struct's.
    template <class T>
    void expectDeclaredDefaults(const T& defaults = T{}) {
        // The mapping's fields and the model's fields are walked with one index, so this relies on
        // both lists having the same order.
        const auto& mapping = modelMapping<T>();
        std::string columns;
        std::string params;
        std::vector<const FieldMapping<T>*> bound;
        for (std::size_t i = 0; i < mapping.fields().size(); ++i) {
            // A field with a declared default is left out of the INSERT, so SQLite has to fill it
            // from the table definition. That value is what the comparison below tests.
            if (mapping.model().fields[i].defaultValue) continue;
            columns += (columns.empty() ? "" : ", ") + quoteIdentifier(mapping.fields()[i].name);
            params += params.empty() ? "?" : ", ?";
            // Column names, placeholders and bound fields grow together, so position i means the
            // same field in the three of them.
            bound.push_back(&mapping.fields()[i]);
        }
        const auto stored = store.write([&](SQLite::Database& db) {
            SQLite::Statement insert(db, "INSERT INTO " + quoteIdentifier(mapping.table()) + " (" + columns +
                                             ") VALUES (" + params + ")");
            // SQLite numbers its parameters from 1, so the field at index 0 is bound to parameter
            // 1.
            for (std::size_t i = 0; i < bound.size(); ++i) bound[i]->bind(insert, static_cast<int>(i + 1), defaults);
            insert.exec();
            // Read back inside the same write, because last_insert_rowid() belongs to the
            // connection and changes with its next insert.
            const auto row = mapping.fetch(db, "WHERE rowid = last_insert_rowid()");
            // Empties the whole table and not just this row, so a test must not expect earlier
            // rows of the type to outlive the call.
            db.exec("DELETE FROM " + quoteIdentifier(mapping.table()));
            return row;
        });
        // A failed ASSERT returns from this helper alone, and the caller goes on to the next type.
        // The table name tells which type failed.
        ASSERT_EQ(stored.size(), 1u) << mapping.table();
        T expected = defaults;
        // The row id is given out on insert and cannot match the default, so it is taken from the
        // stored row. Types without that member skip the statement at compile time.
        if constexpr (requires { expected.rowId; }) expected.rowId = stored[0].rowId;
        EXPECT_TRUE(stored[0] == expected) << mapping.table();
    }
};

TEST_F(SchemaV1Test, HasTheTwentyOneModelsInOrder) {
    std::vector<std::string> names;
    for (const auto& m : SchemaV1::models()) names.push_back(m.name);
    // The vectors compare position by position, so a model that is moved, added or dropped fails
    // here even if the rest are unchanged.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Item", "MobileApplicationBuild", "TestedApplication", "TestCase", "TestSession",
                         "ScreenshotAnalysis", "LogLine", "TestFileInfo", "ChangeRecord", "ScriptPresetEntity",
                         "TestSuiteEntity", "TestPlanEntity", "QueuedEvent", "TestSessionArtifact",
                         "UploadQueueItem", "SessionUploadState", "SessionTag", "AuthoringNotesTopicEntity",
                         "AuthoringNotesAppSettingsEntity", "AuthoringNotesTombstoneEntity", "TeamOutboxMutation"}));
    EXPECT_EQ(SchemaV1::versionIdentifier, "1.0.0");
    EXPECT_EQ(SchemaV1::model("TestSession").fields.size(), 48u);
    EXPECT_EQ(SchemaV1::model("TestFileInfo").fields.size(), 30u);
    // The combined key is an ordered list of columns: the session comes first, then the line
    // number.
    EXPECT_EQ(SchemaV1::model("LogLine").uniqueKey, (std::vector<std::string>{"sessionId", "lineNumber"}));
    EXPECT_TRUE(SchemaV1::model("QueuedEvent").uniqueKey.empty());
    // An unknown name throws and does not return an empty model, so a mistyped table name cannot
    // pass unnoticed.
    EXPECT_THROW(SchemaV1::model("Nothing"), std::out_of_range);
}

TEST_F(SchemaV1Test, TableDefaultsAreTheDeclaredDefaults) {
    ManualClock clock; // whole milliseconds, as the store keeps them
    expectDeclaredDefaults<Item>();
    expectDeclaredDefaults<MobileApplicationBuild>();
    expectDeclaredDefaults<TestedApplication>();
    expectDeclaredDefaults<TestCase>();
    expectDeclaredDefaults<TestSession>();
    expectDeclaredDefaults<ScreenshotAnalysis>();
    expectDeclaredDefaults<LogLine>();
    expectDeclaredDefaults<TestFileInfo>();
    expectDeclaredDefaults<ChangeRecord>();
    expectDeclaredDefaults<TestSuiteEntity>();
    expectDeclaredDefaults<TestPlanEntity>();
    // This type is built with a clock, so its value is passed in. The helper's default argument
    // T{} is instantiated only where a call uses it, which lets such types through.
    expectDeclaredDefaults(QueuedEvent(clock));
    expectDeclaredDefaults<TestSessionArtifact>();
    expectDeclaredDefaults<UploadQueueItem>();
    expectDeclaredDefaults<SessionUploadState>();
    expectDeclaredDefaults<SessionTag>();
    expectDeclaredDefaults<AuthoringNotesTopicEntity>();
    expectDeclaredDefaults(AuthoringNotesAppSettingsEntity(clock));
    expectDeclaredDefaults(AuthoringNotesTombstoneEntity(clock));
    expectDeclaredDefaults<TeamOutboxMutation>();
    // The preset table, mapped by its owner, declares its defaults too.
    store.write([](SQLite::Database& db) {
        // Gives just four columns. The eight read below were not supplied, so they show the
        // table's own defaults.
        db.exec("INSERT INTO \"ScriptPresetEntity\" (id, name, presetDescription, createdAt) "
                "VALUES ('E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'p', '', 0)");
        SQLite::Statement row(db, "SELECT stepsJSON, isBuiltIn, ownerID, sharingScopeRaw, statusRaw, version, "
                                  "isArchived, syncStateRaw FROM \"ScriptPresetEntity\"");
        ASSERT_TRUE(row.executeStep());
        EXPECT_EQ(row.getColumn(0).getString(), "[]");
        EXPECT_EQ(row.getColumn(1).getInt(), 0);
        // The owner was left out like the others but has no default, so it reads as null and not
        // as empty text.
        EXPECT_TRUE(row.getColumn(2).isNull());
        EXPECT_EQ(row.getColumn(3).getString(), "local");
        EXPECT_EQ(row.getColumn(4).getString(), "draft");
        EXPECT_EQ(row.getColumn(5).getInt(), 1);
        EXPECT_EQ(row.getColumn(6).getInt(), 0);
        EXPECT_EQ(row.getColumn(7).getString(), "synced");
    });
}

TEST_F(SchemaV1Test, ASecondRowWithTheSameKeyReplacesTheValues) {
    // Single key.
    TestCase first(Uuid::generate(), "Login", "first", std::nullopt, std::nullopt, "", schemaV1At(10));
    const auto rowId = upsert(first);
    // The copy keeps the id, which is the key; the changes below touch other fields.
    TestCase second = first;
    second.title = "Login again";
    second.testScript = "[]";
    second.version = 4;
    EXPECT_EQ(upsert(second), rowId); // the stored record keeps its identity
    auto cases = all<TestCase>();
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_EQ(cases[0], second);

    // Combined key: same session and line number replace, another line number adds.
    const auto session = Uuid::generate();
    upsert(LogLine{session, 7, "old", schemaV1At(1)});
    upsert(LogLine{session, 7, "new", schemaV1At(2)});
    upsert(LogLine{session, 8, "other", schemaV1At(2)});
    upsert(LogLine{Uuid::generate(), 7, "other session", schemaV1At(2)});
    const auto sessionLines = store.read([&](SQLite::Database& db) {
        return modelMapping<LogLine>().fetch(db, "WHERE sessionId = ? ORDER BY lineNumber", session);
    });
    ASSERT_EQ(sessionLines.size(), 2u);
    EXPECT_EQ(sessionLines[0], (LogLine{session, 7, "new", schemaV1At(2)}));

    // One upload state per session.
    upsert(SessionUploadState{session, "queued", std::nullopt, schemaV1At(1)});
    // Differs from the row above in status, reason and time, but has the same session, so it
    // overwrites that row.
    upsert(SessionUploadState{session, "uploaded", "done", schemaV1At(3)});
    const auto states = all<SessionUploadState>();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].statusRaw, "uploaded");
    EXPECT_EQ(states[0].reason, "done");

    // Notes topics by application and topic; builds by hash.
    AuthoringNotesTopicEntity topic;
    topic.topic = "login";
    topic.notes = "a";
    upsert(topic);
    topic.notes = "b";
    upsert(topic);
    // The application part of the key stays as it was, so the new topic alone makes a second row.
    // Three upserts therefore leave two rows.
    topic.topic = "checkout";
    upsert(topic);
    EXPECT_EQ(all<AuthoringNotesTopicEntity>().size(), 2u);
    // The replaced row kept its rowid, so "login" is still first in rowid order and now holds the
    // second text.
    EXPECT_EQ(all<AuthoringNotesTopicEntity>()[0].notes, "b");
    upsert(MobileApplicationBuild{0, "/a", schemaV1At(1), "A", "", "hash"});
    // Everything but the hash differs from the build above, and the shared hash is enough to
    // replace it.
    upsert(MobileApplicationBuild{0, "/b", schemaV1At(2), "B", "", "hash"});
    ASSERT_EQ(all<MobileApplicationBuild>().size(), 1u);
    EXPECT_EQ(all<MobileApplicationBuild>()[0].title, "B");
}

TEST_F(SchemaV1Test, ModelsWithoutAKeyKeepDuplicates) {
    ManualClock clock;
    QueuedEvent event(clock);
    event.eventType = "app_opened";
    const auto a = upsert(event);
    // The very same value is written twice. With no unique key this inserts a second row and does
    // not update the first.
    const auto b = upsert(event);
    EXPECT_NE(a, b);
    const auto events = all<QueuedEvent>();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rowId, a);
    // Both rows carry the same eventUid, so that field does not identify a row; rowId does.
    EXPECT_EQ(events[1].eventUid, event.eventUid);
}

TEST_F(SchemaV1Test, DeletingARecordLeavesTheIdsThatPointToIt) {
    const TestedApplication app(Uuid::generate(), "Shop", "", "", schemaV1At(1));
    upsert(app);
    // The test case holds the application's id as a plain value, which is what the delete below
    // puts to the test.
    upsert(TestCase(Uuid::generate(), "Login", "", std::nullopt, app.id, "Shop", schemaV1At(2)));
    store.write([&](SQLite::Database& db) {
        SQLite::Statement remove(db, "DELETE FROM \"TestedApplication\" WHERE id = ?");
        sql::bindAll(remove, app.id);
        // exec() returns the number of changed rows, so this proves that the application was
        // really there and is gone.
        EXPECT_EQ(remove.exec(), 1);
    });
    ASSERT_EQ(all<TestCase>().size(), 1u);
    // The delete neither cascades to the test case nor clears its reference, so readers must
    // expect an applicationId that has no row.
    EXPECT_EQ(all<TestCase>()[0].applicationId, app.id);
}

TEST_F(SchemaV1Test, EveryFieldSurvivesTheRoundTrip) {
    TestSession session(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                        TestSessionStatus::running, schemaV1At(100));
    session.testCaseId = Uuid::generate();
    session.avdScreenWidth = 1080;
    session.avdName = "Pixel_7";
    session.keepAlive = true;
    session.sessionTimeout = 600;
    session.scriptSucceeded = false;
    session.setTagIds({Uuid::generate(), Uuid::generate()});
    session.setOrigin(TargetKind::suite);
    session.finishedAt = schemaV1At(200);
    // Holds quotes and characters outside ASCII, so text must come back byte for byte.
    session.testCaseSnapshot = R"({"id":"x","title":"ü ✓"})";
    upsert(session);
    ASSERT_EQ(all<TestSession>().size(), 1u);
    EXPECT_EQ(all<TestSession>()[0], session);

    TestFileInfo file({Uuid::generate(), "big.ipa", TestFileOrigin::local, schemaV1At(5), Platform::iOS, {"arm64"}, {}});
    // Cut to 32 bits, this size would read back as 1705032704, so the comparison fails if any step
    // narrows it.
    file.fileSizeBytes = 6'000'000'000; // beyond 4 GiB
    file.isSimulatorCompatible = false;
    file.localFileAttachedAt = schemaV1At(7);
    upsert(file);
    EXPECT_EQ(all<TestFileInfo>()[0], file);

    ManualClock clock;
    TeamOutboxMutation parked(TeamOutboxEntityType::testCase, Uuid::generate(), TeamOutboxOperation::archive, "",
                              clock);
    // Parking is expressed through this retry date, so the date must survive storage for
    // isParked() to hold below.
    parked.nextRetryAt = TeamOutboxMutation::distantFuture();
    upsert(parked);
    const auto stored = all<TeamOutboxMutation>()[0];
    EXPECT_EQ(stored, parked);
    EXPECT_TRUE(stored.isParked());
}

TEST_F(SchemaV1Test, BadStoredValuesReadWithoutCrashing) {
    // Written as raw SQL, since the struct's typed identifier could not hold 'not-a-uuid'. Both
    // dates are also far outside the usual range.
    store.write([](SQLite::Database& db) {
        db.exec("INSERT INTO \"TeamOutboxMutation\" (id, entityTypeRaw, entityId, operationRaw, attempts, "
                "nextRetryAt, queuedAt) VALUES ('E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'TEST_CASE', "
                "'not-a-uuid', 'update', 0, 64092211200000, -99999999999999999)");
    });
    // A list leaves the row out; a read of that row alone reports it.
    EXPECT_TRUE(all<TeamOutboxMutation>().empty());
    // Caught by hand and not with EXPECT_THROW, because the kind of the error is checked too.
    try {
        store.read([](SQLite::Database& db) { return modelMapping<TeamOutboxMutation>().fetchOne(db); });
        FAIL() << "a required identifier that is not one was read";
    } catch (const ModelStoreError& e) {
        EXPECT_EQ(e.kind(), ModelStoreError::Kind::corruptValue);
    }
    // Repairs the identifier alone, so the row can be listed while its extreme dates are still in
    // place.
    store.write([](SQLite::Database& db) {
        db.exec("UPDATE \"TeamOutboxMutation\" SET entityId = 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F'");
    });
    const auto row = all<TeamOutboxMutation>()[0];
    EXPECT_TRUE(row.isParked()); // a date beyond what a time point holds reads as the latest one
    // The hugely negative date must stay before the epoch; an overflow in the conversion could
    // wrap it round to a later time.
    EXPECT_LT(row.queuedAt, schemaV1At(0));
    // The column types are enforced: text in an integer column is refused.
    EXPECT_THROW(store.write([](SQLite::Database& db) {
        db.exec("UPDATE \"TeamOutboxMutation\" SET attempts = 'many'");
    }),
                 ModelStoreError);
}

TEST_F(SchemaV1Test, QueriesForLogLinesAndSessionsUseIndexes) {
    // EXPLAIN QUERY PLAN describes the query without running it, so an empty table and the made-up
    // session 'x' are enough.
    const auto plan = [&](const std::string& sql) { return testing::queryPlan(store, sql); };
    const auto lines = plan("SELECT text FROM \"LogLine\" WHERE sessionId = 'x' ORDER BY lineNumber LIMIT 10 OFFSET 5");
    EXPECT_NE(lines.find("USING INDEX LogLine_"), std::string::npos) << lines;
    // SQLite reports a temporary B-tree when it has to sort. Without one, the index already yields
    // lines by number, and a page need not sort the whole session.
    EXPECT_EQ(lines.find("TEMP B-TREE"), std::string::npos) << lines;
    const auto sessions = plan("SELECT id FROM \"TestSession\" ORDER BY createdAt DESC");
    EXPECT_NE(sessions.find("TestSession_createdAt"), std::string::npos) << sessions;
}

TEST_F(SchemaV1Test, AMappingThatDoesNotMatchItsTableIsRejected) {
    // Maps one field and leaves the other columns out, which must fail when the mapping is built
    // and not at the first query.
    EXPECT_THROW(ModelMapping<LogLine>(SchemaV1::model("LogLine"), {field("sessionId", &LogLine::sessionId)}),
                 std::logic_error);
    // The last field names importedAt but points at the integer lineNumber member, so matching
    // names are not enough: the member's type is checked too.
    EXPECT_THROW(ModelMapping<LogLine>(SchemaV1::model("LogLine"),
                                       {field("sessionId", &LogLine::sessionId), field("lineNumber", &LogLine::lineNumber),
                                        field("text", &LogLine::text), field("importedAt", &LogLine::lineNumber)}),
                 std::logic_error);
}

} // namespace
} // namespace kelvora
