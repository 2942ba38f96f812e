#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A right-to-left line that ends a Latin run with a sign ("420 MB?") draws the sign on the run's
// far left, where the line goes on: it reads "?420 MB". The engine takes the sign for the end of
// the word it touches ("420?"), so the line reads "420? MB". The sign ends the whole run.
class LatinRunSigns {
public:
    // `words`: one line in logical order (right to left, each Latin run left to right). A word
    // whose last symbol is a stop, comma, colon, semicolon, question or exclamation mark drawn
    // left of its other symbols, and that Latin words or numbers follow on its right, gives the
    // sign to the last of them.
    static void placeAfterRuns(std::vector<RecognizedWord>& words);
};

} // namespace kelvora
