#include "artifacts/transfer/SessionScreenshots.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "support/Text.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {
constexpr std::array<std::string_view, 9> kMarkers{
    "_popup_a", "_popup_b", "_wait_disappear_", "_wait_change_a", "_wait_change_", "_assert_absent",
    "_fill_verify", "_find_pair", "_find",
};

bool screenshotSourceExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace

bool isIntermediateCapture(std::string_view fileName) {
    const auto lower = text::lowercased(fileName);
    return std::any_of(kMarkers.begin(), kMarkers.end(),
                       [&](std::string_view marker) { return lower.find(marker) != std::string::npos; });
}

std::vector<fs::path> listPNGFiles(const fs::path& folder) {
    if (!screenshotSourceExists(folder)) return {};
    std::vector<std::pair<std::string, fs::path>> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (name.starts_with('.')) continue;
        if (text::lowercased(entry.path().extension().string()) != ".png") continue;
        std::error_code ec;
        if (entry.is_directory(ec)) continue;
        found.emplace_back(text::nfc(name), entry.path());
    }
    // UTF-8 byte order is code-point order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<fs::path> out;
    out.reserve(found.size());
    for (auto& [key, path] : found) out.push_back(std::move(path));
    return out;
}

std::vector<fs::path> collectSessionScreenshots(const fs::path& sessionFolder) {
    // Only the folders below the session folder decide: the script folder keeps every capture.
    // What the folders above are called (a session kept under ".../analysis/") never matters.
    const auto screenshots = sessionFolder / "screenshots";
    const auto script = screenshots / "script";
    if (screenshotSourceExists(script)) return listPNGFiles(script);
    auto files = listPNGFiles(screenshotSourceExists(screenshots) ? screenshots : sessionFolder);
    std::erase_if(files, [](const fs::path& f) { return isIntermediateCapture(f.filename().string()); });
    return files;
}

} // namespace kelvora
