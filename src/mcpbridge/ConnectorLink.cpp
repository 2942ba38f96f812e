/*
 * Carries JSON-RPC requests to the connector over a Unix stream socket whose path and token come
 * from the discovery file. call makes sure of a greeted connection through connect, then exchange
 * sends one framed request and waits for the reply with its id. The descriptor, the frame decoder
 * and the hello reply belong to one connection and are dropped together. Link faults go through
 * fail, which closes the connection before throwing, so the next call starts afresh.
 */
#include "mcpbridge/ConnectorLink.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "connector/protocol/ConnectorProtocol.h"
#include "connector/protocol/RPCErrorBody.h"

namespace kelvora {

namespace {

// Must equal the discovery file's "protocol" string, and is sent again in the hello.
constexpr const char* kProtocolVersion = "1";

struct Discovery {
    std::string socket;
    std::string token;
};

// A missing key and a value that is not a string both give an empty string, which connect treats
// as an unusable file for the socket and token.
std::string member(const JSONValue& object, std::string_view key) {
    const auto* v = object.member(key);
    return v && v->isString() ? *v->asString() : std::string();
}

// A descriptor that a stop request makes readable, so a wait on the socket ends at once.
class StopSignal {
public:
    explicit StopSignal(std::stop_token stop)
        : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), callback_(std::move(stop), [this] {
              const std::uint64_t one = 1;
              // Without a descriptor nothing is written, and the wait loop notices the stop
              // through its one-second limit.
              if (fd_ >= 0) [[maybe_unused]] auto n = ::write(fd_, &one, sizeof one);
          }) {}
    ~StopSignal() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice, and the callback holds this object's address.
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;
    int fd() const { return fd_; }

private:
    // Declared before callback_ because a stop requested earlier runs the callback during
    // construction, and it writes to this descriptor.
    int fd_;
    std::stop_callback<std::function<void()>> callback_;
};

std::string fault(std::string_view what) { return std::string(what) + " " + BridgeError::whatToDo + "."; }

} // namespace

ConnectorLink::ConnectorLink(Options options)
    : options_(std::move(options)), clock_(options_.clock ? *options_.clock : Clock::system()) {}

ConnectorLink::~ConnectorLink() { disconnect(); }

void ConnectorLink::disconnect() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    // A half-received frame must not be joined to the first bytes of the next connection.
    decoder_ = FrameDecoder();
    hello_ = JSONValue();
}

// Never returns: callers go on after it as if the failed condition were ruled out. It also works
// before a socket exists, since disconnect then does nothing.
void ConnectorLink::fail(BridgeError::Kind kind, std::string description) {
    disconnect();
    log_.warning(description);
    throw BridgeError(kind, std::move(description));
}

const JSONValue& ConnectorLink::connect(std::stop_token stop) {
    // A connection the application closed since the last call (it quit or turned the
    // connector off) is let go before anything is sent on it: the call connects afresh.
    if (fd_ >= 0) {
        pollfd probe{fd_, POLLIN, 0};
        char byte;
        // The zero timeout makes this a check without waiting. MSG_PEEK leaves waiting bytes for
        // the decoder, and a result of 0 means that the peer has closed its end.
        if (::poll(&probe, 1, 0) > 0 &&
            ((probe.revents & (POLLHUP | POLLERR)) || ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0)) {
            log_.info("the connector closed the connection; connecting again");
            disconnect();
        }
    }
    // An open descriptor here implies a completed hello, because connect closes the socket
    // whenever the hello fails.
    if (fd_ >= 0) return hello_;
    using Kind = BridgeError::Kind;
    const auto& file = options_.discoveryFile;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        fail(Kind::noDiscoveryFile, fault("Kelvora's connector has not been turned on for this user (" + file.string() +
                                          " does not exist)."));
    std::stringstream text;
    text << in.rdbuf();
    const auto document = JSONValue::parse(text.str());
    Discovery discovery;
    if (document) discovery = {member(*document, "socket"), member(*document, "token")};
    if (!document || discovery.socket.empty() || discovery.token.empty())
        fail(Kind::noDiscoveryFile, fault("Kelvora's discovery file " + file.string() + " cannot be read."));
    // Checked before a socket is opened, so a mismatch is reported without sending the token.
    if (const auto protocol = member(*document, "protocol"); protocol != kProtocolVersion)
        fail(Kind::helloRefused, "Kelvora's connector speaks protocol \"" + protocol + "\" and this bridge speaks \"" +
                                     kProtocolVersion + "\": use the bridge installed with this Kelvora.");

    sockaddr_un address{};
    // Equal length is refused too, as the terminating zero needs a byte: with Linux's 108-byte
    // sun_path the longest path is 107 characters.
    if (discovery.socket.size() >= sizeof address.sun_path)
        fail(Kind::notRunning, fault("The connector's socket path is too long (" + discovery.socket + ")."));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, discovery.socket.c_str(), discovery.socket.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) fail(Kind::notRunning, fault(std::string("No socket for the connector: ") + std::strerror(errno) + "."));
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        fail(Kind::notRunning, fault("Kelvora is not running or its connector is off (nothing answers at " +
                                     discovery.socket + ": " + std::strerror(error) + ")."));
    }
    // A stalled peer cannot hold a write for long.
    timeval sendTimeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    // Counted before the hello, so a connection whose hello is refused takes a number as well.
    ++connections_;

    auto params = JSONValue::object({
        {"token", discovery.token},
        {"protocolVersion", kProtocolVersion},
        {"client", JSONValue::object({{"name", options_.clientName}, {"version", options_.clientVersion}})},
    });
    try {
        // Uses exchange directly, since call would go back through connect before the hello is
        // done.
        hello_ = exchange("connector.hello", params, stop);
    } catch (const RPCErrorBody& e) {
        fail(Kind::helloRefused, "Kelvora refused the bridge's hello (" + e.message() +
                                     "). Turn the connector off and on again in Connect AI Assistant, then retry.");
    } catch (...) {
        // A stop during the hello leaves the socket open, and a later connect would take it for a
        // greeted one. After fail this does nothing.
        disconnect();
        throw;
    }
    log_.info("connected to " + discovery.socket);
    return hello_;
}

// A request is not repeated when the connection drops midway; the caller gets the BridgeError, as
// the connector may already have acted on it.
JSONValue ConnectorLink::call(std::string_view method, const std::optional<JSONValue>& params, std::stop_token stop) {
    connect(stop);
    return exchange(method, params, stop);
}

JSONValue ConnectorLink::exchange(std::string_view method, const std::optional<JSONValue>& params,
                                  std::stop_token stop) {
    using Kind = BridgeError::Kind;
    // The numbering continues across reconnects, so ids are not used again for later requests on
    // this link.
    const auto id = nextId_++;
    auto request = JSONValue::object({{"jsonrpc", "2.0"}, {"id", id}, {"method", std::string(method)}});
    if (params) request.set("params", *params);
    const auto body = request.serialized();
    // Thrown before anything is sent, so the connection stays usable.
    if (!body) throw RPCErrorBody(ConnectorErrorCode::invalidParams, "the arguments cannot be written as JSON");
    const std::string frame = encodeFrame(*body);
    for (std::string_view rest = frame; !rest.empty();) {
        // send may take only part of the frame, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a SIGPIPE that would end the process.
        const auto n = ::send(fd_, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // The five-second send timeout also ends here. The connection is dropped because a partly
        // sent frame would spoil whatever followed it.
        if (n <= 0) {
            const int error = errno;
            fail(Kind::connectionLost, fault("The connection to Kelvora was lost while sending " + std::string(method) +
                                             " (" + std::strerror(error) + ")."));
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }

    const StopSignal stopSignal(stop);
    // One deadline covers the whole wait; bytes that arrive do not extend it.
    const auto deadline = clock_.deadlineAfter(options_.requestTimeout);
    for (;;) {
        // Buffered frames are examined before the stop and the deadline, so a reply that has
        // already been read is returned even if time has just run out.
        while (auto reply = decoder_.next()) {
            const auto envelope = JSONValue::parse(*reply);
            const auto* replyId = envelope ? envelope->member("id") : nullptr;
            if (!replyId || !(*replyId == JSONValue(id))) continue; // a late reply of a request given up
            if (const auto* error = envelope->member("error")) {
                const auto* code = error->member("code");
                const auto* message = error->member("message");
                // An error reply is a complete answer, so the connection stays open. A code that
                // is not a number becomes internalError.
                throw RPCErrorBody(code && code->isNumber() ? static_cast<std::int64_t>(*code->asNumber())
                                                            : ConnectorErrorCode::internalError,
                                   message && message->isString() ? *message->asString() : "unknown error");
            }
            const auto* result = envelope->member("result");
            return result ? *result : JSONValue();
        }
        if (decoder_.isCorrupt())
            fail(Kind::connectionLost, fault("Kelvora's connector sent a reply that cannot be read."));
        // The connection is left open here; if the reply still arrives, a later exchange skips it
        // by its id.
        if (stop.stop_requested()) throw CancellationError();
        const auto left = deadline - clock_.steadyNow();
        if (left <= Duration::zero())
            fail(Kind::timedOut,
                 "Kelvora did not answer " + std::string(method) + " within " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(options_.requestTimeout).count()) +
                     " s. If Kelvora is busy, wait and retry; otherwise " + BridgeError::whatToDo + ".");
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stopSignal.fd(), POLLIN, 0}};
        // The cast rounds down, so 0.4 ms left would become 0 and poll would spin; adding 1
        // prevents that.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1;
        // Waits at most a second at a time: with 30 s left it still wakes after 1000 ms to look at
        // the stop and the deadline again.
        const int ready = ::poll(fds, stopSignal.fd() >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(ms, 1000)));
        if (ready < 0 && errno != EINTR)
            fail(Kind::connectionLost, fault(std::string("Waiting for Kelvora failed: ") + std::strerror(errno) + "."));
        // A timeout, an interrupted poll or the stop signal alone goes back to the top, where the
        // stop and deadline checks decide.
        if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[16384];
        const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            fail(Kind::connectionLost,
                 fault("The connection to Kelvora was lost while waiting for " + std::string(method) + "."));
        // The bytes may hold part of a frame or several; the decoder keeps the remainder for the
        // next pass.
        decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
}

} // namespace kelvora
