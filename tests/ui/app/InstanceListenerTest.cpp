/*
 * Tests how the primary instance's listener treats the connections of later starts, over a real
 * Unix socket. The fixture takes the primary role, hands the guard's listening socket to the
 * listener and collects the launches it reports. Peers then connect, stay silent or send JSON
 * lines, while the tests run the Qt event loop until the expected state appears. A manual clock
 * drives the time limit, so no test waits for it in real time.
 */
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/gui/InstanceListener.h"
#include "app/instance/SingleInstanceGuard.h"
#include "support/FileUtil.h"
#include "support/Clock.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

// A second start's end of the socket.
class Peer {
public:
    explicit Peer(const std::filesystem::path& socket) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most the buffer size less one; the zero-initialised address keeps the last
        // byte as terminator.
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~Peer() { ::close(fd_); }
    void send(const std::string& text) { ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL); }
    // True once the listener has closed its end (it never sends anything).
    bool closed() {
        // The zero timeout makes this a momentary check, so it can be repeated while the event
        // loop runs. A readable socket on which recv() gives 0 (end of stream) or an error counts
        // as closed.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        char byte;
        return ::recv(fd_, &byte, 1, MSG_DONTWAIT) <= 0;
    }

private:
    int fd_;
};

class InstanceListenerTest : public ::testing::Test {
protected:
    InstanceListenerTest() {
        EXPECT_EQ(guard.check(), SingleInstanceGuard::Role::primary);
        // The socket can be taken only after check() has made this guard the primary.
        listener = std::make_unique<InstanceListener>(
            guard.takeListeningSocket(), [this](const ForwardedLaunch& l) { launches.push_back(l); }, clock);
    }
    std::filesystem::path socket() const { return dir / "Kelvora" / "com.kelvora.Test.sock"; }
    // Listener and test share one thread, so events must be processed before each look at the
    // condition.
    bool until(const std::function<bool()>& done) {
        return testing::eventually([&] {
            QCoreApplication::processEvents();
            return done();
        });
    }

    TempDir dir{"listener"};
    SingleInstanceGuard guard{dir / "Kelvora", "com.kelvora.Test"};
    ManualClock clock;
    std::vector<ForwardedLaunch> launches;
    // Declared last and so destroyed first, while the clock and the launches vector it uses still
    // exist.
    std::unique_ptr<InstanceListener> listener;
};

TEST_F(InstanceListenerTest, AFewSilentPeersAreHeldAndClosedAfterTheirTime) {
    testing::LogCapture log;
    std::vector<std::unique_ptr<Peer>> peers;
    for (std::size_t i = 0; i < InstanceListener::maxConnections; ++i) {
        peers.push_back(std::make_unique<Peer>(socket()));
        // Waiting for each accept before the next connect fixes the order, so the peer after the
        // loop is surely the one over the limit.
        ASSERT_TRUE(until([&] { return listener->connectionCount() == i + 1; }));
    }
    Peer excess(socket());
    ASSERT_TRUE(until([&] { return excess.closed(); }));
    EXPECT_TRUE(log.contains("WARN", "SingleInstanceGuard", "Refused a connection — 4 second starts connected"));

    clock.advance(1900ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(listener->connectionCount(), InstanceListener::maxConnections);
    // 1900 ms leaves every peer connected; another 100 ms reaches the 2 s limit exactly, and that
    // is enough to close them.
    clock.advance(100ms);
    ASSERT_TRUE(until([&] { return listener->connectionCount() == 0; }));
    for (auto& p : peers) EXPECT_TRUE(until([&] { return p->closed(); }));
    EXPECT_TRUE(log.contains("WARN", "SingleInstanceGuard", "Closed a second start that sent no line within 2 s"));

    // Room again for the next second start.
    Peer next(socket());
    next.send("{\"url\":\"kelvora://next\"}\n");
    ASSERT_TRUE(until([&] { return launches.size() == 1; }));
    EXPECT_EQ(launches[0].url, "kelvora://next");
}

TEST_F(InstanceListenerTest, AConnectionIsClosedAfterItsFirstLine) {
    Peer peer(socket());
    // Both lines go out in one send, so the second may already be in the listener's hands when it
    // closes; it must still not become a launch.
    peer.send("{\"url\":\"kelvora://first\"}\n{\"url\":\"kelvora://second\"}\n");
    ASSERT_TRUE(until([&] { return peer.closed(); }));
    ASSERT_TRUE(until([&] { return listener->connectionCount() == 0; }));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].url, "kelvora://first");
}

} // namespace
} // namespace kelvora
