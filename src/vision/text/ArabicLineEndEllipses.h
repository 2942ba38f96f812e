#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// An ellipsis closing an Arabic line ("سارة تكتب…") throws the line model off the word it ends:
// the word is read as Latin letters ("LSS") or left out with the dots, however plain its ink,
// while the line read without the dots reads it surely.
class ArabicLineEndEllipses {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    using Reader = std::function<std::vector<RecognizedWord>(const TextRegion& part)>;

    // The box of an ellipsis's dots closing the line (`region`): its leftmost three marks, a row
    // of one size evenly set, in the lower half of the other ink and clear of its columns; none
    // where they are not.
    static std::optional<PixelRect> closingDots(const TextRegion& region);

    // Where the line ends with such dots and no word read over them holds a stop or the ellipsis,
    // the line without them is read (`read`); a reading of Arabic words the dictionary knows, with
    // no fewer Arabic letters than `words`, takes their place, its leftmost word closed by the
    // ellipsis. Whether it did.
    static bool readWithoutDots(std::vector<RecognizedWord>& words, const TextRegion& region, const Dictionary& isWord,
                                const Reader& read);
};

} // namespace kelvora
