#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// One Android virtual device as the screens, the run queue and the session records see it.
// Identified by `name`.
struct AvdInfo {
    std::string name;
    std::string displayName;
    std::string apiLevel;        // raw "target" of config.ini, e.g. "android-34"
    std::string androidVersion;  // e.g. "Android 14 (API 34)", "—" without a target
    std::optional<std::int64_t> screenWidth;
    std::optional<std::int64_t> screenHeight;
    std::optional<std::int64_t> density;
    std::string abi;
    bool isRunning = false;
    bool hasCachedData = false;
    bool isStopping = false;
    std::optional<std::string> emulatorSerial;
    std::optional<std::string> avdPath;
    std::optional<std::string> systemImageDir;

    const std::string& id() const { return name; }
    friend bool operator==(const AvdInfo&, const AvdInfo&) = default;

    using Config = std::map<std::string, std::string>;

    // Key-value pairs of an .ini text; "#" starts a comment line, the last duplicate wins.
    static Config parseIni(std::string_view text);
    static AvdInfo fromConfig(const std::string& name, const Config& config, bool isRunning, bool hasCachedData,
                              std::optional<std::string> emulatorSerial, std::optional<std::string> avdPath);
    static std::string androidVersionText(std::string_view target);
    // API level -> Android version ("34" -> "14"); sixteen entries from 21 to 36.
    static const std::map<std::int64_t, std::string>& apiVersionNames();

    std::string screenSizeText() const;
    std::string densityText() const;
    // 0 stopping, 1 booting, 2 running, 3 cached data, 4 clean.
    int statusSortRank() const;
    // "play", "googleApis", "aosp" or "unknown", from the system image folder.
    std::string systemImageVariant() const;
    std::optional<bool> rootCapable() const;
    std::optional<std::string> systemImagePath(const std::string& sdkRoot) const;
};

} // namespace kelvora

template <>
struct std::hash<kelvora::AvdInfo> {
    std::size_t operator()(const kelvora::AvdInfo& a) const noexcept;
};
