#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The line model now and then leaves the first glyphs of a Japanese or Chinese line unread
// ("就寝リマインダー" as "リマインダー", "繼續播放" as "播放"): the line's ink starts a cell or more
// before the first glyph it read. That ink read alone, Latin barred, gives the glyphs back. So
// it leaves the last glyphs of a line ("包裹动态" as "包", "−3°、雪" as "−3°,"), the ink going on
// past them.
class HanUnreadLeads {
public:
    // The ink of `glyphs` (the line's) before the first symbol of `words` (after the last one,
    // `atEnd`) where it spans a glyph's width at least and stands a glyph tall (`glyphHeight`,
    // the line's), that glyph of the line being Han or kana (or, at the end, a comma); nothing
    // otherwise.
    static std::optional<PixelRect> unreadLead(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                               int glyphHeight, bool atEnd = false);

    // `read`: the ink `lead` read alone. Its symbols go before the line's first word (after its
    // last, `atEnd`), as words of their own, where each is one Han or kana glyph read surely and
    // they are as many as the lead's cells; with `lineCells` (the cells of a line of Han and kana
    // alone, 0 where not known), where they and the line's fill those cells, one beside the line
    // that is the line's glyph there read again left out. A comma the line ends in before the
    // glyphs after it takes the form `pause` (the script's: "、", "，"), where given. Whether they did.
    static bool join(std::vector<RecognizedWord>& words, const PixelRect& lead, int glyphHeight, std::size_t lineCells,
                     const std::vector<RecognizedWord>& read, bool atEnd = false, const std::string& pause = {});
};

} // namespace kelvora
