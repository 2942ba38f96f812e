/*
 * Appends a stream's chunks to a file descriptor it owns, counting bytes towards both the next
 * sync and the session cap. write() reports through its result whether capturing may go on.
 */
#include "devices/android/logcat/LogcatCaptureSink.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

#include "support/AppLogger.h"

namespace kelvora {

// An empty `sync` is replaced by syncToDisk, so sync_ can be called without a check.
LogcatCaptureSink::LogcatCaptureSink(int fd, std::uint64_t startingTotal, Limits limits, Sync sync)
    : fd_(fd), startingTotal_(startingTotal), total_(startingTotal), limits_(limits),
      sync_(sync ? std::move(sync) : Sync(&LogcatCaptureSink::syncToDisk)) {}

LogcatCaptureSink::~LogcatCaptureSink() { close(); }

void LogcatCaptureSink::syncToDisk(int fd) { ::fdatasync(fd); }

bool LogcatCaptureSink::write(std::string_view chunk) {
    std::size_t written = 0;
    while (written < chunk.size() && fd_ >= 0) {
        const auto n = ::write(fd_, chunk.data() + written, chunk.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // A full disk loses these bytes; the count goes on so the cap still ends the stream.
            if (!reportedWriteError_)
                AppLogger("LogcatManager").error(std::string("logcat capture write failed: ") + std::strerror(errno));
            reportedWriteError_ = true;
            break;
        }
        // A write may take only part of the chunk; the loop goes on from this offset.
        written += static_cast<std::size_t>(n);
    }
    total_ += chunk.size();
    sinceSync_ += chunk.size();
    // With an interval of 262144 and chunks of 100000, the third chunk brings 300000 and triggers
    // the sync; the count then restarts at 0, not at 37856.
    if (sinceSync_ >= limits_.syncInterval) {
        sync_(fd_);
        if (total_ >= limits_.cap) return false;
        sinceSync_ = 0;
        return true;
    }
    return total_ < limits_.cap;
}

void LogcatCaptureSink::close() {
    // Makes a second call harmless, as when the destructor follows an explicit close().
    if (fd_ < 0) return;
    sync_(fd_);
    ::close(fd_);
    fd_ = -1;
}

} // namespace kelvora
