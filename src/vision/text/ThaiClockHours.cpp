#include "vision/text/ThaiClockHours.h"

#include <algorithm>
#include <array>
#include <string>

#include "vision/text/ThaiGlyphShapes.h"

namespace kelvora {
namespace {

bool isAsciiFigure(char c) { return c >= '0' && c <= '9'; }

// What the line model reads no nu as after a clock time.
constexpr std::array<std::string_view, 3> kReadsOfHourLetter = {"u", "\u0E1A", "\u0E19"};

bool likeNoNu(std::string_view read) {
    return std::find(kReadsOfHourLetter.begin(), kReadsOfHourLetter.end(), read) != kReadsOfHourLetter.end();
}

// The stop after the letter, read as a comma now and then.
bool isStop(std::string_view read) { return read == "." || read == ","; }

} // namespace

bool ThaiClockHours::isClockTime(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon < 1 || colon > 2 || text.size() != colon + 3) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != colon && !isAsciiFigure(text[i])) return false;
    return true;
}

bool ThaiClockHours::isClockTimeOrSpan(std::string_view text) {
    if (isClockTime(text)) return true;
    for (const std::string_view dash : {std::string_view("\u2013"), std::string_view("-")}) {
        const auto at = text.find(dash);
        if (at != std::string_view::npos && isClockTime(text.substr(0, at)) && isClockTime(text.substr(at + dash.size())))
            return true;
    }
    return false;
}

void ThaiClockHours::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    for (std::size_t k = 1; k < label.size(); ++k) {
        if (!isClockTimeOrSpan(label[k - 1].text)) continue;
        auto& w = label[k];
        // Now and then the letter reads as two such letters ("บน."), where its ink is one piece.
        if (w.symbols.size() == 3 && likeNoNu(w.symbols[0].text) && likeNoNu(w.symbols[1].text) &&
            isStop(w.symbols[2].text)) {
            const auto ink = ThaiGlyphShapes::lineInk({w}, gray);
            if (ink && ink->letters.size() == 1) {
                w.symbols[0].box = w.symbols[0].box.united(w.symbols[1].box);
                w.symbols.erase(w.symbols.begin() + 1);
            }
        }
        // The letter and its stop, in one word or the stop in a word of its own.
        RecognizedSymbol* letter = w.symbols.empty() ? nullptr : &w.symbols[0];
        RecognizedSymbol* stop = nullptr;
        if (w.symbols.size() == 2) stop = &w.symbols[1];
        else if (w.symbols.size() == 1 && k + 1 < label.size() && label[k + 1].symbols.size() == 1) stop = &label[k + 1].symbols[0];
        if (!letter || !stop || !isStop(stop->text)) continue;
        if (!likeNoNu(letter->text)) continue;
        letter->text = "\u0E19";
        stop->text = ".";
        w.rejoinText();
        if (w.symbols.size() == 1) label[k + 1].rejoinText();
    }
}

} // namespace kelvora
