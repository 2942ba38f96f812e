/*
 * Builds a callback bound weakly to its coordinator.
 */
#include "team/sync/ForcedSessionRefresh.h"

#include "auth/AuthCoordinator.h"

namespace kelvora {

std::function<void()> forcedSessionRefresh(std::weak_ptr<AuthCoordinator> coordinator) {
    return [coordinator = std::move(coordinator)] {
        // The locked pointer keeps the coordinator alive through the call.
        if (auto c = coordinator.lock()) c->silentRefresh(true);
    };
}

} // namespace kelvora
