#pragma once

#include <string>

namespace kelvora::testing {

// A place in the application log: since() gives what was logged after it, so a test sees its
// own lines and not those of the tests that ran before it in the same process.
class AppLogMark {
public:
    AppLogMark();
    std::string since() const;

private:
    int index_ = 0;
    std::size_t offset_ = 0;
};

} // namespace kelvora::testing
