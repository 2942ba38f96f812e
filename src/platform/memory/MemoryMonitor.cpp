#include "platform/memory/MemoryMonitor.h"

#include <fstream>
#include <string>

#include "support/AppLogger.h"
#include "support/NumberText.h"

namespace kelvora {

MemoryMonitor& MemoryMonitor::shared() {
    static MemoryMonitor* instance = new MemoryMonitor(Scheduler::shared()); // lives for the whole process
    return *instance;
}

MemoryMonitor::MemoryMonitor(Scheduler& scheduler, Reader reader) : scheduler_(scheduler), reader_(std::move(reader)) {}

MemoryMonitor::~MemoryMonitor() { stop(); }

std::optional<std::uint64_t> MemoryMonitor::physicalFootprint() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            std::uint64_t kb = 0;
            if (in >> kb) return kb * 1024;
            return std::nullopt;
        }
        in.ignore(1 << 12, '\n');
    }
    return std::nullopt;
}

std::optional<double> MemoryMonitor::currentFootprintMB() {
    const auto bytes = physicalFootprint();
    if (!bytes) return std::nullopt;
    return static_cast<double>(*bytes) / 1048576.0;
}

void MemoryMonitor::sample() const {
    const AppLogger log("Memory");
    if (const auto bytes = reader_ ? reader_() : std::nullopt)
        log.info("phys_footprint: " + megabytesOneDecimal(*bytes) + " MB");
    else
        log.warning("Failed to read memory usage");
}

void MemoryMonitor::start() {
    std::lock_guard lock(mutex_);
    if (timer_) return;
    timer_ = scheduler_.every(interval, [this] { sample(); }, Duration::zero());
}

void MemoryMonitor::stop() {
    std::optional<ScheduledWork> timer;
    {
        std::lock_guard lock(mutex_);
        timer = std::exchange(timer_, std::nullopt);
    }
    if (timer) timer->cancel(); // waits for a running sample, outside our lock
}

} // namespace kelvora
