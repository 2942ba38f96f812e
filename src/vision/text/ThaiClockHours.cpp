#include "vision/text/ThaiClockHours.h"

#include <array>
#include <string>

namespace kelvora {
namespace {

bool isAsciiFigure(char c) { return c >= '0' && c <= '9'; }

// What the line model reads no nu as after a clock time.
constexpr std::array<std::string_view, 3> kReadsOfHourLetter = {"u", "\u0E1A", "\u0E19"};

} // namespace

bool ThaiClockHours::isClockTime(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon < 1 || colon > 2 || text.size() != colon + 3) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != colon && !isAsciiFigure(text[i])) return false;
    return true;
}

void ThaiClockHours::mend(std::vector<RecognizedWord>& label) {
    for (std::size_t k = 1; k < label.size(); ++k) {
        auto& w = label[k];
        if (w.symbols.size() != 2 || !isClockTime(label[k - 1].text)) continue;
        const std::string& stop = w.symbols[1].text;
        if (stop != "." && stop != ",") continue;
        bool likeNoNu = false;
        for (const auto read : kReadsOfHourLetter) likeNoNu = likeNoNu || w.symbols[0].text == read;
        if (!likeNoNu) continue;
        w.symbols[0].text = "\u0E19";
        w.symbols[1].text = ".";
        w.rejoinText();
    }
}

} // namespace kelvora
