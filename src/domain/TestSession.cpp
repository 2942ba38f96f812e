/*
 * Builds session records and converts their text fields for the origin and the id lists. The
 * origin is one optional enum text, while the recipients, the archiving users and the tags are
 * each one comma-separated text. Each getter decodes its field on every call, and each setter
 * replaces its whole list.
 */
#include "domain/TestSession.h"

#include "domain/ListEncoding.h"

namespace kelvora {

// The run options keep their struct defaults, such as a sessionTimeout of 120, until they are
// assigned.
TestSession::TestSession(Uuid id_, Platform platform, std::string applicationName_, std::string fileName_,
                         Uuid applicationId_, Uuid fileId_, TestSessionStatus status, TimePoint createdAt_)
    : id(id_), platformRaw(toRaw(platform)), applicationName(std::move(applicationName_)),
      fileName(std::move(fileName_)), applicationId(applicationId_), fileId(fileId_), statusRaw(toRaw(status)),
      createdAt(createdAt_) {}

std::optional<TargetKind> TestSession::origin() const {
    // Absent text must return here, because the next line dereferences originRaw.
    if (!originRaw) return std::nullopt;
    return fromRaw<TargetKind>(*originRaw);
}

// Touches only originRaw: originSuiteId and originSuiteName keep their values, so a changed origin
// may need them updated too.
void TestSession::setOrigin(std::optional<TargetKind> value) {
    // The optional<std::string> is spelled out because a string_view converts to a string only
    // explicitly, and both branches need a common type.
    originRaw = value ? std::optional<std::string>(toRaw(*value)) : std::nullopt;
}

std::vector<Uuid> TestSession::sharedRecipientIds() const {
    return ListEncoding::decodeCommaSeparatedUuids(sharedRecipientIdsRaw);
}
// Replaces the list; adding one recipient takes a read, an append to the copy and a set.
void TestSession::setSharedRecipientIds(const std::vector<Uuid>& ids) {
    sharedRecipientIdsRaw = ListEncoding::encodeCommaSeparatedUuids(ids);
}
std::vector<Uuid> TestSession::archivedByUserIds() const {
    return ListEncoding::decodeCommaSeparatedUuids(archivedByUserIdsRaw);
}
// Leaves isArchived, archivedAt and archivedBy alone, as the list of user ids is held apart from
// those three.
void TestSession::setArchivedByUserIds(const std::vector<Uuid>& ids) {
    archivedByUserIdsRaw = ListEncoding::encodeCommaSeparatedUuids(ids);
}
// The ids are comma-separated text here, not the JSON array that TestPlanEntity uses, so the two
// encodings can't be swapped.
std::vector<Uuid> TestSession::tagIds() const { return ListEncoding::decodeCommaSeparatedUuids(tagIdsRaw); }
void TestSession::setTagIds(const std::vector<Uuid>& ids) { tagIdsRaw = ListEncoding::encodeCommaSeparatedUuids(ids); }

} // namespace kelvora
