/*
 * Builds change-history records, either from typed values or from the texts of a backend entry.
 * The backend path turns its texts into typed values first and then goes through the same
 * constructor.
 */
#include "domain/ChangeRecord.h"

#include "support/DateTime.h"

namespace kelvora {

// Keeps the change type as its raw text, which changeType() maps back on reading.
ChangeRecord::ChangeRecord(Uuid id_, std::optional<Uuid> orgId_, std::string entityType_, Uuid entityId_,
                           std::optional<std::string> authorId_, std::optional<std::string> authorName_,
                           ChangeType changeType, std::optional<std::string> snapshot_, TimePoint createdAt_)
    : id(id_), orgId(orgId_), entityType(std::move(entityType_)), entityId(entityId_), authorId(std::move(authorId_)),
      authorName(std::move(authorName_)), changeTypeRaw(toRaw(changeType)), snapshot(std::move(snapshot_)),
      createdAt(createdAt_) {}

ChangeRecord ChangeRecord::fromBackend(Uuid id, std::optional<Uuid> orgId, std::string entityType, Uuid entityId,
                                       std::optional<std::string> authorId, std::optional<std::string> authorName,
                                       std::string_view changeType, std::optional<std::string> snapshot,
                                       std::string_view createdAt, const Clock& clock) {
    // The fallback argument is evaluated first, so the clock is read even when the text parses.
    const TimePoint at = parseIso8601(createdAt).value_or(clock.now());
    // An unknown text such as "merged" is replaced here, so the record keeps "created" and not the
    // received word.
    return ChangeRecord(id, orgId, std::move(entityType), entityId, std::move(authorId), std::move(authorName),
                        fromRaw(changeType, ChangeType::created), std::move(snapshot), at);
}

} // namespace kelvora
