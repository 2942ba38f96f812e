/*
 * Turns a session's run log into rows for display and finds the screenshots that messages mention.
 * `renderTail` picks the file, renders its tail and hands it to `keepEntries`, which separates
 * footnote definitions from ordinary lines; `cellFor` joins a line with its definition again, so
 * both must come from the same result. Apart from this, two parsers extract a screenshot name from
 * a message, and `resolveScreenshotPath` turns a name into a path.
 */
#include "ui/review/ExecutionLogContent.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "ui/livesession/SessionLogRows.h"
#include "ui/shared/FootnoteMarkers.h"

namespace kelvora::ui::execlog {

namespace fs = std::filesystem;

std::optional<fs::path> chooseLogPath(const TestSession& session, const std::optional<std::string>& resolvedLogPath) {
    std::error_code ec;
    // The error code keeps `exists` from throwing, so a location that cannot be checked counts as
    // absent. The resolved path below is returned without such a check.
    if (session.logFilePath && !session.logFilePath->empty() && fs::exists(*session.logFilePath, ec))
        return fs::path(*session.logFilePath);
    if (resolvedLogPath) return fs::path(*resolvedLogPath);
    return std::nullopt;
}

Entries renderTail(const TestSession& session, const std::optional<std::string>& resolvedLogPath,
                   std::string_view locale) {
    const auto path = chooseLogPath(session, resolvedLogPath);
    if (!path) return {};
    const bool structured = RunLogRenderer::sidecarURL(*path).isStructured();
    return keepEntries(RunLogRenderer::render(*path, locale, renderedLines), structured);
}

Entries keepEntries(RunLogRenderer::Rendered rendered, bool isLogRenderable) {
    Entries out;
    out.isLogRenderable = isLogRenderable;
    auto& lines = rendered.lines;
    // Taken before the cut, since afterwards the size no longer shows that lines were dropped.
    // Footnote lines count towards the limit too, so fewer entries than `keptLines` can remain.
    out.isShowingRecentEntriesOnly = rendered.truncated || lines.size() > keptLines;
    if (lines.size() > keptLines) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(keptLines));
    for (auto& line : lines) {
        if (const auto footnote = leadingFootnoteMarker(line.message)) {
            out.caveats[footnote->number] = footnote->rest;
            continue;
        }
        out.entries.push_back(std::move(line));
    }
    return out;
}

Cell cellFor(const RenderedLogLine& entry, const std::map<std::int64_t, std::string>& caveats) {
    const std::string& message = entry.message;
    if (message.rfind("COMMENT", 0) == 0) {
        // "COMMENT [screenshot=a.png]: Done" and "COMMENT: Done" both give "Done"; the offsets 3
        // and 9 are the lengths of the separators searched for.
        if (const auto at = message.find("]: "); at != std::string::npos) return {Cell::Kind::comment, message.substr(at + 3), {}};
        if (const auto at = message.find("COMMENT: "); at != std::string::npos)
            return {Cell::Kind::comment, message.substr(at + 9), {}};
        return {Cell::Kind::comment, message, {}};
    }
    if (const auto reference = trailingFootnoteMarker(message)) {
        const auto it = caveats.find(reference->number);
        // The definition may have been among the lines that `keepEntries` cut off; the generic
        // text then stands in for it.
        return {Cell::Kind::caveat, reference->text, it != caveats.end() ? it->second : genericCaveatText()};
    }
    return {Cell::Kind::plain, message, {}};
}

std::optional<std::string> commentScreenshotName(std::string_view message) {
    constexpr std::string_view open = "[screenshot=";
    const auto start = message.find(open);
    if (start == std::string_view::npos) return std::nullopt;
    const auto from = start + open.size();
    const auto end = message.find(']', from);
    // In "[screenshot=a.png]" `from` is 12 and `end` is 17, which gives "a.png"; an empty name
    // counts as none.
    if (end == std::string_view::npos || end == from) return std::nullopt;
    return std::string(message.substr(from, end - from));
}

std::optional<std::string> screenshotFileName(std::string_view message) {
    static const std::vector<std::string> extensions{"png", "jpg", "jpeg", "webp", "heic", "tiff"};
    std::size_t i = 0;
    while (i < message.size()) {
        // The cast matters for UTF-8 text: its bytes can be negative as `char`, which `isspace`
        // does not accept.
        const auto isSeparator = [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == ':' || c == '='; };
        while (i < message.size() && isSeparator(message[i])) ++i;
        std::size_t j = i;
        while (j < message.size() && !isSeparator(message[j])) ++j;
        if (j > i) {
            const std::string token(message.substr(i, j - i));
            const auto dot = token.rfind('.');
            if (dot != std::string::npos) {
                std::string extension = token.substr(dot + 1);
                std::transform(extension.begin(), extension.end(), extension.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                // Only the comparison uses lower case: "shot=Login.PNG" splits at "=" and returns
                // "Login.PNG".
                if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) return token;
            }
        }
        i = j;
    }
    return std::nullopt;
}

namespace {

// The name as one file inside the folder, or none when it would reach out of it.
std::optional<fs::path> confinedFile(const std::string& name, const fs::path& folder) {
    // Both "a/b.png" and "/a.png" are refused here. The backslash is tested separately because
    // outside Windows it is an ordinary character in a file name.
    const fs::path component(name);
    if (name.empty() || name == "." || name == ".." || component.has_root_path() ||
        std::distance(component.begin(), component.end()) != 1 || name.find('\\') != std::string::npos)
        return std::nullopt;
    std::error_code ec;
    const auto root = fs::weakly_canonical(folder, ec);
    if (ec) return std::nullopt;
    // Resolving both sides allows the folder itself to be reached through a link.
    // `weakly_canonical` accepts a missing file, so the returned path need not exist.
    const auto file = fs::weakly_canonical(folder / component, ec);
    if (ec || file.parent_path() != root) return std::nullopt; // a link that leads elsewhere
    return folder / component;
}

} // namespace

std::optional<fs::path> resolveScreenshotPath(const std::string& name, const std::vector<ScreenshotAnalysis>& analyses,
                                              const std::optional<std::string>& logFolderPath) {
    for (const auto& analysis : analyses) {
        if (analysis.imageName != name) continue;
        if (!analysis.imagePath.empty()) return fs::path(analysis.imagePath);
        // The first analysis with this name decides; when it has no path, the log folder is tried.
        break;
    }
    if (!logFolderPath) return std::nullopt;
    return confinedFile(name, *logFolderPath);
}

} // namespace kelvora::ui::execlog
