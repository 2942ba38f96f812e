/*
 * Saves the variable's old value before changing it, and the destructor puts it back, or unsets
 * the variable when there was none.
 */
#include "testing/ScopedEnv.h"

#include <cstdlib>

namespace kelvora::testing {

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    // Copied at once, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) ::setenv(name_.c_str(), value->c_str(), 1);
    else ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
    else ::unsetenv(name_.c_str());
}

} // namespace kelvora::testing
