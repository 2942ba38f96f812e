#pragma once

#include <string_view>

namespace kelvora {

// Where the Devices window's setup guides send the user to download the platform tools.
struct SetupGuideLinks {
    static constexpr std::string_view androidStudioDownload = "https://developer.android.com/studio";
    static constexpr std::string_view xcodeDownload = "https://developer.apple.com/xcode/";
};

} // namespace kelvora
