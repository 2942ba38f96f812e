#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/android/AndroidSDKLocator.h"
#include "devices/android/avd/AvdInfo.h"

namespace kelvora {

// Turns AVD names into records from the files of the AVD home: the pointer file
// <home>/<name>.ini names the AVD folder (else <home>/<name>.avd), whose config.ini and
// marker files give the settings, the running flag and the cached-data flag.
class AvdConfigLoader {
public:
    explicit AvdConfigLoader(AndroidSDKLocator locator = {});

    // The parsed config.ini (none when missing or unreadable) and the AVD folder.
    static std::pair<std::optional<AvdInfo::Config>, std::string> loadConfig(const std::string& name,
                                                                             const std::string& avdHome);
    // The AVD folder alone: the pointer file's "path" when set, else <home>/<name>.avd.
    static std::string avdFolder(const std::string& name, const std::string& avdHome);

    // One record per name, in order; runningSerials maps AVD names to the serial of their emulator.
    std::vector<AvdInfo> makeAvdInfos(const std::vector<std::string>& names,
                                      const std::map<std::string, std::string>& runningSerials) const;

    // The AVD home for this process's environment.
    std::string avdHome() const;

private:
    static std::optional<std::string> pointerPath(const std::string& name, const std::string& avdHome);

    AndroidSDKLocator locator_;
};

} // namespace kelvora
