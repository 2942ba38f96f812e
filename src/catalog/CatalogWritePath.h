#pragma once

#include <functional>
#include <optional>
#include <string>

#include "domain/TeamOutboxEntityType.h"
#include "domain/TeamOutboxOperation.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class ModelStore;
class TeamOutboxDraining;
class TeamOutboxRepositoryProtocol;

// The signed-in user's id, or nothing while nobody is signed in.
using CurrentUserIdProvider = std::function<std::optional<std::string>()>;

// The row a local catalog write queues for the outbox drain.
struct QueuedCatalogChange {
    TeamOutboxEntityType kind;
    Uuid entityId;
    TeamOutboxOperation operation;
    std::string payloadJSON; // empty for operations without a body
};

// The local write of the catalog: the entity change and its outbox row commit in one store
// transaction, so a failure of either leaves neither (a pending entity without a row would
// never be sent, and no pull would overwrite it). Once committed the drain is asked for a
// pass; nobody waits for it.
class CatalogLocalWrite {
public:
    CatalogLocalWrite(ModelStore& store, TeamOutboxRepositoryProtocol& outbox, TeamOutboxDraining& drain,
                      const Clock& clock = Clock::system());

    // Runs `change` (checks and the entity write) inside the transaction and queues the row it
    // returns. Anything thrown rolls the whole change back and reaches the caller unchanged.
    void commit(const std::function<QueuedCatalogChange()>& change) const;

    ModelStore& store() const { return store_; }
    const Clock& clock() const { return clock_; }
    TeamOutboxRepositoryProtocol& outbox() const { return outbox_; }
    TeamOutboxDraining& drain() const { return drain_; }

private:
    ModelStore& store_;
    TeamOutboxRepositoryProtocol& outbox_;
    TeamOutboxDraining& drain_;
    const Clock& clock_;
};

namespace catalog {

// The text trimmed of white space and line breaks at both ends; none when nothing is left.
std::optional<std::string> trimmedOrNone(const std::optional<std::string>& text);
// None for the empty text.
std::optional<std::string> nonEmpty(const std::string& text);
// The signed-in user's id; none without a provider.
std::optional<std::string> currentUserId(const CurrentUserIdProvider& provider);
// AppError.database "Test case not found for id: <id>".
[[noreturn]] void throwTestCaseNotFound(const Uuid& id);
// "<nil>" for none, as the log lines print an absent owner.
std::string orNil(const std::optional<std::string>& text);

} // namespace catalog

} // namespace kelvora
