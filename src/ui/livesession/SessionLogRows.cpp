#include "ui/livesession/SessionLogRows.h"

#include <map>

#include "ui/base/Texts.h"
#include "ui/shared/FootnoteMarkers.h"

namespace kelvora::ui {

std::string genericCaveatText() {
    return Texts::shared().lookup("This brick can report a false verdict in rare edge cases.");
}

std::vector<SessionLogRow> sessionLogRows(const std::deque<LogEntry>& entries, std::size_t newest) {
    const std::size_t first = entries.size() > newest ? entries.size() - newest : 0;
    std::map<std::int64_t, std::string> caveats;
    for (std::size_t i = first; i < entries.size(); ++i)
        if (auto footnote = leadingFootnoteMarker(entries[i].message)) caveats[footnote->number] = footnote->rest;
    std::vector<SessionLogRow> rows;
    rows.reserve(entries.size() - first);
    for (std::size_t i = first; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (leadingFootnoteMarker(entry.message)) continue;
        SessionLogRow row{entry, entry.message, std::nullopt};
        if (auto marked = trailingFootnoteMarker(entry.message)) {
            row.message = marked->text;
            const auto it = caveats.find(marked->number);
            row.caveat = it != caveats.end() ? it->second : genericCaveatText();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace kelvora::ui
