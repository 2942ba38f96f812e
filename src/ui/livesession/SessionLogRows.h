#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/livesession/LiveLogTail.h"

namespace kelvora::ui {

// One shown row of the live log column: an entry that is not a footnote, its message without
// a footnote reference, and for a referencing entry the caveat text of its footnote.
struct SessionLogRow {
    LogEntry entry;
    std::string message;
    std::optional<std::string> caveat;
};

// The rows of the newest `newest` entries: footnote entries ("[^N] text") are hidden; an entry
// ending in " [^N]" shows its text and the caveat of footnote N among those entries (a later
// footnote of a number wins), else the generic caveat text.
std::vector<SessionLogRow> sessionLogRows(const std::deque<LogEntry>& entries, std::size_t newest = 150);

// "This brick can report a false verdict in rare edge cases."
std::string genericCaveatText();

} // namespace kelvora::ui
