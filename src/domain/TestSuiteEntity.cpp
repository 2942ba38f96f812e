#include "domain/TestSuiteEntity.h"

#include "domain/ListEncoding.h"

namespace kelvora {

// The sync state has no parameter; it starts from the field's default.
TestSuiteEntity::TestSuiteEntity(Uuid id_, std::string name_, std::string suiteDescription_, TestEntityStatus status,
                                 std::optional<std::string> ownerID_, std::optional<Uuid> applicationId_,
                                 const std::vector<Uuid>& caseIds_, bool isArchived_,
                                 std::optional<TimePoint> archivedAt_, std::optional<std::string> archivedBy_,
                                 TimePoint createdAt_, std::optional<TimePoint> updatedAt_)
    : id(id_), name(std::move(name_)), suiteDescription(std::move(suiteDescription_)),
      statusRaw(toRaw(status)), ownerID(std::move(ownerID_)), applicationId(applicationId_),
      isArchived(isArchived_), archivedAt(archivedAt_), archivedBy(std::move(archivedBy_)), createdAt(createdAt_),
      updatedAt(updatedAt_) {
    // The list needs encoding, so it is set in the body and replaces the default "[]".
    setCaseIds(caseIds_);
}

std::vector<Uuid> TestSuiteEntity::caseIds() const { return ListEncoding::decodeUuidJsonArray(caseIdsRaw); }

// The order of ids is the order of the cases in the suite, so it is encoded as given.
void TestSuiteEntity::setCaseIds(const std::vector<Uuid>& ids) { caseIdsRaw = ListEncoding::encodeUuidJsonArray(ids); }

// Positional initialization: the values must stay in the order in which TestSuite declares its
// fields. A field added in the middle of TestSuite shifts the later values, and neighbours of the
// same type, such as name and suiteDescription, would be swapped without a compile error.
TestSuite TestSuiteEntity::toDomain() const {
    return TestSuite{id,         name,       suiteDescription, status(), ownerID,   applicationId, caseIds(),
                     isArchived, archivedAt, archivedBy,       createdAt, updatedAt, syncState()};
}

// Does not check that s.id equals this id. Text that reads through a fallback is rewritten on a
// round trip: an undecodable caseIdsRaw reads as an empty list, and update() with that value
// stores the encoding of an empty list.
void TestSuiteEntity::update(const TestSuite& s) {
    name = s.name;
    suiteDescription = s.suiteDescription;
    statusRaw = toRaw(s.status);
    ownerID = s.ownerID;
    // An empty applicationId in the value clears the stored one; it does not mean "leave
    // unchanged".
    applicationId = s.applicationId;
    setCaseIds(s.caseIds);
    isArchived = s.isArchived;
    archivedAt = s.archivedAt;
    archivedBy = s.archivedBy;
    updatedAt = s.updatedAt;
}

} // namespace kelvora
