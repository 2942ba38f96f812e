/*
 * Samples the process's resident memory on one background thread and logs it until stopped. The
 * mutex guards only the thread handle, which start fills and stop takes away, so the monitor can
 * be started again after a stop.
 */
#include "backend/MemoryMonitor.h"

#include <condition_variable>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "logs/AppLogger.h"

namespace kelvora {

MemoryMonitor& MemoryMonitor::shared() {
    static MemoryMonitor* instance = new MemoryMonitor(); // lives for the whole process
    return *instance;
}

MemoryMonitor::~MemoryMonitor() { stop(); }

std::optional<std::uint64_t> MemoryMonitor::physicalFootprint() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            std::uint64_t kb = 0;
            // The kernel gives this figure in kB, so 2048 becomes 2097152 bytes.
            if (in >> kb) return kb * 1024;
            return std::nullopt;
        }
        // Skips the rest of the line, so the next word read is again a key.
        in.ignore(1 << 12, '\n');
    }
    return std::nullopt;
}

void MemoryMonitor::start() {
    std::lock_guard lock(mutex_);
    if (timer_.joinable()) return;
    timer_ = std::jthread([](std::stop_token stop) {
        const AppLogger log("Memory");
        std::mutex m;
        std::condition_variable_any cv;
        while (!stop.stop_requested()) {
            if (auto bytes = physicalFootprint())
                log.info(fmt::format("phys_footprint: {:.1f} MB", static_cast<double>(*bytes) / (1024.0 * 1024.0)));
            else
                log.warning("Failed to read memory usage");
            std::unique_lock lk(m);
            // The predicate is always false, so only the full interval or a stop request ends the
            // wait; stop need not sit out the 60 s.
            cv.wait_for(lk, stop, interval, [] { return false; });
        }
    });
}

void MemoryMonitor::stop() {
    std::jthread t;
    {
        std::lock_guard lock(mutex_);
        t = std::move(timer_);
    }
    // jthread joins here, outside the lock
}

} // namespace kelvora
