#include "vision/text/CelsiusSigns.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {
namespace celsiusSigns {

// What a C after the ring has come back as: its case, its Cyrillic and Greek twins, round digits
// and letters, a final sigma (a C with a tail below).
bool looksLikeC(const std::string& s) {
    static const char* const lookAlikes[] = {"C", "c", "\u0421", "\u0441", "0", "6", "o", "O", "G", "\u043E", "\u041E", "\u039F", "\u038C", "\u03BF", "\u03C2"};
    return std::any_of(std::begin(lookAlikes), std::end(lookAlikes), [&](const char* a) { return s == a; });
}

// The letter stands close after the ring, half again as tall or more. Read as a word of its own,
// its box may take in the ring too: it starts on the ring then and reaches a ring's height past it.
bool besideRing(const RecognizedSymbol& ring, const RecognizedSymbol& letter) {
    const PixelRect &r = ring.box, &l = letter.box;
    const bool after = l.x >= r.centerX() || (l.x >= r.x - r.width / 4 && l.right() - r.right() >= r.height);
    return after && l.x - r.right() <= r.height && l.height >= 1.5 * r.height;
}

// The letter's box off the ring's ink, so that later mends measure each glyph apart.
void clearOfRing(const RecognizedSymbol& ring, RecognizedSymbol& letter) {
    const int cut = ring.box.right() - letter.box.x;
    if (cut <= 0 || letter.box.right() <= ring.box.right()) return;
    letter.box.x += cut;
    letter.box.width -= cut;
}

} // namespace celsiusSigns
} // namespace

void CelsiusSigns::restore(std::vector<RecognizedWord>& label) {
    using namespace celsiusSigns;
    std::string reading;
    for (const auto& w : label) reading += w.text;
    if (reading.find("\u00B0") == std::string::npos || ScriptText::isRightToLeft(reading)) return;
    auto isDigit = [](const RecognizedSymbol& s) { return s.text.size() == 1 && std::isdigit(static_cast<unsigned char>(s.text[0])); };
    bool figures = false;  // a digit read before the ring, the number the sign closes
    for (std::size_t k = 0; k < label.size(); ++k) {
        auto& symbols = label[k].symbols;
        const std::size_t n = symbols.size();
        const bool before = figures || std::any_of(symbols.begin(), symbols.end() - (n >= 2 ? 2 : n), isDigit);
        figures = figures || std::any_of(symbols.begin(), symbols.end(), isDigit);
        if (n >= 2 && before && symbols[n - 2].text == "\u00B0" && symbols[n - 1].text != "C" && looksLikeC(symbols[n - 1].text) &&
            besideRing(symbols[n - 2], symbols[n - 1])) {
            symbols[n - 1].text = "C";
            clearOfRing(symbols[n - 2], symbols[n - 1]);
            label[k].rejoinText();
            continue;
        }
        if (!figures || n < 1 || symbols[n - 1].text != "\u00B0" || k + 1 >= label.size() || label[k + 1].symbols.size() != 1) continue;
        const RecognizedSymbol& unit = label[k + 1].symbols.front();
        if (!looksLikeC(unit.text) || !besideRing(symbols[n - 1], unit)) continue;
        symbols.push_back(unit);
        symbols.back().text = "C";
        clearOfRing(symbols[n - 1], symbols.back());
        label[k].fitToSymbols();
        label[k].inkLeft = label[k].inkRight = 0;
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(k + 1));
    }
}

} // namespace kelvora
