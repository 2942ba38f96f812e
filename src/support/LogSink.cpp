#include "support/LogSink.h"

#include <atomic>

namespace kelvora {

namespace {
std::atomic<LogSink*> installedSink{nullptr};
} // namespace

void LogSink::install(LogSink* sink) { installedSink.store(sink, std::memory_order_release); }

LogSink* LogSink::installed() { return installedSink.load(std::memory_order_acquire); }

} // namespace kelvora
