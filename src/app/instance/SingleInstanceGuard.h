#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

#include "app/instance/ForwardedLaunch.h"
#include "support/AppLogger.h"
#include "support/Clock.h"

namespace kelvora {

// One running instance per user and bundle identifier. The instance that holds an flock'd lock
// file in the private runtime folder is the primary: it listens on a local socket beside it.
// Any later start is a duplicate: it hands its URL and activation token to the primary over
// that socket and ends, without a window, a container or touching any emulator.
//
// The lock goes with the process, so a crashed primary leaves nothing that blocks the next
// start; its socket file is replaced by the next primary.
class SingleInstanceGuard {
public:
    enum class Role {
        primary,   // holds the lock; listeningSocket() accepts duplicates
        duplicate, // another process holds the lock
        unguarded  // the lock or socket could not be set up: runs on as primary, unguarded
    };
    enum class ForwardOutcome {
        forwarded, // the line was written to the primary
        noListener // the lock is held but nobody answered in time
    };

    SingleInstanceGuard(std::filesystem::path folder, const std::string& bundleId,
                        AppLogger logger = AppLogger("SingleInstanceGuard"));
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // Takes the lock or finds it held. A primary creates the folder (0700), writes its pid
    // into the lock file and listens before this returns, so no duplicate races its start.
    Role check();

    // Duplicate: connects (retrying until `timeout` on `clock`), checks that the peer runs as
    // this user, logs the primary's pid and writes the launch line.
    ForwardOutcome forward(const ForwardedLaunch& launch, Clock& clock,
                           Duration timeout = std::chrono::seconds(2));

    // Primary: the listening socket, handed over once (the caller owns it from then on).
    int takeListeningSocket();

    // True when the connected local socket `fd` belongs to a process of this user.
    static bool peerIsSameUser(int fd);
    // The pid of the process on the other end of local socket `fd`, if the kernel tells it.
    static std::optional<pid_t> peerPid(int fd);

    const std::filesystem::path& lockFile() const { return lockFile_; }
    const std::filesystem::path& socketFile() const { return socketFile_; }

private:
    bool listen();
    int connectOnce() const;

    std::filesystem::path folder_;
    std::filesystem::path lockFile_;
    std::filesystem::path socketFile_;
    AppLogger logger_;
    int lockFd_ = -1;
    int listenFd_ = -1;
};

} // namespace kelvora
