/*
 * Converts between TestPlan values, which callers pass in and list, and TestPlanEntity rows, which
 * the store holds. Inserting and updating share one conversion, so a plan becomes a new row the
 * same way on both paths. The clock supplies a missing creation time.
 */
#include "persistence/TestPlanRepository.h"

#include "persistence/RepositorySupport.h"

namespace kelvora {

namespace {
constexpr std::string_view testPlanNotFoundWords = "Test plan not found for id: ";

// Copies the plan field by field in the constructor's order. A createdAt already set is kept; only
// an empty one becomes the clock's time.
TestPlanEntity newEntity(const TestPlan& plan, const Clock& clock) {
    return TestPlanEntity(plan.id, plan.name, plan.planDescription, plan.status, plan.ownerID, plan.suiteIds,
                          plan.isArchived, plan.archivedAt, plan.archivedBy, plan.createdAt.value_or(clock.now()),
                          plan.updatedAt);
}
} // namespace

std::vector<TestPlan> TestPlanRepository::fetchAll(bool includeArchived) const {
    return repository::fetchAllValues<TestPlanEntity>(store_, includeArchived);
}

std::optional<TestPlanEntity> TestPlanRepository::fetchEntity(const Uuid& id) const {
    return repository::fetchById<TestPlanEntity>(store_, id);
}

void TestPlanRepository::insert(const TestPlan& plan) {
    repository::insertEntity(store_, log_, newEntity(plan, clock_));
}

void TestPlanRepository::update(const TestPlan& plan) {
    // The lambda lets the helper build a new row with this repository's clock when it has to
    // insert.
    repository::updateOrInsert<TestPlanEntity>(store_, log_, plan,
                                          [&](const TestPlan& value) { return newEntity(value, clock_); });
}

void TestPlanRepository::updateSyncState(const Uuid& id, EntitySyncState state) {
    repository::updateSyncState<TestPlanEntity>(store_, id, state, testPlanNotFoundWords);
}

void TestPlanRepository::remove(const TestPlanEntity& entity) {
    // Only the id counts, so an entity with outdated fields still removes its row.
    repository::deleteById<TestPlanEntity>(store_, entity.id);
}

} // namespace kelvora
