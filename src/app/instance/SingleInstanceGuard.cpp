/*
 * An exclusive lock on a file decides which process is the primary, and a Unix socket beside it
 * receives launches from the others. check() comes first: the lock holder opens the socket and
 * gives it out through takeListeningSocket(), while a duplicate calls forward() to send its line.
 * The lock lasts as long as lockFd_ is open, so the guard must live as long as the process is to
 * remain primary.
 */
#include "app/instance/SingleInstanceGuard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "connector/server/ConnectorPairing.h"

namespace kelvora {

namespace {

constexpr auto kInstanceConnectRetry = std::chrono::milliseconds(50);

// The size test keeps room for the terminating null: with a sun_path of 108 bytes, a path of 107
// fits and one of 108 is refused.
bool instanceSocketAddress(sockaddr_un& address, const std::filesystem::path& path) {
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path) return false;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// A stream socket may take only part of the bytes, so the rest is sent in further rounds.
// MSG_NOSIGNAL turns a closed peer into a false result instead of a SIGPIPE that could end the
// process.
bool sendAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(std::filesystem::path folder, const std::string& bundleId, AppLogger logger)
    : folder_(std::move(folder)),
      lockFile_(folder_ / (bundleId + ".lock")),
      socketFile_(folder_ / (bundleId + ".sock")),
      logger_(std::move(logger)) {}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (listenFd_ >= 0) ::close(listenFd_);
    // The lock itself goes with the process; a primary leaves its socket for the next one
    // to replace, as a crash would.
    if (lockFd_ >= 0) ::close(lockFd_);
}

SingleInstanceGuard::Role SingleInstanceGuard::check() {
    try {
        ensurePrivateFolder(folder_, socketFolderAccess(folder_));
    } catch (const std::exception& e) {
        logger_.warning(std::string("Cannot create the runtime folder ") + folder_.string() + ": " + e.what());
        return Role::unguarded;
    }
    lockFd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        logger_.warning("Cannot open the lock file " + lockFile_.string() + ": " + std::strerror(errno));
        return Role::unguarded;
    }
    // LOCK_NB makes a held lock answer at once. EWOULDBLOCK alone means another holder; other
    // errors, apart from the retried EINTR, say nothing about one and give unguarded.
    while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return Role::duplicate;
        logger_.warning("Cannot lock " + lockFile_.string() + ": " + std::strerror(errno));
        return Role::unguarded;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Done only once the lock is won, so a duplicate never erases the holder's PID. Without the
    // truncation, writing 123 over 45678 would leave a stray 8 on a second line.
    if (::ftruncate(lockFd_, 0) == 0) {
        [[maybe_unused]] const auto written = ::pwrite(lockFd_, pid.data(), pid.size(), 0);
    }
    return listen() ? Role::primary : Role::unguarded;
}

bool SingleInstanceGuard::listen() {
    sockaddr_un address{};
    if (!instanceSocketAddress(address, socketFile_)) {
        logger_.warning("Socket path too long: " + socketFile_.string());
        return false;
    }
    // Only the lock holder gets here, so what is left is a crashed primary's socket.
    ::unlink(socketFile_.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        logger_.warning(std::string("Cannot create the instance socket: ") + std::strerror(errno));
        return false;
    }
    // Connections are refused until listen() succeeds, so the mode is already narrowed to the
    // owner when the first one can get in.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketFile_.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
        logger_.warning("Cannot listen on " + socketFile_.string() + ": " + std::strerror(errno));
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    return true;
}

// Passes ownership to the caller, who must close the descriptor; the destructor then finds -1 and
// leaves it alone. A second call returns -1.
int SingleInstanceGuard::takeListeningSocket() {
    const int fd = listenFd_;
    listenFd_ = -1;
    return fd;
}

int SingleInstanceGuard::connectOnce() const {
    sockaddr_un address{};
    if (!instanceSocketAddress(address, socketFile_)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The deadline is tested after an attempt, so even a zero timeout tries once. Retrying bridges the
// moment when the primary holds the lock but isn't listening yet: 200 ms allows about five tries,
// 50 ms apart.
SingleInstanceGuard::ForwardOutcome SingleInstanceGuard::forward(const ForwardedLaunch& launch, Clock& clock,
                                                                Duration timeout) {
    const auto deadline = clock.deadlineAfter(timeout);
    for (;;) {
        const int fd = connectOnce();
        if (fd >= 0) {
            if (!peerIsSameUser(fd)) {
                // Someone else's socket in our private folder: never hand it our URL.
                ::close(fd);
                logger_.warning("Instance socket " + socketFile_.string() + " belongs to another user — terminating");
                return ForwardOutcome::noListener;
            }
            const auto pid = peerPid(fd);
            logger_.warning("Duplicate launch detected (primary PID=" + (pid ? std::to_string(*pid) : std::string("?")) +
                            ") — forwarding URL and terminating");
            // True means the kernel took the whole line, not that the primary has read it. After a
            // failure the loop starts over with a new connection and the full line.
            const bool sent = sendAllBytes(fd, launch.toLine());
            ::close(fd);
            if (sent) {
                if (launch.url) logger_.info("Forwarding URL to primary: " + *launch.url);
                return ForwardOutcome::forwarded;
            }
        }
        if (clock.steadyNow() >= deadline) break;
        clock.sleepFor(kInstanceConnectRetry);
    }
    logger_.warning("Another instance holds " + lockFile_.string() +
                    " but does not answer on its socket — terminating");
    return ForwardOutcome::noListener;
}

// The kernel supplies these credentials, so they don't depend on anything the peer sends. A failed
// lookup counts as another user.
bool SingleInstanceGuard::peerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}

std::optional<pid_t> SingleInstanceGuard::peerPid(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.pid <= 0)
        return std::nullopt;
    return credentials.pid;
}

} // namespace kelvora
