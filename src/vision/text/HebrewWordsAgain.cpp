#include "vision/text/HebrewWordsAgain.h"

#include <algorithm>
#include <string>

#include "vision/text/HebrewMarks.h"

namespace kelvora {

const char* const HebrewWordsAgain::characters = "אבגדהוזחטיכךלמםנןסעפףצץקרשת";

namespace {

// A sure reading: the engine's word confidence, as the line's own words read.
constexpr float sureReading = 0.75f;

bool isHebrewMark(const std::string& s) { return s == "'" || s == "\"" || s == "\u05F3" || s == "\u05F4"; }

PixelRect inkOf(const std::vector<PixelRect>& glyphs) {
    PixelRect box;
    for (const auto& g : glyphs) box = box.united(g);
    return box;
}

} // namespace

bool HebrewWordsAgain::figuresInDoubt(const RecognizedWord& w) {
    if (w.symbols.size() < 2 || w.confidence >= sureReading) return false;
    int low = w.symbols.front().box.height, high = low;
    for (const auto& s : w.symbols) {
        if (s.text.size() != 1 || s.text[0] < '0' || s.text[0] > '9') return false;
        low = std::min(low, s.box.height), high = std::max(high, s.box.height);
    }
    return low < 0.85 * high;
}

bool HebrewWordsAgain::takes(const std::vector<RecognizedWord>& read, const RecognizedWord& before) {
    if (read.size() != 1 || read[0].confidence < sureReading || read[0].confidence <= before.confidence) return false;
    std::size_t letters = 0;
    for (const auto& s : read[0].symbols) {
        if (HebrewMarks::isLetter(s.text))
            ++letters;
        else if (!isHebrewMark(s.text))
            return false;
    }
    return letters >= 2 && !isHebrewMark(read[0].symbols.front().text);
}

void HebrewWordsAgain::readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read) {
    if (!HebrewMarks::holdsLetter(words)) return;
    for (auto& w : words) {
        if (!figuresInDoubt(w)) continue;
        TextRegion part;
        for (const auto& g : region.glyphs)
            if (g.centerX() >= w.box.x && g.centerX() < w.box.right()) part.glyphs.push_back(g);
        if (part.glyphs.empty()) continue;
        part.box = inkOf(part.glyphs), part.glyphHeight = region.glyphHeight;
        auto again = read(part);
        if (!takes(again, w)) continue;
        again[0].line = w.line;
        w = std::move(again[0]);
    }
}

} // namespace kelvora
