/*
 * Runs HttpClient against servers on the loopback interface and checks what it sends, what it
 * returns and which UrlError code each failure gives. TestHttpServer answers properly formed
 * requests, while RawSocketServer handlers write bytes by hand to stall, drip or reset a
 * connection. Most failure checks go through failureCode, which turns the thrown error into a
 * number that can be compared. Server handlers run on other threads than the test, so what they
 * record is kept in atomics or behind a mutex. Handlers are registered before start, and the
 * server's URL is used after it.
 */
#include "platform/http/HttpClient.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <future>
#include <thread>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/x509_vfy.h>

#include "platform/http/UrlError.h"
#include "support/FileUtil.h"
#include "testing/TestCertificates.h"
#include "testing/TestHttpServer.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::RawSocketServer;
using testing::TestHttpServer;

// The default of 10 seconds gives every request built here an overall limit, which send insists
// on, and keeps a hanging exchange from blocking the test run.
HttpRequest get(std::string url, Duration timeout = 10s) {
    HttpRequest r;
    r.url = std::move(url);
    r.timeout = timeout;
    return r;
}

// The code of the UrlError `send` throws, or 0 when it answers.
int failureCode(const HttpClient& client, const HttpRequest& request, std::stop_token stop = {}) {
    // Only UrlError is turned into a code. A std::invalid_argument for a misused request passes
    // through, so those cases are checked with EXPECT_THROW instead.
    try {
        client.send(request, stop);
    } catch (const UrlError& e) {
        return e.codeValue();
    }
    return 0;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a missing file shows up as a content mismatch and not as an exception.
std::string readWholeFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(HttpClientTest, SendsMethodHeadersAndBodyAndReadsTheAnswer) {
    TestHttpServer server;
    // Guards the three strings, which the handler writes on a server thread and the test reads
    // afterwards.
    std::mutex mutex;
    std::string seenBody, seenHeader, seenType;
    server.server().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        seenBody = req.body;
        seenHeader = req.get_header_value("X-Probe");
        seenType = req.get_header_value("Content-Type");
        res.status = 201;
        res.set_header("X-Answer", "yes");
        res.set_content("{\"ok\":true}", "application/json");
    });
    server.start();

    HttpRequest r = get(server.url("/echo"));
    r.method = "POST";
    r.body = "{\"a\":1}";
    r.setHeader("Content-Type", "application/json");
    r.setHeader("x-probe", "first");
    r.setHeader("X-Probe", "second"); // replaces, whatever the letter case
    const auto response = HttpClient().send(r);

    EXPECT_EQ(response.statusCode, 201);
    EXPECT_EQ(response.body, "{\"ok\":true}");
    // The server sent "X-Answer", so this also shows that a lookup of reply headers ignores letter
    // case.
    EXPECT_EQ(response.header("x-answer"), "yes");
    std::lock_guard lock(mutex);
    EXPECT_EQ(seenBody, "{\"a\":1}");
    EXPECT_EQ(seenHeader, "second");
    EXPECT_EQ(seenType, "application/json");
}

TEST(HttpClientTest, ReturnsARedirectWithoutFollowingIt) {
    TestHttpServer server;
    // Counts requests to the redirect's target. It has to stay at 0, as the caller gets the 302
    // and its Location and decides what to do with them.
    std::atomic<int> targetHits{0};
    server.server().Get("/from", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/to"); });
    server.server().Get("/to", [&](const httplib::Request&, httplib::Response&) { ++targetHits; });
    server.start();

    const auto response = HttpClient().send(get(server.url("/from")));
    EXPECT_EQ(response.statusCode, 302);
    EXPECT_EQ(response.header("Location"), "/to");
    EXPECT_EQ(targetHits, 0);
}

TEST(HttpClientTest, RefusesRequestsItMustNotSend) {
    HttpClient client;
    // The URL is an acceptable one, so the absent time limit is the only ground for refusal. A
    // request without a usable limit is a caller's mistake and gives std::invalid_argument, not a
    // UrlError.
    HttpRequest noLimit;
    noLimit.url = "https://127.0.0.1:1/";
    EXPECT_THROW(client.send(noLimit), std::invalid_argument);
    // An inactivity limit alone never ends a server that sends a byte now and then.
    HttpRequest onlyInactivity = noLimit;
    onlyInactivity.inactivityTimeout = 60s;
    EXPECT_THROW(client.send(onlyInactivity), std::invalid_argument);
    HttpRequest zeroRate = onlyInactivity;
    // A rate of 0 bytes is met even by a silent server, so it does not count as a limit and the
    // request is refused like the one before.
    zeroRate.minimumRate = HttpRequest::MinimumRate{0, 60s};
    EXPECT_THROW(client.send(zeroRate), std::invalid_argument);

    struct Case {
        std::string url;
        UrlErrorCode code;
    };
    // Plain http to another host is refused before any connection (10.255.255.1 would stall).
    const Case cases[] = {
        {"http://10.255.255.1:9/", UrlErrorCode::secureConnectionRequired},
        {"http://api.example.com/", UrlErrorCode::secureConnectionRequired},
        {"ftp://127.0.0.1/file", UrlErrorCode::unsupportedURL},
        {"not a url", UrlErrorCode::badURL},
        {"", UrlErrorCode::badURL},
    };
    // The 30-second limit is far longer than a refusal takes, so a client that tried to connect to
    // the stalling address would be noticed as a different code. The ftp row uses a loopback host
    // to show that the scheme is checked there too.
    for (const auto& c : cases) EXPECT_EQ(failureCode(client, get(c.url, 30s)), static_cast<int>(c.code)) << c.url;

    EXPECT_TRUE(HttpClient::isLoopbackHost("localhost"));
    EXPECT_TRUE(HttpClient::isLoopbackHost("127.0.0.1"));
    EXPECT_TRUE(HttpClient::isLoopbackHost("[::1]"));
    // The host has to match as a whole. These names only begin like a loopback host and can
    // resolve to any address, so plain http to them must stay refused.
    EXPECT_FALSE(HttpClient::isLoopbackHost("127.0.0.1.example.com"));
    EXPECT_FALSE(HttpClient::isLoopbackHost("localhost.example.com"));
}

TEST(HttpClientTest, TransportFailuresMapToTheirCodes) {
    HttpClient client;
    // Nothing listens.
    EXPECT_EQ(failureCode(client, get("http://127.0.0.1:" + std::to_string(testing::unusedLoopbackPort()) + "/")),
              static_cast<int>(UrlErrorCode::cannotConnectToHost));

    // The server reads the request and never answers: the total limit ends it.
    RawSocketServer silent([](int fd, std::stop_token stop) {
        RawSocketServer::readRequestHead(fd);
        // Waiting here keeps the handler from returning, so the client meets silence on an open
        // connection rather than its end.
        RawSocketServer::waitForStop(stop);
    });
    EXPECT_EQ(failureCode(client, get(silent.url(), 150ms)), static_cast<int>(UrlErrorCode::timedOut));

    // Half a body, then silence: the inactivity limit ends it.
    RawSocketServer stalling([](int fd, std::stop_token stop) {
        RawSocketServer::readRequestHead(fd);
        RawSocketServer::writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf");
        RawSocketServer::waitForStop(stop);
    });
    HttpRequest idle = get(stalling.url());
    // The overall limit stays at 10 seconds, so a quick timedOut can only come from this one. The
    // reply promises 100 bytes and delivers 4, which keeps the client waiting for more.
    idle.inactivityTimeout = 150ms;
    EXPECT_EQ(failureCode(client, idle), static_cast<int>(UrlErrorCode::timedOut));

    // Reset in the middle of the answer.
    RawSocketServer resetting([](int fd, std::stop_token) {
        RawSocketServer::readRequestHead(fd);
        RawSocketServer::writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf");
        // A reset must be told apart from silence: the same half reply as above now gives
        // networkConnectionLost instead of timedOut.
        RawSocketServer::resetConnection(fd);
    });
    EXPECT_EQ(failureCode(client, get(resetting.url())), static_cast<int>(UrlErrorCode::networkConnectionLost));
}

TEST(HttpClientTest, ADrippingServerIsEndedByTheOverallDeadlineOrTheMinimumRate) {
    HttpClient client;
    RawSocketServer dripping(RawSocketServer::dripAnswer);
    // Every byte resets the inactivity limit; the overall one still ends the exchange.
    HttpRequest deadline = get(dripping.url(), 600ms);
    // Longer than the gap between two dripped bytes, so this limit never fires and the 600 ms
    // deadline has to end the exchange.
    deadline.inactivityTimeout = 300ms;
    EXPECT_EQ(failureCode(client, deadline), static_cast<int>(UrlErrorCode::timedOut));

    // Ten bytes a second is below a rate of a kilobyte a second.
    HttpRequest rate;
    // Built without get, so it has no overall timeout. An inactivity limit together with a minimum
    // rate above zero is enough for send to accept it.
    rate.url = dripping.url();
    rate.inactivityTimeout = 300ms;
    rate.minimumRate = HttpRequest::MinimumRate{1024, 1s};
    EXPECT_EQ(failureCode(client, rate), static_cast<int>(UrlErrorCode::timedOut));
}

TEST(HttpClientTest, ScaledTimeoutsGrowWithTheBytesMoved) {
    struct Case {
        std::uint64_t bytes;
        std::uint64_t rate;
        Duration expected;
    };
    // The result is the base plus the bytes divided by the rate, rounded up to whole seconds: 1025
    // bytes at 1024 a second take 2 seconds, so 60 + 2 = 62. Ten mebibytes at 16 KiB a second add
    // 640. The last row shows the ceiling on the added time, 366 days, which also keeps a huge
    // byte count from overflowing the duration.
    const Case cases[] = {
        {0, 1024, 60s},
        {1, 1024, 61s},
        {1024, 1024, 61s},
        {1025, 1024, 62s},
        {10ull * 1024 * 1024, 16 * 1024, 60s + 640s},
        {5, 0, 65s}, // a zero rate counts as one byte a second
        {~0ull, 1, 60s + std::chrono::seconds(366ll * 24 * 3600)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpRequest::scaledTimeout(c.bytes, 60s, c.rate), c.expected) << c.bytes << " at " << c.rate;
}

TEST(HttpClientTest, LibcurlResultTable) {
    // The curl code alone does not settle the result. A failed connect is split by errno, a failed
    // verification by the X509 result, and a failed TLS handshake by words in the error text. With
    // X509_V_OK the chain was fine and only the host name did not match, which still counts as
    // untrusted.
    struct Row {
        CURLcode code;
        long osErrno;
        long verify;
        const char* text;
        UrlErrorCode expected;
    };
    const Row rows[] = {
        {CURLE_OPERATION_TIMEDOUT, 0, 0, "", UrlErrorCode::timedOut},
        {CURLE_COULDNT_RESOLVE_HOST, 0, 0, "", UrlErrorCode::cannotFindHost},
        {CURLE_COULDNT_CONNECT, ECONNREFUSED, 0, "", UrlErrorCode::cannotConnectToHost},
        {CURLE_COULDNT_CONNECT, ENETUNREACH, 0, "", UrlErrorCode::notConnectedToInternet},
        {CURLE_RECV_ERROR, ECONNRESET, 0, "", UrlErrorCode::networkConnectionLost},
        {CURLE_GOT_NOTHING, 0, 0, "", UrlErrorCode::networkConnectionLost},
        {CURLE_SSL_CONNECT_ERROR, 0, 0, "wrong version number", UrlErrorCode::secureConnectionFailed},
        {CURLE_PEER_FAILED_VERIFICATION, 0, X509_V_ERR_CERT_HAS_EXPIRED, "", UrlErrorCode::serverCertificateHasBadDate},
        {CURLE_PEER_FAILED_VERIFICATION, 0, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, "",
         UrlErrorCode::serverCertificateUntrusted},
        {CURLE_PEER_FAILED_VERIFICATION, 0, X509_V_OK, "no alternative certificate subject name matches",
         UrlErrorCode::serverCertificateUntrusted},
        {CURLE_PEER_FAILED_VERIFICATION, 0, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, "",
         UrlErrorCode::serverCertificateHasUnknownRoot},
        {CURLE_PEER_FAILED_VERIFICATION, 0, X509_V_ERR_CERT_NOT_YET_VALID, "", UrlErrorCode::serverCertificateNotYetValid},
        {CURLE_SSL_CONNECT_ERROR, 0, 0, "tlsv1 alert bad certificate", UrlErrorCode::clientCertificateRejected},
        {CURLE_SSL_CONNECT_ERROR, 0, 0, "tlsv13 alert certificate required", UrlErrorCode::clientCertificateRequired},
        {CURLE_ABORTED_BY_CALLBACK, 0, 0, "", UrlErrorCode::cancelled},
        {CURLE_UNSUPPORTED_PROTOCOL, 0, 0, "", UrlErrorCode::unsupportedURL},
    };
    for (const auto& r : rows)
        EXPECT_EQ(urlErrorCodeFor({r.code, r.osErrno, r.verify, r.text}), r.expected) << curl_easy_strerror(r.code);

    // The transient set and the TLS set differ on the untrusted certificate.
    EXPECT_TRUE(isTransientTransportCode(-1201));
    EXPECT_FALSE(isTransientTransportCode(-1202));
    EXPECT_FALSE(isTransientTransportCode(-1203));
    EXPECT_TRUE(isTlsTransportCode(-1203));
    EXPECT_FALSE(isTlsTransportCode(-1202));
    // A cancel is the caller's wish, so it must not be taken for a passing fault.
    EXPECT_FALSE(isTransientTransportCode(-999));
}

TEST(HttpClientTest, CertificateChecksAlwaysApply) {
    TempDir dir("kelvora-tls");
    auto ca = testing::makeSelfSignedCertificate(dir.path(), "ca", {.commonName = "Test CA", .isAuthority = true});
    // The client below is not told about this authority, so a certificate signed by it is well
    // formed but leads to an unknown root.
    auto otherCa =
        testing::makeSelfSignedCertificate(dir.path(), "other-ca", {.commonName = "Other CA", .isAuthority = true});
    struct Case {
        const char* name;
        testing::TestCertificate certificate;
        int expected;
    };
    // Expected codes, with 0 for an accepted certificate. The validity offsets are relative to
    // now: -48h to -24h ended a day ago, 24h to 48h starts tomorrow. The "other host" certificate
    // has a good chain and fails on its name alone.
    const Case cases[] = {
        {"valid", testing::makeSignedCertificate(dir.path(), "valid", ca), 0},
        {"self-signed", testing::makeSelfSignedCertificate(dir.path(), "self"), -1202},
        {"expired", testing::makeSignedCertificate(dir.path(), "expired", ca, {.validFrom = -48h, .validUntil = -24h}), -1201},
        {"not yet valid",
         testing::makeSignedCertificate(dir.path(), "future", ca, {.validFrom = 24h, .validUntil = 48h}), -1204},
        {"other authority", testing::makeSignedCertificate(dir.path(), "stranger", otherCa), -1203},
        {"other host", testing::makeSignedCertificate(dir.path(), "host", ca, {.altNames = {"DNS:api.example.com"}}),
         -1202},
    };
    // Trust `ca` only (the system folder stays trusted too).
    const HttpClient client(HttpClient::Options{.caFile = ca.certificate});
    for (const auto& c : cases) {
        // A server per case, since the certificate is fixed when the server is built. The client
        // is shared, so an accepted certificate in the first case must not soften the checks on
        // the later ones.
        TestHttpServer server(c.certificate.certificate, c.certificate.key);
        // A request reaches the handler only after the TLS handshake has succeeded, so 0 hits
        // proves that nothing was sent over a refused connection.
        std::atomic<int> hits{0};
        server.server().Get("/", [&](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("secure", "text/plain");
        });
        server.start();
        EXPECT_EQ(failureCode(client, get(server.url("/"))), c.expected) << c.name;
        // A refused certificate is never retried without the check.
        EXPECT_EQ(hits, c.expected == 0 ? 1 : 0) << c.name;
    }
}

TEST(HttpClientTest, ACancelDuringASlowBodyAnswersAtOnce) {
    // Tells the test that the reply has begun, so the cancel falls in the middle of the body and
    // not before the connection exists.
    std::promise<void> answering;
    RawSocketServer slow([&](int fd, std::stop_token stop) {
        RawSocketServer::readRequestHead(fd);
        RawSocketServer::writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nfirst bytes");
        // A promise can be fulfilled once and throws on a second try, so this handler is good for
        // a single connection.
        answering.set_value();
        RawSocketServer::waitForStop(stop);
    });
    std::stop_source stop;
    // send blocks, so it runs on its own thread while the test asks for the stop. With a limit of
    // 600 seconds and a body that never completes, only the cancel can end it soon.
    auto result = std::async(std::launch::async, [&] { return failureCode(HttpClient(), get(slow.url(), 600s), stop.get_token()); });
    answering.get_future().wait();
    stop.request_stop();
    EXPECT_EQ(result.get(), -999);

    // Asked to stop before the call: nothing is sent.
    std::atomic<int> hits{0};
    TestHttpServer server;
    server.server().Get("/", [&](const httplib::Request&, httplib::Response&) { ++hits; });
    server.start();
    std::stop_source already;
    already.request_stop();
    EXPECT_EQ(failureCode(HttpClient(), get(server.url("/")), already.get_token()), -999);
    EXPECT_EQ(hits, 0);
}

TEST(HttpClientTest, CapsTheReplyBody) {
    TestHttpServer server;
    // One byte more than the first cap and exactly the second. 3999 must fail and 4000 must pass,
    // so the cap is the largest size still allowed.
    const std::string big(4000, 'x');
    server.server().Get("/sized", [&](const httplib::Request&, httplib::Response& res) { res.set_content(big, "text/plain"); });
    // Chunked: no length announced, so the cap is met while reading.
    server.server().Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&](std::size_t, httplib::DataSink& sink) {
            // Four writes of 1000 bytes give the same 4000 as the sized reply. With a cap of 3999
            // the limit is passed in the last one.
            for (int i = 0; i < 4; ++i) sink.write(big.data(), 1000);
            sink.done();
            return true;
        });
    });
    server.start();
    for (const char* path : {"/sized", "/chunked"}) {
        auto r = get(server.url(path));
        r.maxResponseBytes = 3999;
        EXPECT_EQ(failureCode(HttpClient(), r), -1103) << path;
        r.maxResponseBytes = 4000;
        EXPECT_EQ(HttpClient().send(r).body, big) << path;
    }
}

TEST(HttpClientTest, UploadsFromAndDownloadsToFiles) {
    TempDir dir("kelvora-http-files");
    TestHttpServer server;
    std::mutex mutex;
    std::string uploaded, method;
    server.server().Put("/upload", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        uploaded = req.body;
        method = req.method;
        res.status = 204;
    });
    server.server().Get("/download", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(70000, 'd'), "application/octet-stream");
    });
    server.start();

    const auto source = dir / "source.bin";
    // The stream is a temporary that closes at the end of this statement, so all 50,000 bytes are
    // in the file before the upload opens it.
    std::ofstream(source, std::ios::binary) << std::string(50000, 'u');
    auto up = get(server.url("/upload"));
    up.method = "PUT";
    up.bodyFile = source;
    EXPECT_EQ(HttpClient().send(up).statusCode, 204);
    {
        // The block releases the lock before the next request is made.
        std::lock_guard lock(mutex);
        EXPECT_EQ(method, "PUT");
        EXPECT_EQ(uploaded, std::string(50000, 'u'));
    }

    auto down = get(server.url("/download"));
    down.downloadTo = dir / "copy.bin";
    const auto response = HttpClient().send(down);
    EXPECT_EQ(response.statusCode, 200);
    // A body written to a file is not kept in memory as well.
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(readWholeFile(dir / "copy.bin"), std::string(70000, 'd'));
    // The .part file beside the target is only for the transfer and must be gone once the download
    // is complete.
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.bin.part"));

    // A download over the cap leaves no file behind.
    down.downloadTo = dir / "capped.bin";
    // The reply of 70,000 bytes is well over this cap. The new target name makes sure the checks
    // below do not see the file of the earlier download.
    down.maxResponseBytes = 1000;
    EXPECT_EQ(failureCode(HttpClient(), down), -1103);
    EXPECT_FALSE(std::filesystem::exists(dir / "capped.bin"));
    EXPECT_FALSE(std::filesystem::exists(dir / "capped.bin.part"));

    // A missing body file is reported through UrlError like a transport failure, so callers need
    // no second kind of handling for it.
    up.bodyFile = dir / "missing.bin";
    EXPECT_EQ(failureCode(HttpClient(), up), static_cast<int>(UrlErrorCode::fileDoesNotExist));
}

} // namespace
} // namespace kelvora
