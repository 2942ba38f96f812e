#pragma once

#include <string_view>

namespace kelvora {

// Where AppLogger lines go. The process installs one at start (the file-backed application
// log); until then lines are dropped. Implementations are callable from any thread and never
// throw.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(std::string_view message, std::string_view level, std::string_view category) = 0;

    // The sink stays installed until replaced; it must outlive every logger call that can
    // reach it (in practice: a process-wide object). Null uninstalls.
    static void install(LogSink* sink);
    static LogSink* installed();
};

} // namespace kelvora
