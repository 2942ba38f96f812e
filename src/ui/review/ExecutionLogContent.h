#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/ScreenshotAnalysis.h"
#include "domain/TestSession.h"
#include "logs/RunLogRenderer.h"

namespace kelvora::ui::execlog {

// The renderer is asked for this many of the last lines; this many of them are kept.
inline constexpr std::size_t renderedLines = 2000;
inline constexpr std::size_t keptLines = 1000;

// What the execution log tab shows of a session's log.
struct Entries {
    std::vector<RenderedLogLine> entries; // oldest first, footnote definitions removed
    std::map<std::int64_t, std::string> caveats; // footnote number to its text; a later one wins
    bool isShowingRecentEntriesOnly = false;
    bool isLogRenderable = false; // read from the run-event sidecar
};

// The session's own log when the file is there, else the path the window resolved.
std::optional<std::filesystem::path> chooseLogPath(const TestSession& session,
                                                   const std::optional<std::string>& resolvedLogPath);
// Reads the tail of the log in `locale` (blocking: run it off the UI thread).
Entries renderTail(const TestSession& session, const std::optional<std::string>& resolvedLogPath,
                   std::string_view locale);
// The last `keptLines` of what the renderer gave, footnote definitions taken out after the cut.
Entries keepEntries(RunLogRenderer::Rendered rendered, bool isLogRenderable);

struct Cell {
    enum class Kind { comment, caveat, plain };
    Kind kind = Kind::plain;
    std::string text;
    std::string caveat; // caveat: the footnote's text, or the generic one
};
Cell cellFor(const RenderedLogLine& entry, const std::map<std::int64_t, std::string>& caveats);

// The screenshot a comment names between "[screenshot=" and "]".
std::optional<std::string> commentScreenshotName(std::string_view message);
// The first token of a message (split at blanks, ":" and "=") with an image extension.
std::optional<std::string> screenshotFileName(std::string_view message);
// The file of a named screenshot: the analysis of that name with a path, else the name inside
// the session folder. A name from a log line is outside text: only one plain path component
// that stays inside the folder once links are resolved is accepted; anything else gives none.
std::optional<std::filesystem::path> resolveScreenshotPath(const std::string& name,
                                                           const std::vector<ScreenshotAnalysis>& analyses,
                                                           const std::optional<std::string>& logFolderPath);

} // namespace kelvora::ui::execlog
