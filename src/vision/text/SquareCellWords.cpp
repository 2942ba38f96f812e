#include "vision/text/SquareCellWords.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

std::vector<std::size_t> SquareCellWords::latinInSquareCells(const std::vector<RecognizedWord>& words) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::size_t letters = 0;
        bool latin = true;
        for (const char32_t c : text::codePoints(words[i].text)) {
            if (u_isalpha(static_cast<UChar32>(c)) && ScriptText::scriptOf(c) == USCRIPT_LATIN) ++letters;
            else if (!u_ispunct(static_cast<UChar32>(c))) latin = false;
        }
        // Wide capitals ("WM") reach about 0.8 of their height; syllables and Han a whole one.
        const PixelRect& box = words[i].box;
        if (latin && letters >= 2 && box.width >= 0.9 * static_cast<double>(letters) * box.height) found.push_back(i);
    }
    return found;
}

}  // namespace kelvora
