/*
 * Posts one echo request to the server and turns whatever happens into a result: a bad address, a
 * failed request, a non-200 answer or success. The view model runs that check on a worker thread,
 * moves its status from checking to online or error, and then emits an alert. The fetch function
 * is passed in, so both the check and the view model can run without the shared HTTP client. The
 * mutex guards the worker handle, and the checking status keeps a second check from starting.
 */
#include "backend/ProductionConnectivityCheck.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "backend/HTTPRequestDecorator.h"
#include "platform/http/UrlBuilder.h"
#include "support/Text.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

// The client names this desktop build reports to the echo endpoint.
constexpr const char* clientName = "Linux Desktop Utility";
constexpr const char* clientTag = "linux_desktop_app";

// VERSION_ID of the os-release file ("12"), or "0".
std::string osVersion() {
    // The second file is tried when the first can't be opened or holds no usable value.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.starts_with("VERSION_ID=")) continue;
            std::string v = line.substr(11);
            // Strips quotes and control characters, so VERSION_ID="12" followed by a carriage
            // return gives 12. A value left empty doesn't count and the search goes on.
            std::erase_if(v, [](char c) { return c == '"' || c == '\'' || static_cast<unsigned char>(c) < 0x20; });
            if (!v.empty()) return v;
        }
    }
    return "0";
}

// Used for logging only; the request is sent with its own headers. Of several headers with the
// same name the last one is kept.
std::map<std::string, std::string> dictionary(const HttpHeaders& headers) {
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : headers) out[name] = value;
    return out;
}

ConnectivityCheckResult failure(std::string message) {
    ConnectivityCheckResult r;
    r.errorMessage = std::move(message);
    return r;
}

} // namespace

std::string_view toRaw(ConnectivityStatus status) {
    switch (status) {
    case ConnectivityStatus::checking: return "Checking...";
    case ConnectivityStatus::online: return "Online";
    case ConnectivityStatus::error: return "Error";
    case ConnectivityStatus::idle: return "Idle";
    }
    return "Idle";
}

// Differs from toRaw only for checking, which ends in a single ellipsis character here and in
// three dots there.
std::string label(ConnectivityStatus status) {
    return status == ConnectivityStatus::checking ? "Checking…" : std::string(toRaw(status));
}

// Passes no stop token, so a check started this way can't be cancelled.
ConnectivityCheckResult checkProductionConnectivity(std::string_view base) {
    return checkProductionConnectivity(
        base, [](const HttpRequest& r, std::stop_token stop) { return HttpClient::shared().send(r, stop); });
}

ConnectivityCheckResult checkProductionConnectivity(std::string_view base, const ConnectivityFetch& fetch,
                                                    std::stop_token stop) {
    const AppLogger log("ProdConnectivity");
    log.info("Starting production connectivity check -> " + std::string(base));

    HttpRequest request;
    try {
        request.url = UrlBuilder(std::string(base))
                          .appendingPath("api/v1/public/test/echo")
                          .addingQueryItem("tag", clientTag)
                          .url();
    } catch (const std::exception&) {
        log.error("Invalid base URL: " + std::string(base));
        // Returned before anything is sent, so the status code stays 0, as it does when fetch
        // throws.
        return failure("Invalid server URL");
    }
    request.method = "POST";
    request.timeout = 15s;
    request.setHeader("Content-Type", "application/json");
    request.setHeader("X-Debug-Mode", "enabled");
    request.body = nlohmann::json{{"client", clientName}, {"os_version", osVersion()}, {"action", "manual_health_check"}}.dump();

    log.info("REQUEST POST " + request.url);
    log.debug("   Headers: " + describeHeaders(HTTPRequestDecorator::redactHeaders(dictionary(request.headers))));
    log.debug("   Payload: " + HTTPRequestDecorator::redactBody(request.body));

    HttpResponse response;
    try {
        // Cancelling works only as far as fetch heeds the token; an exception it throws on a stop
        // is reported like any other connection failure.
        response = fetch(request, stop);
    } catch (const std::exception& e) {
        log.error(std::string("Network request failed: ") + e.what());
        return failure(std::string("Connection failed: ") + e.what());
    }

    log.info("RESPONSE " + std::to_string(response.statusCode) + " " + request.url);
    log.debug("   Headers: " + describeHeaders(HTTPRequestDecorator::redactHeaders(dictionary(response.headers))));
    // Bytes that aren't valid UTF-8 are logged by their count alone.
    log.debug("   Payload: " + (text::isValidUtf8(response.body)
                                    ? HTTPRequestDecorator::redactBody(response.body)
                                    : "<non-UTF8 data, " + std::to_string(response.body.size()) + " bytes>"));

    ConnectivityCheckResult result;
    result.statusCode = response.statusCode;
    // With exceptions off, a body that isn't JSON gives a discarded value, which is no object, so
    // both optional fields just stay empty. A 200 with such a body is still a success.
    const auto json = nlohmann::json::parse(response.body, nullptr, false);
    if (json.is_object()) {
        if (const auto ip = json.find("user_ip"); ip != json.end() && ip->is_string()) result.userIP = ip->get<std::string>();
        if (const auto rb = json.find("received_body"); rb != json.end() && rb->is_object()) result.receivedBody = rb->dump();
    }
    // The body was read first, so a 500 with a JSON answer still carries its fields, along with
    // status code 500 and the message "HTTP 500". Other 2xx codes count as failures too.
    if (response.statusCode == 200) {
        log.info("Production server reachable -- user_ip=" + result.userIP.value_or("n/a"));
        result.isSuccess = true;
        return result;
    }
    const std::string error = "HTTP " + std::to_string(response.statusCode);
    log.warning("Non-200 response: " + error);
    result.errorMessage = error;
    return result;
}

ProductionConnectivityMonitorViewModel::ProductionConnectivityMonitorViewModel(AppEnvironment environment,
                                                                               ConnectivityFetch fetch, AppLogger logger)
    : environment_(std::move(environment)), fetch_(std::move(fetch)), logger_(std::move(logger)) {
    // Calling an empty function would throw, so the default argument is replaced by the shared
    // client.
    if (!fetch_) fetch_ = [](const HttpRequest& r, std::stop_token stop) { return HttpClient::shared().send(r, stop); };
}

// The local jthread requests a stop and joins when it goes out of scope, while the members its
// thread uses still exist.
ProductionConnectivityMonitorViewModel::~ProductionConnectivityMonitorViewModel() {
    std::jthread worker;
    {
        std::lock_guard lock(mutex_);
        worker = std::move(worker_);
    }
}

void ProductionConnectivityMonitorViewModel::testConnectivity() {
    std::lock_guard lock(mutex_);
    // Test and set happen under one lock, so of two simultaneous calls only one starts a check.
    if (status.get() == ConnectivityStatus::checking) return;
    status.set(ConnectivityStatus::checking);
    logger_.info("User triggered Test Prod Connectivity -> " + environment_.apiBaseURL + " [" +
                 capitalized(environment_.environment) + "]");
    // The status changes before the alert is emitted, so the old thread may still be running alert
    // observers here. Without this join the new thread would start before the old one had
    // finished. For the same reason an alert observer must not call this method directly on the
    // worker thread.
    if (worker_.joinable()) worker_.join(); // the previous check has ended
    worker_ = std::jthread([this](std::stop_token stop) {
        const auto result = checkProductionConnectivity(environment_.apiBaseURL, fetch_, stop);
        ConnectivityAlert alert;
        alert.message = "Production Connectivity";
        if (result.isSuccess) {
            status.set(ConnectivityStatus::online);
            logger_.info("Connectivity test passed");
            // The address checked, not a guess at what serves it (often a local backend).
            alert.informativeText = "✅ The server at " + environment_.apiBaseURL + " is reachable.";
        } else {
            status.set(ConnectivityStatus::error);
            const std::string reason = result.errorMessage.value_or("Unknown error");
            logger_.warning("Connectivity test failed: " + reason);
            alert.isWarning = true;
            alert.informativeText = "❌ Connection failed: the server at " + environment_.apiBaseURL +
                                    " did not answer as expected. Check the address and this machine's network. (" +
                                    reason + ")";
        }
        // Comes last, so an observer that reads the status already finds online or error.
        alertRequested.emit(alert);
    });
}

// Unlike the destructor it joins without requesting a stop, so the check runs to its natural end.
// The handle is taken out first, so the mutex isn't held during the wait.
void ProductionConnectivityMonitorViewModel::waitUntilIdle() {
    std::jthread worker;
    {
        std::lock_guard lock(mutex_);
        worker = std::move(worker_);
    }
    if (worker.joinable()) worker.join();
}

} // namespace kelvora
