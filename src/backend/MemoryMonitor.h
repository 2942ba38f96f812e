#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace kelvora {

// Writes the process's memory footprint to the application log every 60 s.
class MemoryMonitor {
public:
    static MemoryMonitor& shared();
    // Starts the timer (first firing at once); a second call does nothing.
    void start();
    void stop();
    ~MemoryMonitor();

    // Resident memory of this process in bytes, from /proc/self/status.
    static std::optional<std::uint64_t> physicalFootprint();
    static constexpr std::chrono::seconds interval{60};

private:
    std::mutex mutex_;
    std::jthread timer_;
};

} // namespace kelvora
