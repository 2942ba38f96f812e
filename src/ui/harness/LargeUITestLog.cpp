/*
 * Generates a large log whose content depends on the line number alone, so UI tests can search for
 * markers at known lines. make() writes what text() joins from line(), while normalizedFilter()
 * cleans the filter texts used with it.
 */
#include "ui/harness/LargeUITestLog.h"

#include <cstdio>

#include "support/AppLogger.h"
#include "support/FileError.h"
#include "support/FileUtil.h"
#include "support/Uuid.h"

namespace kelvora::ui {

std::string LargeUITestLog::line(int n) {
    char head[64];
    std::snprintf(head, sizeof head, "03-06 %02d:%02d:%02d.%03d I UITest: Line %05d", (n / 3600) % 24, (n / 60) % 60,
                  n % 60, n % 1000, n);
    std::string text = head;
    // The special lines return early. 5000 and 10,000 are also multiples of 100 and 250 and would
    // otherwise get their markers twice.
    if (n == 1) return text + " FirstMarker";
    if (n == 5000) return text + " UniqueNeedle5000 Exception CriticalMarker";
    if (n == lineCount) return text + " LastMarker Exception CriticalMarker";
    if (n % 100 == 0) text += " Exception";
    if (n % 250 == 0) text += " CriticalMarker";
    return text;
}

std::string LargeUITestLog::text() {
    std::string all;
    // A line takes 39 bytes plus its line feed; with the markers the text comes to just under
    // 402,000 bytes, so the string does not grow again.
    all.reserve(410'000);
    for (int n = 1; n <= lineCount; ++n) {
        if (n > 1) all += '\n';
        all += line(n);
    }
    return all;
}

std::filesystem::path LargeUITestLog::make(const std::filesystem::path& temporaryDirectory) {
    // A fresh UUID keeps runs from sharing a folder or overwriting each other's log.
    const auto folder = temporaryDirectory / ("Kelvora-LogViewerUITest-" + Uuid::generate().toString());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw FileError::of("Could not create", folder, ec.value());
    const auto file = folder / ("huge-log-" + std::to_string(lineCount) + ".log");
    writeFileAtomically(file, text());
    AppLogger("LogViewerUITestHarness")
        .info("🧪 Created large UI test log with " + std::to_string(lineCount) + " lines at " + file.string());
    return file;
}

std::optional<std::string> LargeUITestLog::normalizedFilter(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    constexpr std::string_view blanks = " \t\n\r\v\f";
    const auto first = text->find_first_not_of(blanks);
    if (first == std::string::npos) return std::nullopt;
    const auto last = text->find_last_not_of(blanks);
    // For "  error \n" first is 2 and last is 6, which gives the 5 characters "error".
    return text->substr(first, last - first + 1);
}

} // namespace kelvora::ui
