#include "domain/TeamOutboxMutation.h"

#include "support/DateTime.h"

namespace kelvora {

TimePoint TeamOutboxMutation::distantFuture() {
    // The latest whole millisecond a time point holds, so it survives the store's millisecond form.
    static const TimePoint value = fromUnixMillis(toUnixMillis(TimePoint::max()));
    return value;
}

TeamOutboxMutation::TeamOutboxMutation(TeamOutboxEntityType entityType, Uuid entityId_, TeamOutboxOperation operation,
                                       std::string payloadJSON_, const Clock& clock)
    : id(Uuid::generate()), entityTypeRaw(toRaw(entityType)), entityId(entityId_), operationRaw(toRaw(operation)),
      payloadJSON(std::move(payloadJSON_)), queuedAt(clock.now()) {}

} // namespace kelvora
