/*
 * Builds the text and the file name for an export of selected log rows, and writes such text to
 * disk. The steps share no state, so each can be used alone.
 */
#include "logs/viewer/LogExport.h"

#include <algorithm>

#include "support/DateFormatter.h"
#include "support/FileUtil.h"
#include "support/Text.h"

namespace kelvora::logviewer {

namespace {

void replaceAll(std::string& s, std::string_view from, std::string_view to) { s = text::replacingAll(s, from, to); }

} // namespace

std::string exportText(const std::vector<LogLineItem>& loaded, std::vector<std::int64_t> selectedRows) {
    // Rows are positions in `loaded`, not line numbers. Sorting brings repeats together for
    // unique: {3, 1, 1, 9} over four loaded lines gives rows 1 and 3.
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    std::string out;
    bool first = true;
    for (const auto row : selectedRows) {
        if (row < 0 || row >= static_cast<std::int64_t>(loaded.size())) continue;
        const auto& item = loaded[static_cast<std::size_t>(row)];
        if (!first) out += '\n';
        first = false;
        out += std::to_string(item.lineNumber);
        out += '\t';
        out += item.text;
    }
    return out;
}

std::string exportFileName(std::string_view windowTitle, std::size_t selectedRowCount, TimePoint now,
                           std::string_view timeZoneId) {
    std::string name(windowTitle);
    // The spaced dash goes first: once single spaces are underscores it no longer matches, and "A
    // — B" would end as "A_—_B" instead of "A_B".
    replaceAll(name, " — ", "_");
    replaceAll(name, " ", "_");
    replaceAll(name, "/", "-");
    const DateFormatter formatter("yyyy-MM-dd_HHmmss", timeZoneId);
    return name + "_selection_" + std::to_string(selectedRowCount) + "lines_" + formatter.format(now) + ".txt";
}

void writeExport(const std::filesystem::path& file, std::string_view text) { writeFileAtomically(file, text); }

} // namespace kelvora::logviewer
