#pragma once

#include <string>
#include <string_view>

namespace kelvora {

// A component's handle on the application file log. Callable from any thread;
// never throws.
class AppLogger {
public:
    explicit AppLogger(std::string category) : category_(std::move(category)) {}

    void debug(std::string_view message) const;
    void info(std::string_view message) const;
    void warning(std::string_view message) const;
    void error(std::string_view message) const;

    const std::string& category() const { return category_; }

private:
    std::string category_;
};

} // namespace kelvora
