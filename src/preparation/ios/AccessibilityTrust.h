#pragma once

#include <map>
#include <string>

namespace kelvora {

// Whether this process may post input into other applications' windows, and the host's prompt
// asking the user to allow it. The desktop this runs on has no such permission: its form only
// logs the request and answers false.
class AccessibilityTrust {
public:
    // The option that makes the host show its prompt.
    static constexpr const char* promptOption = "AXTrustedCheckOptionPrompt";

    virtual ~AccessibilityTrust() = default;
    virtual bool isProcessTrustedWithOptions(const std::map<std::string, bool>& options) = 0;

    // The process-wide host form.
    static AccessibilityTrust& host();
};

} // namespace kelvora
