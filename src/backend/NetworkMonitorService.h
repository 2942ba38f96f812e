#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "support/AppLogger.h"
#include "support/Signal.h"

namespace kelvora {

// One report of the machine's network path.
struct NetworkPath {
    bool satisfied = false;
};

// A source of path reports: once started it calls the handler (on a thread of its own) with
// the current path, then with each change, until cancelled.
class NetworkPathSource {
public:
    using Handler = std::function<void(const NetworkPath&)>;
    virtual ~NetworkPathSource() = default;
    virtual void start(Handler handler) = 0;
    // No handler call runs or follows once this returns.
    virtual void cancel() = 0;
};

// GIO's network monitor, run on its own thread and main context.
class GioNetworkPathSource final : public NetworkPathSource {
public:
    GioNetworkPathSource();
    ~GioNetworkPathSource() override;
    void start(Handler handler) override;
    void cancel() override;

private:
    struct Loop;
    std::mutex mutex_;
    std::shared_ptr<Loop> loop_;
    std::thread thread_;
};

// Whether the machine has a usable network path, for the offline indicator and the retry of
// artifact work when the network comes back. Thread-safe; observers hear of real changes
// only, on the source's thread.
class NetworkMonitorService {
public:
    explicit NetworkMonitorService(std::unique_ptr<NetworkPathSource> source = std::make_unique<GioNetworkPathSource>(),
                                   AppLogger logger = AppLogger("NetworkMonitorService"));
    ~NetworkMonitorService();
    NetworkMonitorService(const NetworkMonitorService&) = delete;
    NetworkMonitorService& operator=(const NetworkMonitorService&) = delete;

    // True until a path report says otherwise.
    bool isConnected() const;
    bool isRunning() const;
    Signal<const bool&>& isConnectedChanged();
    Signal<const bool&>& isRunningChanged();

    void start();
    void stop();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::unique_ptr<NetworkPathSource> source_;
};

} // namespace kelvora
