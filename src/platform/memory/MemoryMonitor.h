#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "support/Scheduler.h"

namespace kelvora {

// Writes the process's memory footprint to the application log every 60 s, first at once.
class MemoryMonitor {
public:
    // Resident memory in bytes, or nothing when it cannot be read.
    using Reader = std::function<std::optional<std::uint64_t>()>;

    // On the shared scheduler, reading /proc/self/status.
    static MemoryMonitor& shared();
    explicit MemoryMonitor(Scheduler& scheduler, Reader reader = physicalFootprint);
    ~MemoryMonitor();
    MemoryMonitor(const MemoryMonitor&) = delete;
    MemoryMonitor& operator=(const MemoryMonitor&) = delete;

    // Starts sampling; a second call does nothing. Safe from any thread.
    void start();
    void stop();

    // Resident memory of this process in bytes, from /proc/self/status.
    static std::optional<std::uint64_t> physicalFootprint();
    // The same in MiB.
    static std::optional<double> currentFootprintMB();
    static constexpr std::chrono::seconds interval{60};

private:
    void sample() const;

    std::mutex mutex_;
    Scheduler& scheduler_;
    Reader reader_;
    std::optional<ScheduledWork> timer_;
};

} // namespace kelvora
