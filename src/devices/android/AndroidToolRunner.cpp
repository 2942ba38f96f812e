/*
 * Provides the runner that forwards both operations unchanged to ShellProcessRunner, so its
 * results and exceptions reach the caller as they are.
 */
#include "devices/android/AndroidToolRunner.h"

namespace kelvora {

namespace {

class ShellToolRunner final : public AndroidToolRunner {
public:
    ProcessResult run(const std::string& executable, const std::vector<std::string>& arguments,
                      const std::optional<Environment>& environment, Duration timeout,
                      std::stop_token stop) override {
        return ShellProcessRunner::run(executable, arguments, environment, timeout, std::move(stop));
    }
    std::optional<std::int32_t> launch(const std::string& executable, const std::vector<std::string>& arguments,
                                       const std::optional<Environment>& environment) override {
        return ShellProcessRunner::launch(executable, arguments, environment);
    }
};

} // namespace

AndroidToolRunner& AndroidToolRunner::shell() {
    // Built on the first call, which C++ makes thread-safe, and kept until the process ends. It
    // has no fields, so callers share no state through it.
    static ShellToolRunner runner;
    return runner;
}

} // namespace kelvora
