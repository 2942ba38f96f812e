#pragma once

#include "connector/ConnectorRootChecker.h"
#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/AndroidToolRunner.h"

namespace kelvora {

class ADBClient;

// Asks a running device (an adb serial, or the emulator of a running AVD) for its build
// properties; judges a stopped AVD by its system image. Stops early, answering unknown, once
// `stop` is requested between two tool calls. Holds no state; blocking.
class AppRootChecker final : public ConnectorRootChecker {
public:
    explicit AppRootChecker(AndroidSDKLocator locator = {}, AndroidToolRunner& runner = AndroidToolRunner::shell());

    ConnectorRootCheck checkRoot(const std::string& deviceId, std::stop_token stop = {}) override;

private:
    static ConnectorRootCheck probe(ADBClient& adb, const std::string& serial, const std::string& reportedId,
                                    std::stop_token stop);

    AndroidSDKLocator locator_;
    AndroidToolRunner& runner_;
};

} // namespace kelvora
