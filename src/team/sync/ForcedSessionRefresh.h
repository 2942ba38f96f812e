#pragma once

#include <functional>
#include <memory>

namespace kelvora {

class AuthCoordinator;

// The callback the composition root gives TeamSyncService::setOnForceSessionRefresh: a silent
// refresh that ignores the token's age. It holds the coordinator weakly and does nothing once
// the coordinator is gone.
std::function<void()> forcedSessionRefresh(std::weak_ptr<AuthCoordinator> coordinator);

} // namespace kelvora
