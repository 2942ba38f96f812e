/*
 * Runs one HTTP request to its end on the calling thread, using a libcurl easy handle driven by
 * its own multi handle so that a stop request can wake the wait. send checks the request, opens
 * the upload and download files, sets the options and then loops; the callbacks meanwhile fill a
 * Transfer on send's stack with the headers, the body, the byte count and the time of last
 * activity. After the loop the outcome is judged in a fixed order: cancelled, stalled, curl's own
 * error, then success. A download grows in a ".part" file that takes its final name only at the
 * end.
 */
#include "platform/http/HttpClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <mutex>
#include <stdexcept>

#include <curl/curl.h>

#include "platform/http/UrlBuilder.h"
#include "platform/http/UrlError.h"
#include "support/Text.h"

namespace kelvora {

namespace {

// Folds ASCII letters only and ignores the locale, which is what header names need.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

using Url = UrlParts;

// libcurl's global set-up must be done before any handle is made; call_once makes concurrent first
// requests wait for it.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

[[noreturn]] void fail(UrlErrorCode code) { throw UrlError(code, describe(code)); }

Url parseUrl(const std::string& text) {
    const auto parts = parseAbsoluteURL(text);
    if (!parts) fail(UrlErrorCode::badURL);
    return *parts;
}

// Per-transfer state the callbacks share with the loop.
struct Transfer {
    const HttpRequest* request = nullptr;
    HttpResponse response;
    std::FILE* download = nullptr;
    std::FILE* upload = nullptr;
    // Body bytes accepted so far, compared with the request's cap before each new chunk is taken.
    std::uint64_t received = 0;
    bool capExceeded = false;
    bool writeFailed = false;
    // Starts at the creation of the transfer, so time spent connecting counts as idle time too.
    std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
};

// Takes a chunk whole or not at all. With a cap of 100 and 90 bytes received, a chunk of 20 is
// refused entirely. Returning fewer bytes than were offered makes curl stop with a write error,
// and capExceeded lets send tell that case from others.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    t.lastActivity = std::chrono::steady_clock::now();
    if (t.received + n > t.request->maxResponseBytes) {
        t.capExceeded = true;
        return 0;
    }
    t.received += n;
    if (t.download) {
        if (std::fwrite(data, 1, n, t.download) != n) {
            t.writeFailed = true;
            return 0;
        }
    } else {
        t.response.body.append(data, n);
    }
    return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        // Without this, the headers of an interim answer would be mixed with those of the final
        // one.
        t.response.headers.clear(); // a new answer (after 100 Continue)
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        auto value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        t.response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return n;
}

std::size_t onUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = std::fread(buffer, 1, size * count, t.upload);
    // A count of 0 alone means the end of the file to curl, so a read error must be told apart and
    // aborts the upload.
    if (n == 0 && std::ferror(t.upload)) return CURL_READFUNC_ABORT;
    return n;
}

// curl also calls this when nothing has moved, so only a changed count refreshes lastActivity.
// This is what keeps a long upload from looking idle, as onBody sees only received bytes. A result
// other than 0 would abort the transfer.
int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto& t = *static_cast<Transfer*>(user);
    if (down != t.lastDown || up != t.lastUp) {
        t.lastDown = down;
        t.lastUp = up;
        t.lastActivity = std::chrono::steady_clock::now();
    }
    return 0;
}

// Frees a C resource at the end of the scope; a null pointer is skipped. Code that closes the
// resource earlier must set ptr to null, or it would be closed a second time.
template <class T>
struct Handle {
    T* ptr;
    void (*cleanup)(T*);
    ~Handle() {
        if (ptr) cleanup(ptr);
    }
};

} // namespace

std::optional<std::string> headerValue(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [n, v] : headers)
        if (equalsIgnoringCase(n, name)) return v;
    return std::nullopt;
}

// Removes each spelling of the name before adding the new value, so one header remains and it
// moves to the end of the list. The name must not point into the list itself, since it is copied
// only after the removal.
void setHeader(HttpHeaders& headers, std::string_view name, std::string value) {
    std::erase_if(headers, [&](const auto& h) { return equalsIgnoringCase(h.first, name); });
    headers.emplace_back(std::string(name), std::move(value));
}

// Adds the time the bytes take at the given rate, in seconds rounded up: 10 bytes at 4 per second
// add 3 seconds. A rate of 0 counts as 1, which avoids a division by zero.
Duration HttpRequest::scaledTimeout(std::uint64_t bytes, Duration fixed, std::uint64_t bytesPerSecond) {
    if (bytesPerSecond == 0) bytesPerSecond = 1;
    const std::uint64_t seconds = bytes / bytesPerSecond + (bytes % bytesPerSecond != 0 ? 1 : 0);
    // Capped far beyond any real transfer, so that the sum cannot overflow.
    constexpr std::uint64_t maxSeconds = 366ull * 24 * 3600;
    return fixed + std::chrono::seconds(static_cast<long long>(std::min(seconds, maxSeconds)));
}

HttpClient& HttpClient::shared() {
    // Never destroyed, so code that runs while the program's statics are torn down can still use
    // it.
    static HttpClient* client = new HttpClient();
    return *client;
}

// Decides both whether plain http is allowed and whether a proxy is bypassed.
// "127.0.0.1.example.com" has the right start but is refused for its letters.
bool HttpClient::isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    if (!host.starts_with("127.")) return false;
    // A dotted IPv4 address: digits and dots only.
    return host.find_first_not_of("0123456789.") == std::string_view::npos;
}

// Any HTTP status counts as success, 404 and 500 included, so the caller must look at statusCode.
// A request without a usable time limit throws std::invalid_argument; bad addresses, file trouble,
// cancellation and network failures throw UrlError.
HttpResponse HttpClient::send(const HttpRequest& request, std::stop_token stop) const {
    using namespace std::chrono;
    const bool timeoutSet = request.timeout && *request.timeout > Duration::zero();
    const bool inactivitySet = request.inactivityTimeout && *request.inactivityTimeout > Duration::zero();
    const bool rateSet = request.minimumRate && request.minimumRate->bytesPerSecond > 0 &&
                         request.minimumRate->window > Duration::zero();
    // An inactivity limit alone is not enough: a server sending one byte now and then would renew
    // it for ever.
    if (!timeoutSet && !rateSet)
        throw std::invalid_argument("an HTTP request needs an overall time-out or a minimum rate");

    const Url url = parseUrl(request.url);
    if (url.scheme != "https" && url.scheme != "http") fail(UrlErrorCode::unsupportedURL);
    if (url.host.empty()) fail(UrlErrorCode::badURL);
    if (url.scheme == "http" && !isLoopbackHost(url.host)) fail(UrlErrorCode::secureConnectionRequired);
    // Checked before the files are opened, so a request cancelled in advance leaves nothing on
    // disk.
    if (stop.stop_requested()) fail(UrlErrorCode::cancelled);

    globalInit();
    Transfer t;
    t.request = &request;

    Handle<std::FILE> uploadFile{nullptr, [](std::FILE* f) { std::fclose(f); }};
    curl_off_t uploadSize = 0;
    // The upload is opened before the download file is created, so a missing source leaves no
    // partial file.
    if (request.bodyFile) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*request.bodyFile, ec)) fail(UrlErrorCode::fileDoesNotExist);
        uploadSize = static_cast<curl_off_t>(std::filesystem::file_size(*request.bodyFile, ec));
        uploadFile.ptr = std::fopen(request.bodyFile->c_str(), "rb");
        if (ec || !uploadFile.ptr) fail(UrlErrorCode::cannotOpenFile);
        t.upload = uploadFile.ptr;
    }
    std::filesystem::path partial;
    Handle<std::FILE> downloadFile{nullptr, [](std::FILE* f) { std::fclose(f); }};
    if (request.downloadTo) {
        // The partial file lies in the destination's own folder, so the final rename stays within
        // one directory: "build.zip" is received as "build.zip.part".
        partial = request.downloadTo->string() + ".part";
        // Owner-only from the start: a downloaded body may be private.
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) downloadFile.ptr = ::fdopen(fd, "wb");
        // No stream has taken over the descriptor when fdopen fails, so it must be closed by hand.
        if (fd >= 0 && !downloadFile.ptr) ::close(fd);
        if (!downloadFile.ptr) fail(UrlErrorCode::cannotCreateFile);
        t.download = downloadFile.ptr;
    }
    // Each failure from here to the end of the transfer calls this before it throws. It clears the
    // pointer after closing, so the handle's destructor does not close the file again.
    auto discardPartial = [&] {
        if (downloadFile.ptr) {
            std::fclose(downloadFile.ptr);
            downloadFile.ptr = nullptr;
            std::error_code ec;
            std::filesystem::remove(partial, ec);
        }
    };

    Handle<CURL> easy{curl_easy_init(), curl_easy_cleanup};
    Handle<CURLM> multi{curl_multi_init(), [](CURLM* m) { curl_multi_cleanup(m); }};
    Handle<curl_slist> headerList{nullptr, curl_slist_free_all};
    if (!easy.ptr || !multi.ptr) {
        discardPartial();
        fail(UrlErrorCode::unknown);
    }
    CURL* e = easy.ptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is returned as its 3xx answer. Following it here would reach an address that the
    // scheme and loopback checks above never saw.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its time-outs, which would disturb the other threads of
    // the process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (options_.caFile) curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile->c_str());
    // Proxy settings from the environment would otherwise apply here as well, and a proxy's
    // loopback is a different machine's.
    if (isLoopbackHost(url.host)) curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    // Lets curl refuse a body whose announced length is over the cap; onBody does the counting
    // when no length is announced.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
    if (timeoutSet) {
        // Rounded up, because curl reads 0 as no limit at all: 0.4 ms becomes 1 ms.
        const auto ms = std::max<long long>(1, ceil<milliseconds>(*request.timeout).count());
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(ms));
    }
    if (rateSet) {
        // curl measures the window in whole seconds, so 1.5 seconds becomes 2; the rate is held to
        // what a long can carry.
        const auto seconds = std::max<long long>(1, ceil<std::chrono::seconds>(request.minimumRate->window).count());
        const auto rate = std::min<std::uint64_t>(request.minimumRate->bytesPerSecond, LONG_MAX);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(rate));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(seconds));
    }

    const std::string method = text::uppercased(request.method);
    if (request.bodyFile) {
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, onUpload);
        curl_easy_setopt(e, CURLOPT_READDATA, &t);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, uploadSize);
        // An upload goes out as PUT by default; this puts the request's own method in its place.
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET" && request.body.empty()) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        // Tells curl that no body follows the headers. Setting only the method name would leave it
        // waiting for the announced length.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        // curl keeps the pointer without copying, which works because the request outlives this
        // call. The explicit size lets a body contain zero bytes. A GET with a body comes here
        // too, and so does a DELETE without one.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    for (const auto& [name, value] : request.headers) {
        // curl takes "Name:" as an order to drop that header, and "Name;" as a header with an
        // empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        headerList.ptr = curl_slist_append(headerList.ptr, line.c_str());
    }
    // No "Expect: 100-continue" pause before a body.
    headerList.ptr = curl_slist_append(headerList.ptr, "Expect:");
    // Stops curl from adding its form content type to a body for which the caller named none.
    if (!headerValue(request.headers, "Content-Type") && (request.bodyFile || !request.body.empty()))
        headerList.ptr = curl_slist_append(headerList.ptr, "Content-Type:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList.ptr);

    curl_multi_add_handle(multi.ptr, e);
    std::atomic<bool> cancelled{false};
    // May run on the thread that requests the stop, so it only sets an atomic and calls
    // curl_multi_wakeup, which curl allows from other threads. It is declared after the multi
    // handle and so is destroyed first; its destructor waits for a callback still running, so the
    // wake-up never meets a freed handle.
    std::stop_callback onStop(stop, [&] {
        cancelled = true;
        curl_multi_wakeup(multi.ptr);
    });

    const auto inactivity = inactivitySet ? duration_cast<milliseconds>(*request.inactivityTimeout) : milliseconds(0);
    CURLcode result = CURLE_OK;
    bool stalled = false;
    for (;;) {
        int running = 0;
        curl_multi_perform(multi.ptr, &running);
        // No transfer is left running, so curl's result is fetched from its message queue; there
        // is only this one handle.
        if (running == 0) {
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi.ptr, &left))
                if (m->msg == CURLMSG_DONE) result = m->data.result;
            break;
        }
        if (cancelled) break;
        int waitMs = 1000;
        if (inactivitySet) {
            const auto idle = duration_cast<milliseconds>(steady_clock::now() - t.lastActivity);
            if (idle >= inactivity) {
                stalled = true;
                break;
            }
            // Waits no longer than the idle time left. With a limit of 30,000 ms and 29,400 idle,
            // that is 601 ms; the extra one makes up for the part of a millisecond cut off above,
            // which could cause a wake-up just short of the limit.
            waitMs = static_cast<int>(std::min<long long>(waitMs, (inactivity - idle).count() + 1));
        }
        // Returns early when a socket is ready, when one of curl's own timers is due or when
        // onStop wakes it.
        curl_multi_poll(multi.ptr, nullptr, 0, waitMs, nullptr);
    }
    long osErrno = 0;
    long verifyResult = 0;
    curl_easy_getinfo(e, CURLINFO_OS_ERRNO, &osErrno);
    curl_easy_getinfo(e, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi.ptr, e);

    // Cancellation wins even when the transfer finished in the same moment; the completed download
    // is then dropped too.
    if (cancelled) {
        discardPartial();
        fail(UrlErrorCode::cancelled);
    }
    if (stalled) {
        discardPartial();
        fail(UrlErrorCode::timedOut);
    }
    if (result != CURLE_OK) {
        discardPartial();
        // The cap shows up either as curl's own size error or as the write error caused by onBody,
        // and both get the same code.
        if (t.capExceeded || result == CURLE_FILESIZE_EXCEEDED) fail(UrlErrorCode::dataLengthExceedsMaximum);
        fail(urlErrorCodeFor(CurlOutcome{static_cast<int>(result), osErrno, verifyResult, errorBuffer}));
    }
    if (downloadFile.ptr) {
        // Buffered bytes may reach the disk only now, so a full disk can still show here. The
        // rename replaces an existing destination, and it is skipped after a failed flush so that
        // a shortened file never takes the final name.
        const bool flushed = std::fflush(downloadFile.ptr) == 0;
        std::fclose(downloadFile.ptr);
        downloadFile.ptr = nullptr;
        std::error_code ec;
        if (flushed) std::filesystem::rename(partial, *request.downloadTo, ec);
        if (!flushed || ec) {
            std::filesystem::remove(partial, ec);
            fail(UrlErrorCode::cannotWriteToFile);
        }
    }
    t.response.statusCode = static_cast<int>(status);
    return std::move(t.response);
}

} // namespace kelvora
