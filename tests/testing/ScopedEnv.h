#pragma once

#include <optional>
#include <string>

namespace kelvora::testing {

// Sets an environment variable for its lifetime (unset when `value` is none), then restores it.
// A test process is alone in its environment: CTest runs each test in its own process.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace kelvora::testing
