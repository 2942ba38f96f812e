/*
 * Runs a real ConnectorServer on a Unix socket in a temporary folder and checks what its clients
 * see, together with its log lines and connection counts. The fixture wires the server to a
 * scripted backend, a manual clock and an in-memory keychain, so each test chooses the handlers
 * and moves time itself. Requests come from a Python client that finds the server through a
 * discovery file, or from a raw socket client that controls how much it sends and reads. Handlers
 * run on the server's threads while the test body runs on its own, so tests order the two with
 * gates, atomics and polling waits. A hello must come before other methods are served, which is
 * why most tests begin with one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "connector/InMemoryConnectorKeychain.h"
#include "connector/PythonConnectorClient.h"
#include "connector/methods/ConnectorBackend.h"
#include "connector/protocol/FrameDecoder.h"
#include "connector/protocol/RPCErrorBody.h"
#include "connector/server/ConnectorPairing.h"
#include "connector/server/ConnectorServer.h"
#include "support/FileUtil.h"
#include "testing/AppLog.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::PythonConnectorClient;

// A latch the handlers wait on, released by the test.
class Gate {
public:
    // The gate stays open: a wait() that comes after open() returns at once, so it does not matter
    // which thread gets there first, and one open() releases every waiter.
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_);
        // The predicate covers both a spurious wake-up and an open() that happened before the wait
        // began.
        cv_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Handlers given by each test; unknown methods answer as the dispatcher does.
class ScriptedBackend final : public ConnectorBackend {
public:
    using Handler = std::function<JSONValue(const std::optional<JSONValue>&, std::stop_token)>;

    // Ignores the scopes it is given, so no test here can fail on a scope check made by the
    // backend.
    JSONValue handle(const std::string& method, const std::optional<JSONValue>& params,
                     const ConnectorProtocol::ScopeSet&, std::stop_token stop) override {
        // The handler is copied under the lock and called after it is released. Held during the
        // call, the lock would let one blocked handler stop every other request, ping included.
        Handler h;
        {
            std::lock_guard lock(mutex);
            if (auto it = handlers.find(method); it != handlers.end()) h = it->second;
        }
        // An empty function means nothing was registered under that name. The server turns the
        // thrown body into the error reply that HandlerFailuresBecomeErrorReplies checks with
        // "nope".
        if (!h) throw RPCErrorBody(-32601, "method " + method + " not available");
        return h(params, stop);
    }
    // Replaces an earlier handler of the same name. The lock allows this while the server is
    // already dispatching.
    void on(const std::string& method, Handler h) {
        std::lock_guard lock(mutex);
        handlers[method] = std::move(h);
    }

private:
    std::mutex mutex;
    std::map<std::string, Handler> handlers;
};

// A client on a plain socket, for the peers the Python client cannot play: one that never
// reads, one that reads slowly, many at once.
class RawConnectorClient {
public:
    // Takes ownership of a descriptor passed in, or makes its own when fd is negative. A failed
    // connect does not throw; it shows only in connected().
    explicit RawConnectorClient(const std::filesystem::path& socket, int fd = -1) : fd_(fd) {
        if (fd_ < 0) fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte less than the array is copied into a zeroed struct, so the path stays
        // terminated; a longer path would be cut.
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnectorClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The destructor closes the descriptor, so a copy would close the same number twice.
    RawConnectorClient(const RawConnectorClient&) = delete;
    RawConnectorClient& operator=(const RawConnectorClient&) = delete;

    bool connected() const { return connected_; }

    // Blocks while the socket is full, and gives up silently when the peer is gone, so a test
    // learns of a lost connection only from its next read.
    void sendAll(std::string_view data) {
        while (!data.empty()) {
            // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to
            // a closed peer into an error instead of a SIGPIPE that would end the test process.
            const auto n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // What the socket takes without waiting; the number of bytes taken.
    std::size_t sendWithoutWaiting(std::string_view data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const auto n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            // A full socket makes send() return -1 here, which ends the loop as an expected
            // result, not as a failure.
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        return sent;
    }
    void call(const json& request) { sendAll(encodeFrame(request.dump())); }
    // Also reads the reply, so the next one that arrives belongs to the test's own request.
    void hello(const std::string& token) {
        call({{"jsonrpc", "2.0"},
              {"id", "hello"},
              {"method", "connector.hello"},
              {"params", {{"token", token}, {"protocolVersion", "1"}, {"client", {{"name", "raw"}, {"version", "1"}}}}}});
        const auto reply = next();
        EXPECT_TRUE(reply && reply->contains("result")) << (reply ? reply->dump() : "none");
    }

    // One read of at most `chunk` bytes, waiting a long while at most; false at the end.
    bool readSome(std::size_t chunk) {
        // The 20 second limit applies to this one wait, so a server that sends nothing fails the
        // test instead of hanging it.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20'000) <= 0) return false;
        std::string buffer(chunk, '\0');
        const auto n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (n <= 0) return false;
        // One read may end inside a frame or span several. The decoder keeps the unfinished part
        // for the next call and returns the bodies that are complete, so a true result does not
        // mean a body is ready.
        for (auto& b : decoder_.append(std::string_view(buffer.data(), static_cast<std::size_t>(n))))
            bodies_.push_back(std::move(b));
        return true;
    }
    // The next reply, reading at most `chunk` bytes at a time; none at the end of the stream
    // or when nothing comes for a long while.
    std::optional<json> next(std::size_t chunk = 65'536) {
        // Bodies left from an earlier read are used up before the socket is touched again, which
        // keeps replies in the order they arrived.
        while (bodies_.empty())
            if (!readSome(chunk)) return std::nullopt;
        auto body = std::move(bodies_.front());
        bodies_.pop_front();
        return json::parse(body);
    }
    // True when the server closes the connection (whatever it sent before is skipped).
    bool closedByServer() {
        char buffer[65'536];
        while (true) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20'000) <= 0) return false;
            const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
            // A reset counts as closed just like an orderly end of stream; only a wait that runs
            // out gives false.
            if (n <= 0) return true;
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    FrameDecoder decoder_;
    std::deque<std::string> bodies_;
};

class ConnectorServerTest : public ::testing::Test {
protected:
    ConnectorServerTest() {
        // The token must exist before any server or client does: the discovery file carries it,
        // and the verifier checks what clients send against the same keychain.
        token = loadOrCreatePairingToken(keychain);
        backend->on("ping", [](const auto&, auto) { return JSONValue::object({{"pong", true}}); });
    }

    // The options point at the clock and the callbacks capture this, so a server made here must
    // not outlive the fixture.
    std::unique_ptr<ConnectorServer> makeServer(const std::filesystem::path& socket,
                                                const std::function<void(ConnectorServerOptions&)>& adjust = {}) {
        ConnectorServerOptions o;
        o.socketPath = socket;
        o.org = ConnectorOrg{"org-1", "Acme"};
        o.grantedScopes = ConnectorProtocol::allScopes();
        o.backend = backend;
        o.clock = &clock;
        o.tokenVerifier = [this](std::string_view t) { return verifyPairingToken(keychain, t); };
        o.appInfo = [] { return ConnectorAppInfo{"1.0", "1"}; };
        o.onActivity = [this](const std::string& m) {
            // Server threads call this while the test body reads the same vectors, so both sides
            // take the mutex.
            std::lock_guard lock(mutex);
            activity.push_back(m);
        };
        o.onClientHello = [this](const std::string& v) {
            std::lock_guard lock(mutex);
            helloVersions.push_back(v);
        };
        // Runs after the defaults are set, so a test can override any of them.
        if (adjust) adjust(o);
        auto s = std::make_unique<ConnectorServer>(std::move(o));
        s->start();
        // Written only after start() has succeeded; an exception before this leaves the earlier
        // file as it was. Each new server redirects client() to its own socket.
        writeConnectorDiscoveryFile(token, dir.path(), socket);
        return s;
    }

    void startServer(const std::function<void(ConnectorServerOptions&)>& adjust = {}) {
        server = makeServer(socketPath(), adjust);
    }
    std::filesystem::path socketPath() const { return dir / "run" / "connector.sock"; }

    // Connects without a hello, for tests that look at what happens before authentication.
    std::unique_ptr<PythonConnectorClient> client() {
        auto c = std::make_unique<PythonConnectorClient>(dir / "connector.json");
        EXPECT_EQ(c->connect(), json({{"connected", true}}));
        return c;
    }

    std::unique_ptr<PythonConnectorClient> authenticatedClient() {
        auto c = client();
        c->hello(0);
        // Takes the hello reply off the stream, so the first recv() in a test sees the answer to
        // that test's own message.
        EXPECT_TRUE(c->recv().contains("result"));
        return c;
    }

    // Gives null when the reply holds no error, so a comparison fails with both values printed
    // instead of throwing.
    static json error(const json& reply) { return reply.value("error", json()); }

    TempDir dir;
    ManualClock clock;
    testing::InMemoryConnectorKeychain keychain;
    std::string token;
    // Shared with the server through its options. A test that resets it must do so before the
    // server is made.
    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
    std::mutex mutex;
    std::vector<std::string> activity;
    std::vector<std::string> helloVersions;
    // Declared last and so destroyed first, while the clock, keychain, mutex and vectors that its
    // callbacks use still exist.
    std::unique_ptr<ConnectorServer> server;
};

TEST_F(ConnectorServerTest, AConnectionThatClosesAtOnceIsLoggedOpenedAndClosed) {
    testing::LogCapture log;
    startServer();
    auto c = client();
    c->close();
    ASSERT_TRUE(testing::eventually([&] { return server->connectionCount() == 0 && !log.messages("INFO", "ConnectorConnection").empty(); }));
    // The count can reach zero before the closing line is logged, so the second line gets its own
    // wait.
    ASSERT_TRUE(testing::eventually([&] { return log.messages("INFO", "ConnectorConnection").size() >= 2; }));
    const auto lines = log.messages("INFO", "ConnectorConnection");
    ASSERT_EQ(lines.size(), 2u) << log.dump();
    ASSERT_TRUE(lines[0].starts_with("connection opened — fd=")) << lines[0];
    // The descriptor number differs from run to run; it is taken from the first line to check that
    // the second names the same connection.
    const std::string fd = lines[0].substr(std::string("connection opened — fd=").size());
    EXPECT_EQ(lines[1], "connection closed — fd=" + fd + ", read=0 (peer EOF)");
}

TEST_F(ConnectorServerTest, HelloThenRouterMethodsAndRepliesOnlyForRequestsWithAnId) {
    startServer();
    auto c = client();
    EXPECT_EQ(error(c->call("connector.status", 1)),
              json({{"code", -32001}, {"message", "send connector.hello first"}}));
    EXPECT_EQ(error(c->call("ping", "p")), json({{"code", -32001}, {"message", "send connector.hello first"}}));
    c->send({{"jsonrpc", "2.0"}, {"method", "connector.status"}}); // no id: no reply
    // A hello with a null id authenticates without a reply.
    c->command({{"op", "hello"}, {"id", nullptr}});
    // The whole reply is compared, so a stray answer to either of the two messages before it would
    // show here.
    const auto status = c->call("connector.status", 2);
    EXPECT_EQ(status, json({{"jsonrpc", "2.0"}, {"id", 2}, {"result", {{"ok", true}, {"org", "org-1"}}}}));
    EXPECT_EQ(c->call("ping", "abc")["id"], "abc");
    // The callbacks may lag behind the replies. Six requests were sent: two refused, one
    // notification, the hello, then status and ping.
    ASSERT_TRUE(testing::eventually([&] {
        std::lock_guard lock(mutex);
        return activity.size() == 6 && helloVersions.size() == 1;
    }));
    // Taken again because the wait above released it when its last check returned.
    std::lock_guard lock(mutex);
    // Every decoded request, refused ones included; the workers may report them in any order.
    EXPECT_THAT(activity, ::testing::UnorderedElementsAre("connector.status", "ping", "connector.status",
                                                          "connector.hello", "connector.status", "ping"));
    EXPECT_EQ(helloVersions, std::vector<std::string>{"1.0"});
}

TEST_F(ConnectorServerTest, WithoutABackendOtherMethodsAreNotAvailableYet) {
    backend.reset();
    startServer();
    auto c = authenticatedClient();
    // The trailing "yet" tells the server's own answer from the one ScriptedBackend gives for an
    // unknown method.
    EXPECT_EQ(error(c->call("devices.list", 3)),
              json({{"code", -32601}, {"message", "method devices.list not available yet"}}));
}

TEST_F(ConnectorServerTest, RouterRepliesGoOutBeforeDispatchedOnesOfTheSameRead) {
    auto release = std::make_shared<Gate>();
    backend->on("slow", [release](const auto&, auto) {
        release->wait();
        return JSONValue::object({{"done", true}});
    });
    startServer();
    auto c = authenticatedClient();
    // Both frames go out in one write so the server can find them in the same read. The slow one
    // comes first, yet its gate stays shut until the other has been answered.
    c->raw(encodeFrame(R"({"id":1,"method":"slow"})") + encodeFrame(R"({"id":2,"method":"connector.status"})"));
    EXPECT_EQ(c->recv()["id"], 2);
    release->open();
    EXPECT_EQ(c->recv(), json({{"jsonrpc", "2.0"}, {"id", 1}, {"result", {{"done", true}}}}));
}

TEST_F(ConnectorServerTest, AnUndecodableBodyIsAnsweredThenTheConnectionCloses) {
    testing::LogCapture log;
    startServer();
    auto c = authenticatedClient();
    // The middle body is valid JSON but has no method, so it does not decode as a request. Its 8
    // bytes are the count in the log line, and the error reply has a null id although the body
    // held 2.
    c->raw(encodeFrame(R"({"id":1,"method":"connector.status"})") + encodeFrame(R"({"id":2})") +
           encodeFrame(R"({"id":3,"method":"connector.status"})"));
    EXPECT_EQ(c->recv()["id"], 1);
    EXPECT_EQ(c->recv(), json({{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", -32700}, {"message", "parse error"}}}}));
    // The end of stream directly after the error shows that the third, valid frame was not
    // answered.
    EXPECT_EQ(c->recv(), json({{"eof", true}}));
    EXPECT_TRUE(testing::eventually([&] {
        return log.mentions("ConnectorConnection", "connection dropped — undecodable request body (8 bytes), fd=");
    }));
}

TEST_F(ConnectorServerTest, ABadFrameAfterAGoodOneDropsTheConnectionWithoutReply) {
    testing::LogCapture log;
    startServer();
    auto c = authenticatedClient();
    // The length "12abc" is not a number, so the start of the next frame cannot be known. That is
    // why the stream ends here, where an undecodable body with a good header still gets a reply.
    c->raw(encodeFrame(R"({"id":1,"method":"connector.status"})") + "Content-Length: 12abc\r\n\r\n{}");
    EXPECT_EQ(c->recv()["id"], 1);
    EXPECT_EQ(c->recv(), json({{"eof", true}}));
    EXPECT_TRUE(testing::eventually(
        [&] { return log.mentions("ConnectorConnection", "connection dropped — malformed/desynced frame, fd="); }));
}

TEST_F(ConnectorServerTest, ATimedOutMethodIsAnsweredOnceAndItsLateResultIsDropped) {
    testing::LogCapture log;
    auto started = std::make_shared<Gate>();
    auto release = std::make_shared<Gate>();
    auto finished = std::make_shared<Gate>();
    // Written by a worker and read by the test, hence atomic.
    std::atomic<bool> sawStop{false};
    backend->on("slow", [&, started, release, finished](const auto&, std::stop_token stop) {
        started->open();
        release->wait();
        sawStop = stop.stop_requested();
        finished->open();
        return JSONValue::object({{"late", true}});
    });
    startServer();
    auto c = authenticatedClient();
    c->send({{"id", 7}, {"method", "slow"}});
    // The clock moves only once the handler is running, so the time-out hits work in progress and
    // not a request still waiting to start.
    started->wait();
    clock.advance(29s);
    // At 29 of 30 seconds a second request is answered first, which shows that no time-out reply
    // went out early; the last second then triggers it.
    EXPECT_EQ(c->call("connector.status", 8)["id"], 8); // nothing yet
    clock.advance(1s);
    EXPECT_EQ(c->recv(), json({{"jsonrpc", "2.0"},
                               {"id", 7},
                               {"error", {{"code", -32021}, {"message", "method slow timed out after 30s"}}}}));
    release->open();
    // The handler opens this gate after storing sawStop, so the check below reads the final value.
    finished->wait();
    EXPECT_TRUE(sawStop);
    // Had the late result been sent, it would come before this reply.
    EXPECT_EQ(c->call("ping", 9), json({{"jsonrpc", "2.0"}, {"id", 9}, {"result", {{"pong", true}}}}));
    EXPECT_TRUE(testing::eventually([&] {
        return log.contains("WARN", "ConnectorConnection",
                            "backend method slow exceeded 30s — replied timeout; connection kept alive, fd=" +
                                log.messages("INFO", "ConnectorConnection")[0].substr(std::string("connection opened — fd=").size()));
    })) << log.dump();
}

TEST_F(ConnectorServerTest, HandlerFailuresBecomeErrorReplies) {
    // The return type is spelled out because a lambda that only throws would deduce void, which
    // does not fit the Handler type.
    backend->on("boom", [](const auto&, auto) -> JSONValue { throw std::runtime_error("disk on fire"); });
    backend->on("rpc", [](const auto&, auto) -> JSONValue { throw RPCErrorBody(-32020, "run X not found", JSONValue("d")); });
    // The handler itself succeeds. JSON has no NaN, so the failure comes when the result is
    // encoded, and it must still produce a reply under the request's id.
    backend->on("nan", [](const auto&, auto) {
        return JSONValue::object({{"v", std::numeric_limits<double>::quiet_NaN()}});
    });
    startServer();
    auto c = authenticatedClient();
    EXPECT_EQ(error(c->call("boom", 1)), json({{"code", -32603}, {"message", "disk on fire"}}));
    // Code, message and data of an RPCErrorBody pass through unchanged, while a plain exception
    // gets -32603 with its what() text.
    EXPECT_EQ(error(c->call("rpc", 2)), json({{"code", -32020}, {"message", "run X not found"}, {"data", "d"}}));
    EXPECT_EQ(error(c->call("nan", 3)), json({{"code", -32603}, {"message", "result could not be encoded"}}));
    EXPECT_EQ(error(c->call("nope", 4)), json({{"code", -32601}, {"message", "method nope not available"}}));
}

TEST_F(ConnectorServerTest, ADispatchedNotificationRunsWithoutReply) {
    auto ran = std::make_shared<Gate>();
    backend->on("note", [ran](const auto&, auto) {
        ran->open();
        return JSONValue(true);
    });
    startServer();
    auto c = authenticatedClient();
    c->send({{"method", "note"}});
    // Proves the handler ran; the ping afterwards shows that the connection still answers and that
    // nothing was sent for the notification.
    ran->wait();
    EXPECT_EQ(c->call("ping", 5)["id"], 5);
}

TEST_F(ConnectorServerTest, AReplyForAClosedConnectionNeverReachesItsSuccessor) {
    auto started = std::make_shared<Gate>();
    auto release = std::make_shared<Gate>();
    auto finished = std::make_shared<Gate>();
    backend->on("slow", [started, release, finished](const auto&, auto) {
        started->open();
        release->wait();
        finished->open();
        return JSONValue::object({{"for", "the first connection"}});
    });
    startServer();
    auto first = authenticatedClient();
    first->send({{"id", 1}, {"method", "slow"}});
    started->wait();
    first->close();
    // The server must have let go of the first connection before the second opens, or its
    // descriptor number could not be used again.
    ASSERT_TRUE(testing::eventually([&] { return server->connectionCount() == 0; }));
    auto second = authenticatedClient(); // most likely the same descriptor number
    // Released only now, so the first connection's result turns up while the second is open.
    release->open();
    finished->wait();
    EXPECT_EQ(second->call("ping", 2), json({{"jsonrpc", "2.0"}, {"id", 2}, {"result", {{"pong", true}}}}));
}

TEST_F(ConnectorServerTest, StopRefusesNewClientsAndKeepsServingOpenOnes) {
    startServer();
    auto open = authenticatedClient();
    // Ends listening only: the open connection keeps both router and backend methods, and isIdle()
    // stays false until it closes.
    server->stop();
    EXPECT_FALSE(server->isListening());
    PythonConnectorClient late(dir / "connector.json");
    EXPECT_TRUE(late.connect().contains("error"));
    EXPECT_EQ(open->call("connector.status", 3)["result"]["ok"], true);
    EXPECT_EQ(open->call("ping", 4)["result"]["pong"], true);
    EXPECT_FALSE(server->isIdle());
    open->close();
    EXPECT_TRUE(testing::eventually([&] { return server->isIdle(); }));
    // The socket file is still there after the stop and after the last connection has gone.
    EXPECT_TRUE(std::filesystem::exists(server->socketPath()));
}

TEST_F(ConnectorServerTest, SocketPathsUpTo103BytesBind) {
    const std::string base = (dir / "s").string() + "/";
    auto pathOf = [&](std::size_t total) {
        const std::string name = "connector.sock";
        // Fills one folder name so the whole path has the wanted length. With a 40 byte base and
        // the 14 byte file name, 103 - 40 - 14 - 1 gives 48, and 40 + 48 + 1 + 14 is 103 again.
        const std::size_t pad = total - base.size() - name.size() - 1;
        return std::filesystem::path(base + std::string(pad, 'd') + "/" + name);
    };
    // Keeps the padding from wrapping below zero, as it is unsigned: a base of at most 82 bytes
    // leaves 6 or more.
    ASSERT_LT(base.size() + 20, 103u);
    const auto fits = pathOf(103);
    ASSERT_EQ(fits.string().size(), 103u);
    // The test does not create the padded folder; the server has to.
    auto s = makeServer(fits);
    EXPECT_TRUE(s->isListening());
    // Reaches this server because makeServer() has just written its path into the discovery file.
    auto c = authenticatedClient();
    EXPECT_EQ(c->call("connector.status", 1)["result"]["ok"], true);

    // One byte over the limit must be reported as an error, not cut short and bound under another
    // name.
    const auto tooLong = pathOf(104);
    try {
        makeServer(tooLong);
        FAIL();
    } catch (const ConnectorError& e) {
        EXPECT_EQ(std::string(e.what()), "socket path too long");
    }
}

TEST_F(ConnectorServerTest, TheSocketIsPrivateInAPrivateFolder) {
    // Under this mask a folder created with default modes would be 0755, so the private modes
    // checked below have to come from the server. The mask belongs to the whole process and is put
    // back right after the start.
    const mode_t old = ::umask(022);
    startServer();
    ::umask(old);
    struct stat st{};
    ASSERT_EQ(::stat((dir / "run").c_str(), &st), 0);
    // The mask drops the file type bits and keeps permissions, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((dir / "run" / "connector.sock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

TEST_F(ConnectorServerTest, AStaleSocketFileIsReplacedAndBindFailuresAreReported) {
    const auto socket = dir / "run" / "connector.sock";
    std::filesystem::create_directories(socket.parent_path());
    ::chmod(socket.parent_path().c_str(), 0700);
    // An ordinary file now has the socket's name. Binding to an existing path fails, so the server
    // has to remove it first.
    writeFileAtomically(socket, "stale");
    auto s = makeServer(socket);
    EXPECT_TRUE(s->isListening());

    // A folder in the way cannot be removed as a file: bind fails.
    const auto blocked = dir / "blocked" / "connector.sock";
    // The socket path itself becomes a folder, and the entry inside keeps it from being removed
    // even as an empty one.
    std::filesystem::create_directories(blocked / "inside");
    ::chmod(blocked.parent_path().c_str(), 0700);
    try {
        makeServer(blocked);
        FAIL();
    } catch (const ConnectorError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("bind failed: ")) << e.what();
    }
}

TEST_F(ConnectorServerTest, APeerThatNeverReadsHoldsNobodyAndIsClosedWhenItStaysFull) {
    testing::LogCapture log;
    startServer([](ConnectorServerOptions& o) {
        // A small bound lets the flooder pass it quickly; the time-out is measured on the manual
        // clock.
        o.maxQueuedOutputBytes = 4096;
        o.stalledOutputTimeout = 10s;
    });
    RawConnectorClient flooder(socketPath());
    ASSERT_TRUE(flooder.connected());
    flooder.hello(token);
    std::string frames;
    // Each body has 36 bytes, so the bodies alone come to 720,000 bytes, meant to be more than the
    // socket takes once the server stops reading.
    for (int i = 0; i < 20'000; ++i) frames += encodeFrame(R"({"id":1,"method":"connector.status"})");
    // Takes what the socket holds; the server stops reading once its replies pile up.
    const std::size_t taken = flooder.sendWithoutWaiting(frames);
    // Some bytes were left over, so the server really did stop reading instead of collecting
    // requests without end.
    EXPECT_LT(taken, frames.size());

    ASSERT_TRUE(testing::eventually([&] { return log.mentions("ConnectorConnection", "output queue full — "); }));
    auto other = authenticatedClient();
    EXPECT_EQ(other->call("ping", 1), json({{"jsonrpc", "2.0"}, {"id", 1}, {"result", {{"pong", true}}}}));
    EXPECT_EQ(server->connectionCount(), 2u);

    // The queue may still go under the bound now and then while the socket fills; once it
    // stays over for the whole time-out, the connection goes.
    EXPECT_TRUE(testing::eventually([&] {
        // Time moves only when the test moves it, so each try adds another full time-out until the
        // flooder is dropped.
        clock.advance(10s);
        return server->connectionCount() == 1;
    }));
    // Replies already in the socket are read and skipped before the end of the stream shows.
    EXPECT_TRUE(flooder.closedByServer());
    EXPECT_TRUE(log.mentions("ConnectorConnection", "connection dropped — peer not reading, "));
    EXPECT_EQ(other->call("ping", 2)["id"], 2);
}

TEST_F(ConnectorServerTest, AReplyLargerThanTheSocketBufferArrivesWholeThenTheNextOne) {
    // Three MiB cannot leave in a single write, so the server has to keep the rest and go on as
    // the client reads.
    const std::string big(3 * 1024 * 1024, 'b');
    backend->on("big", [big](const auto&, auto) { return JSONValue::object({{"text", big}}); });
    startServer();
    RawConnectorClient c(socketPath());
    c.hello(token);
    c.call({{"id", 1}, {"method", "big"}});
    // Once the big reply has started, the next one queues behind it.
    c.readSome(1'000);
    c.call({{"id", 2}, {"method", "connector.status"}});
    const auto first = c.next(1'000); // slowly: a thousand bytes a read
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["id"], 1);
    // The full text is compared, so a lost part or bytes of the second reply mixed into the first
    // would fail here.
    EXPECT_EQ((*first)["result"]["text"], big);
    const auto second = c.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, json({{"jsonrpc", "2.0"}, {"id", 2}, {"result", {{"ok", true}, {"org", "org-1"}}}}));
}

TEST_F(ConnectorServerTest, RepliesOfPeersThatNeverReadStayWithinTheOutputBudgets) {
    testing::LogCapture log;
    const std::string big(300 * 1024, 'b');
    backend->on("big", [big](const auto&, auto) { return JSONValue::object({{"text", big}}); });
    constexpr std::size_t perConnection = 1024 * 1024;
    constexpr std::size_t total = 4 * 1024 * 1024;
    startServer([](ConnectorServerOptions& o) {
        o.maxReplyBytesPerConnection = perConnection;
        o.maxTotalQueuedOutputBytes = total;
    });
    std::vector<std::unique_ptr<RawConnectorClient>> peers;
    // Eight peers with 32 requests of 300 KiB ask for 75 MiB in all. Eight full connection budgets
    // would be 8 MiB, so the 4 MiB total has to hold as well.
    for (int i = 0; i < 8; ++i) {
        peers.push_back(std::make_unique<RawConnectorClient>(socketPath()));
        peers.back()->hello(token);
        std::string frames;
        for (int id = 0; id < 32; ++id) frames += encodeFrame(json({{"id", id}, {"method", "big"}}).dump());
        peers.back()->sendAll(frames);
    }
    ASSERT_TRUE(testing::eventually([&] {
        std::size_t replies = 0;
        // Adds one for each matching line, as the bool converts to 0 or 1. Refused replies are
        // logged in the same form, so the sum reaches 256.
        for (const auto& line : log.messages("INFO", "ConnectorConnection")) replies += line.starts_with("reply big id=");
        return replies == 8 * 32;
    })) << log.dump();
    EXPECT_LE(server->queuedOutputBytes(), total);
    // Guards the check above, which would hold trivially if nothing were queued.
    EXPECT_GT(server->queuedOutputBytes(), 0u);

    // Each request still has exactly one reply: its result, or a refusal that says why.
    std::size_t results = 0;
    std::set<int> answered;
    for (int n = 0; n < 32; ++n) {
        const auto reply = peers[0]->next();
        ASSERT_TRUE(reply);
        // insert() reports false for an id seen before, so a second reply to one request fails
        // here.
        EXPECT_TRUE(answered.insert((*reply)["id"].get<int>()).second) << reply->dump().substr(0, 200);
        if (reply->contains("result")) {
            ++results;
            continue;
        }
        EXPECT_EQ((*reply)["error"]["code"], -32011);
        EXPECT_THAT((*reply)["error"]["message"].get<std::string>(), ::testing::HasSubstr("bytes refused — "));
    }
    EXPECT_EQ(answered.size(), 32u);
    EXPECT_GE(results, 1u);
    // 1,048,576 / 307,200 gives 3 whole replies, and one more is allowed, so at most 4 of the 32
    // carry a result.
    EXPECT_LE(results, perConnection / big.size() + 1);
    auto other = authenticatedClient();
    EXPECT_EQ(other->call("ping", 1)["result"]["pong"], true);
}

TEST_F(ConnectorServerTest, AConnectionWithoutHelloIsClosedAfterItsTime) {
    testing::LogCapture log;
    startServer([](ConnectorServerOptions& o) { o.helloTimeout = 5s; });
    RawConnectorClient silent(socketPath());
    RawConnectorClient greeted(socketPath());
    greeted.hello(token);
    // Both must be accepted before the clock moves, or the silent one's five seconds could start
    // late.
    ASSERT_TRUE(testing::eventually([&] { return server->connectionCount() == 2; }));
    clock.advance(4s);
    greeted.call({{"id", 1}, {"method", "connector.status"}});
    ASSERT_TRUE(greeted.next()); // served in between: nothing has been closed yet
    EXPECT_EQ(server->connectionCount(), 2u);
    // 4 + 1 reaches the five seconds exactly. The greeted connection is just as old but has said
    // hello, so it stays.
    clock.advance(1s);
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_TRUE(log.mentions("ConnectorConnection", "connection dropped — no hello within 5s, fd="));
    greeted.call({{"id", 2}, {"method", "connector.status"}});
    const auto reply = greeted.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["id"], 2);
    EXPECT_EQ(server->connectionCount(), 1u);
}

TEST_F(ConnectorServerTest, ConnectionsBeyondTheCapAreClosedAtOnce) {
    testing::LogCapture log;
    startServer([](ConnectorServerOptions& o) { o.maxConnections = 64; });
    std::vector<std::unique_ptr<RawConnectorClient>> clients;
    for (int i = 0; i < 64; ++i) {
        clients.push_back(std::make_unique<RawConnectorClient>(socketPath()));
        ASSERT_TRUE(clients.back()->connected());
    }
    // The cap counts accepted connections, so all 64 must be in before the next one tries.
    ASSERT_TRUE(testing::eventually([&] { return server->connectionCount() == 64; }));
    RawConnectorClient excess(socketPath());
    ASSERT_TRUE(excess.connected()); // the backlog takes it; the server closes it
    EXPECT_TRUE(excess.closedByServer());
    EXPECT_TRUE(log.mentions("ConnectorConnection", "connection refused — 64 connections open, fd="));
    for (auto& c : clients) {
        c->call({{"id", 5}, {"method", "connector.status"}});
        const auto reply = c->next();
        ASSERT_TRUE(reply);
        // These clients sent no hello, so a refusal with -32001 is the expected answer and shows
        // that each is still served.
        EXPECT_EQ((*reply)["error"]["code"], -32001);
    }
    EXPECT_EQ(server->connectionCount(), 64u);
}

TEST_F(ConnectorServerTest, OutOfDescriptorsTheWaitingClientIsClosedAndTheServerGoesOn) {
    startServer();
    auto before = authenticatedClient();
    EXPECT_EQ(before->call("ping", 1)["id"], 1);
    // Sockets made before the limit is lowered: the test needs no new descriptor after it.
    const int waiting = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(waiting, 0);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    // Searches above the waiting socket for the highest number in use, because the limit applies
    // to descriptor numbers, not to how many are open.
    int highest = waiting;
    for (int fd = waiting + 1; fd < waiting + 4096; ++fd)
        if (::fcntl(fd, F_GETFD) >= 0) highest = fd;
    // Free numbers below the highest one would still be handed out: fill them.
    std::vector<int> fillers;
    // open() returns the lowest free number. If 12 is the highest and 9 and 11 are free, it gives
    // 9, 11 and then 13, which ends the loop without being stored.
    for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0 && fd < highest;
         fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
        fillers.push_back(fd);
    // Picks up that last one, so 13 becomes the highest and is closed with the others.
    if (::fcntl(highest + 1, F_GETFD) >= 0) fillers.push_back(++highest); // the last open() went past
    rlimit tight = old;
    // The limit is one past the largest number allowed: with 13 as the highest it is 14, and 0 to
    // 13 are all taken.
    tight.rlim_cur = static_cast<rlim_t>(highest + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    bool closed = false;
    {
        // Uses the socket made earlier, as a new one would fail under the limit. The client owns
        // it and closes it at the end of the block.
        RawConnectorClient c(socketPath(), waiting);
        // Only recorded here; it is checked once the limit is back. The connect can succeed before
        // the server accepts, since the kernel queues it.
        closed = c.connected() && c.closedByServer();
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
    // The clients made below need free descriptors again.
    for (const int fd : fillers) ::close(fd);
    EXPECT_TRUE(closed);
    EXPECT_EQ(before->call("ping", 2)["id"], 2);
    auto after = authenticatedClient();
    EXPECT_EQ(after->call("ping", 3)["id"], 3);
}

TEST_F(ConnectorServerTest, WorkPerConnectionIsBoundedAndOthersAreStillServed) {
    auto release = std::make_shared<Gate>();
    std::atomic<int> started{0};
    backend->on("hold", [release, &started](const auto&, auto) {
        ++started;
        release->wait();
        return JSONValue(true);
    });
    startServer([](ConnectorServerOptions& o) { o.maxOutstandingPerConnection = 32; });
    RawConnectorClient flooder(socketPath());
    flooder.hello(token);
    std::string notes;
    for (int i = 0; i < 1'000; ++i) notes += encodeFrame(R"({"method":"hold"})");
    // The first 32 notifications fill the bound and the other 968 are dropped. Only the last
    // request has an id, so its refusal is the first reply to arrive.
    flooder.sendAll(notes + encodeFrame(R"({"id":"over","method":"hold"})"));
    const auto refused = flooder.next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, json({{"jsonrpc", "2.0"},
                              {"id", "over"},
                              {"error", {{"code", -32011}, {"message", "too many requests in progress — at most 32 per connection"}}}}));
    // One connection never takes every worker: another client's call is answered meanwhile.
    auto other = authenticatedClient();
    EXPECT_EQ(other->call("ping", 1)["result"]["pong"], true);
    release->open();
    // Past the bound the notifications were dropped, not queued: once the 32 have run, the
    // connection is answered again (refused while the last of them end).
    ASSERT_TRUE(testing::eventually([&] { return started == 32; }));
    ASSERT_TRUE(testing::eventually([&] {
        // Every try sends one request and reads one reply, so the two stay paired however often it
        // is refused.
        flooder.call({{"id", 2}, {"method", "ping"}});
        const auto reply = flooder.next();
        return reply && reply->contains("result");
    }));
    // Still 32 after a ping got through, so none of the dropped notifications ran later.
    EXPECT_EQ(started, 32);
}

TEST_F(ConnectorServerTest, AClosedConnectionsQueuedWorkIsDroppedAndNotificationsTimeOut) {
    testing::LogCapture log;
    std::atomic<int> started{0};
    std::atomic<int> stopped{0};
    backend->on("hold", [&started, &stopped](const auto&, std::stop_token stop) {
        ++started;
        std::mutex m;
        std::condition_variable_any cv;
        std::unique_lock lock(m);
        // The predicate is always false and nobody notifies, so only the stop request ends this
        // wait. The mutex and condition variable can therefore be local.
        cv.wait(lock, stop, [] { return false; });
        if (stop.stop_requested()) ++stopped;
        return JSONValue(true);
    });
    startServer([](ConnectorServerOptions& o) { o.workers = 2; }); // one runs per connection
    {
        RawConnectorClient c(socketPath());
        c.hello(token);
        for (int i = 0; i < 5; ++i) c.call({{"method", "hold"}});
        // One of the five is running when the client closes at the end of the block; the other
        // four are still queued.
        ASSERT_TRUE(testing::eventually([&] { return started == 1; }));
    }
    ASSERT_TRUE(testing::eventually([&] { return server->connectionCount() == 0; }));
    // The notification running is stopped at the time-out; the four waiting never start.
    clock.advance(30s);
    ASSERT_TRUE(testing::eventually([&] { return stopped == 1; }));
    auto other = authenticatedClient();
    EXPECT_EQ(other->call("ping", 1)["id"], 1);
    // Checked after another client's ping was served, when a worker could have taken up the queued
    // four.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(log.mentions("ConnectorConnection", "backend notification hold exceeded 30s — stopped, fd="));
}

TEST_F(ConnectorServerTest, LargeOrDeepFramesAreRefusedBeforeTheyAreParsed) {
    testing::LogCapture log;
    startServer();
    // Before hello a frame is small: a large one drops the connection on its header.
    RawConnectorClient early(socketPath());
    // No body follows, so the connection can only be dropped for the length in the header, one
    // byte over 65,536.
    early.sendAll("Content-Length: 65537\r\n\r\n");
    EXPECT_TRUE(early.closedByServer());
    EXPECT_TRUE(log.mentions("ConnectorConnection", "connection dropped — malformed/desynced frame, fd="));
    RawConnectorClient exact(socketPath());
    std::string body = R"({"id":1,"method":"connector.status","pad":")";
    // The last 2 bytes are the closing quote and brace. The start has 43 bytes, so 65,491 spaces
    // follow and the sum is 65,536.
    body += std::string(65'536 - body.size() - 2, ' ') + "\"}";
    ASSERT_EQ(body.size(), 65'536u);
    exact.sendAll(encodeFrame(body));
    const auto small = exact.next();
    ASSERT_TRUE(small);
    // The hello refusal shows that a frame exactly at the limit was decoded and reached the
    // router.
    EXPECT_EQ((*small)["error"]["code"], -32001);

    // After hello an 8 MB body of nested arrays is refused as unparsable.
    RawConnectorClient deep(socketPath());
    deep.hello(token);
    // The body is exactly as long as a frame may be, so it passes the size check. Each byte opens
    // another level, which would exhaust the stack of a parser that recurses without a depth
    // limit.
    deep.sendAll(encodeFrame(std::string(FrameDecoder::maxFrameBytes, '[')));
    const auto refused = deep.next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, json({{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", -32700}, {"message", "parse error"}}}}));
    EXPECT_TRUE(deep.closedByServer());
}

TEST_F(ConnectorServerTest, TheAppLogNeverHoldsThePairingToken) {
    startServer();
    auto c = authenticatedClient();
    c->call("connector.status", 1);
    c->close();
    ASSERT_TRUE(testing::eventually([&] { return server->connectionCount() == 0; }));
    // The server is destroyed before the log is read, so its shutdown is covered too.
    server.reset();
    // Shows that this connection's lines did reach the log; without that, finding no token would
    // prove nothing.
    EXPECT_NE(testing::appLogText().find("connection opened"), std::string::npos);
    EXPECT_EQ(testing::appLogText().find(token), std::string::npos);
}

} // namespace
} // namespace kelvora
