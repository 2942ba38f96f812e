#include "domain/TestPlanEntity.h"

#include "domain/ListEncoding.h"

namespace kelvora {

// syncStateRaw isn't among the initializers, so it keeps its default "synced".
TestPlanEntity::TestPlanEntity(Uuid id_, std::string name_, std::string planDescription_, TestEntityStatus status,
                               std::optional<std::string> ownerID_, const std::vector<Uuid>& suiteIds_,
                               bool isArchived_, std::optional<TimePoint> archivedAt_,
                               std::optional<std::string> archivedBy_, TimePoint createdAt_,
                               std::optional<TimePoint> updatedAt_)
    : id(id_), name(std::move(name_)), planDescription(std::move(planDescription_)), statusRaw(toRaw(status)),
      ownerID(std::move(ownerID_)), isArchived(isArchived_), archivedAt(archivedAt_),
      archivedBy(std::move(archivedBy_)), createdAt(createdAt_), updatedAt(updatedAt_) {
    // Runs in the body because the list must be encoded before it can be stored; it replaces the
    // default "[]".
    setSuiteIds(suiteIds_);
}

std::vector<Uuid> TestPlanEntity::suiteIds() const { return ListEncoding::decodeUuidJsonArray(suiteIdsRaw); }

// Encodes the whole list in the given order and overwrites the previous text.
void TestPlanEntity::setSuiteIds(const std::vector<Uuid>& ids) { suiteIdsRaw = ListEncoding::encodeUuidJsonArray(ids); }

// The values are matched to TestPlan's fields by position, so they must follow its declaration
// order. Swapping name and planDescription would still compile, as both are strings. createdAt is
// always present in the result, although it is optional in TestPlan.
TestPlan TestPlanEntity::toDomain() const {
    return TestPlan{id,         name,       planDescription, status(),  ownerID,    suiteIds(),
                    isArchived, archivedAt, archivedBy,      createdAt, updatedAt, syncState()};
}

void TestPlanEntity::update(const TestPlan& p) {
    name = p.name;
    planDescription = p.planDescription;
    statusRaw = toRaw(p.status);
    ownerID = p.ownerID;
    setSuiteIds(p.suiteIds);
    isArchived = p.isArchived;
    archivedAt = p.archivedAt;
    archivedBy = p.archivedBy;
    // The given date is copied as it is, even when empty; no current time is filled in here.
    updatedAt = p.updatedAt;
}

} // namespace kelvora
