#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "support/Uuid.h"

namespace kelvora {

class SessionControlBridge;

// The process-wide map from session id to the control bridge of its running session. Safe from
// any thread; callbacks and bridge operations run outside its lock.
class SessionControlRegistry {
public:
    using ControlEnded = std::function<void(const Uuid& sessionId)>;

    static SessionControlRegistry& shared();

    SessionControlRegistry() = default;
    SessionControlRegistry(const SessionControlRegistry&) = delete;
    SessionControlRegistry& operator=(const SessionControlRegistry&) = delete;

    // Replaces any bridge registered under the id.
    void registerBridge(const Uuid& sessionId, std::shared_ptr<SessionControlBridge> bridge);
    std::shared_ptr<SessionControlBridge> bridge(const Uuid& sessionId) const;
    // Every bridge registered at this moment, in no particular order.
    std::vector<std::shared_ptr<SessionControlBridge>> allBridges() const;
    // Removes the bridge, cancels its forced-stop watcher and tells `onControlEnded`; an id that
    // is not registered changes nothing and tells no one.
    void unregister(const Uuid& sessionId);

    // Called with the session id after a bridge has been removed.
    void setOnControlEnded(ControlEnded callback);

private:
    mutable std::mutex mutex_;
    std::unordered_map<Uuid, std::shared_ptr<SessionControlBridge>> bridges_;
    ControlEnded onControlEnded_;
};

} // namespace kelvora
