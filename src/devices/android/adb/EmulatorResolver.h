#pragma once

#include <map>
#include <optional>
#include <stop_token>
#include <string>

#include "devices/android/AndroidToolRunner.h"

namespace kelvora {

// Which AVDs run right now, and under which adb serial. Never throws.
class EmulatorResolver {
public:
    explicit EmulatorResolver(AndroidToolRunner& runner = AndroidToolRunner::shell());

    // AVD name -> serial of its online emulator; the later of two emulators of one AVD wins.
    std::map<std::string, std::string> runningEmulatorsByAvdName(const std::string& adbPath,
                                                                 std::stop_token stop = {}) const;
    std::optional<std::string> avdName(const std::string& serial, const std::string& adbPath,
                                       std::stop_token stop = {}) const;

private:
    AndroidToolRunner& runner_;
};

} // namespace kelvora
