#include "vision/text/HanSurplusGlyphs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/HanDictionaryGlyphs.h"
#include "vision/text/HanLineSigns.h"
#include "vision/text/InkGaps.h"
#include "vision/text/LoneHanGlyphs.h"
#include "vision/text/ScriptText.h"
#include "vision/text/SquareCellWords.h"

namespace kelvora {

namespace {
namespace hanSurplusGlyphs {

// Erases the symbols at `places[g]` for each `g` of `gone` (in order), and each word they leave
// empty: the later first, so that the earlier keeps its place.
void eraseAtPlaces(std::vector<RecognizedWord>& words, const std::vector<HanSurplusGlyphs::Place>& places,
                   const std::vector<std::size_t>& gone) {
    for (auto g = gone.rbegin(); g != gone.rend(); ++g) {
        auto& word = words[places[*g].word];
        word.symbols.erase(word.symbols.begin() + static_cast<std::ptrdiff_t>(places[*g].symbol));
        word.rejoinText();
        if (word.symbols.empty()) words.erase(words.begin() + static_cast<std::ptrdiff_t>(places[*g].word));
    }
}

} // namespace hanSurplusGlyphs
} // namespace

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
        long fromWidth = std::lround(static_cast<double>(width) / pitch);
        // A narrow kana at the end ("ド") that starts a pitch after the column before it fills a
        // cell of its own all the same: a stroke standing free ("川") starts closer.
        if (const std::size_t n = columns.size(); n >= 2 && fromLefts == fromWidth + 1) {
            const int step = columns[n - 1].first - columns[n - 2].first;
            if (4 * step >= 3 * pitch && 4 * step <= 5 * pitch) fromWidth = fromLefts;
        }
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
        // A kana bar alone in its cell, wider than the engine's model of it, reads as two.
        const bool bar = read.size() == 1 && !read[0].symbols.empty() &&
                         std::all_of(read[0].symbols.begin(), read[0].symbols.end(),
                                     [](const RecognizedSymbol& s) { return s.text == "\u30FC"; });
        alone.push_back(one ? read[0].text : bar ? std::string("\u30FC") : std::string());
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
                            const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell,
                            std::vector<bool>* cellsAgree, std::size_t disagreeing, std::size_t most) {
    const auto han = hanPlaces(words);
    if (!han) return false;
    const std::vector<Place>& places = *han;
    const std::size_t count = cellCount(glyphs);
    // The choices weighed below are of one glyph or two: a third too many would stay.
    if (count < 2 || places.size() <= count || places.size() > count + std::clamp<std::size_t>(most, 1, 2)) return false;
    const std::size_t surplus = places.size() - count;
    const std::vector<std::string> alone = readCellsAlone(cellInks(glyphs, count), readCell);
    // Of the glyphs whose going leaves the line agreeing with the most cells, the one that leaves
    // the most of it in the dictionary's words (a cell may read alone as a look-alike).
    using Score = std::pair<std::size_t, std::size_t>;
    // A small kana read alone reads as the large one; a katakana of a Han glyph's shape as that
    // glyph, out of the kana beside it ("エ" as "工").
    const auto sameKana = [](const std::string& inLine, const std::string& readAlone) {
        const auto a = text::codePoints(inLine), b = text::codePoints(readAlone);
        if (a.size() != 1 || b.size() != 1) return inLine == readAlone;
        static constexpr std::pair<char32_t, char32_t> kHanTwins[] = {
            {U'エ', U'工'}, {U'カ', U'力'}, {U'ロ', U'口'}, {U'ニ', U'二'}, {U'ハ', U'八'}, {U'タ', U'夕'}, {U'ト', U'卜'}, {U'ー', U'一'}};
        for (const auto& [kana, han] : kHanTwins)
            if (a[0] == kana && b[0] == han) return true;
        return LoneHanGlyphs::fullSizeKana(a[0]) == LoneHanGlyphs::fullSizeKana(b[0]);
    };
    // The line's places left once those in `gone` go; whether cell `c` agrees with the glyph
    // left there.
    const auto keptPlaces = [&](const std::vector<std::size_t>& gone) {
        std::vector<std::size_t> kept;
        for (std::size_t d = 0; d < places.size(); ++d)
            if (std::find(gone.begin(), gone.end(), d) == gone.end()) kept.push_back(d);
        return kept;
    };
    const auto agrees = [&](std::size_t c, const std::vector<std::size_t>& kept) {
        const Place& p = places[kept[c]];
        return !alone[c].empty() && sameKana(words[p.word].symbols[p.symbol].text, alone[c]);
    };
    // Every choice of the surplus glyphs, a glyph or two.
    std::vector<std::vector<std::size_t>> choices;
    for (std::size_t d = 0; d < places.size(); ++d) {
        if (surplus == 1) choices.push_back({d});
        else
            for (std::size_t e = d + 1; e < places.size(); ++e) choices.push_back({d, e});
    }
    const auto without = [&](const std::vector<std::size_t>& gone) {
        auto left = words;
        hanSurplusGlyphs::eraseAtPlaces(left, places, gone);
        return left;
    };
    const auto textOf = [](const std::vector<RecognizedWord>& line) {
        std::string t;
        for (const auto& w : line)
            for (const auto& s : w.symbols) t += s.text;
        return t;
    };
    std::size_t best = 0;
    Score bestScore{0, 0};
    std::vector<Score> scores;
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < choices.size(); ++k) {
        const auto left = without(choices[k]);
        const auto kept = keptPlaces(choices[k]);
        Score score{0, HanDictionaryGlyphs::glyphsInWords(left)};
        for (std::size_t c = 0; c < count; ++c) score.first += agrees(c, kept);
        scores.push_back(score);
        texts.push_back(textOf(left));
        if (score > bestScore) best = k, bestScore = score;
    }
    // Cells read alone that mostly disagree with the line tell of cells laid wrong, not of a
    // glyph too many; but a face the cells misread alone out of their context (a light serif)
    // still tells a glyph read over again where the cells on both sides of it agree once it goes:
    // the one going that leaves both agreeing, with half the cells and the dictionary's words.
    if (bestScore.first + disagreeing < count) {
        if (surplus != 1) return false;
        std::optional<std::size_t> framed;
        for (std::size_t k = 0; k < choices.size(); ++k) {
            const std::size_t d = choices[k][0];
            if (d == 0 || d + 1 >= places.size()) continue;
            const auto kept = keptPlaces(choices[k]);
            if (!agrees(d - 1, kept) || !agrees(d, kept)) continue;
            if (framed && texts[k] != texts[*framed]) return false;
            if (!framed) framed = k;
        }
        if (!framed || 2 * scores[*framed].first < count || scores[*framed].second < HanDictionaryGlyphs::glyphsInWords(words))
            return false;
        best = *framed;
        bestScore = scores[best];
    }
    // Two choices alike leave the line in doubt, unless both leave it the same (a glyph read
    // twice over one cell).
    for (std::size_t k = 0; k < choices.size(); ++k)
        if (k != best && scores[k] == bestScore && texts[k] != texts[best]) return false;
    const auto kept = keptPlaces(choices[best]);
    if (cellsAgree) {
        cellsAgree->assign(count, false);
        for (std::size_t c = 0; c < count; ++c) (*cellsAgree)[c] = agrees(c, kept);
    }
    hanSurplusGlyphs::eraseAtPlaces(words, places, choices[best]);
    return true;
}

std::vector<HanSurplusGlyphs::Place> HanSurplusGlyphs::linePlaces(const std::vector<RecognizedWord>& words) {
    std::vector<Place> line;
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) line.push_back({k, i});
    return line;
}

std::vector<PixelRect> HanSurplusGlyphs::runInk(const std::vector<RecognizedWord>& words, const std::vector<Place>& line,
                                                std::size_t first, std::size_t last, const std::vector<PixelRect>& glyphs) {
    const auto symbolAt = [&](std::size_t at) -> const RecognizedSymbol& { return words[line[at].word].symbols[line[at].symbol]; };
    const double from = first > 0 ? (symbolAt(first - 1).box.centerX() + symbolAt(first).box.centerX()) / 2 : -1e9;
    const double to = last < line.size() ? (symbolAt(last - 1).box.centerX() + symbolAt(last).box.centerX()) / 2 : 1e9;
    std::vector<PixelRect> ink;
    for (const auto& g : glyphs)
        if (g.centerX() > from && g.centerX() < to) ink.push_back(g);
    // A comma or a stop beside the run whose box the engine set wide: small both ways.
    int tallest = 0;
    for (const auto& g : ink) tallest = std::max(tallest, g.height);
    const auto small = [&](const PixelRect& g) { return 2 * g.width < tallest && 2 * g.height < tallest; };
    while (!ink.empty() && small(ink.back())) ink.pop_back();
    while (!ink.empty() && small(ink.front())) ink.erase(ink.begin());
    return ink;
}

RecognizedWord HanSurplusGlyphs::runWord(const std::vector<RecognizedWord>& words, const std::vector<Place>& line, std::size_t first,
                                         std::size_t last) {
    RecognizedWord run;
    run.confidence = 1;
    for (std::size_t at = first; at < last; ++at) {
        const RecognizedWord& w = words[line[at].word];
        run.symbols.push_back(w.symbols[line[at].symbol]);
        run.confidence = std::min(run.confidence, w.confidence);
    }
    run.rejoinText();
    return run;
}

bool HanSurplusGlyphs::inkSpansRun(const std::vector<PixelRect>& ink, const RecognizedWord& run) {
    return !ink.empty() && !run.symbols.empty() && ink.front().x <= run.symbols.front().box.centerX() &&
           ink.back().right() >= run.symbols.back().box.centerX();
}

bool HanSurplusGlyphs::dropInRuns(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                  const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell) {
    if (hanPlaces(words)) return false;
    // The engine parts such a line into words of a glyph or two: a run goes on across them.
    const std::vector<Place> line = linePlaces(words);
    const auto symbolAt = [&](std::size_t at) -> const RecognizedSymbol& { return words[line[at].word].symbols[line[at].symbol]; };
    const auto hanAt = [&](std::size_t at) { return HanLineSigns::isHanOrKana(symbolAt(at).text); };
    for (std::size_t i = 0; i < line.size();) {
        if (!hanAt(i)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && hanAt(j)) ++j;
        if (j - i >= 3) {
            auto ink = runInk(words, line, i, j, glyphs);
            int tallest = 0;
            for (const auto& g : ink) tallest = std::max(tallest, g.height);
            // The engine's boxes drift by a whole glyph now and then, the symbol before the run
            // boxed on the run's first glyph ("14日" with "4" on "日"): where the ink found holds
            // a cell too few besides the surplus, that glyph is the run's, if it fills a cell.
            if (i > 0 && !ink.empty() && cellCount(ink) + 2 == j - i) {
                const PixelRect& before = symbolAt(i - 1).box;
                std::vector<PixelRect> left;
                for (const auto& g : glyphs)
                    if (g.right() <= ink.front().x) left.push_back(g);
                const auto columns = InkGaps::columns(left);
                std::vector<PixelRect> lead;
                PixelRect leadBox;
                for (const auto& g : left)
                    if (!columns.empty() && g.x >= columns.back().first) lead.push_back(g), leadBox = leadBox.united(g);
                const bool boxedBefore = leadBox.centerX() > before.x && leadBox.centerX() < before.right();
                if (!lead.empty() && boxedBefore && leadBox.height >= 0.8 * tallest && leadBox.width >= 0.6 * tallest &&
                    leadBox.width <= 1.1 * tallest)
                    ink.insert(ink.begin(), lead.begin(), lead.end());
            }
            std::vector<RecognizedWord> run{runWord(words, line, i, j)};
            const std::size_t inWords = HanDictionaryGlyphs::glyphsInWords(run);
            std::vector<bool> cellsAgree;
            // A long run's cells read alone lose a glyph now and then (a serif glyph out of its
            // context): one more in twelve may disagree.
            if (inkSpansRun(ink, run[0]) && drop(run, ink, readCell, &cellsAgree, 1 + cellCount(ink) / 12, 2)) {
                // The run's glyphs the cells left out, in order.
                const auto& kept = run[0].symbols;
                std::vector<std::size_t> gone;
                for (std::size_t at = i, k = 0; at < j; ++at)
                    if (k < kept.size() && symbolAt(at).text == kept[k].text) ++k;
                    else gone.push_back(at);
                if (gone.empty() || gone.size() + kept.size() != j - i) return false;
                const auto isGone = [&](std::size_t at) { return std::find(gone.begin(), gone.end(), at) != gone.end(); };
                // The cell of a glyph of the run that stays.
                const auto cellOf = [&](std::size_t at) {
                    return at - i - static_cast<std::size_t>(std::count_if(gone.begin(), gone.end(), [&](std::size_t g) { return g < at; }));
                };
                const auto katakanaAt = [&](std::size_t at) {
                    const auto cps = text::codePoints(symbolAt(at).text);
                    return cps.size() == 1 && (cps[0] == 0x30FC || ScriptText::scriptOf(cps[0]) == USCRIPT_KATAKANA);
                };
                for (const std::size_t g : gone) {
                    // At the run's ends the bound rests on the engine's boxes, which stray: a glyph
                    // there that the cells leave out may be one whose ink fell to its neighbour.
                    if ((g == i && i > 0) || (g == j - 1 && j < line.size())) return false;
                    // A glyph that makes a word with those beside it is the line's own: the cells
                    // missed it (ink run into its neighbour's), they did not find it surplus.
                    // The dictionary takes any run of katakana for one word: among katakana the
                    // cells alone tell, every one of the katakana about the surplus (a Han glyph
                    // beyond them the dictionary tells).
                    const bool amidKatakana = g > i && g + 1 < j && katakanaAt(g - 1) && katakanaAt(g) && katakanaAt(g + 1);
                    if (amidKatakana) {
                        std::size_t first = g, last = g;
                        while (first > i && katakanaAt(first - 1)) --first;
                        while (last + 1 < j && katakanaAt(last + 1)) ++last;
                        for (std::size_t at = first; at <= last; ++at)
                            if (!isGone(at) && !cellsAgree[cellOf(at)]) return false;
                    } else if (HanDictionaryGlyphs::glyphsInWords(run) < inWords) {
                        return false;
                    }
                }
                hanSurplusGlyphs::eraseAtPlaces(words, line, gone);
                return true;
            }
        }
        i = j;
    }
    return false;
}

} // namespace kelvora
