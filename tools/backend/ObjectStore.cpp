/*
 * Stores and serves files under one folder for requests whose URL carries a valid signature. A PUT
 * goes through the fault plan, then authorize, then a temporary file that is renamed to its final
 * name; a GET first passes a gate that tests can close, then the fault plan, authorize and the
 * file lookup. presignedURL and authorize meet in signature, so both must feed it the same fields.
 * Both handlers report their outcome to the recorder. The mutex guards only the gate and the
 * counters, not hashing or file work.
 */
#include "ObjectStore.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <vector>

#include <algorithm>

#include <httplib.h>

#include "FaultPlan.h"
#include "Jwt.h"
#include "support/Clock.h"
#include "support/Sha256.h"
#include "support/Uuid.h"

namespace kelvora::backend {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "/objects/";

// Each byte gives two digits, high half first: 0xA7 becomes "a7". The loop variable is unsigned
// because a negative char would index outside the digits.
std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Compares without stopping at the first difference.
bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // XOR gives zero only for equal bytes and OR keeps every bit once set, so diff ends at zero
    // only when all positions match.
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::int64_t unixSeconds(const Clock& clock) {
    return std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count();
}

} // namespace

ObjectStore::ObjectStore(fs::path folder, std::string key, Clock& clock, FaultPlan& faults, Recorder recorder)
    : folder_(std::move(folder)), key_(std::move(key)), clock_(clock), faults_(faults), recorder_(std::move(recorder)) {
    fs::create_directories(folder_);
    // Leaves read, write and search to the owner alone, also when the folder existed before with
    // wider permissions.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
}

std::string ObjectStore::storageKey(const std::string& sessionId, const std::string& artifactId) {
    return sessionId + "/" + artifactId;
}

bool ObjectStore::isValidKey(std::string_view key) {
    const auto slash = key.find('/');
    if (slash == std::string_view::npos) return false;
    const auto session = Uuid::parse(key.substr(0, slash));
    // The split is at the first slash, so a further slash ends up in the artifact part and fails
    // there.
    const auto artifact = Uuid::parse(key.substr(slash + 1));
    // Only the canonical form names a file, so no text can reach outside the store.
    return session && artifact && session->toString() == key.substr(0, slash) &&
           artifact->toString() == key.substr(slash + 1);
}

std::string ObjectStore::signature(const std::string& method, const std::string& key, std::int64_t expiresAt,
                                   const std::string& contentType) const {
    // Newlines keep neighbouring fields from running together. Any change to this text invalidates
    // the URLs already handed out.
    const std::string text = method + "\n" + key + "\n" + std::to_string(expiresAt) + "\n" + contentType;
    return hex(Jwt::hmacSha256(key_, text));
}

std::string ObjectStore::presignedURL(const std::string& base, const std::string& method, const std::string& key,
                                      std::int64_t expiresAt, const std::string& contentType) const {
    // The content type counts only for a PUT, as in authorize; the upload must then send exactly
    // that Content-Type header.
    return base + std::string(kPrefix) + key + "?expires=" + std::to_string(expiresAt) +
           "&sig=" + signature(method, key, expiresAt, method == "PUT" ? contentType : std::string());
}

std::optional<fs::path> ObjectStore::objectFile(const std::string& key) const {
    if (!isValidKey(key)) return std::nullopt;
    fs::path file = folder_ / key;
    std::error_code ec;
    // symlink_status does not follow a link, so a link in the object's place counts as no object.
    // A missing file gives nothing rather than an exception.
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return std::nullopt;
    return file;
}

std::variant<std::string, int> ObjectStore::authorize(const httplib::Request& req, const std::string& method) const {
    // A presigned URL is its own credential: another one beside it is refused.
    if (req.has_header("Authorization")) {
        std::lock_guard lock(mutex_);
        ++authorizationHeaders_;
        return 400;
    }
    // Expects a path that starts with the prefix; substr throws on a shorter one.
    const std::string key = req.path.substr(kPrefix.size());
    if (!isValidKey(key) || !req.has_param("expires") || !req.has_param("sig")) return 403;
    const std::string expiresText = req.get_param_value("expires");
    // Eighteen digits at most stay below the 64-bit limit of about 9.2e18, so stoll cannot
    // overflow, and the digit check rules out signs and spaces.
    if (expiresText.empty() || expiresText.size() > 18 || expiresText.find_first_not_of("0123456789") != std::string::npos)
        return 403;
    const std::int64_t expiresAt = std::stoll(expiresText);
    const std::string contentType = method == "PUT" ? req.get_header_value("Content-Type") : std::string();
    if (!sameText(signature(method, key, expiresAt, contentType), req.get_param_value("sig"))) return 403;
    // The URL still holds during the second named by its expiry and fails from the next one on.
    if (expiresAt < unixSeconds(clock_)) return 403;
    return key;
}

void ObjectStore::handlePut(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    const std::string path = req.path.substr(1);
    auto finish = [&](int status, bool faulted) {
        res.status = status;
        recorder_("PUT", path, status, faulted);
    };
    if (auto fault = faults_.take("PUT", path)) {
        // The body is read and dropped before replying, so its bytes do not stay unread on the
        // connection.
        reader([](const char*, std::size_t) { return true; });
        if (!fault->body.empty()) res.set_content(fault->body, "application/json");
        return finish(fault->status, true);
    }
    const auto authorized = authorize(req, "PUT");
    if (const int* status = std::get_if<int>(&authorized)) {
        reader([](const char*, std::size_t) { return true; });
        return finish(*status, false);
    }
    const std::string key = std::get<std::string>(authorized);
    const fs::path target = folder_ / key;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system. mkostemp writes the unique name into pattern, which the later rename and removals
    // use.
    std::string pattern = (target.parent_path() / ".upload-XXXXXX").string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return finish(500, false);
    Sha256 hash;
    bool written = true;
    const bool complete = reader([&](const char* data, std::size_t size) {
        hash.update(data, size);
        // write may take only part of the data: if it takes 4 of 10 bytes, the next round starts
        // at offset 4 with 6 left. A failure stops the reader too.
        for (std::size_t done = 0; written && done < size;) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n <= 0) written = false;
            else done += static_cast<std::size_t>(n);
        }
        return written;
    });
    // Flushes before the rename, so the final name does not appear ahead of its data. fsync stands
    // first in the condition to run even after a failed write.
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    if (!complete || !written) {
        fs::remove(pattern, ec);
        return finish(400, false);
    }
    // Replaces an earlier object of the same key in one step; a reader that has it open keeps the
    // old content.
    fs::rename(pattern, target, ec);
    if (ec) {
        fs::remove(pattern, ec);
        return finish(500, false);
    }
    res.set_header("ETag", "\"" + Sha256::toHex(hash.finish()).substr(0, 32) + "\"");
    finish(200, false);
}

void ObjectStore::handleGet(const httplib::Request& req, httplib::Response& res) {
    const std::string path = req.path.substr(1);
    {
        std::unique_lock lock(mutex_);
        ++inFlight_;
        peak_ = std::max(peak_, inFlight_);
        // A waiting read counts as in flight, so three held reads give a peak of 3. Without a hold
        // the lock is never given up here and the count does not pass 1.
        released_.wait(lock, [&] { return !hold_ || permits_ > 0; });
        // One permit admits one read, although every waiting thread is woken.
        if (hold_) --permits_;
        --inFlight_;
    }
    if (auto fault = faults_.take("GET", path)) {
        res.status = fault->status;
        if (!fault->body.empty()) res.set_content(fault->body, "application/json");
        recorder_("GET", path, fault->status, true);
        return;
    }
    const auto authorized = authorize(req, "GET");
    std::optional<fs::path> file;
    if (const auto* key = std::get_if<std::string>(&authorized)) file = objectFile(*key);
    const int status = std::holds_alternative<int>(authorized) ? 403 : file ? 200 : 404;
    res.status = status;
    recorder_("GET", path, status, false);
    if (status != 200) return;
    std::error_code ec;
    const auto size = fs::file_size(*file, ec);
    // The provider runs after this handler has returned, so the lambda shares ownership of the
    // stream.
    auto stream = std::make_shared<std::ifstream>(*file, std::ios::binary);
    res.set_content_provider(static_cast<std::size_t>(size), "application/octet-stream",
                             [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 // Sends at most 64 KiB per call: 150000 bytes go out as 65536,
                                 // 65536 and 18928.
                                 std::vector<char> buffer(std::min<std::size_t>(length, 65536));
                                 stream->seekg(static_cast<std::streamoff>(offset));
                                 stream->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                                 const auto n = stream->gcount();
                                 if (n <= 0) return false;
                                 sink.write(buffer.data(), static_cast<std::size_t>(n));
                                 return true;
                             });
}

void ObjectStore::holdReads(bool hold) {
    {
        std::lock_guard lock(mutex_);
        hold_ = hold;
        // Permits left from an earlier hold would otherwise let reads slip through the new one.
        permits_ = 0;
    }
    released_.notify_all();
}

void ObjectStore::releaseOneRead() {
    {
        std::lock_guard lock(mutex_);
        // With no read waiting, the permit stays for the next one, until holdReads clears it.
        ++permits_;
    }
    released_.notify_all();
}

int ObjectStore::authorizationHeadersSeen() const {
    std::lock_guard lock(mutex_);
    return authorizationHeaders_;
}

int ObjectStore::readsInFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

int ObjectStore::peakReadsInFlight() const {
    std::lock_guard lock(mutex_);
    return peak_;
}

} // namespace kelvora::backend
