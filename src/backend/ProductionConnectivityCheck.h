#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "config/AppEnvironment.h"
#include "platform/http/HttpClient.h"
#include "support/AppLogger.h"
#include "support/Signal.h"

namespace kelvora {

// The outcome of one echo request to the backend.
struct ConnectivityCheckResult {
    bool isSuccess = false; // only for HTTP 200
    int statusCode = 0;     // 0 without an HTTP answer
    std::optional<std::string> userIP;
    // The answer's "received_body" object, as compact JSON text.
    std::optional<std::string> receivedBody;
    std::optional<std::string> errorMessage;
};

enum class ConnectivityStatus { checking, online, error, idle };
std::string_view toRaw(ConnectivityStatus status);
std::string label(ConnectivityStatus status);

using ConnectivityFetch = std::function<HttpResponse(const HttpRequest&, std::stop_token)>;

// Sends one echo request to `base` + "api/v1/public/test/echo" and logs it (category
// "ProdConnectivity", redacted). Never throws; every problem is a failed result.
ConnectivityCheckResult checkProductionConnectivity(std::string_view base, const ConnectivityFetch& fetch,
                                                    std::stop_token stop = {});
ConnectivityCheckResult checkProductionConnectivity(std::string_view base);

// What the user is shown when a check ends.
struct ConnectivityAlert {
    bool isWarning = false;
    std::string message;         // "Production Connectivity"
    std::string informativeText; // "✅ …" or "❌ … (<reason>)"
    friend bool operator==(const ConnectivityAlert&, const ConnectivityAlert&) = default;
};

// The status behind the Utilities menu's "Test Prod Connectivity": one check at a time on a
// worker thread; its end sets the status and asks for an alert.
class ProductionConnectivityMonitorViewModel {
public:
    explicit ProductionConnectivityMonitorViewModel(AppEnvironment environment, ConnectivityFetch fetch = {},
                                                    AppLogger logger = AppLogger("ProdConnMonitor"));
    // Joins a check still running (it is cancelled).
    ~ProductionConnectivityMonitorViewModel();

    ObservableValue<ConnectivityStatus> status{ConnectivityStatus::idle};
    // Emitted on the worker thread after the status was set.
    Signal<const ConnectivityAlert&> alertRequested;

    // Starts a check unless one runs. Returns at once.
    void testConnectivity();
    // Waits until the running check (if any) has ended.
    void waitUntilIdle();

private:
    AppEnvironment environment_;
    ConnectivityFetch fetch_;
    AppLogger logger_;
    std::mutex mutex_;
    std::jthread worker_;
};

} // namespace kelvora
