#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kelvora {

enum class Platform;  // domain/Platform.h

// The ten probed tools, one row each in the Environment window, in this order. Stored and
// logged by raw value, the case name.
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

inline constexpr std::array allToolchainCheckKinds{
    ToolchainCheckKind::xcode,      ToolchainCheckKind::commandLineTools, ToolchainCheckKind::simulatorRuntimes,
    ToolchainCheckKind::androidSdk, ToolchainCheckKind::adb,              ToolchainCheckKind::emulator,
    ToolchainCheckKind::buildTools, ToolchainCheckKind::avdFolder,        ToolchainCheckKind::avds,
    ToolchainCheckKind::simulators,
};

// Plain functions rather than a raw-enum table: this header is included beside both the
// settings and the domain model.
std::string_view toRaw(ToolchainCheckKind kind);
// Nothing for a text that is not one of the ten names.
std::optional<ToolchainCheckKind> toolchainCheckKindFromRaw(std::string_view raw);

// What the Environment window shows of a kind. Display names and explanations are the
// English texts, which are also their localization keys.
struct ToolchainCheckKindInfo {
    std::string_view rawValue;
    bool iOS;  // else Android
    std::string_view displayName;
    std::string_view explanation;
    std::optional<std::string_view> overrideKey;  // the settings key of its path override
    std::optional<std::string_view> documentationURL;
};

const ToolchainCheckKindInfo& info(ToolchainCheckKind kind);
Platform platformOf(ToolchainCheckKind kind);
inline std::string_view displayName(ToolchainCheckKind kind) { return info(kind).displayName; }
inline std::string_view explanation(ToolchainCheckKind kind) { return info(kind).explanation; }
inline std::optional<std::string_view> overrideKey(ToolchainCheckKind kind) { return info(kind).overrideKey; }
inline std::optional<std::string_view> documentationURL(ToolchainCheckKind kind) { return info(kind).documentationURL; }

} // namespace kelvora
