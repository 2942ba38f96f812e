#include "platform/process/ToolchainOverrideState.h"

#include <filesystem>

#include "support/UserDefaults.h"

namespace kelvora {

ToolchainOverrideState ToolchainOverrideState::read(std::string_view key, const UserDefaults& defaults) {
    const auto stored = defaults.string(key);
    if (!stored || stored->empty()) return notSet();
    std::error_code ec;
    if (std::filesystem::exists(*stored, ec)) return active(*stored);
    return invalid(*stored);
}

} // namespace kelvora
