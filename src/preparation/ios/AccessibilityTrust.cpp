#include "preparation/ios/AccessibilityTrust.h"

#include "support/AppLogger.h"

namespace kelvora {

namespace {

class LoggingAccessibilityTrust final : public AccessibilityTrust {
public:
    bool isProcessTrustedWithOptions(const std::map<std::string, bool>& options) override {
        const auto prompt = options.find(promptOption);
        const bool asked = prompt != options.end() && prompt->second;
        AppLogger("AccessibilityTrust")
            .info(std::string("Accessibility trust requested (prompt=") + (asked ? "true" : "false") +
                  ") — this host has no such permission");
        return false;
    }
};

} // namespace

AccessibilityTrust& AccessibilityTrust::host() {
    static LoggingAccessibilityTrust trust;
    return trust;
}

} // namespace kelvora
