/*
 * Fills gaps a line's reading left: marks of ink that got no symbol of their own are cut out as a
 * smaller region, handed to the caller's `readLatin`, and taken over when the reading has as many
 * symbols as there are marks. One path adds a new word between two words; the other narrows the
 * last figure's box and appends the signs to its word. Both edit `words` in place, leave it as it
 * was when a test fails, and count on words running left to right.
 */
#include "vision/text/HangulUnreadCodes.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "vision/text/SymbolWords.h"

namespace kelvora {

namespace {
namespace hangulUnreadCodes {

// The size is in bytes, so a Hangul syllable, three bytes in UTF-8, fails here, as do small
// letters.
bool isCodeCharacter(const std::string& t) { return t.size() == 1 && ((t[0] >= 'A' && t[0] <= 'Z') || (t[0] >= '0' && t[0] <= '9')); }

bool isSignAfterFigure(const std::string& t) { return isCodeCharacter(t) || t == "\u00B0" || t == "%"; }

}  // namespace hangulUnreadCodes
}  // namespace

void HangulUnreadCodes::readInto(std::vector<RecognizedWord>& words, const TextRegion& region,
                                 const std::function<std::vector<RecognizedWord>(const TextRegion&)>& readLatin) {
    // With a glyph height of 0 the test for low marks below would turn nothing away.
    if (words.empty() || region.glyphHeight <= 0) return;
    auto underSymbol = [&](const PixelRect& mark) {
        return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) { return s.box.columnsShared(mark) > 0; });
        });
    };
    int first = 0, last = 0;
    bool any = false;
    // The span from the first symbol to the last: a mark outside it has no symbol on one side and
    // is never taken for a code.
    for (const auto& w : words)
        for (const auto& s : w.symbols) {
            first = any ? std::min(first, s.box.x) : s.box.x;
            last = any ? std::max(last, s.box.right()) : s.box.right();
            any = true;
        }
    std::vector<PixelRect> marks = region.glyphs;
    std::sort(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    // Starts with one empty run so that `back()` is valid; a run left empty at the end falls to
    // the size test below.
    std::vector<std::vector<PixelRect>> runs(1);
    for (const auto& m : marks) {
        // A mark that is already read closes the run, so codes on its two sides are read apart.
        if (underSymbol(m) || m.x < first || m.right() > last) {
            if (!runs.back().empty()) runs.emplace_back();
            continue;
        }
        runs.back().push_back(m);
    }
    for (const auto& run : runs) {
        if (run.size() < 2) continue;
        // At a glyph height of 20 a mark 15 high passes (60 against 60) and one 14 high does not
        // (56); a single low mark drops the whole run.
        if (std::any_of(run.begin(), run.end(), [&](const PixelRect& m) { return 4 * m.height < 3 * region.glyphHeight; })) continue;
        TextRegion part;
        part.glyphHeight = region.glyphHeight;
        part.glyphs = run;
        for (const auto& m : run) part.box = part.box.united(m);
        RecognizedWord code = joinedReading(readLatin(part));
        // One capital or figure on each mark: more is a stroke read as letters, fewer ink left out.
        if (code.symbols.size() != run.size() || code.confidence < 0.8f ||
            !std::all_of(code.symbols.begin(), code.symbols.end(), [](const RecognizedSymbol& s) { return hangulUnreadCodes::isCodeCharacter(s.text); }) ||
            std::none_of(code.symbols.begin(), code.symbols.end(), [](const RecognizedSymbol& s) { return s.text[0] >= 'A'; }))
            continue;
        code.fitToSymbols();
        // Its place: after the last word that starts before it, which must end before it.
        auto at = std::find_if(words.begin(), words.end(), [&](const RecognizedWord& w) { return w.box.x >= part.box.x; });
        // A word must start before the run, since the code takes its line number from it, and the
        // next word must not start within the run.
        if (at == words.begin() || (at != words.end() && at->box.x < part.box.right())) continue;
        if (std::prev(at)->box.right() > part.box.x) continue;
        // Copied before the insert, which may move the vector's elements and leaves `at` invalid.
        // Later runs look for their place among the words as they then stand.
        code.line = std::prev(at)->line;
        words.insert(at, std::move(code));
    }
}

void HangulUnreadCodes::readAfterLastFigure(std::vector<RecognizedWord>& words, const TextRegion& region,
                                            const std::function<std::vector<RecognizedWord>(const TextRegion&)>& readLatin) {
    if (words.empty() || words.back().symbols.empty() || region.glyphHeight <= 0) return;
    RecognizedWord& word = words.back();
    RecognizedSymbol& figure = word.symbols.back();
    if (figure.text.size() != 1 || figure.text[0] < '0' || figure.text[0] > '9') return;
    std::vector<PixelRect> marks;
    for (const auto& m : region.glyphs)
        if (figure.box.columnsShared(m) > 0) marks.push_back(m);
    std::sort(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    if (marks.size() < 2) return;
    // The figure's own mark is the first its box starts on; the marks after it lie wholly inside
    // the box, which a figure's ink never fills.
    const PixelRect own = marks.front();
    std::vector<PixelRect> after(marks.begin() + 1, marks.end());
    // With the figure's mark ending at 112 and its box at 130, a mark from 115 to 131 passes; one
    // that ends at 132 or starts at 111 calls the whole mend off.
    for (const auto& m : after)
        if (m.x < own.right() || m.right() > figure.box.right() + 1) return;
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t k = 0; k < words[i].symbols.size(); ++k) {
            // The figure itself is passed over: its stretched box covers these marks by the way
            // they were picked.
            if (i + 1 == words.size() && k + 1 == words[i].symbols.size()) continue;
            if (std::any_of(after.begin(), after.end(), [&](const PixelRect& m) { return words[i].symbols[k].box.columnsShared(m) > 0; }))
                return;
        }
    // Heights are not tested here as in `readInto`, because a degree sign stands much lower than a
    // figure.
    TextRegion part;
    part.glyphHeight = region.glyphHeight;
    part.glyphs = after;
    for (const auto& m : after) part.box = part.box.united(m);
    const RecognizedWord signs = joinedReading(readLatin(part));
    // Each symbol, not the word: the engine doubts a word of signs alone however surely it reads them.
    if (signs.symbols.size() != after.size() || !std::all_of(signs.symbols.begin(), signs.symbols.end(), [](const RecognizedSymbol& s) {
            return hangulUnreadCodes::isSignAfterFigure(s.text) && s.confidence >= 0.8f;
        }))
        return;
    // Set before the signs are appended: `push_back` may move the symbols and leave the reference
    // `figure` dangling.
    figure.box = {own.x, figure.box.y, own.width, figure.box.height};
    for (const auto& s : signs.symbols) word.symbols.push_back(s);
    word.fitToSymbols();
}

}  // namespace kelvora
