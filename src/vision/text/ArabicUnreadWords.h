#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The engine reading an Arabic line as one line now and then leaves a word of it out however
// plain its ink ("محطات شحن قريبة" as "محطات قريبة"), or reads only its last letters ("محطات"
// as "لات"), while its raw reading of the same line, weighing each word apart, reads that word
// surely. The words it reads over ink the first reading left are taken in.
class ArabicUnreadWords {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Whether the words leave a stretch of the line's ink (`glyphs`) unread as wide as a short
    // word, about the line's glyph height (`glyphHeight`): only then is the line worth reading
    // raw.
    static bool leaveWordUnread(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                double glyphHeight);

    // Takes into `words`, in their reading order (right to left), each word of `raw` that is a
    // sure Arabic word the dictionary knows, of two letters or more, standing over ink the words
    // left unread: clear of their boxes, over half of it on unread ink; or taking in whole the
    // boxes of shorter words, which it replaces, with a glyph height (`glyphHeight`) of unread
    // ink besides. Whether any was taken.
    static bool takeSureWords(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& raw,
                              const std::vector<PixelRect>& glyphs, double glyphHeight, const Dictionary& isWord);
};

} // namespace kelvora
