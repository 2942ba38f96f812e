#pragma once

#include <string_view>

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/packages/AppInstalling.h"

namespace kelvora {

// The app installer over the SDK tools: aapt2 (then aapt) reads an APK's package name,
// `adb install -r` installs it, `adb shell monkey` starts its launcher activity. A package name
// reaches a device command only when it has the form of a Java package name.
class RealAppInstaller final : public AppInstalling {
public:
    explicit RealAppInstaller(std::string adbPath, AndroidSDKLocator locator = {},
                              AndroidToolRunner& runner = AndroidToolRunner::shell());

    const std::string& adbPath() const { return adbPath_; }

    std::optional<std::string> extractPackageName(const std::string& apkPath, std::stop_token stop = {}) override;
    AppInstallResult install(const std::optional<std::string>& apkAbsolutePath,
                             const std::optional<std::string>& serial, std::stop_token stop = {}) override;
    bool launchApp(const std::string& packageName, const std::optional<std::string>& serial,
                   std::stop_token stop = {}) override;

    // [A-Za-z][A-Za-z0-9_]*(\.[A-Za-z][A-Za-z0-9_]*)+
    static bool isValidPackageName(std::string_view name);

private:
    std::string adbPath_;
    AndroidSDKLocator locator_;
    AndroidToolRunner& runner_;
};

} // namespace kelvora
