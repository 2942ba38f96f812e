#pragma once

#include <string>
#include <vector>

#include "testing/AppLogMark.h"

namespace kelvora::testing {

// The application log lines written after construction, as "LEVEL [Category] message"; a
// message's own line breaks (written to the file as escapes) stay in it.
class LogCapture {
public:
    std::vector<std::string> lines() const;
    // Lines of this level and category, message only.
    std::vector<std::string> messages(const std::string& level, const std::string& category) const;
    // Every message of the category, as "LEVEL message".
    std::vector<std::string> category(const std::string& category) const;
    bool contains(const std::string& level, const std::string& category, const std::string& message) const;
    // Every line, one per row, for failure messages.
    std::string dump() const;
    // True when some message of the category contains `part`.
    bool mentions(const std::string& category, const std::string& part) const;

private:
    AppLogMark mark_;
};

} // namespace kelvora::testing
