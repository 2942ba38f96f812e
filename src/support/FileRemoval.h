#pragma once

#include <filesystem>
#include <functional>
#include <system_error>

namespace kelvora {

// Removes a file, a link (never what it points to) or a folder with everything in it; the
// failure, if any. Injected where tests need a removal that fails (root removes anything).
using RemoveItem = std::function<std::error_code(const std::filesystem::path&)>;

std::error_code removeItem(const std::filesystem::path& path);

} // namespace kelvora
