#pragma once

#include <exception>
#include <filesystem>
#include <string>

namespace kelvora::ui::buildfile {

// A dropped folder can come with a trailing separator, which would hide its extension.
std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& item);
// The extension without its dot, lower-cased; empty when there is none.
std::string lowerExtension(const std::filesystem::path& item);
// The user-facing description of a caught error.
std::string describe(std::exception_ptr error);

} // namespace kelvora::ui::buildfile
