#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::ui {

// The synthetic log the log viewer's UI tests open: 10,000 numbered lines with markers at
// known places ("UniqueNeedle5000" once, "Exception" on 100 lines, "CriticalMarker" on 40).
struct LargeUITestLog {
    static constexpr int lineCount = 10'000;

    // Line n (1-based), without its line feed.
    static std::string line(int n);
    // The whole text: the lines joined by line feeds, none after the last.
    static std::string text();
    // Writes huge-log-10000.log atomically into a new folder "Kelvora-LogViewerUITest-<UUID>"
    // under `temporaryDirectory`, logs it and returns the file. Throws FileError.
    static std::filesystem::path make(const std::filesystem::path& temporaryDirectory);

    // Trimmed of white space and line breaks at both ends; none when absent or then empty.
    static std::optional<std::string> normalizedFilter(const std::optional<std::string>& text);
};

} // namespace kelvora::ui
