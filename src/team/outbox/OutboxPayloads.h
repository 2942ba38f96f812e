#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "domain/EntitySyncState.h"
#include "domain/TeamOutboxMutation.h"

namespace kelvora::outbox {

// The row's payload; decodingFailed "Outbox payload is not UTF-8" when it is not.
const std::string& payloadText(const TeamOutboxMutation& row);

// The row's payload read as the request record R; a payload that does not fit throws the
// record's DecodingError.
template <class R>
R decodePayload(const TeamOutboxMutation& row) {
    return R::decode(payloadText(row));
}

// decodingFailed "<entityWords> has no <operationRaw> operation", with the row's text as stored.
[[noreturn]] void refuseOperation(const char* entityWords, const TeamOutboxMutation& row);
// decodingFailed "<entityWords> outbox row but no repository wired".
[[noreturn]] void refuseWithoutRepository(const char* entityWords);

// The update payload of an application, test case or preset row with its version moved from
// `sent` to `returned`; none when the row carries another version, another record, or none.
std::optional<std::string> rebasedUpdatePayload(const TeamOutboxMutation& row, std::int64_t sent,
                                                std::int64_t returned);

// Sets the sync state of the stored entity `id` of a repository that hands out values; nothing
// without a repository or an entity.
template <class Repository>
void writeSyncState(Repository* repository, const Uuid& id, EntitySyncState state) {
    if (!repository) return;
    if (auto entity = repository->fetch(id)) {
        entity->syncStateRaw = std::string(toRaw(state));
        repository->save(*entity);
    }
}

} // namespace kelvora::outbox
