#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace httplib {
struct Request;
struct Response;
class ContentReader;
} // namespace httplib

namespace kelvora {
class Clock;
}

namespace kelvora::backend {

class FaultPlan;

// The backend's object storage: objects as files under the data folder, reached through
// presigned URLs "/objects/<storageKey>?expires=<unix>&sig=<hex>". The signature is an
// HMAC-SHA256 over the method, the key, the expiry and (for a PUT) the content type; a bad or
// expired one gets 403. A PUT is written beside its object and renamed into place only once
// its whole body arrived, so a dropped connection leaves no object. Thread-safe.
class ObjectStore {
public:
    // How a request of the object routes ended, for the server's journal.
    using Recorder = std::function<void(const std::string& method, const std::string& path, int status, bool faulted)>;

    ObjectStore(std::filesystem::path folder, std::string key, Clock& clock, FaultPlan& faults, Recorder recorder);

    // Storage keys are "<session id>/<artifact id>" in upper-case UUID text.
    static std::string storageKey(const std::string& sessionId, const std::string& artifactId);
    static bool isValidKey(std::string_view key);

    // A URL under `base` ("http://127.0.0.1:<port>") valid until `expiresAt` (seconds since 1970).
    std::string presignedURL(const std::string& base, const std::string& method, const std::string& key,
                             std::int64_t expiresAt, const std::string& contentType = {}) const;
    // The file of a stored object, or nothing.
    std::optional<std::filesystem::path> objectFile(const std::string& key) const;

    void handlePut(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
    void handleGet(const httplib::Request& req, httplib::Response& res);

    // --- Test control: object reads wait while held; the most reads seen at once. ---
    void holdReads(bool hold);
    // Lets one held read go on.
    void releaseOneRead();
    int readsInFlight() const;
    int peakReadsInFlight() const;
    // Requests that came with an Authorization header (refused with 400).
    int authorizationHeadersSeen() const;

private:
    // The key of a request whose signature and expiry hold, or the status to answer.
    std::variant<std::string, int> authorize(const httplib::Request& req, const std::string& method) const;
    std::string signature(const std::string& method, const std::string& key, std::int64_t expiresAt,
                          const std::string& contentType) const;

    std::filesystem::path folder_;
    std::string key_;
    Clock& clock_;
    FaultPlan& faults_;
    Recorder recorder_;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool hold_ = false;
    int permits_ = 0;
    int inFlight_ = 0;
    int peak_ = 0;
    mutable int authorizationHeaders_ = 0;
};

} // namespace kelvora::backend
