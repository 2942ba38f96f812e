// The twin use cases of test suites and test plans, run once for each twin.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogTestSupport.h"
#include "catalog/RegisterTeamCollectionUseCase.h"
#include "catalog/SetTeamCollectionLinksUseCase.h"
#include "catalog/TeamCollectionArchiveUseCase.h"
#include "catalog/UpdateTestSuiteUseCase.h"
#include "persistence/ModelStoreError.h"
#include "persistence/TestPlanRepository.h"
#include "persistence/TestSuiteRepository.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using nlohmann::json;
using testing::appErrorOf;

// Declared without a body, so a collection type that has no specialization fails to compile. The
// specializations add what the traits are not asked for here: the repository type and the payload
// keys, written as literals so that a changed key in a queued row is noticed.
template <class T>
struct Twin;
template <>
struct Twin<TestSuiteTraits> {
    using Repository = TestSuiteRepository;
    static constexpr const char* descriptionKey = "suiteDescription";
    static constexpr const char* linksKey = "caseIds";
};
template <>
struct Twin<TestPlanTraits> {
    using Repository = TestPlanRepository;
    static constexpr const char* descriptionKey = "planDescription";
    static constexpr const char* linksKey = "suiteIds";
};

// Each test body is compiled once for each traits type. Since the base of such a test depends on
// the template parameter, the bodies have to reach the members of the fixture through this->. The
// repository is built over the store and clock of the base fixture, so moving the clock in a test
// moves the times it writes.
template <class T>
class TeamCollectionUseCasesTest : public testing::CatalogTest {
protected:
    using Value = typename T::Value;

    // Hides the one difference in how the twins are registered: a kind with an application takes
    // its id first. The if constexpr keeps the call with the other signature from being
    // instantiated.
    Value registered(const std::string& name, const std::string& description = "") {
        if constexpr (T::hasApplication)
            return registration.execute(app, name, description);
        else
            return registration.execute(name, description);
    }
    // Asks the same helper the catalogue code offers, so these tests check that a use case logs
    // under its category without pinning how the category is spelled.
    std::string category(std::string_view verb, std::string_view suffix = {}) const {
        return catalog::collectionCategory<T>(verb, suffix);
    }
    // Reads the record again, so comparing it with a returned value shows that the value given
    // back is the one written. The id has to be stored already, because the result is dereferenced
    // directly.
    Value stored(const Uuid& id) const { return repository.fetchEntity(id)->toDomain(); }
    // The stored collection made "synced" again with nothing queued, as after a drain.
    Value settled(const Value& value) {
        repository.updateSyncState(value.id, EntitySyncState::synced);
        // The rows of the preparation go and the drain counter returns to zero, so later checks
        // see just what the step under test did.
        for (const auto& row : queuedRows()) outbox.remove(row);
        drain.requests = 0;
        // Read again because the argument still carries the sync state from before the update
        // above.
        return stored(value.id);
    }

    const Uuid app = Uuid::generate();
    std::optional<std::string> user = "user-7";
    typename Twin<T>::Repository repository{store, clock};
    RegisterTeamCollectionUseCase<T> registration{repository, localWrite(), [this] { return user; }};
    SetTeamCollectionLinksUseCase<T> setLinks{repository, localWrite()};
    // The flag picks the direction: true archives, false restores. Restoring gets no user callback
    // because it clears the archiving user instead of setting one.
    TeamCollectionArchiveUseCase<T, true> archive{repository, localWrite(), [this] { return user; }};
    TeamCollectionArchiveUseCase<T, false> restore{repository, localWrite()};
};

using Twins = ::testing::Types<TestSuiteTraits, TestPlanTraits>;
// Has to stand before the first TYPED_TEST, which uses the type list it registers.
TYPED_TEST_SUITE(TeamCollectionUseCasesTest, Twins);

TYPED_TEST(TeamCollectionUseCasesTest, RegistersAPendingDraftWithItsCreateRow) {
    using T = TypeParam;
    testing::LogCapture log;
    // Spaces, newlines and tabs are trimmed at both ends, so this name becomes "Smoke" and the
    // description of two spaces becomes empty.
    auto value = this->registered(" \n Smoke\t", "  ");
    EXPECT_EQ(value.name, "Smoke");
    EXPECT_EQ(T::description(value), "");
    EXPECT_EQ(value.status, TestEntityStatus::draft);
    EXPECT_EQ(value.syncState, EntitySyncState::pending);
    EXPECT_EQ(value.ownerID, "user-7");
    EXPECT_EQ(value.createdAt, this->clock.now());
    EXPECT_EQ(value.updatedAt, this->clock.now());
    EXPECT_TRUE(T::links(value).empty());
    EXPECT_EQ(this->stored(value.id), value);
    EXPECT_TRUE(log.contains("INFO", this->category("Register"),
                             "Creating " + std::string(T::title) + " locally — name=Smoke, clientId=" +
                                 value.id.toString()));

    const auto row = this->onlyRow(T::kind, value.id, TeamOutboxOperation::create);
    // The whole object is compared, so a key for the blank description or for the empty member
    // list would fail the test.
    json expected{{"id", value.id.toString()}, {"name", "Smoke"}};
    if constexpr (T::hasApplication) {
        expected["applicationId"] = this->app.toString();
        EXPECT_EQ(value.applicationId, this->app);
    }
    EXPECT_EQ(json::parse(row.payloadJSON), expected);

    // A description is kept trimmed; nobody signed in leaves no owner; names are not unique.
    this->user.reset();
    const auto second = this->registered("Smoke", " Nightly run \n");
    EXPECT_EQ(second.ownerID, std::nullopt);
    EXPECT_NE(second.id, value.id);
    EXPECT_EQ(json::parse(this->queuedRows().back().payloadJSON)[Twin<T>::descriptionKey], "Nightly run");
    EXPECT_EQ(this->repository.fetchAll(true).size(), 2u);
}

TYPED_TEST(TeamCollectionUseCasesTest, RefusesAnEmptyNameBeforeWritingAnything) {
    testing::LogCapture log;
    const auto error = appErrorOf([&] { this->registered(" \n\t "); });
    EXPECT_EQ(error.kind(), AppError::Kind::validation);
    EXPECT_EQ(std::string(error.what()), "Validation Error: " + std::string(TypeParam::title) + " name must not be empty");
    // No log line in the category shows that the name is checked before the "Creating" message,
    // not merely before the write.
    EXPECT_TRUE(log.category(this->category("Register")).empty());
    EXPECT_TRUE(this->repository.fetchAll(true).empty());
    this->expectNothingQueued();
}

// The record, its sync state and its row land together or not at all: a record that read
// "synced" without a row would never reach the team.
TYPED_TEST(TeamCollectionUseCasesTest, AFailedRowLeavesTheStoreAsItWas) {
    // Makes queuing a row fail, which must also take back the record written with it.
    this->outbox.failEnqueue = true;
    EXPECT_THROW(this->registered("Smoke"), ModelStoreError);
    EXPECT_TRUE(this->repository.fetchAll(true).empty());

    this->outbox.failEnqueue = false;
    // Starts from a synced record without rows, so a half-done change would show, for instance as
    // a state left at pending. The flag had to be cleared first, since registering queues a row
    // too.
    const auto before = this->settled(this->registered("Smoke"));
    this->outbox.failEnqueue = true;
    EXPECT_THROW(this->setLinks.execute(before.id, {Uuid::generate()}), ModelStoreError);
    EXPECT_THROW(this->archive.execute(before.id), ModelStoreError);
    // This collection was never archived, yet restoring it must fail as well, because a restore
    // queues a row in that case too.
    EXPECT_THROW(this->restore.execute(before.id), ModelStoreError);
    EXPECT_EQ(this->stored(before.id), before);
    this->expectNothingQueued();
}

TYPED_TEST(TeamCollectionUseCasesTest, ReplacesTheMemberListInTheGivenOrder) {
    using T = TypeParam;
    const auto value = this->settled(this->registered("Smoke"));
    const Uuid a = Uuid::generate(), b = Uuid::generate();
    // Sets updatedAt apart from createdAt, so the checks below can tell that the first moved and
    // the second stayed.
    this->clock.advance(std::chrono::minutes(1));

    testing::LogCapture log;
    // The order {b, a} has to survive in the returned value, in the store and in the payload; a
    // list reordered on the way would fail one of the comparisons.
    auto changed = this->setLinks.execute(value.id, {b, a});
    EXPECT_EQ(T::links(changed), (std::vector<Uuid>{b, a}));
    EXPECT_EQ(changed.updatedAt, this->clock.now());
    EXPECT_EQ(changed.syncState, EntitySyncState::pending);
    EXPECT_EQ(changed.createdAt, value.createdAt);
    EXPECT_EQ(this->stored(value.id), changed);
    const auto row = this->onlyRow(T::kind, value.id, TeamOutboxOperation::setLinks);
    // nlohmann turns a braced list into an object when each element is a pair starting with a
    // string. The outer list is one, while the inner list of two plain strings stays an array.
    EXPECT_EQ(json::parse(row.payloadJSON), (json{{Twin<T>::linksKey, {b.toString(), a.toString()}}}));
    EXPECT_TRUE(log.contains("INFO", this->category("Set", T::linksTitle),
                             std::string(T::title) + " " + value.id.toString() + " " + std::string(T::linksNoun) +
                                 " updated locally (count=2), mutation queued"));

    // An empty list is a list; the same list again queues another row.
    auto emptied = this->setLinks.execute(value.id, {});
    EXPECT_TRUE(T::links(emptied).empty());
    // Compared as text to show that an emptied list is sent as an empty array. Leaving the key
    // out, as is done with a blank description, would not say that the members are gone.
    EXPECT_EQ(this->queuedRows().back().payloadJSON, "{\"" + std::string(Twin<T>::linksKey) + "\":[]}");
    this->setLinks.execute(value.id, {});
    // One row for {b, a} and one for each of the two empty lists: an unchanged list is not skipped
    // and rows are not merged.
    EXPECT_EQ(this->queuedRows().size(), 3u);
}

TYPED_TEST(TeamCollectionUseCasesTest, RefusesDuplicateMembersAndUnknownCollections) {
    using T = TypeParam;
    const auto value = this->settled(this->registered("Smoke"));
    const Uuid a = Uuid::generate();
    const Uuid unknown = Uuid::generate();

    // The repeated id is first and last with another between them, so a check of neighbours alone
    // would miss it.
    auto error = appErrorOf([&] { this->setLinks.execute(value.id, {a, Uuid::generate(), a}); });
    EXPECT_EQ(error.kind(), AppError::Kind::validation);
    EXPECT_EQ(error.message(), T::duplicateLinks);

    const std::string notFound = std::string(T::notFound) + unknown.toString();
    // The three calls must fail alike, with the kind database and the same text, so they run
    // through one loop. what() puts the kind in front of the message, while message() gives the
    // bare text.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { this->setLinks.execute(unknown, {a}); },
             [&] { this->archive.execute(unknown); },
             [&] { this->restore.execute(unknown); },
         }) {
        error = appErrorOf(call);
        EXPECT_EQ(error.kind(), AppError::Kind::database);
        EXPECT_EQ(std::string(error.what()), "Database Error: " + notFound);
    }
    EXPECT_EQ(this->stored(value.id), value);
    this->expectNothingQueued();
}

TYPED_TEST(TeamCollectionUseCasesTest, ArchivesAndRestoresLocally) {
    using T = TypeParam;
    auto value = this->registered("Smoke");
    const Uuid member = Uuid::generate();
    // Gives the collection a member, so the restore further down can be shown to leave the list
    // alone.
    this->setLinks.execute(value.id, {member});
    value = this->settled(this->stored(value.id));

    this->clock.advance(std::chrono::minutes(1));
    testing::LogCapture log;
    const auto archived = this->archive.execute(value.id);
    EXPECT_TRUE(archived.isArchived);
    EXPECT_EQ(archived.archivedAt, this->clock.now());
    EXPECT_EQ(archived.archivedBy, "user-7");
    EXPECT_EQ(archived.updatedAt, this->clock.now());
    EXPECT_EQ(archived.syncState, EntitySyncState::pending);
    // Archiving is kept in fields of its own beside the status, so a draft stays a draft.
    EXPECT_EQ(archived.status, value.status);
    EXPECT_EQ(this->stored(value.id), archived);
    // The payload is an empty string, not an empty JSON object; the entity and the operation of
    // the row carry the whole change.
    EXPECT_EQ(this->onlyRow(T::kind, value.id, TeamOutboxOperation::archive).payloadJSON, "");
    EXPECT_TRUE(log.contains("INFO", this->category("Archive"),
                             std::string(T::title) + " " + value.id.toString() + " archived locally, mutation queued"));
    // With false the archived collection is left out of the list, though it can still be fetched
    // by its id.
    EXPECT_TRUE(this->repository.fetchAll(false).empty());

    // Archived again: new fields, another row; nobody signed in leaves no archiving user.
    this->user.reset();
    this->clock.advance(std::chrono::minutes(1));
    const auto again = this->archive.execute(value.id);
    EXPECT_EQ(again.archivedAt, this->clock.now());
    EXPECT_EQ(again.archivedBy, std::nullopt);

    this->clock.advance(std::chrono::minutes(1));
    auto restored = this->restore.execute(value.id);
    EXPECT_FALSE(restored.isArchived);
    EXPECT_EQ(restored.archivedAt, std::nullopt);
    EXPECT_EQ(restored.archivedBy, std::nullopt);
    EXPECT_EQ(restored.updatedAt, this->clock.now());
    EXPECT_EQ(T::links(restored), std::vector<Uuid>{member});
    EXPECT_EQ(restored.ownerID, value.ownerID);
    EXPECT_EQ(this->stored(value.id), restored);
    const auto rows = this->queuedRows();
    // Two archives and one restore. The rows of the registration and of the member list are not
    // counted, as settled() removed them.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back().operationRaw, "restore");
    EXPECT_EQ(rows.back().payloadJSON, "");

    // Restoring an active one writes the same values and queues again.
    this->restore.execute(value.id);
    EXPECT_EQ(this->queuedRows().size(), 4u);
}

// Covers the rename of suites, which has its own use case outside the twin templates, so a plain
// fixture is enough.
class UpdateTestSuiteUseCaseTest : public testing::CatalogTest {
protected:
    TestSuiteRepository suites{store, clock};
    RegisterTestSuiteUseCase registration{suites, localWrite(), [] { return std::optional<std::string>("user-7"); }};
    UpdateTestSuiteUseCase update{suites, localWrite()};
    // Built without a user callback, which the template allows; the tests of this fixture do not
    // look at the archiving user.
    TeamCollectionArchiveUseCase<TestSuiteTraits, true> archive{suites, localWrite()};
};

TEST_F(UpdateTestSuiteUseCaseTest, RenamesLocallyKeepingEverythingElse) {
    const auto app = Uuid::generate();
    const auto suite = registration.execute(app, "Smoke", "Old");
    // Archived first to show that an archived suite can be renamed and that the rename does not
    // restore it.
    archive.execute(suite.id);
    // Drops the rows of the registration and the archive, so that onlyRow finds the update alone.
    for (const auto& row : queuedRows()) outbox.remove(row);
    clock.advance(std::chrono::minutes(1));

    testing::LogCapture log;
    const auto updated = update.execute(suite.id, "  Regression \n", " \n ");
    EXPECT_EQ(updated.name, "Regression");
    // A description of whitespace replaces the stored "Old" with an empty text; it does not mean
    // "leave as it was".
    EXPECT_EQ(updated.suiteDescription, "");
    EXPECT_EQ(updated.updatedAt, clock.now());
    EXPECT_EQ(updated.syncState, EntitySyncState::pending);
    EXPECT_TRUE(updated.isArchived); // stays archived
    EXPECT_EQ(updated.applicationId, app);
    EXPECT_EQ(updated.ownerID, "user-7");
    EXPECT_EQ(suites.fetchEntity(suite.id)->toDomain(), updated);
    const auto row = onlyRow(TeamOutboxEntityType::testSuite, suite.id, TeamOutboxOperation::update);
    // The blank description has no key in the payload, while the second update below, with " Full
    // \n", sends it trimmed as "Full".
    EXPECT_EQ(row.payloadJSON, R"({"name":"Regression"})");
    EXPECT_TRUE(log.contains("INFO", "UpdateTestSuiteUseCase",
                             "Test Suite " + suite.id.toString() + " updated locally, mutation queued"));

    update.execute(suite.id, "Regression", " Full \n");
    EXPECT_EQ(queuedRows().back().payloadJSON, R"({"name":"Regression","suiteDescription":"Full"})");

    EXPECT_EQ(appErrorOf([&] { update.execute(suite.id, " ", "x"); }).message(), "Test Suite name must not be empty");
    const auto unknown = Uuid::generate();
    EXPECT_EQ(appErrorOf([&] { update.execute(unknown, "x", ""); }).message(),
              "Test suite not found for id: " + unknown.toString());
    // The two accepted updates queued a row each; the blank name and the unknown id added none.
    EXPECT_EQ(queuedRows().size(), 2u);
}

} // namespace
} // namespace kelvora
