#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

// `symbol` as a word of its own on `line`, as sure as the symbol.
inline RecognizedWord wordOfSymbol(RecognizedSymbol symbol, int line) {
    RecognizedWord word;
    word.confidence = symbol.confidence;
    word.line = line;
    word.symbols.push_back(std::move(symbol));
    word.fitToSymbols();
    return word;
}

// The words read on one stretch of ink run together: their texts and symbols in turn, as sure as
// the least sure of them (0 where nothing was read). Its box and line are left unset.
inline RecognizedWord joinedReading(const std::vector<RecognizedWord>& read) {
    RecognizedWord joined;
    joined.confidence = read.empty() ? 0.0f : 1.0f;
    for (const auto& r : read) {
        joined.text += r.text;
        joined.symbols.insert(joined.symbols.end(), r.symbols.begin(), r.symbols.end());
        joined.confidence = std::min(joined.confidence, r.confidence);
    }
    return joined;
}

// Whether a line holds a Greek or Cyrillic letter: read by those alphabets' line models.
inline bool holdsGreekOrCyrillicLetter(const std::vector<RecognizedWord>& words) {
    return std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) {
        return std::any_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
            return ScriptText::isLetterOf(s.text, USCRIPT_GREEK) || ScriptText::isLetterOf(s.text, USCRIPT_CYRILLIC);
        });
    });
}

} // namespace kelvora
