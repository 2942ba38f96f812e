#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "support/RawEnum.h"

namespace kelvora {

enum class Platform;

// The ten probed tools, one row each in the Environment window, in this order.
enum class ToolchainCheckKind {
    xcode,
    commandLineTools,
    simulatorRuntimes,
    androidSdk,
    adb,
    emulator,
    buildTools,
    avdFolder,
    avds,
    simulators,
};

template <>
struct RawEnum<ToolchainCheckKind> {
    static constexpr std::array cases{
        std::pair{ToolchainCheckKind::xcode, std::string_view("xcode")},
        std::pair{ToolchainCheckKind::commandLineTools, std::string_view("commandLineTools")},
        std::pair{ToolchainCheckKind::simulatorRuntimes, std::string_view("simulatorRuntimes")},
        std::pair{ToolchainCheckKind::androidSdk, std::string_view("androidSdk")},
        std::pair{ToolchainCheckKind::adb, std::string_view("adb")},
        std::pair{ToolchainCheckKind::emulator, std::string_view("emulator")},
        std::pair{ToolchainCheckKind::buildTools, std::string_view("buildTools")},
        std::pair{ToolchainCheckKind::avdFolder, std::string_view("avdFolder")},
        std::pair{ToolchainCheckKind::avds, std::string_view("avds")},
        std::pair{ToolchainCheckKind::simulators, std::string_view("simulators")},
    };
};

// What the Environment window shows of a kind. Display names and explanations are the
// English texts, which are also their localization keys.
struct ToolchainCheckKindInfo {
    bool iOS;                                       // else Android
    std::string_view displayName;
    std::string_view explanation;
    std::optional<std::string_view> overrideKey;    // the settings key of its path override
    std::optional<std::string_view> documentationURL;
};

const ToolchainCheckKindInfo& info(ToolchainCheckKind kind);
Platform platformOf(ToolchainCheckKind kind);
inline std::string_view displayName(ToolchainCheckKind kind) { return info(kind).displayName; }
inline std::string_view explanation(ToolchainCheckKind kind) { return info(kind).explanation; }
inline std::optional<std::string_view> overrideKey(ToolchainCheckKind kind) { return info(kind).overrideKey; }
inline std::optional<std::string_view> documentationURL(ToolchainCheckKind kind) { return info(kind).documentationURL; }

} // namespace kelvora
