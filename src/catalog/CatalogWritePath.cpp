/*
 * Runs a catalog change and queues its outbox row within one store transaction, then asks for a
 * drain. Small helpers shared by the use cases normalise text, look up the user and word a common
 * error.
 */
#include "catalog/CatalogWritePath.h"

#include "domain/TeamOutboxMutation.h"
#include "persistence/ModelStore.h"
#include "persistence/TeamOutboxRepositoryProtocol.h"
#include "support/AppError.h"
#include "support/Text.h"
#include "team/sync/TeamOutboxDraining.h"

namespace kelvora {

CatalogLocalWrite::CatalogLocalWrite(ModelStore& store, TeamOutboxRepositoryProtocol& outbox,
                                     TeamOutboxDraining& drain, const Clock& clock)
    : store_(store), outbox_(outbox), drain_(drain), clock_(clock) {}

void CatalogLocalWrite::commit(const std::function<QueuedCatalogChange()>& change) const {
    store_.write([&](ModelStore::Connection&) {
        // The change runs first because its result describes the row to queue. If it throws,
        // nothing is enqueued.
        auto queued = change();
        outbox_.enqueue(TeamOutboxMutation(queued.kind, queued.entityId, queued.operation,
                                           std::move(queued.payloadJSON), clock_));
    });
    // Asked for only after the write has returned. A throwing write skips this line.
    drain_.requestDrain();
}

namespace catalog {

std::optional<std::string> trimmedOrNone(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // " ab " gives "ab", while a text of blanks alone is trimmed to nothing and gives none.
    return nonEmpty(text::trimWhitespaceAndNewlines(*text));
}

std::optional<std::string> nonEmpty(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::string> currentUserId(const CurrentUserIdProvider& provider) {
    // Calling an empty std::function would throw, so a missing provider counts as nobody signed
    // in.
    return provider ? provider() : std::nullopt;
}

void throwTestCaseNotFound(const Uuid& id) {
    throw AppError::database("Test case not found for id: " + id.toString());
}

std::string orNil(const std::optional<std::string>& text) { return text ? *text : "<nil>"; }

} // namespace catalog

} // namespace kelvora
