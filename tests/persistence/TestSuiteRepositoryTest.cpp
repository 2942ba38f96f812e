#include <gtest/gtest.h>

#include "persistence/EntityMappings.h"
#include "persistence/TestPlanRepository.h"
#include "persistence/TestSuiteRepository.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;

struct SuiteKind {
    using Repository = TestSuiteRepository;
    using Value = TestSuite;
    using Entity = TestSuiteEntity;
    static constexpr std::string_view notFound = "Test suite not found for id: ";
    static std::vector<Uuid> members(const Value& v) { return v.caseIds; }
    static void setMembers(Value& v, std::vector<Uuid> ids) { v.caseIds = std::move(ids); }
    static void setDescription(Value& v, std::string text) { v.suiteDescription = std::move(text); }
    static std::string& rawMembers(Entity& e) { return e.caseIdsRaw; }
};

struct PlanKind {
    using Repository = TestPlanRepository;
    using Value = TestPlan;
    using Entity = TestPlanEntity;
    static constexpr std::string_view notFound = "Test plan not found for id: ";
    static std::vector<Uuid> members(const Value& v) { return v.suiteIds; }
    static void setMembers(Value& v, std::vector<Uuid> ids) { v.suiteIds = std::move(ids); }
    static void setDescription(Value& v, std::string text) { v.planDescription = std::move(text); }
    static std::string& rawMembers(Entity& e) { return e.suiteIdsRaw; }
};

template <class Kind>
class TestSuiteAndPlanRepositoryTest : public testing::RepositoryTestBase {
protected:
    using Value = typename Kind::Value;
    using Entity = typename Kind::Entity;
    ManualClock clock{at(1000)};
    typename Kind::Repository repo{store, clock};

    Value value(const std::string& name, std::optional<TimePoint> createdAt = std::nullopt) {
        Value v;
        v.id = Uuid::generate();
        v.name = name;
        Kind::setDescription(v, name + " description");
        v.createdAt = createdAt;
        Kind::setMembers(v, {Uuid::generate(), Uuid::generate()});
        return v;
    }

    static std::vector<std::string> names(const std::vector<Value>& values) {
        std::vector<std::string> out;
        for (const auto& v : values) out.push_back(v.name);
        return out;
    }

    static std::size_t occurrences(const std::string& text, const std::string& piece) {
        std::size_t n = 0;
        for (auto pos = text.find(piece); pos != std::string::npos; pos = text.find(piece, pos + 1)) ++n;
        return n;
    }
};

using Kinds = ::testing::Types<SuiteKind, PlanKind>;
TYPED_TEST_SUITE(TestSuiteAndPlanRepositoryTest, Kinds);

TYPED_TEST(TestSuiteAndPlanRepositoryTest, ListsNewestFirstAndArchivedOnlyWhenAsked) {
    EXPECT_TRUE(this->repo.fetchAll(true).empty());
    this->repo.insert(this->value("old", at(1)));
    auto archived = this->value("archived", at(2));
    archived.isArchived = true;
    this->repo.insert(archived);
    this->repo.insert(this->value("new", at(3)));
    EXPECT_EQ(this->names(this->repo.fetchAll(false)), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(this->names(this->repo.fetchAll(true)), (std::vector<std::string>{"new", "archived", "old"}));
}

TYPED_TEST(TestSuiteAndPlanRepositoryTest, InsertStampsMissingCreationAndStartsSynced) {
    using Kind = TypeParam;
    auto v = this->value("ready one");
    v.status = TestEntityStatus::ready;
    v.syncState = EntitySyncState::pending;
    v.ownerID = "owner";
    v.updatedAt = at(5);
    this->repo.insert(v);

    const auto entity = this->repo.fetchEntity(v.id);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->statusRaw, "ready");
    EXPECT_EQ(entity->syncStateRaw, "synced");
    EXPECT_EQ(entity->createdAt, at(1000));
    const auto stored = entity->toDomain();
    EXPECT_EQ(Kind::members(stored), Kind::members(v));
    EXPECT_EQ(stored.ownerID, "owner");
    EXPECT_EQ(stored.updatedAt, at(5));
    EXPECT_NE(testing::appLogText().find("insert() — id=" + v.id.toString() + " name=ready one"), std::string::npos);

    auto draft = this->value("draft one", at(7));
    this->repo.insert(draft);
    EXPECT_EQ(this->repo.fetchEntity(draft.id)->statusRaw, "draft");
    EXPECT_EQ(this->repo.fetchEntity(draft.id)->createdAt, at(7));
}

TYPED_TEST(TestSuiteAndPlanRepositoryTest, InsertOfAStoredIdResetsTheSyncStateWhileUpdateKeepsIt) {
    auto v = this->value("suite", at(1));
    this->repo.insert(v);
    this->repo.updateSyncState(v.id, EntitySyncState::pending);
    EXPECT_EQ(this->repo.fetchEntity(v.id)->syncStateRaw, "pending");
    const auto logged = this->occurrences(testing::appLogText(), "insert() — id=" + v.id.toString());

    v.name = "renamed";
    v.updatedAt = at(9);
    v.createdAt = at(500);
    v.status = TestEntityStatus::ready;
    v.syncState = EntitySyncState::synced;
    this->repo.update(v);
    auto entity = this->repo.fetchEntity(v.id);
    EXPECT_EQ(entity->name, "renamed");
    EXPECT_EQ(entity->statusRaw, "ready");
    EXPECT_EQ(entity->updatedAt, at(9));
    EXPECT_EQ(entity->createdAt, at(1));
    EXPECT_EQ(entity->syncStateRaw, "pending");
    EXPECT_EQ(this->occurrences(testing::appLogText(), "insert() — id=" + v.id.toString()), logged);

    v.updatedAt.reset();
    this->repo.update(v);
    EXPECT_FALSE(this->repo.fetchEntity(v.id)->updatedAt);

    this->repo.updateSyncState(v.id, EntitySyncState::failed);
    EXPECT_EQ(this->repo.fetchEntity(v.id)->syncStateRaw, "failed");
    this->repo.insert(v);
    EXPECT_EQ(this->repo.fetchEntity(v.id)->syncStateRaw, "synced");
    EXPECT_EQ(this->rowCount(modelMapping<typename TypeParam::Entity>().table()), 1);
}

TYPED_TEST(TestSuiteAndPlanRepositoryTest, UpdateOfAnUnknownIdInserts) {
    auto v = this->value("fresh");
    this->repo.update(v);
    const auto entity = this->repo.fetchEntity(v.id);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->createdAt, at(1000));
    EXPECT_EQ(entity->syncStateRaw, "synced");
    EXPECT_NE(testing::appLogText().find("insert() — id=" + v.id.toString() + " name=fresh"), std::string::npos);
}

TYPED_TEST(TestSuiteAndPlanRepositoryTest, UndecodableMemberListReadsAsEmpty) {
    using Kind = TypeParam;
    auto v = this->value("broken");
    this->repo.insert(v);
    auto entity = *this->repo.fetchEntity(v.id);
    Kind::rawMembers(entity) = "not json";
    this->store.write([&](SQLite::Database& db) { modelMapping<typename Kind::Entity>().upsert(db, entity); });
    const auto all = this->repo.fetchAll(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(Kind::members(all[0]).empty());
}

TYPED_TEST(TestSuiteAndPlanRepositoryTest, UnknownIdsThrowAndDeleteRemovesTheRow) {
    using Kind = TypeParam;
    const auto v = this->value("kept", at(1));
    this->repo.insert(v);
    const auto missing = Uuid::generate();
    EXPECT_FALSE(this->repo.fetchEntity(missing));
    testing::expectDatabaseError([&] { this->repo.updateSyncState(missing, EntitySyncState::pending); },
                                 std::string(Kind::notFound) + missing.toString());
    EXPECT_EQ(this->repo.fetchEntity(v.id)->syncStateRaw, "synced");

    const auto entity = *this->repo.fetchEntity(v.id);
    this->repo.remove(entity);
    EXPECT_FALSE(this->repo.fetchEntity(v.id));
    this->repo.remove(entity); // already gone: nothing happens
    EXPECT_TRUE(this->repo.fetchAll(true).empty());
}

} // namespace
} // namespace kelvora
