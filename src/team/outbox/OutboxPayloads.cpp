/*
 * Reads and rewrites the stored payloads of outbox rows, and raises the errors for rows that
 * cannot be pushed. The throwing helpers all use decodingFailed, which the drain service counts as
 * terminal, so such a row is parked instead of retried. The version rewrite, by contrast, reports
 * nothing and answers with no value when it does not apply.
 */
#include "team/outbox/OutboxPayloads.h"

#include "support/Text.h"
#include "team/TeamApiError.h"
#include "team/records/CatalogueRequestRecords.h"

namespace kelvora::outbox {

namespace {

// Decodes, compares, replaces the version and encodes again. With sent 3 and returned 4, a payload
// at version 3 comes back at 4, while one at version 5 gives none and stays as stored.
template <class R>
std::optional<std::string> rebased(const TeamOutboxMutation& row, std::int64_t sent, std::int64_t returned) {
    try {
        R record = decodePayload<R>(row);
        if (record.version != sent) return std::nullopt;
        record.version = returned;
        return record.encode();
    } catch (const std::exception&) {
        return std::nullopt; // the push of that row reports it
    }
}

} // namespace

// Returns a reference into the row, so the row must outlive its use.
const std::string& payloadText(const TeamOutboxMutation& row) {
    if (!text::isValidUtf8(row.payloadJSON)) throw TeamApiError::decodingFailed("Outbox payload is not UTF-8");
    return row.payloadJSON;
}

void refuseOperation(const char* entityWords, const TeamOutboxMutation& row) {
    throw TeamApiError::decodingFailed(std::string(entityWords) + " has no " + row.operationRaw + " operation");
}

void refuseWithoutRepository(const char* entityWords) {
    throw TeamApiError::decodingFailed(std::string(entityWords) + " outbox row but no repository wired");
}

std::optional<std::string> rebasedUpdatePayload(const TeamOutboxMutation& row, std::int64_t sent,
                                                std::int64_t returned) {
    // An unknown entity type is mapped to testSession merely to land in the default branch, which
    // leaves the payload alone.
    switch (row.entityType().value_or(TeamOutboxEntityType::testSession)) {
    case TeamOutboxEntityType::testedApplication:
        return rebased<UpdateApplicationRequestDTO>(row, sent, returned);
    case TeamOutboxEntityType::testCase:
        return rebased<UpdateTestCaseRequestDTO>(row, sent, returned);
    case TeamOutboxEntityType::scriptPreset:
        return rebased<UpdatePresetRequestDTO>(row, sent, returned);
    default:
        return std::nullopt;
    }
}

} // namespace kelvora::outbox
