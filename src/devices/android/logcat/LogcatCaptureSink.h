#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace kelvora {

// Where a logcat stream's bytes go: appended whole, chunk by chunk, to the capture file, which
// is forced to disk after every `syncInterval` bytes and at the end. The session's total, bytes
// of earlier streams included, is held against `cap`. Used by one thread.
class LogcatCaptureSink {
public:
    // Forces the file's contents to disk; a seam for tests.
    using Sync = std::function<void(int fd)>;

    struct Limits {
        std::uint64_t cap = 524'288'000;
        std::uint64_t syncInterval = 262'144;
    };

    // Takes ownership of `fd`. `startingTotal`: what the session captured before this stream.
    LogcatCaptureSink(int fd, std::uint64_t startingTotal, Limits limits, Sync sync);
    ~LogcatCaptureSink();
    LogcatCaptureSink(const LogcatCaptureSink&) = delete;
    LogcatCaptureSink& operator=(const LogcatCaptureSink&) = delete;

    // Appends the chunk whole. False once the session total has reached the cap: the capture
    // must stop.
    bool write(std::string_view chunk);
    // The last sync, then the file is closed.
    void close();

    std::uint64_t total() const { return total_; }
    std::uint64_t startingTotal() const { return startingTotal_; }

    // fdatasync: contents and size, which is what a reader of the growing file needs.
    static void syncToDisk(int fd);

private:
    int fd_;
    std::uint64_t startingTotal_;
    std::uint64_t total_;
    std::uint64_t sinceSync_ = 0;
    Limits limits_;
    Sync sync_;
    bool reportedWriteError_ = false;
};

} // namespace kelvora
