#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace kelvora {

// The PNG files directly inside `folder` (extension in any case, hidden entries and folders
// left out), sorted by name in code-point order of their NFC form; empty when the folder does
// not exist. Throws std::filesystem::filesystem_error when it cannot be listed.
std::vector<std::filesystem::path> listPNGFiles(const std::filesystem::path& folder);

// A session's screenshots to upload, in order: every PNG of screenshots/script when that
// exists; otherwise those of screenshots (or of the session folder itself when there is no
// screenshots folder) whose names carry no intermediate-capture marker.
std::vector<std::filesystem::path> collectSessionScreenshots(const std::filesystem::path& sessionFolder);

// Whether the lower-cased name carries one of the markers of a capture taken while a brick
// worked ("_popup_a", "_find", ...).
bool isIntermediateCapture(std::string_view fileName);

} // namespace kelvora
