#include "vision/text/HanSurplusGlyphs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "vision/text/HanDictionaryGlyphs.h"
#include "vision/text/HanLineSigns.h"
#include "vision/text/InkGaps.h"
#include "vision/text/SquareCellWords.h"

namespace kelvora {

std::size_t HanSurplusGlyphs::cellCount(const std::vector<PixelRect>& glyphs) {
    const auto columns = InkGaps::columns(glyphs);
    if (columns.empty()) return 0;
    const int width = columns.back().second - columns.front().first;
    // Glyphs set tight run into one column: their cells are about as wide as they are tall.
    if (const int pitch = SquareCellWords::pitch(glyphs); pitch <= 0) {
        int height = 0;
        for (const auto& g : glyphs) height = std::max(height, g.height);
        return height > 0 ? static_cast<std::size_t>(std::lround(static_cast<double>(width) / height)) : 0;
    } else {
        // A narrow glyph at either end ("日", "川") moves one count by a part of a cell, seldom both
        // by the same whole cell.
        const long fromLefts = SquareCellWords::cellsFromLefts(columns, pitch);
        const long fromWidth = std::lround(static_cast<double>(width) / pitch);
        return fromLefts == fromWidth && fromLefts > 0 ? static_cast<std::size_t>(fromLefts) : 0;
    }
}

std::vector<PixelRect> HanSurplusGlyphs::cellInks(const std::vector<PixelRect>& glyphs, std::size_t count) {
    std::vector<PixelRect> inks;
    for (const auto& cell : SquareCellWords::cells(glyphs)) inks.push_back(SquareCellWords::cellBox(cell));
    if (inks.size() == count) return inks;
    const PixelRect line = SquareCellWords::cellBox(glyphs);
    inks.clear();
    for (std::size_t c = 0; c < count; ++c) {
        const int from = line.x + static_cast<int>(c * line.width / count);
        const int to = line.x + static_cast<int>((c + 1) * line.width / count);
        inks.push_back({from, line.y, to - from, line.height});
    }
    return inks;
}

std::vector<std::string> HanSurplusGlyphs::readCellsAlone(const std::vector<PixelRect>& inks,
                                                          const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell) {
    std::vector<std::string> alone;
    for (const auto& ink : inks) {
        const auto read = readCell(ink);
        const bool one = read.size() == 1 && read[0].symbols.size() == 1 && HanLineSigns::isHanOrKana(read[0].text);
        alone.push_back(one ? read[0].text : std::string());
    }
    return alone;
}

std::optional<std::vector<HanSurplusGlyphs::Place>> HanSurplusGlyphs::hanPlaces(const std::vector<RecognizedWord>& words) {
    std::vector<Place> places;
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            if (!HanLineSigns::isHanOrKana(words[k].symbols[i].text)) return std::nullopt;
            places.push_back({k, i});
        }
    return places;
}

bool HanSurplusGlyphs::drop(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                            const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell) {
    const auto han = hanPlaces(words);
    if (!han) return false;
    const std::vector<Place>& places = *han;
    const std::size_t count = cellCount(glyphs);
    if (count < 2 || places.size() != count + 1) return false;
    const std::vector<std::string> alone = readCellsAlone(cellInks(glyphs, count), readCell);
    // Of the glyphs whose going leaves the line agreeing with the most cells, the one that leaves
    // the most of it in the dictionary's words (a cell may read alone as a look-alike).
    using Score = std::pair<std::size_t, std::size_t>;
    std::size_t best = 0;
    Score bestScore{0, 0}, runnerUp{0, 0};
    for (std::size_t d = 0; d < places.size(); ++d) {
        auto without = words;
        auto& word = without[places[d].word];
        word.symbols.erase(word.symbols.begin() + static_cast<std::ptrdiff_t>(places[d].symbol));
        Score score{0, HanDictionaryGlyphs::glyphsInWords(without)};
        for (std::size_t c = 0; c < count; ++c) {
            const Place& p = places[c < d ? c : c + 1];
            score.first += !alone[c].empty() && words[p.word].symbols[p.symbol].text == alone[c];
        }
        if (score > bestScore) runnerUp = bestScore, best = d, bestScore = score;
        else runnerUp = std::max(runnerUp, score);
    }
    // Cells read alone that mostly disagree with the line tell of cells laid wrong, not of a
    // glyph too many.
    if (bestScore.first + 1 < count || bestScore == runnerUp) return false;
    auto& word = words[places[best].word];
    word.symbols.erase(word.symbols.begin() + static_cast<std::ptrdiff_t>(places[best].symbol));
    word.rejoinText();
    if (word.symbols.empty()) words.erase(words.begin() + static_cast<std::ptrdiff_t>(places[best].word));
    return true;
}

} // namespace kelvora
