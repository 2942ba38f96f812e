#include "vision/text/TesseractTextRecognizer.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <limits>
#include <array>
#include <map>
#include <cmath>
#include <list>
#include <string_view>

#include "support/FileUtil.h"
#include "support/Text.h"
#include "vision/text/AccentMarks.h"
#include "vision/text/AlphabetCapitals.h"
#include "vision/text/AlphabetWordSpaces.h"
#include "vision/text/AlphabetWordsBeforeCodes.h"
#include "vision/text/AmountEndSigns.h"
#include "vision/text/Apostrophes.h"
#include "vision/text/ArabicAgreedWords.h"
#include "vision/text/ArabicAngleSigns.h"
#include "vision/text/ArabicBodiesReadInPart.h"
#include "vision/text/ArabicBrackets.h"
#include "vision/text/ArabicCodeLetters.h"
#include "vision/text/ArabicColons.h"
#include "vision/text/ArabicDots.h"
#include "vision/text/ArabicDottedLetters.h"
#include "vision/text/ArabicDoubtedRuns.h"
#include "vision/text/ArabicDoubtedWords.h"
#include "vision/text/ArabicDroppedWords.h"
#include "vision/text/ArabicFigureSlivers.h"
#include "vision/text/ArabicFigureUnits.h"
#include "vision/text/ArabicFinalLam.h"
#include "vision/text/ArabicGuillemetCommas.h"
#include "vision/text/ArabicHamzaDots.h"
#include "vision/text/ArabicHeavyWords.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicInklessWords.h"
#include "vision/text/ArabicInnerScraps.h"
#include "vision/text/ArabicLetterLoops.h"
#include "vision/text/ArabicLetterOrder.h"
#include "vision/text/ArabicLetterTails.h"
#include "vision/text/ArabicLineEndDashes.h"
#include "vision/text/ArabicLineEndEllipses.h"
#include "vision/text/ArabicLinePunctuation.h"
#include "vision/text/ArabicLoneGuillemets.h"
#include "vision/text/ArabicLoneLamAlif.h"
#include "vision/text/ArabicLoneWords.h"
#include "vision/text/ArabicLooseAlif.h"
#include "vision/text/ArabicMinusSign.h"
#include "vision/text/ArabicPartFigures.h"
#include "vision/text/ArabicPeeledWords.h"
#include "vision/text/ArabicPossessiveWords.h"
#include "vision/text/ArabicQuestionMarks.h"
#include "vision/text/ArabicReadUnits.h"
#include "vision/text/ArabicRunsAtSizes.h"
#include "vision/text/ArabicSeatedHamzas.h"
#include "vision/text/ArabicSplitNumbers.h"
#include "vision/text/ArabicSplitWords.h"
#include "vision/text/ArabicStretchedStarts.h"
#include "vision/text/ArabicStrayEdges.h"
#include "vision/text/ArabicTanwin.h"
#include "vision/text/ArabicTatweel.h"
#include "vision/text/ArabicUnitLetters.h"
#include "vision/text/ArabicUnreadInk.h"
#include "vision/text/ArabicUnreadWords.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ArabicWordEnds.h"
#include "vision/text/ArabicWordScraps.h"
#include "vision/text/ArabicWordsAtSizes.h"
#include "vision/text/ArabicYehDots.h"
#include "vision/text/AscenderLetters.h"
#include "vision/text/CelsiusSigns.h"
#include "vision/text/ClauseMarkRegions.h"
#include "vision/text/ControlShapes.h"
#include "vision/text/CurrencySigns.h"
#include "vision/text/CyrillicCompoundUnits.h"
#include "vision/text/CyrillicDescenderCapitals.h"
#include "vision/text/CyrillicDigitLookalikes.h"
#include "vision/text/CyrillicLetterInk.h"
#include "vision/text/CyrillicSlashes.h"
#include "vision/text/CyrillicSmallCapitalWords.h"
#include "vision/text/CyrillicSmallLetterDigits.h"
#include "vision/text/CyrillicUnitDots.h"
#include "vision/text/DegreeFigures.h"
#include "vision/text/DegreeRings.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/DigitShapes.h"
#include "vision/text/DollarSignCodes.h"
#include "vision/text/EngineReadings.h"
#include "vision/text/EuroSignLetters.h"
#include "vision/text/FiguresReadAsOne.h"
#include "vision/text/FiguresReadTwice.h"
#include "vision/text/FlaggedOnes.h"
#include "vision/text/GlyphPlaces.h"
#include "vision/text/GrayHistogram.h"
#include "vision/text/GreekAscenders.h"
#include "vision/text/GreekCapitalInk.h"
#include "vision/text/GreekDoubtedWords.h"
#include "vision/text/GreekLatinUnits.h"
#include "vision/text/GreekWordSpaces.h"
#include "vision/text/HanBarTwins.h"
#include "vision/text/HanColons.h"
#include "vision/text/HanCommaQuotes.h"
#include "vision/text/HanDegreeSigns.h"
#include "vision/text/HanDictionaryGlyphs.h"
#include "vision/text/HanDoubtedWords.h"
#include "vision/text/HanVariantForms.h"
#include "vision/text/HanEndGlyphs.h"
#include "vision/text/HanFigureLeadSigns.h"
#include "vision/text/HanFigureOnes.h"
#include "vision/text/HanFigureUnits.h"
#include "vision/text/HanIdeographicSpaces.h"
#include "vision/text/HanLatinCapitals.h"
#include "vision/text/HanLatinCodeFigures.h"
#include "vision/text/HanLatinCodes.h"
#include "vision/text/HanLatinSpaces.h"
#include "vision/text/HanLineEndDashes.h"
#include "vision/text/HanLineSigns.h"
#include "vision/text/HanMissingGlyphs.h"
#include "vision/text/HanSignPlaces.h"
#include "vision/text/HanSignedFigures.h"
#include "vision/text/HanSurplusGlyphs.h"
#include "vision/text/HanUnreadLeads.h"
#include "vision/text/HanUnreadLines.h"
#include "vision/text/HanWordSpaces.h"
#include "vision/text/HanWordsReadAsLatin.h"
#include "vision/text/HangulBrackets.h"
#include "vision/text/HangulCells.h"
#include "vision/text/HangulDashBars.h"
#include "vision/text/HangulDetachedVowels.h"
#include "vision/text/HangulFigureStops.h"
#include "vision/text/HangulDegreeUnits.h"
#include "vision/text/HangulFigureUnits.h"
#include "vision/text/HangulLatinRuns.h"
#include "vision/text/HangulLeadBars.h"
#include "vision/text/HangulLeadCaps.h"
#include "vision/text/HangulLineCommas.h"
#include "vision/text/HangulAmountCommas.h"
#include "vision/text/HangulLeadTicks.h"
#include "vision/text/HangulTails.h"
#include "vision/text/HangulUnreadCodes.h"
#include "vision/text/HangulVowelTicks.h"
#include "vision/text/HangulParticles.h"
#include "vision/text/HangulQuotes.h"
#include "vision/text/HangulStackedWords.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/HangulWordSpaces.h"
#include "vision/text/HebrewAbbreviations.h"
#include "vision/text/HebrewCapitalLines.h"
#include "vision/text/HebrewCapitalsAsFigures.h"
#include "vision/text/HebrewDecimalStops.h"
#include "vision/text/HebrewDroppingCapitals.h"
#include "vision/text/HebrewFigureLines.h"
#include "vision/text/HebrewFigureSpaces.h"
#include "vision/text/HebrewFinalForms.h"
#include "vision/text/HebrewFullStops.h"
#include "vision/text/HebrewJoinedLetters.h"
#include "vision/text/HebrewKafs.h"
#include "vision/text/HebrewLetterFeet.h"
#include "vision/text/HebrewLetterInk.h"
#include "vision/text/HebrewLoneLetters.h"
#include "vision/text/HebrewWordEnds.h"
#include "vision/text/HebrewLettersReadTwice.h"
#include "vision/text/HebrewNumberQuotes.h"
#include "vision/text/HebrewMarks.h"
#include "vision/text/HebrewLatinRuns.h"
#include "vision/text/HebrewLatinUnits.h"
#include "vision/text/HebrewLettersInNumbers.h"
#include "vision/text/HebrewPrefixes.h"
#include "vision/text/HebrewQuotedWords.h"
#include "vision/text/HebrewReadingsAtSizes.h"
#include "vision/text/HebrewShortCapitals.h"
#include "vision/text/HebrewUnreadLines.h"
#include "vision/text/HebrewUnreadRuns.h"
#include "vision/text/HebrewWordsAgain.h"
#include "vision/text/HryvniaSignInk.h"
#include "vision/text/InkGaps.h"
#include "vision/text/KanaSoundMarks.h"
#include "vision/text/LabelSplitter.h"
#include "vision/text/LatinCodeSpaces.h"
#include "vision/text/LatinCodes.h"
#include "vision/text/LatinCodesInRtl.h"
#include "vision/text/LatinLeadingSigns.h"
#include "vision/text/LatinNumbersInRtl.h"
#include "vision/text/LatinRunSigns.h"
#include "vision/text/LatinUnits.h"
#include "vision/text/LetteredAmounts.h"
#include "vision/text/LettersAfterDigits.h"
#include "vision/text/LineBandInk.h"
#include "vision/text/LetterBowls.h"
#include "vision/text/LeftOutDashes.h"
#include "vision/text/LetterCase.h"
#include "vision/text/LookalikeAlphabets.h"
#include "vision/text/LoneHanGlyphs.h"
#include "vision/text/LoneSignedFigures.h"
#include "vision/text/Luminance.h"
#include "vision/text/MarkedScriptWords.h"
#include "vision/text/MiddleDotRegions.h"
#include "vision/text/SpacedPunctuationRegions.h"
#include "vision/text/MiddleDots.h"
#include "vision/text/MinusJoints.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PlusSignInk.h"
#include "vision/text/PunctuationInk.h"
#include "vision/text/ReadingRefinement.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/RiyalSign.h"
#include "vision/text/RoubleSignInk.h"
#include "vision/text/OcrWorker.h"
#include "vision/text/PairedMarks.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScriptPreference.h"
#include "vision/text/ScriptReading.h"
#include "vision/text/ScriptText.h"
#include "vision/text/ScriptWordsAlone.h"
#include "vision/text/SevenStems.h"
#include "vision/text/ShekelSignInk.h"
#include "vision/text/ShortItems.h"
#include "vision/text/SlashedRings.h"
#include "vision/text/SignJoints.h"
#include "vision/text/SmallLetterK.h"
#include "vision/text/SpacedAmountSigns.h"
#include "vision/text/SpacedClosingMarks.h"
#include "vision/text/SpacedMinusSigns.h"
#include "vision/text/StemSideLetters.h"
#include "vision/text/SquareCellWords.h"
#include "vision/text/StackedRegions.h"
#include "vision/text/StrokeWeight.h"
#include "vision/text/TemperatureUnits.h"
#include "vision/text/TesseractLanguageCodes.h"
#include "vision/text/ThaiAbbreviations.h"
#include "vision/text/ThaiBahtSign.h"
#include "vision/text/ThaiClockHours.h"
#include "vision/text/ThaiCodeSpaces.h"
#include "vision/text/ThaiDigitLetters.h"
#include "vision/text/ThaiDoubledLetters.h"
#include "vision/text/ThaiDoubtedTones.h"
#include "vision/text/ThaiDroppedLetters.h"
#include "vision/text/ThaiDroppedVowels.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLatinRuns.h"
#include "vision/text/ThaiLatinWords.h"
#include "vision/text/ThaiLeadingVowels.h"
#include "vision/text/ThaiLetterShapes.h"
#include "vision/text/ThaiLetterStops.h"
#include "vision/text/ThaiLineEndCodes.h"
#include "vision/text/ThaiLinePunctuation.h"
#include "vision/text/ThaiLoneAbbreviations.h"
#include "vision/text/ThaiLookalikeLetters.h"
#include "vision/text/ThaiLowerVowels.h"
#include "vision/text/ThaiMarkedLatin.h"
#include "vision/text/ThaiMarkPlaces.h"
#include "vision/text/ThaiMarksReadTwice.h"
#include "vision/text/ThaiMonthAbbreviations.h"
#include "vision/text/ThaiOpeningQuotes.h"
#include "vision/text/ThaiQuotedLines.h"
#include "vision/text/ThaiRepeatMarks.h"
#include "vision/text/ThaiSaraAm.h"
#include "vision/text/ThaiScriptJoints.h"
#include "vision/text/ThaiSignSpaces.h"
#include "vision/text/ThaiStackedMarks.h"
#include "vision/text/ThaiStackedTones.h"
#include "vision/text/ThaiStopMarks.h"
#include "vision/text/ThaiToneInk.h"
#include "vision/text/ThaiToneMarks.h"
#include "vision/text/ThaiTrailingLatin.h"
#include "vision/text/ThaiUnreadMarks.h"
#include "vision/text/UnitStops.h"
#include "vision/text/WonSignInk.h"
#include "vision/text/WordsReadJoined.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {
namespace {

// ---------------------------------------------------------------------------------------------
// Words read by the engine, in screenshot pixels.

using Symbol = RecognizedSymbol;
using Word = RecognizedWord;

// True when the text is not empty and each of its characters passes `test`.
template <typename Test>
bool everyCharacter(const std::string& s, Test test) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    if (u.length() == 0) return false;
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        if (!test(c)) return false;
        i += U16_LENGTH(c);
    }
    return true;
}

// Digits with the marks numbers, times and ranges are written with ("–7", "12:30", "64%").
bool isFigure(const std::string& s) {
    constexpr std::string_view marks = ".,:%/+";
    return DigitRuns::hasDigit(s) && everyCharacter(s, [&](UChar32 c) {
        return u_isdigit(c) || u_charType(c) == U_DASH_PUNCTUATION || c == 0x2212 ||
               (c < 0x80 && marks.find(static_cast<char>(c)) != std::string_view::npos);
    });
}

// A currency or percent sign, maybe with the punctuation of the sentence it ends ("€?", "%)").
bool isAmountSign(const std::string& s) {
    bool sign = false;
    return everyCharacter(s, [&](UChar32 c) {
               sign = sign || u_charType(c) == U_CURRENCY_SYMBOL || c == '%';
               return u_charType(c) == U_CURRENCY_SYMBOL || u_ispunct(c);
           }) &&
           sign;
}

// Punctuation marks only: a bar the engine reads out of an outline beside a word is none.
bool isPunctuation(const std::string& s) {
    return everyCharacter(s, [](UChar32 c) { return u_ispunct(c) != 0; });
}

// Opening quote marks ("“", "«", "„"), or closing ones ("”", "»").
bool opensOrCloses(const std::string& s, bool opening) {
    return everyCharacter(s, [opening](UChar32 c) {
        return opening ? u_charType(c) == U_INITIAL_PUNCTUATION || c == 0x201E : u_charType(c) == U_FINAL_PUNCTUATION;
    });
}

// Letters, an apostrophe, letters ("That's", "I’ll").
bool isContraction(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    for (int32_t i = 1; i + 1 < u.length(); ++i)
        if ((u[i] == u'\'' || u[i] == u'\u2019') && u_isalpha(u[i - 1]) && u_isalpha(u[i + 1])) return true;
    return false;
}

std::string takeText(char* raw) {
    if (!raw) return {};
    std::string s(raw);
    delete[] raw;
    return s;
}

// Maps a point of the prepared crop back to the screenshot.
struct Placement {
    int originX = 0;
    int originY = 0;
    double border = 0;
    double scale = 1;

    PixelRect toScreen(int l, int t, int r, int b) const {
        auto conv = [&](int v, int origin) { return origin + static_cast<int>(std::lround((v - border) / scale)); };
        const int x0 = conv(l, originX), y0 = conv(t, originY), x1 = conv(r, originX), y1 = conv(b, originY);
        return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    }
};

// The strongest other choice of the engine for the iterator's symbol (only there when the
// engine was asked to keep its choices).
void readAlternative(const tesseract::ResultIterator& it, EngineReading::Symbol& s) {
    tesseract::ChoiceIterator choice(it);
    const float taken = choice.Confidence();
    while (choice.Next())
        if (const char* text = choice.GetUTF8Text(); text && s.text != text && taken > 0 &&
                                                   choice.Confidence() / taken > s.alternativeShare)
            s.alternative = text, s.alternativeShare = std::min(1.0f, choice.Confidence() / taken);
}

// What the engine holds after a recognition, in the pixels of the image it read.
EngineReading readingOf(tesseract::TessBaseAPI& api, bool recognized) {
    EngineReading reading;
    reading.recognized = recognized;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return reading;
    int choiceMode = 0;
    api.GetIntVariable("lstm_choice_mode", &choiceMode);
    int line = -1;
    it->Begin();
    do {
        if (it->Empty(tesseract::RIL_WORD)) continue;
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) ++line;
        EngineReading::Word w;
        w.line = std::max(line, 0);
        w.confidence = std::clamp(it->Confidence(tesseract::RIL_WORD) / 100.0f, 0.0f, 1.0f);
        it->BoundingBox(tesseract::RIL_WORD, &w.left, &w.top, &w.right, &w.bottom);
        do {
            EngineReading::Symbol s;
            // A symbol of only a space or a direction mark is the engine's, not the screen's.
            s.text = text::trimWhitespaceAndNewlines(
                ScriptText::withoutDirectionMarks(takeText(it->GetUTF8Text(tesseract::RIL_SYMBOL))));
            it->BoundingBox(tesseract::RIL_SYMBOL, &s.left, &s.top, &s.right, &s.bottom);
            s.confidence = std::clamp(it->Confidence(tesseract::RIL_SYMBOL) / 100.0f, 0.0f, 1.0f);
            if (choiceMode > 0) readAlternative(*it, s);
            if (!s.text.empty()) w.symbols.push_back(std::move(s));
            else w.blank = true;
        } while (!it->IsAtFinalElement(tesseract::RIL_WORD, tesseract::RIL_SYMBOL) && it->Next(tesseract::RIL_SYMBOL));
        reading.words.push_back(std::move(w));
    } while (it->Next(tesseract::RIL_WORD));
    return reading;
}

std::vector<Word> wordsOf(const EngineReading& reading, const Placement& placement) {
    std::vector<Word> words;
    for (const auto& read : reading.words) {
        Word w;
        w.line = read.line;
        w.confidence = read.confidence;
        w.box = placement.toScreen(read.left, read.top, read.right, read.bottom);
        for (const auto& symbol : read.symbols) {
            Symbol s(symbol.text, placement.toScreen(symbol.left, symbol.top, symbol.right, symbol.bottom), symbol.confidence);
            s.alternative = symbol.alternative;
            s.alternativeShare = symbol.alternativeShare;
            w.text += s.text;
            w.symbols.push_back(std::move(s));
        }
        w.text = text::trimWhitespaceAndNewlines(w.text);
        // The word's box reached over the blank symbol too.
        if (read.blank && !w.symbols.empty()) w.fitToSymbols();
        w.cutStretchedSymbol();
        if (!w.text.empty()) words.push_back(std::move(w));
    }
    ArabicLetterOrder::putInReadingOrder(words);
    return words;
}

// The readings of the screenshot the worker thread is on (null outside a recognition).
thread_local EngineReadings* screenReadings = nullptr;

// Holds the worker's readings for one screenshot, dropped after it.
struct ScreenReadings {
    explicit ScreenReadings(EngineReadings& r) : readings(r) {
        readings.clear();
        screenReadings = &readings;
    }
    ~ScreenReadings() {
        screenReadings = nullptr;
        readings.clear();
    }
    ScreenReadings(const ScreenReadings&) = delete;
    ScreenReadings& operator=(const ScreenReadings&) = delete;
    EngineReadings& readings;
};

std::vector<Word> readWords(tesseract::TessBaseAPI& api, const Placement& placement) {
    if (screenReadings)
        if (const EngineReading* held = screenReadings->current(&api)) return wordsOf(*held, placement);
    return wordsOf(readingOf(api, true), placement);
}

// Keeps the words that read as text: junk from icons and outlines has no letter or digit or a
// low confidence. Punctuation between two kept words ("Network & internet") stays.
std::vector<Word> dropJunk(std::vector<Word> words, float minConfidence) {
    std::vector<bool> good(words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        good[i] = words[i].confidence >= minConfidence && text::hasLetterOrDigit(words[i].text);
    // A currency or percent sign set apart from its amount ("8.412 €", "12,5 %") belongs to it,
    // with the mark closing the sentence after it ("por 1,50 €?").
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool besideAmount = (i > 0 && good[i - 1] && DigitRuns::hasDigit(words[i - 1].text)) ||
                                  (i + 1 < words.size() && good[i + 1] && DigitRuns::hasDigit(words[i + 1].text));
        if (!good[i] && besideAmount && words[i].confidence >= minConfidence * 0.6f && isAmountSign(words[i].text))
            good[i] = true;
    }
    // A contraction whose curly apostrophe the engine doubts ("That’s") beside a kept word.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool besideWord = (i > 0 && good[i - 1]) || (i + 1 < words.size() && good[i + 1]);
        if (!good[i] && besideWord && words[i].confidence >= minConfidence * 0.5f && isContraction(words[i].text))
            good[i] = true;
    }
    // The engine doubts a whole word for the quotes around it ("„Morgenlauf“" at 0.4) while it
    // is sure of every glyph; a mark on one side only may be an icon's edge read as one.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        if (good[i] || w.symbols.size() < 3 || w.confidence < minConfidence * 0.6f || !text::hasLetterOrDigit(w.text)) continue;
        // German closes with the mark English opens with ("„…“").
        const std::string& last = w.symbols.back().text;
        const bool quoted = opensOrCloses(w.symbols.front().text, true) && (opensOrCloses(last, false) || opensOrCloses(last, true));
        good[i] = quoted && std::all_of(w.symbols.begin(), w.symbols.end(), [](const Symbol& s) { return s.confidence >= 0.9f; });
    }
    // Punctuation set apart from the word it ends or opens ("密码 ?", "拍照 。"); beside Han and
    // kana it is a full-width glyph, its ink up to an em from theirs ("しますか？").
    auto touches = [&](std::size_t i, std::size_t j) {
        const int gap = std::max(words[j].box.x - words[i].box.right(), words[i].box.x - words[j].box.right());
        const int height = std::max(words[i].box.height, words[j].box.height);
        // A quote mark may stand a word space off the word it opens or closes ("« Famille »").
        const bool quote = opensOrCloses(words[i].text, i < j);
        // French sets a space before a question or exclamation mark ("420 Mo ?").
        const bool spacedEnd = j < i && (words[i].text == "?" || words[i].text == "!");
        const bool wide = quote || ScriptReading::holdsCompoundGlyphs({words[j]});
        return good[j] && gap <= (wide ? height : spacedEnd ? 3 * height / 4 : height / 2);
    };
    std::vector<bool> punctuation(words.size(), false);
    for (std::size_t i = 0; i < words.size(); ++i)
        punctuation[i] = !good[i] && words[i].confidence >= minConfidence && text::graphemeCount(words[i].text) <= 2 &&
                         isPunctuation(words[i].text) &&
                         ((i > 0 && touches(i, i - 1)) || (i + 1 < words.size() && touches(i, i + 1)));
    std::vector<Word> kept;
    for (std::size_t i = 0; i < words.size(); ++i) {
        bool keep = good[i] || punctuation[i];
        // A lone mark between words the engine barely sees ("4G · 78%" with its dot as ":").
        const float floor = isPunctuation(words[i].text) && text::graphemeCount(words[i].text) == 1 ? 0.2f : 0.6f;
        if (!keep && words[i].confidence >= minConfidence * floor && i > 0 && i + 1 < words.size()) {
            const bool before = std::any_of(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(i), [](bool g) { return g; });
            const bool after = std::any_of(good.begin() + static_cast<std::ptrdiff_t>(i) + 1, good.end(), [](bool g) { return g; });
            keep = before && after && words[i].text.size() <= 4;
        }
        if (keep) kept.push_back(std::move(words[i]));
    }
    return kept;
}

// A lone glyph on a screen is a key, a counter or an initial: a digit or a capital (or a letter
// of a script without case). Icons read as lower-case letters or symbols and are dropped. The
// engine sometimes spells one glyph as two characters; its surest character is kept.
std::optional<Word> singleGlyph(const std::vector<Word>& words, const PixelRect& region) {
    const Symbol* best = nullptr;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (!best || s.confidence > best->confidence) best = &s;
    if (!best || best->confidence < 0.4f || text::graphemeCount(best->text) != 1) return std::nullopt;
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(best->text);
    const UChar32 c = u.char32At(0);
    if (!(u_isdigit(c) || u_isupper(c) || (u_isalpha(c) && !u_islower(c) && u_toupper(c) == c))) return std::nullopt;
    Word w;
    w.text = best->text;
    w.box = region;
    w.confidence = best->confidence;
    w.symbols.push_back({best->text, region, best->confidence});
    return w;
}

NormalizedRect normalized(const PixelRect& r, int W, int H) {
    return {static_cast<double>(r.x) / W, 1.0 - static_cast<double>(r.bottom()) / H, static_cast<double>(r.width) / W,
            static_cast<double>(r.height) / H};
}

// One observation from the words of one label, `readings` being their final strings.
TextObservation observationOf(const std::vector<Word>& words, const std::vector<std::string>& readings, int W, int H) {
    TextObservation o;
    PixelRect box;
    std::string best, raw;
    std::vector<std::optional<NormalizedRect>> chars;
    float confidence = 0;
    std::vector<PixelRect> boxes;
    for (const auto& w : words) boxes.push_back(w.box);
    const int height = static_cast<int>(LabelSplitter::medianHeight(boxes));
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        box = box.united(w.box);
        confidence += w.confidence;
        if (i > 0) {
            const Word& previous = words[i - 1];
            const int gap = std::max(w.box.x - previous.box.right(), previous.box.x - w.box.right());
            std::optional<int> inkGap;
            if (w.inkRight > w.inkLeft && previous.inkRight > previous.inkLeft)
                inkGap = std::max(w.inkLeft - previous.inkRight, previous.inkLeft - w.inkRight);
            const std::string separator = ScriptText::separator(readings[i - 1], readings[i], gap, height, inkGap);
            best += separator;
            raw += separator;
            if (!separator.empty()) chars.emplace_back();
        }
        best += readings[i];
        raw += w.text;
        // Symbol boxes per grapheme of the symbol; a reading changed only by look-alike letters
        // keeps its grapheme count, so the boxes still line up.
        std::size_t placed = 0;
        for (const auto& s : w.symbols) {
            const std::size_t n = text::graphemeCount(s.text);
            for (std::size_t k = 0; k < n; ++k) chars.emplace_back(normalized(s.box, W, H));
            placed += n;
        }
        const std::size_t expected = text::graphemeCount(readings[i]);
        while (placed < expected) chars.emplace_back(normalized(w.box, W, H)), ++placed;
        while (placed > expected) chars.pop_back(), --placed;
    }
    // Forms that depend on the neighbours across word boundaries (full-width punctuation).
    best = ScriptText::normalized(best);
    raw = ScriptText::normalized(raw);
    const std::size_t graphemes = text::graphemeCount(best);
    chars.resize(std::min(chars.size(), graphemes));
    while (chars.size() < graphemes) chars.emplace_back(chars.empty() ? std::nullopt : chars.back());
    confidence /= static_cast<float>(std::max<std::size_t>(1, words.size()));
    o.boundingBox = normalized(box, W, H);
    o.candidates.emplace_back(best, confidence, chars);
    if (raw != best) o.candidates.emplace_back(raw, confidence * 0.9f, chars);
    return o;
}

// ---------------------------------------------------------------------------------------------
// Preparing one region for the engine.

struct Crop {
    PixPtr pix;
    Placement placement;
    bool singleGlyph = false;
};

// The region's glyph height in the crop's pixels, a pixel at least before scaling.
double glyphHeightIn(const TextRegion& region, const Crop& crop) {
    return std::max(region.glyphHeight, 1) * crop.placement.scale;
}

// What the script of the request's first language asks of the preprocessing.
struct ScriptProfile {
    bool compoundGlyphs = false;  // Han, kana, Hangul: glyphs of several marks, dense and large
    bool markedGlyphs = false;    // Arabic, Thai: dots and vowel marks
    bool wholeBand = false;       // keep all ink of the line's band, not only the found marks:
                                  // marks above and below the line (Thai, Arabic, Hebrew), small strokes
    double targetHeight = 36;     // glyph height the line model reads best
    double marksAbove = 0.25;     // how far above the found marks the band reaches, in glyph heights
    double glyphHeight = 0;       // when set, every line scaled to glyphs this tall
    bool spacedMarkedWords = false;  // Arabic: marked words set apart, each one a dictionary word
    double marksBelow = 0.25;     // how far below the found marks the band reaches, in glyph heights
    bool thaiWords = false;       // Thai: the engine's other choices kept for the dictionary to weigh,
                                  // small captions read once more enlarged
    double enlargeBelow = 26;     // glyphs shorter than this are enlarged to about targetHeight
    bool latinLetters = false;    // Latin script: short items of two letters that touch ("Sì")
};

ScriptProfile profileOf(const std::string& languages) {
    const std::string first = languages.substr(0, languages.find('+'));
    if (first == "jpn" || first == "chi_sim" || first == "chi_tra" || first == "kor") {
        ScriptProfile dense{true, false, true, 48};
        // Strokes of dense glyphs crowd sooner: a faint caption's 탭 read as 탬 at its own size.
        dense.enlargeBelow = 30;
        // The Japanese model reads every line best scaled to glyphs 36 px tall (measured over
        // 36 to 52 px and the sizes as drawn); the Chinese and Korean ones near their own size.
        if (first == "jpn") dense.glyphHeight = 36;
        return dense;
    }
    // Thai stacks a vowel and a tone mark over its letters.
    if (first == "tha") {
        ScriptProfile thai{false, true, true, 40, 0.8};
        thai.marksBelow = 0.5;  // a vowel under a bold consonant reaches half a glyph down
        thai.thaiWords = true;
        return thai;
    }
    if (first == "ara") return {false, true, true, 40, 0.25, 0, true};
    if (first == "heb") return {false, false, true, 40};
    ScriptProfile alphabet;
    alphabet.latinLetters = first != "rus" && first != "ukr" && first != "bel" && first != "bul" && first != "srp" &&
                            first != "mkd" && first != "ell";
    return alphabet;
}

std::optional<Crop> prepareRegion(Pix* gray, const TextRegion& region, const ScriptProfile& profile) {
    const int W = pixGetWidth(gray), H = pixGetHeight(gray);
    const int h = std::max(region.glyphHeight, 1);
    const int pad = std::max(4, h / 3);
    const int above = profile.wholeBand ? static_cast<int>(profile.marksAbove * h) : 0;
    const int top = std::max(pad, above + 2);
    const int below = profile.wholeBand ? static_cast<int>(profile.marksBelow * h) : 0;
    const int bottom = std::max(pad, below + 2);
    const PixelRect rect = PixelRect{region.box.x - pad, region.box.y - top, region.box.width + 2 * pad,
                                     region.box.height + top + bottom}
                               .intersected({0, 0, W, H});
    if (rect.empty()) return std::nullopt;

    // Ink lies inside the glyph boxes; everything else of the crop is background.
    std::vector<std::uint8_t> inside(static_cast<std::size_t>(rect.area()), 0);
    std::vector<PixelRect> inkAreas = region.glyphs;
    if (profile.wholeBand) {
        inkAreas = {PixelRect{region.box.x, region.box.y - above, region.box.width, region.box.height + above + below}};
    }
    const auto mark = [&](const std::vector<PixelRect>& areas, std::uint8_t bit) {
        for (const auto& g : areas) {
            const PixelRect grown = PixelRect{g.x - 2, g.y - 2, g.width + 4, g.height + 4}.intersected(rect);
            for (int y = grown.y; y < grown.bottom(); ++y)
                for (int x = grown.x; x < grown.right(); ++x)
                    inside[static_cast<std::size_t>((y - rect.y) * rect.width + (x - rect.x))] |= bit;
        }
    };
    mark(inkAreas, 1);
    if (profile.wholeBand) mark(region.glyphs, 2);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(rect.area()));
    const l_uint32* data = pixGetData(gray);
    const int wpl = pixGetWpl(gray);
    std::array<long, 256> outHist{}, inHist{}, glyphHist{};
    for (int y = 0; y < rect.height; ++y) {
        const l_uint32* line = data + static_cast<std::ptrdiff_t>(rect.y + y) * wpl;
        for (int x = 0; x < rect.width; ++x) {
            const auto v = static_cast<std::uint8_t>(GET_DATA_BYTE(line, rect.x + x));
            const std::size_t k = static_cast<std::size_t>(y * rect.width + x);
            px[k] = v;
            ++(inside[k] & 1 ? inHist : outHist)[v];
            if (inside[k] & 2) ++glyphHist[v];
        }
    }
    int bg = histogramPercentile(outHist, 0.5);
    if (bg < 0) bg = histogramPercentile(inHist, 0.5);
    const LineBandInk::Ink ink = LineBandInk::of(inHist, glyphHist, bg);
    const int fg = ink.grey;
    if (fg < 0 || std::abs(bg - fg) < 16) return std::nullopt;

    // Stretch between ink (black) and background (white); outside the glyphs plain white.
    PixPtr out(pixCreate(rect.width, rect.height, 8));
    if (!out) return std::nullopt;
    l_uint32* outData = pixGetData(out.get());
    const int outWpl = pixGetWpl(out.get());
    const double span = static_cast<double>(bg - fg);
    for (int y = 0; y < rect.height; ++y) {
        l_uint32* line = outData + static_cast<std::ptrdiff_t>(y) * outWpl;
        for (int x = 0; x < rect.width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y * rect.width + x);
            int v = 255;
            if (inside[k] & 1) v = static_cast<int>(std::lround(255.0 * (px[k] - fg) / span));
            SET_DATA_BYTE(line, x, std::clamp(v, 0, 255));
        }
    }

    Crop crop;
    crop.placement.originX = rect.x;
    crop.placement.originY = rect.y;
    // The line model reads glyphs about 30 to 40 px tall best: small text is enlarged, and
    // large digits, which it misreads at full size, are reduced.
    if (profile.glyphHeight > 0) crop.placement.scale = profile.glyphHeight / h;
    else if (h < profile.enlargeBelow) crop.placement.scale = std::min(3.0, (profile.targetHeight - 2) / h);
    else if (h > profile.targetHeight + 12) crop.placement.scale = profile.targetHeight / h;
    if (crop.placement.scale != 1.0) {
        PixPtr scaled(pixScale(out.get(), static_cast<l_float32>(crop.placement.scale),
                               static_cast<l_float32>(crop.placement.scale)));
        if (!scaled) return std::nullopt;
        out = std::move(scaled);
    }
    const int border = std::max(10, static_cast<int>(h * crop.placement.scale * 0.5));
    crop.placement.border = border;
    crop.pix.reset(pixAddBorder(out.get(), border, 255));
    if (!crop.pix) return std::nullopt;
    std::size_t full = 0;
    for (const auto& g : region.glyphs)
        if (g.height >= 0.5 * h) ++full;
    // One mark no wider than a "W": letters that touch ("TUV" in small bold type) are one mark
    // too, but wide. A full stop or a geresh beside it would go unread in single-character mode,
    // and so would an "i" joined to its neighbour in spaced scripts, and two letters whose ink
    // the mark finder ran together ("Sì" in small type), which part at a blank column.
    crop.singleGlyph = full == 1 && region.box.width <= 1.4 * region.box.height &&
                       !ShortItems::hasMarkBeside(region.glyphs, h) &&
                       (profile.compoundGlyphs || profile.markedGlyphs || !ShortItems::hasDotOffMiddle(region.glyphs, h)) &&
                       !(profile.latinLetters && ShortItems::inkPartsIntoTwoLetters(crop.pix.get()));
    return crop;
}

// The region prepared as for a line whose glyphs stand `glyphHeight` px tall.
std::optional<Crop> prepareAtHeight(Pix* gray, const TextRegion& region, const ScriptProfile& profile, double glyphHeight) {
    ScriptProfile scaled = profile;
    scaled.glyphHeight = glyphHeight;
    return prepareRegion(gray, region, scaled);
}

bool cancelRequested(void* token, int) { return static_cast<std::stop_token*>(token)->stop_requested(); }

// Model files reach the engine through here, a Korean model completed on the way.
bool readModel(const char* file, std::vector<char>* data) {
    auto bytes = readFile(file);
    if (!bytes) return false;
    if (auto completed = HangulSyllables::completed(*bytes)) bytes = std::move(completed);
    data->assign(bytes->begin(), bytes->end());
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The engines, owned by the worker thread.

struct TesseractTextRecognizer::Engines {
    struct Engine {
        std::string key;
        std::unique_ptr<tesseract::TessBaseAPI> api;
    };

    std::filesystem::path dataPath;
    std::size_t capacity = 4;
    std::list<Engine> engines;  // most recently used first
    std::optional<TempDir> wordsDir;
    EngineReadings readings;  // of the screenshot being read

    tesseract::TessBaseAPI& get(const std::string& languages, bool correction, const std::vector<std::string>& words) {
        std::string key = languages + (correction ? "|c" : "|n");
        for (const auto& w : words) key += "|" + w;
        const auto it = std::find_if(engines.begin(), engines.end(), [&](const Engine& e) { return e.key == key; });
        if (it != engines.end()) {
            engines.splice(engines.begin(), engines, it);
            return *engines.front().api;
        }
        std::vector<std::string> names, values;
        if (!correction) {
            names = {"load_system_dawg", "load_freq_dawg", "load_punc_dawg", "load_number_dawg"};
            values = {"0", "0", "0", "0"};
        }
        if (!words.empty()) {
            if (!wordsDir) wordsDir.emplace("kelvora-ocr-words");
            const auto file = *wordsDir / ("words-" + std::to_string(engines.size()) + "-" +
                                           std::to_string(std::hash<std::string>{}(key)) + ".txt");
            std::string list;
            for (const auto& w : words) list += w + "\n";
            writeFileAtomically(file, list);
            names.emplace_back("user_words_file");
            values.push_back(file.string());
        }
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        const std::string path = dataPath.string();
        if (api->Init(path.empty() ? nullptr : path.c_str(), 0, languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr,
                      0, &names, &values, false, readModel) != 0)
            throw TextRecognitionError(TextRecognitionError::Case::engineUnavailable,
                                       "The text recognition engine could not load the languages " + languages + ".");
        api->SetVariable("debug_file", "/dev/null");
        api->SetVariable("user_defined_dpi", "300");
        engines.push_front({key, std::move(api)});
        while (engines.size() > capacity) {
            readings.forget(engines.back().api.get());
            engines.pop_back();
        }
        return *engines.front().api;
    }
};

namespace {

struct Pass {
    tesseract::TessBaseAPI& api;
    std::stop_token stop;
    int W = 0;
    int H = 0;
    std::function<tesseract::TessBaseAPI*()> latin;  // the Latin model alone, where one is kept (or null)
    std::function<tesseract::TessBaseAPI*()> own = {};  // the first language's model alone (or null)
    std::string model = {};  // the first language's model
    // The other models worth a reading of its Han lines, and each of them alone (or null).
    std::vector<std::string> variants = {};
    std::function<tesseract::TessBaseAPI*(std::size_t)> variant = {};

    bool recognize(Pix* pix, tesseract::PageSegMode mode) {
        if (stop.stop_requested()) throw CancellationError();
        // The same image read again alike takes the reading it had.
        std::optional<EngineReadings::Ask> ask;
        if (screenReadings) {
            ask.emplace(pix, settingsOf(mode));
            if (const EngineReading* held = screenReadings->find(*ask)) {
                screenReadings->setCurrent(&api, held);
                return held->recognized;
            }
        }
        api.SetPageSegMode(mode);
        api.SetImage(pix);
        tesseract::ETEXT_DESC monitor;
        monitor.cancel = &cancelRequested;
        monitor.cancel_this = &stop;
        const int rc = api.Recognize(&monitor);
        if (stop.stop_requested()) throw CancellationError();
        if (ask) screenReadings->setCurrent(&api, &screenReadings->store(std::move(*ask), readingOf(api, rc == 0)));
        return rc == 0;
    }
    EngineReadingSettings settingsOf(tesseract::PageSegMode mode) const {
        auto variable = [&](const char* name) {
            const char* value = api.GetStringVariable(name);
            return std::string(value ? value : "");
        };
        EngineReadingSettings settings{&api, static_cast<int>(mode), variable("tessedit_char_whitelist"),
                                       variable("tessedit_char_blacklist")};
        api.GetIntVariable("lstm_choice_mode", &settings.choiceMode);
        return settings;
    }
    // A pass of the same job over another model alone.
    Pass withModel(tesseract::TessBaseAPI& other) const { return Pass{other, stop, W, H, {}}; }
};

// The crop read as one word; nothing when the engine cannot read it.
std::vector<Word> readAsOneWord(Pass& pass, const Crop& crop) {
    return pass.recognize(crop.pix.get(), tesseract::PSM_SINGLE_WORD) ? readWords(pass.api, crop.placement) : std::vector<Word>{};
}

std::optional<ScriptPreference::Script> fallbackScript(const std::vector<std::vector<Word>>& labels,
                                                       const std::string& languages) {
    std::vector<std::string> all;
    for (const auto& label : labels)
        for (const auto& w : label) all.push_back(w.text);
    if (auto s = ScriptPreference::preferred(ScriptPreference::evidence(all))) return s;
    return ScriptPreference::scriptOfLanguage(languages.substr(0, languages.find('+')));
}

// The baht sign before an amount reads as the digit "8"; told by its stroke.
void restoreBahtSign(Word& w) {
    if (w.symbols.size() < 2 || w.symbols.front().text != "8" || !ThaiGlyphShapes::bahtStrokeShows(w.symbols, 0)) return;
    w.symbols.front().text = "\u0E3F";
    w.text = "\u0E3F" + w.text.substr(1);
}

// Whether the word holds a B before digits that its box shows a Latin letter: no sign's stroke past them.
bool holdsLatinB(const Word& w) {
    for (std::size_t i = 0; i + 1 < w.symbols.size(); ++i)
        if (w.symbols[i].text == "B" && ThaiGlyphShapes::standsInDigitsBand(w.symbols, i)) return true;
    return false;
}

std::vector<TextObservation> toObservations(std::vector<std::vector<Word>> labels, const std::string& languages, int W,
                                            int H) {
    const auto fallback = fallbackScript(labels, languages);
    const bool thai = languages.starts_with("tha");
    std::vector<TextObservation> out;
    for (const auto& label : labels) {
        if (label.empty()) continue;
        std::vector<std::string> texts;
        std::vector<PixelRect> boxes;
        for (const auto& w : label) texts.push_back(w.text), boxes.push_back(w.box);
        std::vector<Word> words;
        for (std::size_t k : ScriptText::logicalOrder(texts, boxes)) words.push_back(label[k]);
        LatinLeadingSigns::moveToWordEnds(words);
        LatinRunSigns::placeAfterRuns(words);
        if (thai)
            for (auto& w : words) restoreBahtSign(w);
        texts.clear();
        for (const auto& w : words) texts.push_back(w.text);
        auto readings = ScriptPreference::harmonize(texts, fallback);
        LookalikeAlphabets::keepLatinCodes(texts, readings, languages);
        if (thai)
            for (std::size_t k = 0; k < readings.size(); ++k)
                if (!holdsLatinB(words[k])) readings[k] = ScriptText::withBahtSigns(readings[k]);
        out.push_back(observationOf(words, readings, W, H));
    }
    // Reading order: top to bottom, a row left to right.
    std::stable_sort(out.begin(), out.end(), [](const TextObservation& a, const TextObservation& b) {
        const double ay = a.boundingBox.y + a.boundingBox.height / 2, by = b.boundingBox.y + b.boundingBox.height / 2;
        if (std::abs(ay - by) > 0.004) return ay > by;
        return a.boundingBox.x < b.boundingBox.x;
    });
    return out;
}

// An engine variable set for one reading, put back to `reset` after it.
struct EngineSetting {
    tesseract::TessBaseAPI& api;
    const char* name;
    const char* reset;
    EngineSetting(tesseract::TessBaseAPI& a, const char* n, const char* value, const char* r = "")
        : api(a), name(n), reset(r) {
        api.SetVariable(name, value);
    }
    ~EngineSetting() { api.SetVariable(name, reset); }
    EngineSetting(const EngineSetting&) = delete;
    EngineSetting& operator=(const EngineSetting&) = delete;
};

// What a reading that must not be Latin bars.
constexpr const char* latinLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr const char* latinLettersAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Keys, code digits and a time picker's parts.
constexpr const char* keypadCharacters = "0123456789*#:+";

bool allKeypadCharacters(const std::string& s) {
    return !s.empty() && s.find_first_not_of(keypadCharacters) == std::string::npos;
}

bool allDigits(const std::vector<Word>& words) {
    return !words.empty() && std::all_of(words.begin(), words.end(), [](const Word& w) {
        return w.text.find_first_not_of("0123456789") == std::string::npos;
    });
}

struct ReadRegion {
    TextRegion region;
    std::optional<Crop> crop;
    std::vector<Word> words;
};

// A short block (a glyph or two) with at least two blocks of digits of about its size in line
// with it, across or down: a keypad, a row of code boxes, a time picker. Returns the median
// height of those digit blocks.
std::optional<double> keypadDigitHeight(const std::vector<ReadRegion>& all, std::size_t at) {
    auto isShort = [](const TextRegion& r) { return r.glyphs.size() <= 3 && r.box.width <= 3 * r.box.height; };
    const TextRegion& r = all[at].region;
    if (!isShort(r)) return std::nullopt;
    std::vector<PixelRect> digits;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const TextRegion& q = all[k].region;
        if (k == at || !isShort(q) || !allDigits(all[k].words)) continue;
        const double size = std::max(r.box.height, q.box.height);
        // An asterisk stands a third as tall as the digits; a keypad's rings may stand five and
        // a half digit heights apart.
        if (std::min(r.box.height, q.box.height) < 0.3 * size) continue;
        const double dx = std::abs(r.box.centerX() - q.box.centerX()), dy = std::abs(r.box.centerY() - q.box.centerY());
        if ((dy < 0.5 * size || dx < 0.5 * size) && std::hypot(dx, dy) < 6 * size) digits.push_back(q.box);
    }
    if (digits.size() < 2) return std::nullopt;
    return LabelSplitter::medianHeight(digits);
}

// Whether a key's reading fits the height of its ink beside the keypad's digits: an asterisk
// and a colon stand well short of the digits, a digit and the number sign as tall as they are.
bool fitsKeyHeight(const std::string& text, int height, double digitHeight) {
    if (text.size() != 1) return true;
    const bool shortMark = height < 0.8 * digitHeight;
    if (text == "*" || text == ":") return shortMark;
    return text == "+" || text == "#" || !shortMark;
}

// Reads a keypad block again with only the keypad's characters allowed: thin large digits
// otherwise come back as look-alike letters ("O", "Z") and the signs as nothing. Reduced for
// the line model, a thin glyph's strokes shrink to a pixel, so the block is also read with its
// strokes thickened twice as far, and smaller and thickened. The reading most of these agree
// on wins, then the surest; the first reading when none fits.
std::vector<Word> readAsKeys(Pass& pass, const ReadRegion& r, double digitHeight) {
    struct Variant {
        Pix* pix;
        Placement placement;
    };
    const Crop& crop = *r.crop;
    PixPtr thick(pixErodeGray(crop.pix.get(), 3, 3));
    PixPtr thicker(pixErodeGray(crop.pix.get(), 5, 5));
    PixPtr smaller(pixScale(crop.pix.get(), 0.75f, 0.75f));
    PixPtr smallerThick(smaller ? pixErodeGray(smaller.get(), 3, 3) : nullptr);
    Placement reduced = crop.placement;
    reduced.scale *= 0.75;
    reduced.border = static_cast<int>(std::lround(reduced.border * 0.75));
    std::vector<Variant> variants{{crop.pix.get(), crop.placement}};
    for (Pix* p : {thick.get(), thicker.get()})
        if (p) variants.push_back({p, crop.placement});
    if (smallerThick) variants.push_back({smallerThick.get(), reduced});

    struct Candidate {
        Word word;
        int votes = 0;
        float confidence = 0;
    };
    std::vector<Candidate> candidates;
    auto vote = [&](Word w) {
        const auto it = std::find_if(candidates.begin(), candidates.end(),
                                     [&](const Candidate& c) { return c.word.text == w.text; });
        if (it != candidates.end()) {
            ++it->votes;
            it->confidence += w.confidence;
            return;
        }
        const float confidence = w.confidence;
        candidates.push_back({std::move(w), 1, confidence});
    };
    auto joined = [&](const std::vector<Word>& words) {
        Word w;
        w.box = r.region.box;
        w.confidence = words.empty() ? 0.0f : 1.0f;
        for (const auto& word : words) {
            w.text += word.text;
            w.confidence = std::min(w.confidence, word.confidence);
            for (const auto& sy : word.symbols) w.symbols.push_back(sy);
        }
        if (w.symbols.size() == 1) w.symbols.front().box = r.region.box;
        return w;
    };
    auto acceptable = [&](const Word& w) {
        return allKeypadCharacters(w.text) && fitsKeyHeight(w.text, r.region.box.height, digitHeight);
    };
    const EngineSetting whitelist(pass.api, "tessedit_char_whitelist", keypadCharacters);
    for (const auto& v : variants) {
        for (auto mode : {tesseract::PSM_SINGLE_CHAR, tesseract::PSM_SINGLE_WORD, tesseract::PSM_RAW_LINE}) {
            if (mode == tesseract::PSM_SINGLE_CHAR && !crop.singleGlyph) continue;
            if (!pass.recognize(v.pix, mode)) continue;
            Word w = joined(readWords(pass.api, v.placement));
            if (w.text.empty()) continue;
            if (acceptable(w)) vote(std::move(w));
            break;
        }
    }
    const auto best = std::max_element(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.votes != b.votes ? a.votes < b.votes : a.confidence < b.confidence;
    });
    if (best != candidates.end()) return {best->word};
    if (Word first = joined(r.words); acceptable(first)) return {first};
    // Two twin dots stacked in line with the digits are the colon the engine does not read.
    if (r.region.colon) {
        Word colon;
        colon.text = ":";
        colon.box = r.region.box;
        colon.confidence = 0.5f;
        colon.symbols.push_back({":", r.region.box, 0.5f});
        return {colon};
    }
    return {};
}

std::size_t keptCharacters(const std::vector<Word>& words) {
    std::size_t n = 0;
    for (const auto& w : words) n += text::graphemeCount(w.text);
    return n;
}

std::string joinedText(const std::vector<Word>& words) {
    std::string s;
    for (const auto& w : words) s += w.text;
    return s;
}

// The line of `crop` read again at one and a half times the size; none where that fails.
std::optional<std::vector<Word>> readLarger(Pass& pass, const Crop& crop) {
    PixPtr larger(pixScale(crop.pix.get(), 1.5f, 1.5f));
    if (!larger || !pass.recognize(larger.get(), tesseract::PSM_SINGLE_LINE)) return std::nullopt;
    return readWords(pass.api, crop.placement);
}

// A figure the line model reads is read again as a raw line: the line model doubts an amount
// whose sign touches its currency ("-€12.99" in a wide face) and misreads some figures with
// confidence ("71%" as "11%"). The raw line's reading wins over a doubted one; over a sure one
// only when a reading at one and a half times the size agrees with it. An icon the model
// doubts stays out: the raw line must read a figure too. With `units` (a Latin line) a figure
// with a unit after it ("7.4 kWh", "7.4kWh") is doubted whole as such an amount is.
void rereadNumber(Pass& pass, const Crop& crop, const std::vector<Word>& all, std::vector<Word>& words, bool units) {
    const bool doubted = std::any_of(all.begin(), all.end(), [](const Word& w) {
        return w.confidence < 0.5f && DigitRuns::hasDigit(w.text);
    });
    const std::string first = joinedText(words);
    const bool figure = readsAsFigure(first) && text::graphemeCount(first) <= 16;
    if (!doubted && !figure) return;
    if (!pass.recognize(crop.pix.get(), tesseract::PSM_RAW_LINE)) return;
    const auto rawAll = readWords(pass.api, crop.placement);
    auto raw = dropJunk(rawAll, 0.5f);
    const std::string second = joinedText(raw);
    // An amount whose sign the model has no glyph for ("−$35.00") is doubted whole, in both
    // modes: when both read the same figure, it stands.
    if (doubted && words.empty() && raw.empty()) {
        // The sign itself may come back doubled ("--$35.00"): the figures after it must agree.
        auto unsigned_ = [](std::string t) {
            while (!t.empty() && t[0] == '-') t.erase(0, 1);
            return t;
        };
        const std::string line = joinedText(all);
        const auto digits = DigitRuns::digitCount(line);
        if (digits < 2 || text::graphemeCount(line) > 16) return;
        if (unsigned_(line) == unsigned_(joinedText(rawAll)) && readsAsFigure(line)) {
            words = all;
            return;
        }
        // The raw line misreads a unit's figure more often ("7AkWh"): one at one and a half times
        // the size must read the line alike.
        if (!units || !LatinUnits::isFigureWithUnit(all)) return;
        if (const auto larger = readLarger(pass, crop); larger && joinedText(*larger) == line) words = all;
        return;
    }
    if (second == first || !DigitRuns::hasDigit(second)) return;
    if (doubted) {
        if (keptCharacters(raw) > keptCharacters(words)) words = std::move(raw);
        return;
    }
    if (const auto larger = readLarger(pass, crop); larger && joinedText(dropJunk(*larger, 0.5f)) == second) words = std::move(raw);
}

std::size_t compoundGlyphCount(const std::vector<Word>& words) {
    std::size_t n = 0;
    for (const auto& w : words)
        if (ScriptReading::isCompoundWord(w.text)) n += text::graphemeCount(w.text);
    return n;
}

// Each reading of a line without the parts of glyphs that the other readings read as one
// glyph. Whether any was dropped.
bool dropGlyphsReadTwice(std::vector<std::vector<Word>>& readings, const std::vector<PixelRect>& glyphs) {
    if (readings.size() < 2) return false;
    const auto read = readings;
    bool any = false;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        std::vector<std::vector<Word>> others;
        for (std::size_t j = 0; j < read.size(); ++j)
            if (j != i) others.push_back(read[j]);
        any = ScriptReading::dropDoubledGlyphs(readings[i], glyphs, others) || any;
    }
    return any;
}

// A long line's worst word is seldom sure, and the other sizes then doubt some other word of
// it: a line of many words with a single one doubted is read well enough.
bool longLineSure(const std::vector<Word>& words) {
    const auto doubted = std::count_if(words.begin(), words.end(), [](const Word& w) { return w.confidence < 0.85f; });
    return words.size() >= 8 && doubted <= 1;
}

// Whether two readings of a line give the same words in the same places.
bool readAlike(const std::vector<Word>& a, const std::vector<Word>& b) {
    if (a.size() != b.size() || joinedText(a) != joinedText(b)) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].box.overlapOfSmaller(b[k].box) <= 0.5) return false;
    return true;
}

// The engine doubts large titles of Han and kana it reads right ("闹钟" at 0.4 at every size).
// A reading of the whole line, a glyph for each cell of its ink, that two sizes give alike is
// that line. Empty where none is.
std::vector<Word> readAlikeAtTwoSizes(const std::vector<std::vector<Word>>& readings, const std::vector<PixelRect>& glyphs) {
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (!ScriptReading::readsEveryCell(readings[i], glyphs)) continue;
        for (std::size_t j = i + 1; j < readings.size(); ++j) {
            if (!readAlike(readings[i], readings[j])) continue;
            auto words = readings[i];
            for (auto& w : words) w.confidence = std::max(w.confidence, 0.5f);
            return words;
        }
    }
    return {};
}

// Another model's glyph read at least this surely is worth its place, whatever this model's
// confidence in the glyph it read ("寝" at 0.88 for "究" at 0.90).
constexpr float kSureOtherGlyph = 0.85f;

// Whether the caller barred Latin letters already: a bar set again would be lifted after.
bool latinAlreadyBarred(tesseract::TessBaseAPI& api) {
    const char* barred = api.GetStringVariable("tessedit_char_blacklist");
    return barred && *barred;
}

// Lines of Han, kana and Hangul that read well at one size come back empty or cut short at a
// slightly different one: a poor reading is tried again at other sizes and the fullest kept.
std::vector<Word> readCompoundLine(Pass& pass, const TextRegion& region, const Crop& crop) {
    std::vector<Word> best;
    double bestScore = 0, bestCoverage = 0;
    float bestConfidence = 0;
    // Among full readings the surest, unless it left out a glyph of these scripts another one
    // read.
    auto consider = [&](const std::vector<Word>& words) {
        // A full reading the engine doubts is tried at the other sizes too ("추" read as "주").
        const double covered = ScriptReading::coverage(words, region.glyphs), score = std::min(covered, 0.9);
        float confidence = 1;
        for (const auto& w : words) confidence = std::min(confidence, w.confidence);
        const bool fuller = covered > bestCoverage + 0.03 && compoundGlyphCount(words) > compoundGlyphCount(best);
        const bool shorter = covered < bestCoverage - 0.03 && compoundGlyphCount(words) < compoundGlyphCount(best);
        // A reading with a symbol for each glyph cell of the ink wins over a near one without:
        // the other ran two glyphs into one box or read a part of a glyph as a glyph. So does
        // one that reads fewer glyph cells as Latin letters.
        if (!best.empty() && std::abs(covered - bestCoverage) <= 0.15) {
            const bool fits = ScriptReading::readsEveryCell(words, region.glyphs);
            if (fits != ScriptReading::readsEveryCell(best, region.glyphs)) {
                if (fits) best = words, bestScore = score, bestConfidence = confidence, bestCoverage = covered;
                return;
            }
            const auto latin = SquareCellWords::latinInSquareCells(words).size();
            const auto bestLatin = SquareCellWords::latinInSquareCells(best).size();
            if (latin != bestLatin) {
                if (latin < bestLatin) best = words, bestScore = score, bestConfidence = confidence, bestCoverage = covered;
                return;
            }
        }
        if (score > bestScore || (score == bestScore && (fuller || (!shorter && confidence > bestConfidence))))
            best = words, bestScore = score, bestConfidence = confidence, bestCoverage = covered;
    };
    constexpr std::array<double, 4> factors = {1.0, 0.8, 0.6, 1.25};
    // The line at `factor` of the crop's size, its junk dropped; nothing where the engine failed.
    auto readWith = [&](Pass& engine, double factor, std::vector<Word>* unsure) -> std::optional<std::vector<Word>> {
        Placement placement = crop.placement;
        PixPtr scaled;
        if (factor != 1.0) {
            scaled.reset(pixScale(crop.pix.get(), static_cast<l_float32>(factor), static_cast<l_float32>(factor)));
            if (!scaled) return std::nullopt;
            placement.scale *= factor;
            placement.border *= factor;
        }
        if (!engine.recognize(scaled ? scaled.get() : crop.pix.get(), tesseract::PSM_SINGLE_LINE)) return std::nullopt;
        auto words = readWords(engine.api, placement);
        ScriptReading::dropPhantomSymbols(words);
        ScriptReading::trustSureSymbols(words);
        if (unsure) *unsure = words;
        return dropJunk(std::move(words), 0.5f);
    };
    // Where the line's own size read Han glyphs alone but left a glyph's cell unread, a size that
    // reads Latin letters alone is read again with them barred: the Chinese and Japanese line
    // models take the glyphs of some faces for Latin letters at one size and not at the next
    // ("就寝提醒" as "aie"), and the sizes then offer nothing for the cell left out. The barred
    // reading only tells a doubted word read alike (HanDoubtedWords); the line stays one of the
    // sizes' own readings.
    const bool hanModel = pass.model == "chi_sim" || pass.model == "chi_tra" || pass.model == "jpn";
    bool hanLine = false;
    auto readAt = [&](double factor, std::vector<Word>* unsure) {
        std::vector<Word> read;
        auto words = readWith(pass, factor, &read);
        if (unsure && hanLine && words && ScriptReading::latinWithoutHan(read) && !latinAlreadyBarred(pass.api)) {
            const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLetters);
            readWith(pass, factor, &read);
        }
        if (unsure) *unsure = std::move(read);
        return words;
    };
    std::vector<std::vector<Word>> readings, doubted;
    std::size_t tried = 0;
    while (tried < factors.size()) {
        std::vector<Word> unsure;
        auto words = readAt(factors[tried++], &unsure);
        if (tried == 1)
            hanLine = hanModel && words && ScriptReading::compoundWithoutLatin(*words) && !DigitRuns::hasDigit(joinedText(*words)) &&
                      !ScriptReading::readsEveryCell(*words, region.glyphs);
        if (!words) continue;
        doubted.push_back(std::move(unsure));
        readings.push_back(std::move(*words));
        consider(readings.back());
        if (bestScore >= 0.9 && (bestConfidence >= 0.85f || longLineSure(best))) break;
        // A first reading of Han or kana over the line's ink with a glyph for each cell of it,
        // each glyph in a word the dictionary knows, is one the other sizes read alike or worse.
        if (hanModel && readings.size() == 1 && bestScore >= 0.9 && bestConfidence >= 0.7f &&
            ScriptReading::readsEveryCell(best, region.glyphs) && HanDictionaryGlyphs::allInWords(best))
            break;
        // Two sizes that read the whole line alike, a glyph for each cell of its ink, leave the
        // others little to add.
        if (readings.size() >= 2 && bestScore >= 0.9 && readAlike(readings[readings.size() - 2], readings.back()) &&
            readAlike(best, readings.back()) && ScriptReading::readsEveryCell(best, region.glyphs))
            break;
        // Three sizes that read a line of glyphs alike leave the largest size nothing to add: it
        // reads a part of a glyph as a glyph of its own more often than it mends. Where figures
        // stand apart from the glyphs, its word boxes may still tell the spaces between them.
        if (readings.size() == 3 && compoundGlyphCount(readings[0]) >= 2 &&
            (readings[0].size() == 1 || !DigitRuns::hasDigit(joinedText(readings[0]))) &&
            readAlike(readings[0], readings[1]) && readAlike(readings[1], readings[2]))
            break;
    }
    if (best.empty()) best = readAlikeAtTwoSizes(doubted, region.glyphs);
    // The sizes tell a part of a glyph read as a glyph of its own; without it the readings are
    // weighed again.
    if (dropGlyphsReadTwice(readings, region.glyphs)) {
        best.clear(), bestScore = 0, bestCoverage = 0, bestConfidence = 0;
        for (const auto& words : readings) consider(words);
    }
    // A word of Han the engine doubts whole, while another size reads it alike, is the line's;
    // it may be a look-alike, and is weighed against the dictionary with the rest.
    HanDoubtedWords::keepReadAlike(best, doubted, region.glyphs);
    // A Han glyph that makes no word with its neighbours may be a look-alike of the one the
    // other sizes read.
    bool unmended = false;
    if (!best.empty() && HanDictionaryGlyphs::worthOtherSizes(best)) {
        while (tried < factors.size())
            if (auto words = readAt(factors[tried++], nullptr)) readings.push_back(std::move(*words));
        // Where none of those sizes reads a glyph that makes a word, a smaller one may ("訂閱" read
        // as "前閱"), unless every one of them read the line alike.
        if (!HanDictionaryGlyphs::mend(best, readings)) {
            if (HanDictionaryGlyphs::worthOneMoreSize(best, readings))
                if (auto words = readAt(0.7, nullptr)) readings.push_back(std::move(*words));
            unmended = !HanDictionaryGlyphs::mend(best, readings);
        }
    }
    // Where no size reads a glyph that makes a word, another model may (the one of the other
    // Chinese forms, then the Japanese one for a glyph it knows): its glyph is taken where it
    // reads it alike at two sizes (a look-alike of its own may make a word too, "外送" read as
    // "外延" and "外向"). A lone glyph read surely is the line's own most often ("未读|邮件"), not
    // worth a reading with another model; one read barely so may be a look-alike ("體威").
    // Only where no model reads a glyph that makes a word, a second round over the other Chinese
    // model takes a glyph of its read plainly more surely ("體感", a word the dictionary lacks),
    // over one that model has in its own forms (the engine keeps each reading of the same image:
    // that round reads none again).
    const std::size_t models = pass.variants.size();
    // A round's reading is taken only where each glyph it replaces is one its model tells of (and,
    // in the second round, sets): a round that may replace none of the lone glyphs, the first of
    // which a mend would change, is not read.
    auto worthRound = [&](std::size_t round) {
        const std::string& other = pass.variants[round % models];
        return HanDictionaryGlyphs::mayReplaceLoneGlyph(best, [&](const std::string& glyph) {
            return HanVariantForms::knowsGlyph(other, glyph) && (round < models || HanVariantForms::setsGlyph(other, glyph));
        });
    };
    if (pass.variant && HanDictionaryGlyphs::worthOtherModels(best, unmended))
        for (std::size_t round = 0; round < 2 * models; ++round)
            if (const std::size_t k = round % models; tesseract::TessBaseAPI* variant = worthRound(round) ? pass.variant(k) : nullptr) {
                const bool surerAlone = round >= models;
                Pass other = pass.withModel(*variant);
                bool readAsOurs = false;
                auto mendedAt = [&](double factor) -> std::optional<std::vector<Word>> {
                    auto words = readWith(other, factor, nullptr);
                    if (!words) return std::nullopt;
                    HanVariantForms::intoFormsOf(*words, pass.model);
                    readAsOurs = readAsOurs || joinedText(*words) == joinedText(best);
                    HanVariantForms::keepSignsOf(*words, best);
                    auto mended = best;
                    const bool inOrder = ScriptReading::readsEveryCell(best, region.glyphs) &&
                                         ScriptReading::readsEveryCell(*words, region.glyphs);
                    const auto lacks = [&](const std::string& g) { return HanVariantForms::lacksGlyph(pass.variants[k], g); };
                    if (!HanDictionaryGlyphs::mend(mended, {*words}, kSureOtherGlyph, inOrder, surerAlone, lacks))
                        return std::nullopt;
                    for (std::size_t w = 0; w < best.size(); ++w)
                        for (std::size_t i = 0; i < best[w].symbols.size(); ++i)
                            if (const std::string& glyph = best[w].symbols[i].text;
                                mended[w].symbols[i].text != glyph && (!HanVariantForms::knowsGlyph(pass.variants[k], glyph) ||
                                                                       (surerAlone && !HanVariantForms::setsGlyph(pass.variants[k], glyph))))
                                return std::nullopt;
                    return mended;
                };
                // From the size the model reads best, where it has one: where one of the first two
                // sizes mends the line, the next size that mends it decides.
                const double height = glyphHeightIn(region, crop);
                const double preferred = profileOf(pass.variants[k]).glyphHeight;
                const double size = preferred > 0 ? std::clamp(preferred / height, 0.5, 1.5) : 1.0;
                constexpr std::array<double, 5> steps = {1.0, 0.8, 1.25, 0.6, 0.7};
                std::optional<std::vector<Word>> first;
                bool mended = false;
                for (std::size_t f = 0; f < steps.size() && (first || f < 2); ++f) {
                    auto again = mendedAt(size * steps[f]);
                    // A size of its own that reads the line as this model did leaves it in doubt
                    // ("外卖" as "外来" at two sizes, "外卖" at a third).
                    if (readAsOurs) break;
                    if (!again) continue;
                    if (!first) {
                        first = std::move(again);
                        continue;
                    }
                    mended = joinedText(*again) == joinedText(*first);
                    if (mended) best = std::move(*first);
                    break;
                }
                if (mended) break;
            }
    ScriptReading::joinHangulWords(best, region.glyphs);
    ScriptReading::fitScriptChanges(best, region.glyphs);
    return best;
}

// The Chinese line models read the display titles of some faces as Latin letters, or as nothing,
// at every size ("闹钟" as "hid BP"). Read with Latin letters barred, such a title reads a Han
// glyph for each cell of its ink, which a line of Latin letters and figures does not ("5G+" as
// "5十"). A first read at the line's own size tells whether the sizes are worth trying.
std::optional<std::vector<Word>> readTitleWithoutLatin(Pass& pass, const TextRegion& region, const Crop& crop,
                                                       const std::vector<Word>& words) {
    if ((pass.model != "chi_sim" && pass.model != "chi_tra") || latinAlreadyBarred(pass.api) ||
        !(words.empty() || ScriptReading::latinWithoutHan(words)))
        return std::nullopt;
    const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLetters);
    if (!pass.recognize(crop.pix.get(), tesseract::PSM_SINGLE_LINE) ||
        !ScriptReading::holdsCompoundGlyphs(readWords(pass.api, crop.placement)))
        return std::nullopt;
    auto read = readCompoundLine(pass, region, crop);
    if (!ScriptReading::readsEveryCell(read, region.glyphs)) return std::nullopt;
    return read;
}

// Heavy display type reduced to the line model's size (StrokeWeight) that read as nothing or as
// Latin letters is read again with its strokes thinned and Latin barred; kept where it then reads
// a Han or kana glyph for each cell of the ink. A figure read as such stays.
std::optional<std::vector<Word>> readThinnedStrokes(Pass& pass, const TextRegion& region, const Crop& crop,
                                                    const std::vector<Word>& words) {
    const double height = region.glyphHeight * crop.placement.scale;
    const bool figures = std::any_of(words.begin(), words.end(), [](const Word& w) { return DigitRuns::hasDigit(w.text); });
    if (crop.placement.scale > 0.75 || figures || ScriptReading::holdsCompoundGlyphs(words) ||
        StrokeWeight::strokeWidth(crop.pix.get()) < 0.1 * height)
        return std::nullopt;
    Crop thin;
    thin.pix = StrokeWeight::thinned(crop.pix.get());
    thin.placement = crop.placement;
    if (!thin.pix) return std::nullopt;
    const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLetters);
    auto read = readCompoundLine(pass, region, thin);
    if (!ScriptReading::readsEveryCell(read, region.glyphs)) return std::nullopt;
    return read;
}

// A line of Han, kana or Hangul the engine takes for Latin letters it doubts ("앱 버전" as "awa")
// is read again with Latin letters barred; kept when it then reads as glyphs of those scripts.
// A mark about as wide as tall (a check box) is no such line.
std::vector<Word> readWithoutLatin(Pass& pass, const TextRegion& region, const Crop& crop) {
    if (region.box.width < 2 * region.box.height) return {};
    const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLetters);
    auto words = readCompoundLine(pass, region, crop);
    return ScriptReading::holdsCompoundGlyphs(words) ? words : std::vector<Word>{};
}

MarkedScriptWords::Dictionary dictionaryOf(tesseract::TessBaseAPI& api) {
    return [&api](const std::string& word) { return api.IsValidWord(word.c_str()) != 0; };
}

// The engine doubts whole words it reads right ("λεπτά" at 0.2, "Ιστορικό", "S'abonner" alone on
// a button) and they fall out as junk. A line with such a word is read once more at another glyph
// height; a dropped word read the same at the same place again stays, and on Greek and Cyrillic
// lines one the second size ran together with its neighbours, or read apart from the word the
// first ran it into. A line of which nothing was kept
// stays only whole, so an icon that reads as a letter twice stays out.
void keepWordsReadTwice(Pass& pass, const TextRegion& region, const Crop& crop, const std::vector<Word>& all,
                        std::vector<Word>& words, bool runsTogether) {
    auto kept = [&](const Word& w) { return holdsSameWord(words, w); };
    std::vector<const Word*> dropped;
    for (const auto& w : all)
        if (!kept(w) && text::hasLetterOrDigit(w.text)) dropped.push_back(&w);
    if (dropped.empty()) return;
    const double height = region.glyphHeight * crop.placement.scale;
    const double factor = (height >= 30 ? 24.0 : 34.0) / height;
    PixPtr scaled(pixScale(crop.pix.get(), static_cast<l_float32>(factor), static_cast<l_float32>(factor)));
    if (!scaled || !pass.recognize(scaled.get(), tesseract::PSM_SINGLE_LINE)) return;
    Placement placement = crop.placement;
    placement.scale *= factor;
    placement.border *= factor;
    const auto again = readWords(pass.api, placement);
    // Greek read at one size with a polytonic mark or a micro sign is the same word.
    auto monotonic = [](Word w) {
        toGreekScreenLetters(w);
        return w.text;
    };
    // A number whose mark after it the two sizes read apart ("14:" and "14°" for "14 ·"), which
    // the engine doubts for that mark, is the same number: its digits stand, and the mark is
    // left to the punctuation read from the ink.
    auto digitsBeforeMark = [](Word w) {
        while (!w.symbols.empty() && !text::hasLetterOrDigit(w.symbols.back().text)) w.symbols.pop_back();
        w.fitToSymbols();
        return w;
    };
    auto digitsOnly = [](const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; };
    std::vector<std::pair<const Word*, Word>> agreed;
    const auto joined = runsTogether ? WordsReadJoined::borneOut(all, again, 0.6f) : std::vector<bool>(all.size(), false);
    for (const Word* w : dropped) {
        if (joined[static_cast<std::size_t>(w - all.data())]) {
            agreed.emplace_back(w, *w);
            continue;
        }
        const Word digits = w->symbols.empty() ? *w : digitsBeforeMark(*w);
        const bool sameNumber = digits.text != w->text && digitsOnly(digits.text);
        if (std::any_of(again.begin(), again.end(), [&](const Word& a) {
                return a.box.overlapOfSmaller(w->box) > 0.5 &&
                       (a.text == w->text || monotonic(a) == monotonic(*w) ||
                        (sameNumber && !a.symbols.empty() && digitsBeforeMark(a).text == digits.text));
            }))
            agreed.emplace_back(w, sameNumber ? digits : *w);
    }
    // Beside a word kept, one the first size ran into the next that the second reads apart.
    auto apart = runsTogether && !words.empty() ? WordsReadJoined::partsReadApart(all, again, 0.6f, dictionaryOf(pass.api))
                                                : std::vector<std::vector<Word>>(all.size());
    const bool readApart = std::any_of(apart.begin(), apart.end(), [](const auto& p) { return !p.empty(); });
    // The upright edges of a box read as "ll" or "Il" are no word.
    const auto strokesOnly = [](const auto& a) { return a.second.text.find_first_not_of("lI|1!") == std::string::npos; };
    std::vector<Word> agreedWords;
    for (const auto& a : agreed) agreedWords.push_back(a.second);
    if ((agreed.empty() && !readApart) ||
        (words.empty() && (agreed.size() < dropped.size() || keptCharacters(agreedWords) < 2 ||
                           std::all_of(agreed.begin(), agreed.end(), strokesOnly))))
        return;
    std::vector<Word> merged;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Word& w = all[k];
        const auto a = std::find_if(agreed.begin(), agreed.end(), [&](const auto& a) { return a.first == &w; });
        if (kept(w)) merged.push_back(w);
        else if (a != agreed.end()) merged.push_back(a->second);
        else
            for (auto& part : apart[k]) part.line = w.line, merged.push_back(std::move(part));
    }
    words = std::move(merged);
}

std::vector<Word> readRegion(Pass& pass, const TextRegion& region, const Crop& crop, const ScriptProfile& profile,
                             Pix* gray = nullptr) {
    const bool rawLineFallback = profile.wholeBand;
    std::vector<Word> words;
    if (crop.singleGlyph) {
        // Single-character mode first; the word and line modes, which read some lone
        // glyphs better, after it.
        for (auto mode : {tesseract::PSM_SINGLE_CHAR, tesseract::PSM_SINGLE_WORD, tesseract::PSM_SINGLE_LINE}) {
            if (!pass.recognize(crop.pix.get(), mode)) continue;
            // A Thai tone mark comes as a word of its own in this mode.
            const auto read = profile.thaiWords ? MarkedScriptWords::withMarksAttached(readWords(pass.api, crop.placement))
                                                : readWords(pass.api, crop.placement);
            // Arabic joins some letters into one glyph (lam-alif), and a serif Thai face a leading
            // vowel's foot to its letter ("ไม่"): a known word read on it stands.
            if ((profile.spacedMarkedWords || profile.thaiWords) && read.size() == 1 && read[0].confidence >= 0.5f &&
                text::graphemeCount(read[0].text) >= 2 && MarkedScriptWords::anyMarkedLetter(read) &&
                pass.api.IsValidWord(read[0].text.c_str())) {
                words = read;
                break;
            }
            // Letters the mark finder ran into one glyph, which this mode reads as both.
            if (mode == tesseract::PSM_SINGLE_CHAR && !profile.wholeBand)
                if (auto both = profile.latinLetters ? ShortItems::twoGlyphsRunTogether(region.box, read)
                                                     : ShortItems::alphabetLettersRunTogether(region.box, read)) {
                    words = {std::move(*both)};
                    break;
                }
            // A Greek or Cyrillic item the model reads as Latin letters ("Нд" as "Ha") comes back
            // in its own alphabet with Latin letters barred.
            if (mode == tesseract::PSM_SINGLE_CHAR && !profile.latinLetters && !profile.wholeBand &&
                ShortItems::latinLettersRunTogether(region.box, read)) {
                const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLetters);
                std::optional<RecognizedWord> own;
                if (pass.recognize(crop.pix.get(), mode))
                    own = ShortItems::ownAlphabetLetters(read[0], readWords(pass.api, crop.placement));
                if (own) {
                    words = {std::move(*own)};
                    break;
                }
            }
            if (auto glyph = singleGlyph(read, region.box)) {
                words.push_back(*glyph);
                break;
            }
        }
        if (auto number = ShortItems::digitsRunTogether(region.box, words, [&] { return readAsOneWord(pass, crop); }))
            words = {std::move(*number)};
        if (!profile.wholeBand)
            if (auto code = ShortItems::capitalAndFiguresRunTogether(region.box, words, [&] { return readAsOneWord(pass, crop); }))
                words = {std::move(*code)};
    } else if (profile.compoundGlyphs && (region.glyphs.size() > 1 || region.box.width >= 1.5 * region.box.height)) {
        // One wide mark is glyphs run together too (bold white type on a small button).
        words = readCompoundLine(pass, region, crop);
        if (auto thinned = readThinnedStrokes(pass, region, crop, words)) words = std::move(*thinned);
        if (words.empty() && pass.recognize(crop.pix.get(), tesseract::PSM_RAW_LINE))
            words = dropJunk(readWords(pass.api, crop.placement), 0.5f);
        if (words.empty()) words = readWithoutLatin(pass, region, crop);
    } else if (pass.recognize(crop.pix.get(), tesseract::PSM_SINGLE_LINE)) {
        const auto all = readWords(pass.api, crop.placement);
        words = dropJunk(all, 0.5f);
        const bool alphabet = !profile.latinLetters && !profile.wholeBand;
        if (alphabet) CyrillicCompoundUnits::keepAfterFigures(all, words);
        if (alphabet) CyrillicLetterInk::keepDoubtedYoWords(all, words, region.glyphs, gray, dictionaryOf(pass.api));
        if (profile.latinLetters) Apostrophes::keepSureMarkedWords(all, words);
        if (profile.latinLetters) keepLineOpeningSigns(all, words);
        keepWordsReadTwice(pass, region, crop, all, words, alphabet);
        if (alphabet) GreekDoubtedWords::keepKnown(all, words, dictionaryOf(pass.api));
        // The engine's line finder gives up on some lines of other scripts (a bold Arabic
        // title), and on some short bold words of any script, of which it keeps no word at
        // all; read as a raw line they come back. Figures of Latin and Cyrillic screens are
        // read twice.
        if (rawLineFallback || all.empty()) {
            if (words.empty() && pass.recognize(crop.pix.get(), tesseract::PSM_RAW_LINE))
                words = dropJunk(readWords(pass.api, crop.placement), 0.5f);
        } else {
            rereadNumber(pass, crop, all, words, profile.latinLetters);
        }
    }
    return words;
}

// The crop scaled by `factor`, its placement with it.
std::optional<Crop> scaledCrop(const Crop& crop, double factor) {
    Crop scaled;
    scaled.pix.reset(pixScale(crop.pix.get(), static_cast<l_float32>(factor), static_cast<l_float32>(factor)));
    if (!scaled.pix) return std::nullopt;
    scaled.placement = crop.placement;
    scaled.placement.scale *= factor;
    scaled.placement.border *= factor;
    scaled.singleGlyph = crop.singleGlyph;
    return scaled;
}

// A region with a margin of background around its ink.
PixelRect withMargin(const TextRegion& region) {
    const int pad = std::max(4, region.glyphHeight / 3);
    const PixelRect& b = region.box;
    return {b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad};
}

// The crop read with Latin letters and digits barred.
std::vector<Word> readBarringLatin(Pass& pass, const Crop& crop) {
    std::vector<Word> words;
    const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
    for (auto mode : {tesseract::PSM_SINGLE_LINE, tesseract::PSM_RAW_LINE}) {
        if (pass.recognize(crop.pix.get(), mode)) words = MarkedScriptWords::withMarksAttached(readWords(pass.api, crop.placement));
        if (!words.empty()) break;
    }
    return words;
}

// Arabic ink the engine doubtfully read as Latin letters ("عربي" as "we"), read again with Latin
// barred: kept when the dictionary knows its words, or, with `byDots` and where the ink looks
// Arabic, when a change of dots makes them known (grey text comes back this way with its dots
// confused).
std::optional<std::vector<Word>> keptAsArabic(Pass& pass, Pix* gray, const TextRegion& region, std::vector<Word> words,
                                              bool byDots = true) {
    const auto isWord = dictionaryOf(pass.api);
    ArabicLinePunctuation::trustWordsBeforeCommas(words, isWord);
    if (auto sure = dropJunk(words, 0.5f); ArabicWords::allKnownArabic(sure, isWord)) return sure;
    if (!byDots) return std::nullopt;
    const auto ink = ArabicIndicDigits::marks(gray, withMargin(region));
    if (!ArabicWords::looksArabic(ink, region.glyphHeight)) return std::nullopt;
    std::erase_if(words, [](const Word& w) { return !text::hasLetterOrDigit(w.text); });
    return ArabicWords::mendedByDots(std::move(words), ink, region.glyphHeight, isWord);
}

std::optional<std::vector<Word>> readWithLatinBarred(Pass& pass, Pix* gray, const TextRegion& region, const Crop& crop) {
    return keptAsArabic(pass, gray, region, readBarringLatin(pass, crop));
}

// The glyph heights an Arabic line is read again at besides its own: a larger or smaller one,
// and small type's.
std::vector<double> otherArabicHeights(const TextRegion& region, const Crop& crop) {
    const double height = glyphHeightIn(region, crop);
    return {height > 34 ? 28.0 : 44.0, 20.0};
}

// An Arabic line read with no Arabic word but Latin letters or figures, where its ink shows a
// dot under the baseline (which Latin and figures never have), the words leave most of its
// glyphs' columns unread, or the engine doubts a figure or its Latin letters ("تشغيل" as "Jus",
// "لا" as "3", "غفوة" as "Baad"), is read with Latin barred at its size and two others: the
// reading of known words worth most replaces the first where it covers as much of the ink, and,
// without the ink's sign, where it is surer too. Lines holding Arabic-Indic numbers stay as read:
// their digits come from the digit reading, and some alone look like letters.
std::optional<std::vector<Word>> arabicReadAsLatin(Pass& pass, Pix* gray, const TextRegion& region, const Crop& crop,
                                                   const ScriptProfile& profile, const std::vector<Word>& first) {
    const bool figures = ArabicWords::mayBeArabicReadAsFigures(first);
    const bool doubtedLatin = ArabicWords::mayBeMisreadArabic(first);
    if (!figures && !ArabicWords::latinWithoutArabicWord(first)) return std::nullopt;
    const auto ink = ArabicIndicDigits::marks(gray, withMargin(region));
    // Latin letters standing for a few of the line's letters, the rest unread: a title's last
    // letters ("المحفظة" as "ab"), which a Latin word read whole never leaves.
    const bool arabicInk = ArabicWords::looksArabic(ink, region.glyphHeight) || ArabicUnreadInk::mostlyUnread(first, region.glyphs);
    if (!arabicInk && !figures && !doubtedLatin) return std::nullopt;
    if (!ArabicIndicDigits::numbers(gray, withMargin(region)).empty()) return std::nullopt;
    const auto isWord = dictionaryOf(pass.api);
    auto covered = [&](const std::vector<Word>& words) { return ScriptReading::coverage(words, region.glyphs); };
    std::optional<std::vector<Word>> best;
    double bestScore = 0;
    auto consider = [&](const Crop& c) {
        auto arabic = readWithLatinBarred(pass, gray, region, c);
        if (!arabic || !ArabicWords::surerArabic(*arabic, arabicInk ? std::vector<Word>{} : first, isWord) ||
            covered(*arabic) + 0.05 < covered(first))
            return;
        const double score = MarkedScriptWords::score(*arabic, isWord) + covered(*arabic);
        if (!best || score > bestScore) best = std::move(arabic), bestScore = score;
    };
    consider(crop);
    for (const double glyphHeight : otherArabicHeights(region, crop))
        if (const auto again = prepareAtHeight(gray, region, profile, glyphHeight)) consider(*again);
    return best;
}

// Thai and Arabic lines: marks joined to their letters before junk is dropped. A line with a
// doubtful word of these scripts (a low confidence, an Arabic word the dictionary does not know)
// is read again at another glyph height, a line read as nothing down to small glyphs (short
// Arabic words come back only there), and the reading worth most is kept.
std::vector<Word> readMarkedLineOnce(Pass& pass, Pix* gray, const TextRegion& region, const Crop& crop,
                                     const ScriptProfile& profile, std::vector<Word>& dropped) {
    const auto isWord = dictionaryOf(pass.api);
    // Thai keeps the engine's other choices for the dictionary to weigh: of each symbol the
    // strongest, which the first of the engine's further searches finds.
    std::optional<EngineSetting> choices, searches;
    if (profile.thaiWords) {
        choices.emplace(pass.api, "lstm_choice_mode", "2", "0");
        searches.emplace(pass.api, "lstm_choice_iterations", "1", "5");
    }
    std::vector<Word> unsure;  // the first reading of the line, before its unsure words are dropped
    auto read = [&](const Crop& c) {
        std::vector<Word> words;
        for (auto mode : {tesseract::PSM_SINGLE_LINE, tesseract::PSM_RAW_LINE}) {
            if (pass.recognize(c.pix.get(), mode)) {
                auto found = MarkedScriptWords::withMarksAttached(readWords(pass.api, c.placement));
                if (&c == &crop && mode == tesseract::PSM_SINGLE_LINE) unsure = found;
                if (profile.spacedMarkedWords) ArabicLinePunctuation::trustWordsBeforeEllipses(found, isWord);
                if (profile.spacedMarkedWords) ArabicLinePunctuation::trustWordsBeforeCommas(found, isWord);
                if (profile.spacedMarkedWords) ArabicTanwin::trustSureWords(found, isWord);
                words = dropJunk(std::move(found), 0.5f);
            }
            if (profile.spacedMarkedWords) ArabicDoubtedWords::dropDotsReadAsLetters(words, region.glyphHeight);
            if (!words.empty()) break;
        }
        return words;
    };
    // The engine now and then drops a whole word of a line it reads surely otherwise.
    auto covered = [&](const std::vector<Word>& words) { return ScriptReading::coverage(words, region.glyphs); };
    auto doubtful = [&](const std::vector<Word>& words, bool byInk = true) {
        if (words.empty()) return true;
        // Amounts are left as read: their figures come from the digit reading.
        if (!MarkedScriptWords::anyMarkedLetter(words) ||
            std::any_of(words.begin(), words.end(), [](const Word& w) { return DigitRuns::hasDigit(w.text); }))
            return false;
        return std::any_of(words.begin(), words.end(), [](const Word& w) { return w.confidence < 0.8f; }) ||
               (profile.spacedMarkedWords && MarkedScriptWords::knownShare(words, isWord) < 1) || covered(words) < 0.8 ||
               (byInk && profile.thaiWords && ThaiUnreadMarks::inkShowsMore(words, gray));
    };
    std::vector<Word> words = read(crop);
    if (profile.spacedMarkedWords && ArabicWords::mayBeMisreadArabic(words))
        if (auto arabic = readWithLatinBarred(pass, gray, region, crop)) return *arabic;
    if (profile.spacedMarkedWords)
        if (auto arabic = arabicReadAsLatin(pass, gray, region, crop, profile, words)) return *arabic;
    if (profile.spacedMarkedWords && (doubtful(words) || ArabicWords::latinWithoutArabicWord(words)))
        ArabicHeavyWords::readThinned(words, crop.pix.get(), glyphHeightIn(region, crop), isWord,
                                      covered, [&](PixPtr thin) { return read(Crop{std::move(thin), crop.placement, false}); });
    if (!doubtful(words)) return words;
    // A line doubted only for marks its ink shows takes only a reading the ink bears out.
    const bool marksDoubted = !doubtful(words, false);
    const bool nothing = words.empty();
    double best = MarkedScriptWords::score(words, isWord) + covered(words);
    const double height = glyphHeightIn(region, crop);
    // Small heights only for a line read as nothing; small Thai type (a pill's caption) once
    // more, enlarged well past the usual height.
    const bool smallThai = profile.thaiWords && region.glyphHeight < 26;
    // An Arabic line whose reading leaves most of its ink unread is read as small type too, for
    // a word over that ink only.
    const bool unread = !nothing && profile.spacedMarkedWords && ArabicUnreadInk::mostlyUnread(words, region.glyphs);
    const std::array<std::pair<double, bool>, 4> heights = {
        {{height > 34 ? 28.0 : 44.0, true}, {20.0, nothing || unread}, {17.0, nothing}, {56.0, smallThai}}};
    // A Thai line whose ink still shows marks its reading leaves out reads them as small type
    // (bold display type does at 20 px where it does not at 28).
    const auto marksUnread = [&] { return profile.thaiWords && ThaiUnreadMarks::inkShowsMore(words, gray); };
    for (const auto& [glyphHeight, wanted] : heights) {
        if (!wanted && !(glyphHeight == 20.0 && marksUnread())) continue;
        const bool forUnreadInk = unread && glyphHeight == 20.0;
        const bool forUnreadMarks = !wanted || marksDoubted;
        const auto again = prepareAtHeight(gray, region, profile, glyphHeight);
        if (!again) continue;
        // Only a reading of these scripts' letters: other glyphs read at other heights are noise.
        auto reading = read(*again);
        const double score = MarkedScriptWords::score(reading, isWord) + covered(reading);
        const bool inkRead = profile.spacedMarkedWords && ArabicUnreadInk::readsUnreadWord(words, reading, region.glyphs, isWord);
        // A Thai screen's line of Latin letters and figures alone ("4G LTE") that read unsure as
        // nothing, read the same and surely at another height.
        const bool latinConfirmed = nothing && profile.thaiWords && MarkedScriptWords::confirms(reading, unsure);
        if (((score > best && !forUnreadInk) || inkRead) && (MarkedScriptWords::anyMarkedLetter(reading) || latinConfirmed) &&
            (!forUnreadMarks || ThaiUnreadMarks::readsAllInk(reading, gray))) {
            if (profile.spacedMarkedWords && covered(reading) + 0.25 < covered(words))
                ArabicDroppedWords::keep(dropped, words, reading);
            words = std::move(reading), best = std::max(best, score);
        }
        if (!doubtful(words)) break;
    }
    if (profile.spacedMarkedWords && ArabicDoubtedWords::unread(words, isWord))
        if (auto known = ArabicDoubtedWords::knownReading(words, region, gray, ArabicPossessiveWords::withPossessives(isWord), [&] {
                const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
                std::vector<std::vector<Word>> readings;
                const auto again = prepareAtHeight(gray, region, profile, height > 34 ? 28.0 : 44.0);
                for (const Crop* c : {&crop, again ? &*again : nullptr})
                    if (c && pass.recognize(c->pix.get(), tesseract::PSM_RAW_LINE))
                        readings.push_back(MarkedScriptWords::withMarksAttached(readWords(pass.api, c->placement)));
                return readings;
            }))
            words = std::move(*known);
    return words;
}

// An Arabic line's reading that leaves a word's width of its ink unread takes the sure known
// words the raw reading of the line finds there; a word a reading at another height left out
// comes back where nothing as wide was read over its ink, or is set `aside` for the caller to.
std::vector<Word> readMarkedLine(Pass& pass, Pix* gray, const TextRegion& region, const Crop& crop,
                                 const ScriptProfile& profile, std::vector<Word>* aside = nullptr) {
    std::vector<Word> dropped;
    auto words = readMarkedLineOnce(pass, gray, region, crop, profile, dropped);
    if (profile.spacedMarkedWords && ArabicUnreadWords::leaveWordUnread(words, region.glyphs, region.glyphHeight) &&
        pass.recognize(crop.pix.get(), tesseract::PSM_RAW_LINE)) {
        const auto raw = MarkedScriptWords::withMarksAttached(readWords(pass.api, crop.placement));
        ArabicUnreadWords::takeSureWords(words, raw, region.glyphs, region.glyphHeight, dictionaryOf(pass.api));
    }
    if (aside) aside->insert(aside->end(), dropped.begin(), dropped.end());
    else ArabicDroppedWords::restore(words, dropped, withMargin(region));
    return words;
}

// The engine's word boxes on a crop that keeps the whole band reach into its empty margin; the
// marks found under a word give its height.
void fitToInk(std::vector<Word>& words, const std::vector<PixelRect>& glyphs) {
    for (auto& w : words) {
        PixelRect ink;
        for (const auto& g : glyphs)
            if (g.right() > w.box.x && g.x < w.box.right()) ink = ink.united(g);
        if (ink.empty()) continue;
        const int top = std::max(w.box.y, ink.y), bottom = std::min(w.box.bottom(), ink.bottom());
        if (bottom > top) w.box = {w.box.x, top, w.box.width, bottom - top};
    }
}

// A word of an Arabic line doubtfully read as Latin letters, read again alone as Arabic.
void rereadLatinWordsAsArabic(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                              std::vector<Word>& words) {
    const auto doubted = ArabicWords::doubtedLatinWords(region, words);
    for (auto it = doubted.rbegin(); it != doubted.rend(); ++it) {
        const auto& [i, part] = *it;
        const auto crop = prepareRegion(gray, part, profile);
        if (!crop) continue;
        // A short word joined into one mark ("تم" as "pi") stands only as one known word.
        if (crop->singleGlyph) {
            if (auto known = ArabicLoneWords::knownAtSizes([&](double factor) {
                    const auto scaled = scaledCrop(*crop, factor);
                    return scaled ? readBarringLatin(pass, *scaled) : std::vector<Word>{};
                }, dictionaryOf(pass.api))) {
                fitToInk(*known, part.glyphs);
                words[i] = std::move(known->front());
            }
            continue;
        }
        const auto own = readBarringLatin(pass, *crop);
        auto arabic = keptAsArabic(pass, gray, part, own);
        // Other sizes give sure known words only: the dots of a size that misread the word
        // mend it into another. Unsure, a size still confirms the reading of the line's, or
        // stands for its one unknown word where it reads a known one a letter or two off.
        std::vector<std::vector<Word>> atSizes;
        if ((!arabic || arabic->empty()) && ArabicWordsAtSizes::worthOtherSizes(words[i])) {
            arabic = ArabicWordsAtSizes::atOtherSizes(own, otherArabicHeights(part, *crop), [&](double glyphHeight) {
                const auto again = prepareAtHeight(gray, part, profile, glyphHeight);
                if (!again) return std::optional<std::vector<Word>>{};
                atSizes.push_back(readBarringLatin(pass, *again));
                return keptAsArabic(pass, gray, part, atSizes.back(), false);
            });
            if (!arabic || arabic->empty()) arabic = ArabicAgreedWords::agreed(own, atSizes, dictionaryOf(pass.api));
            if (!arabic || arabic->empty()) arabic = ArabicAgreedWords::nearlyAgreed(own, atSizes, dictionaryOf(pass.api));
        }
        if (!arabic || arabic->empty()) continue;
        // Read over its stretched box, the word may be only the words beside it again.
        ArabicWords::dropRepeatedWords(*arabic, words, i);
        if (arabic->empty()) {
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A code's capital beside a mark ("F،" read as "«F") reads alone as a lone letter, which
        // no Arabic word is.
        const auto first = text::codePoints(words[i].text);
        if (arabic->size() == 1 && text::codePoints(arabic->front().text).size() == 1 &&
            std::any_of(first.begin(), first.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; }))
            continue;
        fitToInk(*arabic, part.glyphs);
        const auto at = words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
        words.insert(at, arabic->begin(), arabic->end());
    }
}

// Pieces of Arabic words split around a doubted Latin word ("الأمتعة" as "VI" and "متعة"), read
// again as one part of the line: kept when the dictionary knows every word read and more
// letters are read than before, over the run's ink.
void rereadDoubtedRunAsArabic(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                              std::vector<Word>& words) {
    const auto run = ArabicDoubtedRuns::doubtedRun(region, words, dictionaryOf(pass.api));
    if (!run) return;
    const auto crop = prepareRegion(gray, run->part, profile);
    if (!crop || crop->singleGlyph) return;
    auto arabic = keptAsArabic(pass, gray, run->part, readBarringLatin(pass, *crop), false);
    if (!arabic || !ArabicDoubtedRuns::readsMoreLetters(words, *run, *arabic)) return;
    fitToInk(*arabic, run->part.glyphs);
    const auto at = words.erase(words.begin() + static_cast<std::ptrdiff_t>(run->first),
                                words.begin() + static_cast<std::ptrdiff_t>(run->last + 1));
    words.insert(at, arabic->begin(), arabic->end());
}

// A Thai or Arabic mark the region finder left out of its line (a vowel under it, a tone mark
// over it) reads as a glyph of its own ("3" for sara u): it goes into the boxes of the line's
// words above or below it and reads as nothing itself. With `wideMarks`, a mark wider than
// tall (Thai sara uu) counts too.
void attachStrayMarks(std::vector<ReadRegion>& read, bool wideMarks) {
    for (auto& mark : read) {
        if (!mark.crop || !(mark.crop->singleGlyph || (wideMarks && mark.region.glyphs.size() == 1))) continue;
        const PixelRect& m = mark.region.box;
        for (auto& line : read) {
            const PixelRect& l = line.region.box;
            const double h = line.region.glyphHeight;
            // A mark may overhang the line's end a little (a hamza under a line's first alif).
            const double overhang = h / 4;
            if (&line == &mark || line.words.empty() || line.region.glyphs.size() < 2 || m.height >= 0.6 * h ||
                m.x < l.x - overhang || m.right() > l.right() + overhang)
                continue;
            const bool below = m.y >= l.bottom() - 2 && m.y <= l.bottom() + 0.5 * h;
            const bool above = m.bottom() <= l.y + 2 && m.bottom() >= l.y - 0.5 * h;
            if (!below && !above) continue;
            for (auto& w : line.words)
                if (w.box.x < m.right() && m.x < w.box.right()) w.box = w.box.united(m);
            mark.words.clear();
            break;
        }
    }
}

// Alef to tav with the final forms: what a Hebrew word is read again with.
constexpr const char* hebrewLetters = "אבגדהוזחטיכךלמםנןסעפףצץקרשת";

// Numerals are written with the plain letters, never the final forms.
constexpr const char* numeralLetters = "אבגדהוזחטיכלמנסעפצקרשת";

// A short line of a Hebrew screen read with no Hebrew letter ("או" as "1X") is read again with
// only Hebrew letters allowed; that reading wins when the engine's dictionary knows it.
void rereadAsHebrew(Pass& pass, const Crop& crop, std::vector<Word>& words) {
    if (!ScriptReading::mayBeMisreadHebrew(words)) return;
    const EngineSetting hebrewOnly(pass.api, "tessedit_char_whitelist", hebrewLetters);
    // One letter alone is a box or an icon read as a final letter, not a word.
    auto known = [&](const std::vector<Word>& hebrew) {
        return text::graphemeCount(joinedText(hebrew)) >= 2 && std::all_of(hebrew.begin(), hebrew.end(), [&](const Word& w) {
                   return pass.api.IsValidWord(w.text.c_str()) != 0;
               });
    };
    // Large display type may read as a word only at a smaller size.
    for (const double factor : {1.0, 0.6, 0.4}) {
        const auto scaled = factor == 1.0 ? std::nullopt : scaledCrop(crop, factor);
        const Crop& c = scaled ? *scaled : crop;
        if (factor != 1.0 && !scaled) continue;
        if (!pass.recognize(c.pix.get(), tesseract::PSM_SINGLE_LINE)) return;
        auto hebrew = dropJunk(readWords(pass.api, c.placement), 0.5f);
        if (known(hebrew)) {
            words = std::move(hebrew);
            return;
        }
    }
}

// Letters standing for numbers ("א׳–ה׳") have no word for the dictionary to know, and a serif
// face's geresh leads the line model to Latin; where the ink is plainly such letters, they are
// read again with only Hebrew letters allowed and the marks taken from the ink's own pieces (the
// region's glyphs join a geresh set close to its letter, "ו׳" read as "1").
void rereadHebrewNumerals(Pass& pass, Pix* gray, const TextRegion& region, const Crop& crop, const ScriptProfile& profile,
                          std::vector<Word>& words) {
    const bool ownLetters = std::any_of(words.begin(), words.end(), [](const Word& w) {
        return ScriptText::isRightToLeft(w.text);
    });
    std::size_t symbols = 0;
    for (const auto& w : words) symbols += w.symbols.size();
    const auto glyphs = HebrewMarks::inkPieces(gray, withMargin(region), region.glyphHeight);
    const std::size_t parts = HebrewMarks::numeralParts(glyphs);
    // Hebrew letters stand as read unless they leave out some of such ink ("ו׳" read as "ף").
    if (parts == 0 || (ownLetters && symbols >= parts)) return;
    const EngineSetting hebrewOnly(pass.api, "tessedit_char_whitelist", (std::string(numeralLetters) + "'-").c_str());
    if (!pass.recognize(crop.pix.get(), tesseract::PSM_SINGLE_LINE)) return;
    auto numerals = HebrewMarks::numeralsFromInk(glyphs, readWords(pass.api, crop.placement));
    // Read as a line, a letter may take in the geresh set close to it ("ו׳" as "ח"): each
    // letter's ink is then read alone.
    if (!numerals) {
        std::vector<Word> letters;
        for (const auto& ink : HebrewMarks::numeralLetters(glyphs)) {
            TextRegion part;
            part.box = ink, part.glyphs = {ink}, part.glyphHeight = region.glyphHeight;
            const auto alone = prepareRegion(gray, part, profile);
            if (!alone || !pass.recognize(alone->pix.get(), tesseract::PSM_SINGLE_WORD)) return;
            for (auto& w : readWords(pass.api, alone->placement)) letters.push_back(std::move(w));
        }
        numerals = HebrewMarks::numeralsFromInk(glyphs, letters);
    }
    if (numerals) words = {std::move(*numerals)};
}

// A range of a Hebrew line read only in part ("3–7" as "7") is read again with its unread
// glyphs, digits and dashes alone allowed; kept where it then reads as digits, a dash, digits.
void rereadPartlyReadRange(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                           std::vector<Word>& words) {
    const auto part = HebrewMarks::numberWithUnreadGlyphs(region, words);
    if (!part) return;
    const auto crop = prepareRegion(gray, *part, profile);
    if (!crop || crop->singleGlyph) return;
    const EngineSetting digitsOnly(pass.api, "tessedit_char_whitelist", "0123456789-\u2013");
    if (!pass.recognize(crop->pix.get(), tesseract::PSM_SINGLE_LINE)) return;
    const auto read = dropJunk(readWords(pass.api, crop->placement), 0.5f);
    if (read.size() != 1) return;
    const std::string& t = read.front().text;
    const auto dash = t.find_first_not_of("0123456789");
    const std::size_t dashLength = dash == std::string::npos ? 0
                                   : t[dash] == '-'          ? 1
                                   : t.compare(dash, 3, "\u2013") == 0 ? 3
                                                                       : 0;
    const bool range = dash > 0 && dashLength > 0 && dash + dashLength < t.size() &&
                       t.find_first_not_of("0123456789", dash + dashLength) == std::string::npos;
    if (!range) return;
    std::erase_if(words, [&](const Word& w) { return w.box.intersected(part->box).area() > 0 && DigitRuns::hasDigit(w.text); });
    const auto at = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.box.x > read.front().box.x; });
    words.insert(at, read.front());
}

// The words read on the ink of `words[i]` alone, as one word; none when nothing was read. The
// engine's word boxes stray over their neighbours' ink: the word's ink is what lies between
// the characters on either side of it. A right-to-left line (`rightToLeft`) lists its words in no
// order of their places (figures and Latin run the other way), nor a word its characters: the
// words nearest on either side are told by where they stand. Words read less surely than
// `junk` are left out.
std::optional<Word> readPart(Pass& pass, Pix* gray, const TextRegion& region, const std::vector<Word>& words,
                             std::size_t i, const ScriptProfile& profile, float junk = 0.5f, bool rightToLeft = false) {
    const Word& word = words[i];
    auto last = [](const Word& w) { return w.symbols.empty() ? w.box : w.symbols.back().box; };
    auto first = [](const Word& w) { return w.symbols.empty() ? w.box : w.symbols.front().box; };
    int from = i > 0 ? last(words[i - 1]).right() : std::numeric_limits<int>::min();
    int to = i + 1 < words.size() ? first(words[i + 1]).x : std::numeric_limits<int>::max();
    // A syllable boxed on its vowel keeps its lead out of the part.
    if (i + 1 < words.size()) to = std::min(to, HangulCells::inkLeftOfFirstSyllable(words[i + 1], region.glyphs, region.glyphHeight));
    if (rightToLeft) {
        auto characters = [](const Word& w) {
            PixelRect ink;
            for (const auto& s : w.symbols) ink = ink.united(s.box);
            return ink.empty() ? w.box : ink;
        };
        from = std::numeric_limits<int>::min(), to = std::numeric_limits<int>::max();
        for (std::size_t n = 0; n < words.size(); ++n) {
            if (n == i || words[n].line != word.line) continue;
            const PixelRect ink = characters(words[n]);
            if (ink.centerX() < word.box.centerX())
                from = std::max(from, ink.right());
            else
                to = std::min(to, ink.x);
        }
    }
    TextRegion part;
    for (const auto& g : region.glyphs)
        if (g.centerX() > from && g.centerX() < to) part.glyphs.push_back(g);
    if (part.glyphs.size() < 2) return std::nullopt;
    for (const auto& g : part.glyphs) part.box = part.box.united(g);
    part.glyphHeight = region.glyphHeight;
    const auto crop = prepareRegion(gray, part, profile);
    if (!crop || !pass.recognize(crop->pix.get(), tesseract::PSM_SINGLE_LINE)) return std::nullopt;
    const auto read = dropJunk(readWords(pass.api, crop->placement), junk);
    if (read.empty()) return std::nullopt;
    Word one = read.front();
    for (std::size_t k = 1; k < read.size(); ++k) {
        one.text += read[k].text;
        one.box = one.box.united(read[k].box);
        one.confidence = std::min(one.confidence, read[k].confidence);
        one.symbols.insert(one.symbols.end(), read[k].symbols.begin(), read[k].symbols.end());
    }
    one.line = word.line;
    return one;
}

// The ink of the region's glyphs whose middle lies in the word's box, cut out to be read alone.
std::optional<Crop> cropUnder(Pix* gray, const TextRegion& region, const Word& w, const ScriptProfile& profile) {
    const TextRegion part = HebrewWordsAgain::glyphsUnder(region, w);
    return part.glyphs.empty() ? std::nullopt : prepareRegion(gray, part, profile);
}

std::optional<Word> readGlyph(Pass& pass, Pix* gray, const PixelRect& ink, int glyphHeight, const ScriptProfile& profile,
                              const char* whitelist);

// A Hebrew word that opens a quote, read as Latin ("“הדלת" as "non"), read again with Hebrew letters
// alone and without the quote's ink, a prefix letter before the quote on its own; where the
// dictionary knows the letters after the quote, they take it back. None otherwise.
std::optional<Word> readWithoutOpeningQuote(Pass& pass, Pix* gray, const TextRegion& region, const Word& w, const ScriptProfile& profile) {
    const std::vector<PixelRect> glyphs = HebrewWordsAgain::glyphsUnder(region, w).glyphs;
    const int base = HebrewWordsAgain::lettersBox(glyphs, region.glyphHeight).bottom();
    const auto quote = HebrewQuotedWords::openingQuote(glyphs, region.glyphHeight, [&](const PixelRect& ink) {
        return HebrewMarks::twinStrokes(gray, ink.x - 1, ink.x - 1, ink.right() + 1, ink.right() + 1, base, region.glyphHeight).has_value();
    });
    if (!quote) return std::nullopt;
    const PixelRect ink = glyphs[*quote];
    TextRegion part;
    std::optional<PixelRect> prefix;
    for (const auto& g : glyphs)
        if (g.centerX() < ink.x) part.glyphs.push_back(g), part.box = part.box.united(g);
        else if (g.x >= ink.right()) prefix = prefix ? prefix->united(g) : g;
    part.glyphHeight = region.glyphHeight;
    std::vector<Word> read;
    {
        const EngineSetting hebrewOnly(pass.api, "tessedit_char_whitelist", hebrewLetters);
        const auto crop = prepareRegion(gray, part, profile);
        if (!crop || crop->singleGlyph || !pass.recognize(crop->pix.get(), tesseract::PSM_SINGLE_LINE)) return std::nullopt;
        read = dropJunk(readWords(pass.api, crop->placement), 0.5f);
    }
    if (read.size() != 1 || text::graphemeCount(read[0].text) < 2 || !pass.api.IsValidWord(read[0].text.c_str())) return std::nullopt;
    Word word = std::move(read[0]);
    if (prefix) {
        const auto letter = readGlyph(pass, gray, *prefix, region.glyphHeight, profile, HebrewPrefixes::letters);
        if (!letter || letter->symbols.size() != 1 || letter->confidence < 0.75f) return std::nullopt;
        word.symbols.insert(word.symbols.begin(), RecognizedSymbol(letter->text, *prefix, letter->confidence));
        word.box = word.box.united(*prefix);
    }
    auto quoted = HebrewQuotedWords::withOpeningQuote(std::move(word), ink);
    quoted.line = w.line;
    return quoted;
}

// Hebrew capitals words[`i`] read again with Hebrew letters, marks and hyphens, where that
// reading's dropping letters meet the drop.
std::optional<Word> readCapitalsWithMarks(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                                          const std::vector<Word>& words, std::size_t i) {
    const EngineSetting marked(pass.api, "tessedit_char_whitelist", (std::string(hebrewLetters) + "'\"-").c_str());
    auto read = readPart(pass, gray, region, words, i, profile, 0.5f, true);
    if (!read || !HebrewDroppingCapitals::readsTheDropWithMarks(*read, region.glyphs, region.glyphHeight)) return std::nullopt;
    return read;
}

// Latin words[`i`] and the Latin word just left of it, which the line model cut apart at a
// Hebrew abbreviation's gershayim ("קוט״ש" as "vip" and "w"), read again as one abbreviation
// where the ink between them shows the strokes. Whether they were joined; the abbreviation then
// stands at the lower of their places.
bool joinAbbreviationReadApart(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                               std::vector<Word>& words, std::size_t& i) {
    const auto left = HebrewAbbreviations::latinHalfLeftOf(words, i, region.glyphHeight);
    if (!left) return false;
    Word both = words[*left];
    both.symbols.insert(both.symbols.end(), words[i].symbols.begin(), words[i].symbols.end());
    both.box = both.box.united(words[i].box);
    const auto ink = HebrewAbbreviations::gershayimGlyphs(gray, both.box, region.glyphs, region.glyphHeight);
    if (ink.empty()) return false;
    std::vector<Word> joined;
    for (std::size_t n = 0; n < words.size(); ++n)
        if (n != i && n != *left) joined.push_back(words[n]);
    joined.push_back(both);
    const EngineSetting marked(pass.api, "tessedit_char_whitelist", (std::string(hebrewLetters) + "\"'").c_str());
    auto read = readPart(pass, gray, region, joined, joined.size() - 1, profile, 0.3f, true);
    // The engine doubts the word for the quote it reads on the strokes while sure of each letter.
    if (read && ScriptReading::leastSymbolConfidence(*read) >= 0.9f) read->confidence = std::max(read->confidence, 0.9f);
    auto abbreviation = read ? HebrewAbbreviations::abbreviationOf(*read, ink, region.glyphHeight) : std::nullopt;
    if (!abbreviation) return false;
    const std::size_t keep = std::min(*left, i);
    words[keep] = std::move(*abbreviation);
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(std::max(*left, i)));
    i = keep;
    return true;
}

// A Hebrew word the line model took for lower-case Latin however sure it was ("מתוך" as "Jinn"),
// or for capitals where its ink drops below the line ("אובך" as "JAIN"), is read again alone with
// only Hebrew letters allowed; that reading stands where the dictionary knows it, or for such
// capitals where its own dropping letters meet the drop, read with its geresh and hyphen allowed
// where it holds them. A Latin unit beside a number is Latin ("7.4 kWh", which reads alone as
// "תשא"). Two Latin words cut apart at a gershayim are first read again as one abbreviation.
void rereadLatinWordsAsHebrew(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                              std::vector<Word>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (joinAbbreviationReadApart(pass, gray, region, profile, words, i)) continue;
        // No dictionary knows an abbreviation ("ש״ח"): read with its marks, its ink decides.
        const auto readAbbreviation = [&] {
            const auto ink = HebrewAbbreviations::gershayimGlyphs(gray, words[i].box, region.glyphs, region.glyphHeight);
            if (ink.empty()) return;
            const EngineSetting marked(pass.api, "tessedit_char_whitelist", (std::string(hebrewLetters) + "\"'").c_str());
            if (const auto read = readPart(pass, gray, region, words, i, profile, 0.5f, true))
                if (auto abbreviation = HebrewAbbreviations::abbreviationOf(*read, ink, region.glyphHeight))
                    words[i] = std::move(*abbreviation);
        };
        // Latin and figures about a quote ("ק״מ" as "n\"7") can only be an abbreviation.
        if (HebrewAbbreviations::mayBeReadAsLatin(words[i])) {
            readAbbreviation();
            continue;
        }
        // Latin letters beside a quote ("ציוד”" as "”THY") are the quoted Hebrew word: read with
        // Hebrew letters and the quote, kept where the dictionary knows the letters.
        if (const auto closing = HebrewQuotedWords::latinBesideQuote(words[i].text)) {
            std::optional<Word> read;
            {
                const EngineSetting quoted(pass.api, "tessedit_char_whitelist", (std::string(hebrewLetters) + "\"").c_str());
                read = readPart(pass, gray, region, words, i, profile, 0.5f, true);
                // The word's own ink, where the line's gives no part of it.
                if (!read)
                    if (const auto own = cropUnder(gray, region, words[i], profile); own && pass.recognize(own->pix.get(), tesseract::PSM_SINGLE_LINE))
                        if (auto alone = dropJunk(readWords(pass.api, own->placement), 0.5f); alone.size() == 1) {
                            read = std::move(alone.front());
                            read->line = words[i].line;
                        }
            }
            if (read && HebrewQuotedWords::quotedWord(read->text, *closing, [&](const std::string& letters) { return pass.api.IsValidWord(letters.c_str()); })) {
                words[i] = std::move(*read);
                continue;
            }
        }
        const bool capitals = HebrewDroppingCapitals::dropsBelowLine(words[i], region.glyphs, region.glyphHeight);
        const bool shortCapitals = HebrewShortCapitals::standAsHebrewLetters(words, i, region.glyphs, region.glyphHeight);
        if (!(capitals || shortCapitals || HebrewMarks::mayBeReadAsLatin(words[i].text)) || LatinUnits::isUnitBesideNumber(words, i))
            continue;
        std::optional<Word> hebrew;
        {
            const EngineSetting hebrewOnly(pass.api, "tessedit_char_whitelist", hebrewLetters);
            // The model sure of the look-alikes gives the Hebrew letters next to nothing: the
            // ink's height and the dictionary tell the word then.
            hebrew = readPart(pass, gray, region, words, i, profile, shortCapitals ? 0.0f : 0.5f, true);
            // Ink the line left unread beside the word ("HDR-ב" before a serif "זמין" read as
            // "pnt") reads into it as letters: the word's own ink alone then tells it.
            if (!(hebrew && pass.api.IsValidWord(hebrew->text.c_str())))
                if (const auto own = cropUnder(gray, region, words[i], profile);
                    own && pass.recognize(own->pix.get(), tesseract::PSM_SINGLE_LINE))
                    if (const auto read = dropJunk(readWords(pass.api, own->placement), 0.5f); read.size() == 1) {
                        // The crop is one line of its own: the word keeps the label's line it stood on.
                        hebrew = read.front();
                        hebrew->line = words[i].line;
                    }
        }
        // A serif gimel read as a nun ("יגיע" as "יניע") is the feet stage's to tell from the ink.
        if (hebrew && text::graphemeCount(hebrew->text) >= 2 &&
            (pass.api.IsValidWord(hebrew->text.c_str()) || HebrewLetterFeet::knownWithGimel(*hebrew, dictionaryOf(pass.api)) ||
             (capitals && HebrewDroppingCapitals::readsTheDrop(*hebrew, region.glyphs, region.glyphHeight)))) {
            auto marks = shortCapitals ? HebrewShortCapitals::closingMarks(words[i]) : std::nullopt;
            words[i] = std::move(*hebrew);
            // Capitals read left to right close on their right, where the Hebrew word opens.
            if (marks && marks->box.x >= words[i].box.centerX()) {
                words[i].box.width = std::min(words[i].box.right(), marks->box.x) - words[i].box.x;
                words.insert(words.begin() + static_cast<std::ptrdiff_t>(++i), std::move(*marks));
            }
        } else if (auto quoted = readWithoutOpeningQuote(pass, gray, region, words[i], profile))
            words[i] = std::move(*quoted);
        // A word with a geresh or a hyphen ("צ׳ק-אין" as "PRPS") loses them to the letters alone;
        // read so in vain, it may still be an abbreviation.
        else if (auto marked = capitals ? readCapitalsWithMarks(pass, gray, region, profile, words, i) : std::nullopt)
            words[i] = std::move(*marked);
        else
            readAbbreviation();
    }
}

std::size_t lettersAndDigits(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    std::size_t n = 0;
    for (int32_t i = 0; i < u.length(); i += U16_LENGTH(u.char32At(i)))
        if (u_isalnum(u.char32At(i))) ++n;
    return n;
}

// Latin whose ink stands as tall as the line's Han is Han the engine misread ("（木）" as "(A)"):
// the line is read again with Latin letters and digits barred, and such a run takes the Han and
// kana read there when they read surely.
void rereadLatinOfHanHeight(Pass& pass, const TextRegion& region, const Crop& crop, std::vector<Word>& words) {
    const auto runs = ScriptReading::latinInkOfHanHeight(words, region.glyphs);
    if (runs.empty()) return;
    const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
    if (pass.recognize(crop.pix.get(), tesseract::PSM_SINGLE_LINE))
        ScriptReading::takeSureCompoundGlyphs(words, runs, readWords(pass.api, crop.placement), region.glyphs);
}

// A lone Han glyph or two read as Latin of their width ("开" as "F"), or a line read wholly as
// Latin letters set in square cells ("天气" as "RA"), is read again with Latin letters and digits
// barred: kept when it then reads surely as glyphs of these scripts. On a Japanese line, glyphs
// that all stand in the dictionary's words ("写真" for "5H") need less surety.
void rereadAsHan(Pass& pass, const TextRegion& region, const Crop& crop, std::vector<Word>& words, bool japanese) {
    const bool squareLine = !words.empty() && SquareCellWords::latinInSquareCells(words).size() == words.size();
    if (!squareLine && !ScriptReading::mayBeMisreadHan(words, region.glyphs)) return;
    const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
    auto read = readCompoundLine(pass, region, crop);
    // A Latin reading the engine doubted gives way to glyphs read a little less surely.
    float latin = 1;
    for (const auto& w : words) latin = std::min(latin, w.confidence);
    const float needed = japanese && HanDictionaryGlyphs::allInWords(read) ? 0.5f : std::clamp(latin, 0.7f, 0.8f);
    const bool sure = !read.empty() && std::all_of(read.begin(), read.end(), [&](const Word& w) {
        return w.confidence >= needed && ScriptReading::isCompoundWord(w.text);
    });
    if (sure) words = std::move(read);
}

// A title of Han or kana in large type that the line model reads short of its cells ("搭乗券" as
// "搭乗", a bold serif "備忘錄" as "備") is read glyph by glyph, Latin and digits barred; kept where
// every cell then reads surely as one glyph of these scripts. A glyph the line model read alone
// in its cell stands.
void readTitleGlyphByGlyph(Pass& pass, Pix* gray, const TextRegion& region, const Crop& crop, const ScriptProfile& profile,
                           std::vector<Word>& words) {
    std::size_t symbols = 0;
    for (const auto& w : words) symbols += w.symbols.size();
    if (crop.placement.scale > 0.75 || HanLineSigns::hanAndKanaCount(words) != symbols ||
        ScriptReading::readsEveryCell(words, region.glyphs))
        return;
    const auto cells = SquareCellWords::cells(region.glyphs);
    if (cells.size() < 2 || cells.size() > 8 || symbols >= cells.size()) return;
    const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
    Word title;
    title.confidence = 1;
    title.line = words.empty() ? 0 : words.front().line;
    for (const auto& cell : cells) {
        TextRegion part;
        part.glyphs = cell;
        part.box = SquareCellWords::cellBox(cell);
        part.glyphHeight = region.glyphHeight;
        // A cell of a mark or a sign is no glyph of a title.
        if (part.box.height < 0.75 * region.glyphHeight || part.box.width > 1.3 * region.glyphHeight) return;
        std::vector<const Symbol*> inCell;
        for (const auto& w : words)
            for (const auto& sym : w.symbols)
                if (const int mid = sym.box.x + sym.box.width / 2; mid >= part.box.x && mid < part.box.right()) inCell.push_back(&sym);
        if (inCell.size() == 1 && HanLineSigns::isHanOrKana(inCell[0]->text) && inCell[0]->box.width <= 1.3 * region.glyphHeight) {
            title.symbols.push_back(*inCell[0]);
            title.symbols.back().box = part.box;
            continue;
        }
        const auto cellCrop = prepareRegion(gray, part, profile);
        if (!cellCrop) return;
        const auto read = readRegion(pass, part, *cellCrop, profile);
        if (read.size() != 1 || read[0].symbols.size() != 1 || read[0].confidence < 0.7f ||
            !HanLineSigns::isHanOrKana(read[0].text))
            return;
        title.symbols.push_back(read[0].symbols[0]);
        title.symbols.back().box = part.box;
        title.confidence = std::min(title.confidence, read[0].confidence);
    }
    title.fitToSymbols();
    words = {std::move(title)};
}

// A Latin word set close to Hangul or Han comes back as noise with the rest of the line
// ("Google로" as "600816로"): it is read again on its own ink, and kept when it reads as Latin
// again and at least as sure. A doubted one may be no Latin at all ("매장을" as "WSS"): it is
// read with Latin letters barred, and kept when it then reads surely as glyphs of the line; so is
// one set in square cells, however sure ("사용을" as "AZS"). On a Korean line that reading may drop
// a code's figures before its particle ("420MB를") or make a lone jamo of a code ("LTE-A"): then
// only the particle over the word's last symbol is taken from it. On a Japanese line a Latin
// reading that drops a full-width mark the line read in the word ("し、¥9,200") is not taken.
void rereadLatinBesideCompound(Pass& pass, Pix* gray, const TextRegion& region, std::vector<Word>& words,
                               const ScriptProfile& profile, bool korean) {
    // The new reading takes its ink back from the neighbours' boxes; their ink edges, put on the
    // old reading, are found again.
    auto replace = [&](std::size_t i, Word read) {
        words[i] = std::move(read);
        for (std::size_t n : {i - 1, i + 1}) {
            if (n >= words.size()) continue;
            words[n].inkLeft = words[n].inkRight = 0;
            if (words[n].symbols.empty() || words[n].box.intersected(words[i].box).empty()) continue;
            PixelRect own;
            for (const auto& s : words[n].symbols) own = own.united(s.box);
            words[n].box = own;
        }
    };
    auto candidates = ScriptReading::latinBesideCompound(words);
    auto square = SquareCellWords::latinInSquareCells(words);
    // On a Korean line, letters over syllables' cells stand taller than its other Latin and figures.
    if (korean)
        for (std::size_t i : HangulCells::latinOverSyllableCells(words, region.glyphs)) square.push_back(i);
    std::sort(square.begin(), square.end());
    square.erase(std::unique(square.begin(), square.end()), square.end());
    candidates.insert(candidates.end(), square.begin(), square.end());
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    // A particle joined to a code's last letter is read with Latin barred, the letters left as
    // read; the sign it was read as may make no Latin word of the code ("HDR®").
    const bool hangul = std::any_of(words.begin(), words.end(), [](const Word& w) {
        return std::any_of(w.symbols.begin(), w.symbols.end(), [](const Symbol& s) { return HangulSyllables::isSyllableSymbol(s.text); });
    });
    for (std::size_t i = 0; hangul && i < words.size(); ++i) {
        if (!HangulParticles::tailJoinsLastLetter(words[i], region.glyphs)) continue;
        const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLetters);
        // The noise the letters make takes the word's confidence down with it: each symbol's counts.
        if (const auto tail = readPart(pass, gray, region, words, i, profile, 0.0f);
            tail && HangulParticles::takeSyllable(words[i], {*tail}))
            candidates.erase(std::remove(candidates.begin(), candidates.end(), i), candidates.end());
    }
    // Syllables the code's capitals led on into letters and signs are read barred the same way.
    for (std::size_t i = 0; hangul && i < words.size(); ++i) {
        const std::size_t code = HangulParticles::codeBeforeMisreadSyllables(words[i]);
        if (code == 0) continue;
        const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLetters);
        if (const auto tail = readPart(pass, gray, region, words, i, profile, 0.0f);
            tail && HangulParticles::takeSyllablesAfterCode(words[i], code, *tail))
            candidates.erase(std::remove(candidates.begin(), candidates.end(), i), candidates.end());
    }
    // Whether word `i` was read again as the line's script.
    auto tryWord = [&](std::size_t i) {
        const Word& w = words[i];
        auto read = readPart(pass, gray, region, words, i, profile);
        if (read && read->text != w.text && ScriptReading::isLatinWord(read->text) &&
            read->confidence >= std::max(w.confidence, 0.85f) &&
            lettersAndDigits(read->text) >= lettersAndDigits(w.text) &&
            !(pass.model == "jpn" && ScriptReading::dropsFullWidthMark(w, *read))) {
            replace(i, std::move(*read));
            return false;
        }
        // Read alone, a particle the line took for Latin ("앱의" as "We]") comes back as itself;
        // a figure stays ("–7" is no "一/").
        if (read && !isFigure(w.text) && ScriptReading::isCompoundWord(read->text) &&
            read->confidence >= std::max(w.confidence, 0.8f)) {
            replace(i, std::move(*read));
            return true;
        }
        // Syllables set tight in quotes come back sure, the quotes as look-alike signs the word
        // is doubted for; the quotes are told from their ink later.
        const auto quotedSyllables = [&](const std::optional<Word>& again) {
            return korean && again && HangulCells::readsSurelyAsSyllables(*again, words, region.glyphs) &&
                   HangulParticles::standsForWord(w.text, again->text);
        };
        if (quotedSyllables(read)) {
            replace(i, std::move(*read));
            return true;
        }
        if (w.confidence >= 0.7f && !std::binary_search(square.begin(), square.end(), i)) return false;
        const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLetters);
        read = readPart(pass, gray, region, words, i, profile);
        if (quotedSyllables(read)) {
            replace(i, std::move(*read));
            return true;
        }
        if (!read || read->confidence < 0.8f || !ScriptReading::isCompoundWord(read->text)) return false;
        if (!korean || HangulParticles::standsForWord(w.text, read->text)) {
            replace(i, std::move(*read));
            return true;
        }
        HangulParticles::takeSyllable(words[i], {*read});
        return false;
    };
    std::vector<std::size_t> asScript;
    for (std::size_t i : candidates)
        if (tryWord(i)) asScript.push_back(i);
    // A word read again as Hangul may be the syllables the Latin set close beside it stood
    // among ("2S" after "(St)" read again as "(화)"): that word is tried too, once.
    if (!korean) return;
    std::vector<std::size_t> beside;
    for (std::size_t n : asScript)
        for (std::size_t i : {n - 1, n + 1}) {
            if (i >= words.size() || std::binary_search(candidates.begin(), candidates.end(), i) ||
                !ScriptReading::isLatinWord(words[i].text) || words[i].line != words[n].line)
                continue;
            const int gap = i < n ? words[n].box.x - words[i].box.right() : words[i].box.x - words[n].box.right();
            if (gap < words[i].box.height && std::find(beside.begin(), beside.end(), i) == beside.end()) beside.push_back(i);
        }
    for (std::size_t i : beside) tryWord(i);
}

// The line model drops some accents at one glyph height that it reads at another ("è" of
// large type read as "e"): a line whose ink shows more accented letters than its reading holds
// is read again smaller (larger when small already), and that reading kept when it holds the
// same letters with more of their accents, no more than the ink shows.
void rereadLostAccents(Pass& pass, Pix* gray, const TextRegion& region, const Crop& crop, const ScriptProfile& profile,
                       std::vector<Word>& words) {
    if (words.empty()) return;
    const std::string first = joinedText(words);
    const std::size_t marked = AccentMarks::markedGlyphs(region.glyphs);
    const std::size_t accents = AccentMarks::accentedLetters(first);
    if (accents >= marked) return;
    ScriptProfile other = profile;
    other.glyphHeight = region.glyphHeight * crop.placement.scale > 34 ? 28.0 : 44.0;
    const auto again = prepareRegion(gray, region, other);
    if (!again || !pass.recognize(again->pix.get(), tesseract::PSM_SINGLE_LINE)) return;
    auto read = dropJunk(readWords(pass.api, again->placement), 0.5f);
    const std::string second = joinedText(read);
    const std::size_t found = AccentMarks::accentedLetters(second);
    if (found > accents && found <= marked && AccentMarks::sameLetters(first, second)) words = std::move(read);
}

// The line's glyphs from its mark `first` on, as a region of their own.
TextRegion glyphsFrom(const TextRegion& region, std::size_t first) {
    TextRegion part;
    part.glyphs.assign(region.glyphs.begin() + static_cast<std::ptrdiff_t>(first), region.glyphs.end());
    for (const auto& g : part.glyphs) part.box = part.box.united(g);
    part.glyphHeight = region.glyphHeight;
    return part;
}

// The line read again from its mark `first` on (a sign's mark left out): nothing where that
// part is one glyph or cannot be cut out.
std::optional<std::vector<Word>> readGlyphsFrom(Pass& pass, Pix* gray, const TextRegion& region, std::size_t first,
                                                const ScriptProfile& profile) {
    const TextRegion part = glyphsFrom(region, first);
    const auto crop = prepareRegion(gray, part, profile);
    if (!crop || crop->singleGlyph) return std::nullopt;
    return readRegion(pass, part, *crop, profile);
}

// An opening bracket that starts a line throws the line model off the glyphs after it ("「行事曆」"
// as "475)"): the line is read again without the bracket's mark, and kept where that reads more
// Han and kana and no more figures or letters. The bracket is put back from its ink after.
void rereadAfterOpeningBracket(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                               std::vector<Word>& words) {
    if (!HanLineSigns::mayOpenWithMisreadBracket(words, region.glyphs)) return;
    auto read = readGlyphsFrom(pass, gray, region, 1, profile);
    if (!read || read->empty()) return;
    const auto latinOrDigits = [](const std::vector<Word>& ws) {
        std::size_t n = 0;
        for (const auto& w : ws) n += lettersAndDigits(w.text);
        return n - std::min(n, HanLineSigns::hanAndKanaCount(ws));
    };
    if (HanLineSigns::hanAndKanaCount(*read) > HanLineSigns::hanAndKanaCount(words) &&
        latinOrDigits(*read) <= latinOrDigits(words))
        words = std::move(*read);
}

// A figure the line model read with glyphs of these scripts, letters or a slash for some of its
// signs and digits ("十/.2D0" for "+7.25%") is read again with only the characters of amounts
// allowed; kept where that reads a figure as many symbols long. The engine doubts any reading
// held to a few characters, so a low confidence still counts.
void rereadMisreadFigure(Pass& pass, const Crop& crop, std::vector<Word>& words) {
    if (!HanLineSigns::mayBeMisreadFigure(words)) return;
    const EngineSetting figures(pass.api, "tessedit_char_whitelist", "0123456789+-.,:%\u2212\u00A5\uFFE5$\u20AC\u00A3\u20A9");
    if (!pass.recognize(crop.pix.get(), tesseract::PSM_SINGLE_LINE)) return;
    auto read = readWords(pass.api, crop.placement);
    std::size_t before = 0, after = 0;
    float sure = 1;
    for (const auto& w : words) before += w.symbols.size();
    for (const auto& w : read) after += w.symbols.size(), sure = std::min(sure, w.confidence);
    if (read.empty() || !readsAsFigure(joinedText(read)) || HanLineSigns::mayBeMisreadFigure(read) || sure < 0.2f ||
        after + 1 < before || after > before + 1)
        return;
    words = std::move(read);
}

template <typename Cut>
std::vector<Word> readWithLatinModel(Pass& pass, Cut cut);

// A Hebrew line of no Hebrew letter that read fewer characters than half its marks may be an
// amount after the shekel sign, which throws the line model off the digits: the line is read
// again without the sign's mark, and where that reads an amount the mark is the sign. A minus
// bar before the sign ("−₪18.20") is left out too and joins the amount after it. Where that
// reading still spans several figures' ink with one character, the Latin model reads them.
void rereadAmountAfterShekel(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                             std::vector<Word>& words) {
    if (region.glyphs.size() < 3) return;
    const auto characters = [](const std::vector<Word>& ws) {
        std::size_t n = 0;
        for (const auto& w : ws) n += w.symbols.size();
        return n;
    };
    // One letter read over the whole line's ink (a serif amount as "כ") is no reading of it.
    const bool oneOverAll = characters(words) == 1 && words.front().box.width >= 3 * region.glyphHeight;
    if (!oneOverAll && std::any_of(words.begin(), words.end(), [](const Word& w) { return ScriptText::isRightToLeft(w.text); })) return;
    if (2 * characters(words) > region.glyphs.size()) return;
    const bool minus = opensWithMinusBar(region.glyphs);
    // The sign's mark: its first glyph and those sharing its columns (a serif face's sign may
    // break into two strokes).
    std::size_t first = minus ? 1 : 0;
    PixelRect mark = region.glyphs[first++];
    while (first < region.glyphs.size() && region.glyphs[first].x < mark.right()) mark = mark.united(region.glyphs[first++]);
    if (region.glyphs.size() - first < 2) return;
    auto amount = readGlyphsFrom(pass, gray, region, first, profile);
    // Figures alone, one of them twice as wide as the line's glyphs are tall or more.
    const auto spansFigures = [&](const std::vector<Word>& ws) {
        bool wide = false;
        for (const auto& w : ws)
            for (const auto& s : w.symbols) {
                if (s.text.size() != 1 || !std::isdigit(static_cast<unsigned char>(s.text[0]))) return false;
                wide = wide || s.box.width >= 2 * region.glyphHeight;
            }
        return wide;
    };
    if (amount && spansFigures(*amount)) {
        auto latin = readWithLatinModel(pass, [&] { return prepareRegion(gray, glyphsFrom(region, first), ScriptProfile{}); });
        if (characters(latin) > characters(*amount)) amount = std::move(latin);
    }
    if (amount && joinSignMarkToAmount(*amount, mark, "\u20AA") &&
        (!minus || joinMinusBarToAmount(*amount, region.glyphs.front())))
        words = std::move(*amount);
}

// Ink that the line model left out of its words, between them or after them ("λεπτά" between
// "30" and "με"), is read again alone; sure words of letters of the line's script or digits that
// it reads there join the line in their place. Read alone, a run of a Greek or Cyrillic line may
// still leave some of its ink out ("8" of "8 Σεπ ·"): that ink is read once more (`within`: the
// runs read before).
void rereadUnreadRuns(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile, std::vector<Word>& words,
                      const std::vector<PixelRect>* within = nullptr) {
    if (words.empty()) return;
    const int h = region.glyphHeight;
    // The engine's boxes of Thai clusters fall short of their ink now and then: a box takes in
    // the ink it reaches into. Thai words stand a plain space apart, narrower than a phrase's.
    std::vector<PixelRect> boxes;
    for (const auto& w : words) {
        PixelRect box = w.box;
        for (const auto& g : region.glyphs)
            if (profile.thaiWords && g.x < w.box.right() && w.box.x < g.right()) box = box.united(g);
        boxes.push_back(box);
    }
    if (profile.thaiWords) ThaiLetterStops::coverStops(boxes, region.glyphs);
    const double apart = profile.thaiWords ? 0.2 : 0.3;
    const auto tall = [&](const PixelRect& g) { return g.height >= 0.6 * h; };
    // Dots and dashes alone are no Thai word.
    const auto dotsAndDashes = [&](const std::vector<PixelRect>& run) { return std::none_of(run.begin(), run.end(), tall); };
    auto runs = InkGaps::unreadRuns(region.glyphs, boxes, h, std::max(3, static_cast<int>(apart * h)));
    if (profile.thaiWords) std::erase_if(runs, dotsAndDashes);
    // A run of a few glyphs a space after the words before it may end in a Thai word run into
    // the next one ("C7 · ที่นั่ง"): no letter dropped off a word's end, that wide. Counted once
    // the dots and dashes are dropped, so that each run keeps its kind.
    const std::size_t spaced = runs.size();
    // Narrower, such a run counts where a separator opens it ("· ที่นั่ง"): no word ends behind that.
    const auto wideOrOpened = [&](const std::vector<PixelRect>& run) {
        PixelRect ink;
        for (const auto& g : run) ink = ink.united(g);
        return ink.width >= 2 * h || ThaiLinePunctuation::leadingSeparators(run, region.glyphs) > 0;
    };
    if (profile.thaiWords)
        for (auto& run : InkGaps::unreadRunsIntoWords(region.glyphs, boxes, h, std::max(3, static_cast<int>(apart * h))))
            if (!dotsAndDashes(run) && wideOrOpened(run)) runs.push_back(std::move(run));
    if (runs.empty()) return;
    // The engine doubts a whole word for the quotes or the ellipsis around it ("„Haustür“" at
    // 0.4) while it is sure of every glyph.
    auto everyGlyphAt = [](const Word& w, float confidence) {
        return !w.symbols.empty() &&
               std::all_of(w.symbols.begin(), w.symbols.end(), [&](const Symbol& s) { return s.confidence >= confidence; });
    };
    auto sureWord = [&](const Word& w) {
        return (w.confidence >= 0.6f || (w.confidence >= 0.3f && everyGlyphAt(w, 0.9f))) && text::hasLetterOrDigit(w.text);
    };
    auto sure = [&](const std::vector<Word>& ws) { return !ws.empty() && std::all_of(ws.begin(), ws.end(), sureWord); };
    const bool rightToLeft = std::any_of(words.begin(), words.end(), [](const Word& w) { return ScriptText::isRightToLeft(w.text); });
    // The script most of the line's letters are of; the ink left out is read in it or as digits.
    std::map<UScriptCode, int> letters;
    for (const auto& w : words)
        for (char32_t c : text::codePoints(w.text))
            if (u_isalpha(static_cast<UChar32>(c))) ++letters[ScriptText::scriptOf(c)];
    const auto most = std::max_element(letters.begin(), letters.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const std::optional<UScriptCode> lineScript = most != letters.end() ? std::optional(most->first) : std::nullopt;
    // A line read as figures only ("9:00–18:00") tells no script: the ink left out reads in one.
    auto inOneScript = [&](const std::vector<Word>& ws, std::optional<UScriptCode> script) {
        return std::all_of(ws.begin(), ws.end(), [&](const Word& w) {
            for (char32_t c : text::codePoints(w.text)) {
                if (!u_isalpha(static_cast<UChar32>(c))) continue;
                if (!script) script = ScriptText::scriptOf(c);
                if (ScriptText::scriptOf(c) != *script) return false;
            }
            return true;
        });
    };
    // Signs read beside the letters are left to the punctuation's mends ("sept. ·", "μερίδες ·");
    // lines of cased alphabets and of figures only take the words read beside them.
    const bool alphabet = lineScript && (*lineScript == USCRIPT_GREEK || *lineScript == USCRIPT_CYRILLIC);
    const bool signsApart = profile.thaiWords || alphabet || !lineScript || *lineScript == USCRIPT_LATIN;
    auto dropSigns = [&](std::vector<Word>& ws) {
        if (signsApart) std::erase_if(ws, [](const Word& w) { return !text::hasLetterOrDigit(w.text); });
    };
    // The sure words of the line's script the ink of `part` reads alone, if any. A Thai line's
    // code may outnumber its Thai letters ("พัสดุ TH 048217"): Thai is taken there too.
    auto readRun = [&](const TextRegion& part) -> std::optional<std::vector<Word>> {
        const auto partCrop = prepareRegion(gray, part, profile);
        // Thai letters and their marks often run into one piece of ink ("ได้"): read as a line.
        if (!partCrop || (partCrop->singleGlyph && !profile.thaiWords)) return std::nullopt;
        auto readPart = [&] {
            return profile.thaiWords ? readMarkedLine(pass, gray, part, *partCrop, profile) : readRegion(pass, part, *partCrop, profile);
        };
        auto alone = readPart();
        dropSigns(alone);
        // Alone, a word of a Greek, Cyrillic or Hebrew line may come back in Latin look-alikes
        // ("πληκτρολογεί…" as "TIANKTPOAOYEL..."): it is read once more with Latin barred, and
        // what then reads in the line's script, glyph by glyph surely, is that word. A Thai word
        // alone comes back so sure or unsure ("ที่ ·" as "fi-", "a:"); its Latin is never taken.
        if ((sure(alone) || profile.thaiWords) && lineScript && *lineScript != USCRIPT_LATIN && inOneScript(alone, USCRIPT_LATIN) &&
            !inOneScript(alone, lineScript)) {
            const EngineSetting setting(pass.api, "tessedit_char_blacklist", latinLetters);
            alone = readPart();
            dropSigns(alone);
            const bool glyphBySure = std::all_of(alone.begin(), alone.end(), [&](const Word& w) {
                return text::hasLetterOrDigit(w.text) && everyGlyphAt(w, 0.85f);
            });
            if (alone.empty() || !inOneScript(alone, lineScript) || !(sure(alone) || glyphBySure)) return std::nullopt;
        } else if (!sure(alone) || !(inOneScript(alone, lineScript) || (profile.thaiWords && inOneScript(alone, USCRIPT_THAI)))) {
            return std::nullopt;
        }
        return alone;
    };
    std::vector<PixelRect> joined;
    for (std::size_t n = 0; n < runs.size(); ++n) {
        const auto& run = runs[n];
        TextRegion part;
        part.glyphs = run;
        // A Thai run's leading separator is left to the punctuation's mends.
        const std::size_t opening = profile.thaiWords ? ThaiLinePunctuation::leadingSeparators(run, region.glyphs) : 0;
        part.glyphs.erase(part.glyphs.begin(), part.glyphs.begin() + static_cast<std::ptrdiff_t>(opening));
        if (part.glyphs.empty()) continue;
        for (const auto& g : part.glyphs) part.box = part.box.united(g);
        part.glyphHeight = h;
        if (within && std::none_of(within->begin(), within->end(), [&](const PixelRect& r) { return r.contains(part.box); })) continue;
        auto alone = readRun(part);
        // A small mark after Greek or Cyrillic letters ("·" after "Σεπ") may be read into the last
        // word as a colon or a quote, which the engine then doubts: the letters are read again
        // without it.
        if (!alone && alphabet) {
            TextRegion letters = part;
            const auto small = [&](const PixelRect& g) { return g.height < 0.5 * h && g.width < 0.5 * h; };
            while (letters.glyphs.size() > 1 && small(letters.glyphs.back())) letters.glyphs.pop_back();
            if (letters.glyphs.size() < part.glyphs.size() &&
                std::any_of(letters.glyphs.begin(), letters.glyphs.end(), tall)) {
                letters.box = {};
                for (const auto& g : letters.glyphs) letters.box = letters.box.united(g);
                alone = readRun(letters);
            }
        }
        if (!alone) continue;
        // Of a run that runs into the next word only its Thai words are taken; the code before them
        // is left to the code's own rereads.
        if (n >= spaced)
            std::erase_if(*alone, [](const Word& w) {
                const auto cps = text::codePoints(w.text);
                return cps.empty() || ScriptText::scriptOf(cps.front()) != USCRIPT_THAI;
            });
        if (n >= spaced || opening > 0) {
            // Their boxes stray over the signs before them: each takes the letters' ink it covers.
            for (auto& w : *alone) {
                PixelRect ink;
                for (const auto& g : run)
                    if (tall(g) && g.centerX() >= w.box.x && g.centerX() < w.box.right()) ink = ink.united(g);
                if (ink.empty()) continue;
                for (auto& sym : w.symbols)
                    if (sym.box.x < ink.x) sym.box = PixelRect{ink.x, sym.box.y, std::max(1, sym.box.right() - ink.x), sym.box.height};
                w.box = PixelRect{ink.x, w.box.y, std::max(1, w.box.right() - ink.x), w.box.height};
            }
        }
        for (auto& w : *alone) {
            w.line = words.front().line;
            const auto at = std::find_if(words.begin(), words.end(), [&](const Word& o) {
                return rightToLeft ? o.box.x < w.box.x : o.box.x > w.box.x;
            });
            words.insert(at, std::move(w));
        }
        joined.push_back(part.box);
    }
    if (!within && alphabet && !joined.empty()) rereadUnreadRuns(pass, gray, region, profile, words, &joined);
}

// A leading minus bar that the line model left out of the amount it read is the amount's sign. A
// line that read no digit behind the bar may be an amount the bar threw the line model off: it is
// read again without the bar, and where that reads an amount the bar is its sign.
void rereadAmountAfterMinus(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                            std::vector<Word>& words) {
    if (!opensWithMinusBar(region.glyphs)) return;
    // Read with its digits, the amount may leave the bar out ("15%" for "−15%"), or read the bar
    // into the sign after it as one glyph ("개4,750" for "−₩4,750"): that one is read again.
    if (std::any_of(words.begin(), words.end(), [](const Word& w) { return DigitRuns::hasDigit(w.text); })) {
        const PixelRect& bar = region.glyphs.front();
        if (joinMinusBarToAmount(words, bar) || words.front().symbols.empty()) return;
        const PixelRect& first = words.front().symbols.front().box;
        if (!profile.compoundGlyphs || first.x > bar.centerX() || first.right() <= bar.right() ||
            DigitRuns::hasDigit(words.front().symbols.front().text))
            return;
    }
    auto amount = readGlyphsFrom(pass, gray, region, 1, profile);
    // Read without the bar, the first box may still reach back over the cut.
    if (amount && !amount->empty() && !amount->front().symbols.empty()) {
        PixelRect& first = amount->front().symbols.front().box;
        const int from = region.glyphs[1].x;
        if (first.x < from && first.right() > from) first.width = first.right() - from, first.x = from;
    }
    if (amount && joinMinusBarToAmount(*amount, region.glyphs.front())) words = std::move(*amount);
}

// The words of another reading whose middle lies in `w`, and their mean confidence.
struct ReadOver {
    std::vector<Word> words;
    float confidence = 0;
};
ReadOver wordsReadOver(const std::vector<Word>& reading, const Word& w) {
    ReadOver r;
    for (const auto& b : reading)
        if (const int middle = b.box.x + b.box.width / 2; middle >= w.box.x && middle < w.box.right()) r.words.push_back(b);
    for (const auto& b : r.words) r.confidence += b.confidence / static_cast<float>(r.words.size());
    return r;
}

// The line model parts a short code of mixed case that the reading with its letters barred reads
// as one word ("ΝοΙ ΤΕ" for "VoLTE"): where one barred word lies over two words or more whose
// letters run together are in doubt, the barred word stands for them if it is surer.
void joinPartsReadAsOne(std::vector<Word>& words, const std::vector<Word>& barred, ScriptPreference::Script lineScript,
                        ScriptPreference::Script barredScript) {
    for (const auto& b : barred) {
        auto under = [&](const Word& w) {
            const int middle = w.box.x + w.box.width / 2;
            return middle >= b.box.x && middle < b.box.right();
        };
        const auto first = std::find_if(words.begin(), words.end(), under);
        if (first == words.end()) continue;
        auto last = first;
        while (last + 1 != words.end() && under(*(last + 1))) ++last;
        if (last == first || std::any_of(last + 1, words.end(), under)) continue;
        std::string joined;
        float confidence = 0;
        for (auto it = first; it <= last; ++it) joined += it->text, confidence += it->confidence;
        confidence /= static_cast<float>(last - first + 1);
        if (b.confidence <= confidence || ScriptPreference::scriptInDoubt(joined, lineScript, confidence) != barredScript ||
            lettersAndDigits(b.text) < lettersAndDigits(joined))
            continue;
        const int line = first->line;
        *first = b;
        first->line = line;
        words.erase(first + 1, last + 1);
    }
}

// A Cyrillic or Greek line mixes in Latin codes and units, and the engine guesses some of them in
// the wrong script ("LTE" as "ГТЕ", "χλμ." as "XAU."): a word whose script is in doubt is read
// again with the script it was read in barred, and the barred reading's words over it are kept
// where they are surer.
void rereadInOtherScript(Pass& pass, const Crop& crop, ScriptPreference::Script lineScript, std::vector<Word>& words) {
    using Script = ScriptPreference::Script;
    std::vector<PixelRect> digitCodes;  // codes of digits taken with the line's letters barred
    for (Script barredScript : {lineScript, Script::latin}) {
        auto code = [&](const Word& w) { return barredScript == lineScript && ScriptPreference::mayBeLatinCode(w.text, lineScript); };
        // Greek writes some units in Latin letters ("142 bpm", "7,4 kWh"), which the Greek
        // letters' look-alikes would spell as a word of neither script; Cyrillic spells its own.
        auto unit = [&](const Word& w) {
            return barredScript == Script::latin && lineScript == Script::greek &&
                   LatinUnits::isUnitBesideNumber(words, static_cast<std::size_t>(&w - words.data()));
        };
        auto doubtful = [&](const Word& w) {
            if (std::find(digitCodes.begin(), digitCodes.end(), w.box) != digitCodes.end() || unit(w)) return false;
            return ScriptPreference::scriptInDoubt(w.text, lineScript, w.confidence) == barredScript || code(w);
        };
        if (std::none_of(words.begin(), words.end(), doubtful)) continue;
        std::vector<Word> barred;
        {
            const std::string letters = ScriptPreference::lettersOf(barredScript);
            const EngineSetting setting(pass.api, "tessedit_char_blacklist", letters.c_str());
            bool none = false;
            if (pass.recognize(crop.pix.get(), tesseract::PSM_SINGLE_LINE)) {
                const auto whole = readWords(pass.api, crop.placement);
                none = whole.empty();
                barred = dropJunk(whole, 0.5f);
            }
            // With a Greek or Cyrillic line's letters barred the model now and then reads nothing
            // at all, not even junk, of a line of letters only that it reads whole a little larger
            // ("VoLTE" on a status bar); figures and signs read so lose their place.
            const bool lettersOnly = none && std::all_of(words.begin(), words.end(), [](const Word& w) {
                const auto chars = text::codePoints(w.text);
                return std::all_of(chars.begin(), chars.end(), [](char32_t c) { return u_isalpha(static_cast<UChar32>(c)) != 0; });
            });
            const auto larger = barredScript != Script::latin && lettersOnly ? scaledCrop(crop, 1.25) : std::nullopt;
            if (larger && pass.recognize(larger->pix.get(), tesseract::PSM_SINGLE_LINE))
                barred = dropJunk(readWords(pass.api, larger->placement), 0.5f);
        }
        joinPartsReadAsOne(words, barred, lineScript, barredScript);
        std::vector<Word> out;
        std::vector<PixelRect> taken;
        for (auto& w : words) {
            const auto [over, confidence] = doubtful(w) ? wordsReadOver(barred, w) : ReadOver{};
            // The ink tells a code whose letters the line's script lacks: a sure reading will do.
            // A code of digits read with the line's letters before a digit ("Ί4ς" for "14C") reads
            // right with them barred, digits and Latin capitals, the engine a little less sure; it
            // is not read again with Latin barred, which spells it in the line's letters again.
            const std::string overText = joinedText(over);
            const bool digitCode = barredScript == lineScript && confidence >= 0.6f &&
                                   ScriptPreference::mayBeDigitCode(w.text, lineScript) && DigitRuns::hasDigit(overText) &&
                                   ScriptPreference::scriptInDoubt(overText, lineScript, 0.0f) == Script::latin;
            if (!over.empty() && (confidence > w.confidence || (code(w) && confidence >= 0.85f) || digitCode) &&
                !(barredScript == Script::latin && ScriptPreference::mayBeDigitCode(overText, lineScript)) &&
                lettersAndDigits(overText) >= lettersAndDigits(w.text) &&
                !(code(w) && ScriptPreference::spellsLookAlikes(w.text, overText, Script::latin))) {
                if (digitCode)
                    for (const auto& b : over) digitCodes.push_back(b.box);
                for (const auto& b : over) taken.push_back(b.box);
                out.insert(out.end(), over.begin(), over.end());
            } else {
                out.push_back(std::move(w));
            }
        }
        LookalikeAlphabets::dropPartsReadInto(out, taken);
        words = std::move(out);
    }
}

// Ink read alone by the Latin model, as one line, `cut` out once the model is there; nothing
// where no such model is kept or `cut` gives nothing.
template <typename Cut>
std::vector<Word> readWithLatinModel(Pass& pass, Cut cut) {
    tesseract::TessBaseAPI* latin = pass.latin ? pass.latin() : nullptr;
    const std::optional<Crop> crop = latin ? cut() : std::nullopt;
    if (!crop) return {};
    Pass alone = pass.withModel(*latin);
    return alone.recognize(crop->pix.get(), tesseract::PSM_SINGLE_LINE) ? readWords(alone.api, crop->placement) : std::vector<Word>{};
}

// A word's ink read alone by the Latin model.
std::vector<Word> readWithLatinModel(Pass& pass, Pix* gray, const TextRegion& region, const Word& w) {
    return readWithLatinModel(pass, [&] { return cropUnder(gray, region, w, ScriptProfile{}); });
}

// A word's ink read alone as one word, with one engine setting (a list of allowed or barred
// characters) in force for that read.
std::vector<Word> readWordAlone(Pass& pass, Pix* gray, const TextRegion& region, const Word& w, const ScriptProfile& profile,
                                const char* setting, const char* value) {
    const auto crop = cropUnder(gray, region, w, profile);
    if (!crop) return {};
    const EngineSetting only(pass.api, setting, value);
    return readAsOneWord(pass, *crop);
}

// A doubtful Latin word of such a line that the line's reading with Latin barred lost or left
// unsure ("από" as "arto", "με" as "UE") is read again alone on its ink with Latin barred, and
// becomes the line's own word where the dictionary knows that reading and not the Latin one. A
// code of more figures than letters ("14C"), or of as many with a figure first ("1n", "−3°C"), is
// no such word: alone, its figures read as letters too ("−3°C" as "ου"). A letter before a
// figure ("C6" for "Сб") may be a word whose letter was read as one.
void rereadLatinWordsAlone(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                           ScriptPreference::Script lineScript, std::vector<Word>& words) {
    const auto isWord = dictionaryOf(pass.api);
    for (auto& w : words) {
        const auto digits = DigitRuns::digitCount(w.text);
        const auto opening = std::find_if(w.symbols.begin(), w.symbols.end(),
                                          [](const RecognizedSymbol& s) { return text::hasLetterOrDigit(s.text); });
        const bool figureFirst = opening != w.symbols.end() && DigitRuns::isDigit(opening->text);
        const auto characters = lettersAndDigits(w.text);
        if (w.symbols.empty() || 2 * digits > characters || (figureFirst && 2 * digits == characters) ||
            ScriptPreference::scriptInDoubt(w.text, lineScript, w.confidence) != ScriptPreference::Script::latin ||
            isWord(w.text))
            continue;
        std::vector<Word> read = readWordAlone(pass, gray, region, w, profile, "tessedit_char_blacklist", latinLetters);
        if (read.size() != 1 || read[0].confidence < 0.3f) continue;
        // Alone, the line model adds stray stops and brackets at the word's ends.
        auto& alone = read[0].symbols;
        auto stray = [](const RecognizedSymbol& s) { return !text::hasLetterOrDigit(s.text); };
        if (!alone.empty() && stray(alone.front()) && !stray(w.symbols.front())) alone.erase(alone.begin());
        if (!alone.empty() && stray(alone.back()) && !stray(w.symbols.back())) alone.pop_back();
        if (alone.empty() || lettersAndDigits(read[0].text) > lettersAndDigits(w.text)) continue;
        read[0].fitToSymbols();
        AccentMarks::toMonotonicGreek(read[0]);
        if (!isWord(read[0].text)) continue;
        read[0].line = w.line;
        w = std::move(read[0]);
    }
}

// Thai ink the engine doubtfully read as Latin letters ("ใช่" as "tw") is read again with Latin
// barred; such a word takes the Thai words read over it where they are surer, or sure enough
// where the ink cannot be those Latin letters.
void rereadLatinAsThai(Pass& pass, const Crop& crop, int glyphHeight, std::vector<Word>& words) {
    // A Thai abbreviation's letters before its dot ("อ." as "a."): lower-case Latin, however sure.
    auto abbreviation = [](const Word& w) {
        return w.text.size() >= 2 && w.text.back() == '.' &&
               std::all_of(w.text.begin(), w.text.end() - 1, [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; });
    };
    // Latin letters of x-height only ("aan") on ink that reaches well above or below the line's
    // letters: marks that Latin does not have, over Thai letters.
    auto markedInk = [&](const Word& w) {
        return glyphHeight > 0 && w.box.height >= 1.4 * glyphHeight && !w.text.empty() &&
               std::all_of(w.text.begin(), w.text.end(),
                           [](char c) { return std::string_view("acemnorsuvwxz").find(c) != std::string_view::npos; });
    };
    // A leading vowel's tall stroke read as an opening bracket before a small letter or two ("ได้"
    // as "[a"): a bracket that opens no Latin word.
    auto bracketedSmallLetters = [](const Word& w) {
        return w.text.size() >= 2 && w.text.size() <= 3 && std::string_view("[({").find(w.text.front()) != std::string_view::npos &&
               std::all_of(w.text.begin() + 1, w.text.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; });
    };
    // A short item of one or two figures (or a figure and a small letter) and a stop ("อา." as
    // "01."): a Thai day's abbreviation, whose round letters read as figures too, so the line is
    // read again with figures barred as well.
    auto figureAbbreviation = [&](const Word& w) {
        return words.size() == 1 && w.text.size() >= 2 && w.text.size() <= 3 && w.text.back() == '.' &&
               std::any_of(w.text.begin(), w.text.end() - 1, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }) &&
               std::all_of(w.text.begin(), w.text.end() - 1, [](char c) {
                   return std::isdigit(static_cast<unsigned char>(c)) != 0 || std::islower(static_cast<unsigned char>(c)) != 0;
               });
    };
    auto surelyThai = [&](const Word& w) { return abbreviation(w) || figureAbbreviation(w) || markedInk(w) || bracketedSmallLetters(w); };
    auto doubtfulLatin = [&](const Word& w) {
        return surelyThai(w) || (w.confidence < 0.8f && !w.text.empty() &&
               std::all_of(w.text.begin(), w.text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }));
    };
    if (std::none_of(words.begin(), words.end(), doubtfulLatin)) return;
    std::vector<Word> barred;
    {
        const bool figures = std::any_of(words.begin(), words.end(), figureAbbreviation);
        const EngineSetting setting(pass.api, "tessedit_char_blacklist", figures ? latinLettersAndDigits : latinLetters);
        if (pass.recognize(crop.pix.get(), tesseract::PSM_SINGLE_LINE))
            barred = dropJunk(MarkedScriptWords::withMarksAttached(readWords(pass.api, crop.placement)), 0.5f);
    }
    auto thaiOnly = [](const Word& w) {
        return std::none_of(w.text.begin(), w.text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    };
    std::vector<Word> out;
    for (auto& w : words) {
        const auto [over, confidence] = doubtfulLatin(w) ? wordsReadOver(barred, w) : ReadOver{};
        if (!over.empty() && MarkedScriptWords::anyMarkedLetter(over) && std::all_of(over.begin(), over.end(), thaiOnly) &&
            confidence > (surelyThai(w) ? 0.6f : w.confidence))
            out.insert(out.end(), over.begin(), over.end());
        else
            out.push_back(std::move(w));
    }
    words = std::move(out);
}

// One mark of ink read alone as a region of its own, set `glyphHeight` tall.
std::vector<Word> readMarkAlone(Pass& pass, Pix* gray, const PixelRect& mark, int glyphHeight, const ScriptProfile& profile) {
    TextRegion alone;
    alone.box = mark;
    alone.glyphs = {mark};
    alone.glyphHeight = glyphHeight;
    const auto crop = prepareRegion(gray, alone, profile);
    return crop ? readRegion(pass, alone, *crop, profile) : std::vector<Word>{};
}

// The mark the region finder peeled off a number's end, read alone: a Han counter or unit
// joins the number, anything else stays an icon.
void readUnitAfterNumber(Pass& pass, Pix* gray, const PixelRect& mark, const ScriptProfile& profile, ReadRegion& r) {
    auto read = readMarkAlone(pass, gray, mark, mark.height, profile);
    if (read.size() != 1 || !ScriptReading::isCountUnit(read[0].text) || read[0].confidence < 0.6f) return;
    r.words.push_back(std::move(read[0]));
    r.region.glyphs.push_back(mark);
    r.region.box = r.region.box.united(mark);
}

// A syllable or Han glyph closing a number or a Latin code that came back as digits or letters,
// read again alone with Latin and digits barred: it takes the symbols read on its ink where it
// reads surely as one such glyph.
void rereadGlyphsAfterDigits(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                             std::vector<Word>& words) {
    auto found = ScriptReading::squareGlyphsAfterDigits(words, region.glyphs);
    const auto afterLatin = LatinCodes::glyphsAfterLatin(words, region.glyphs);
    found.insert(found.end(), afterLatin.begin(), afterLatin.end());
    if (found.empty()) return;
    const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
    for (const auto& f : found) {
        const auto read = readMarkAlone(pass, gray, f.ink, region.glyphHeight, profile);
        if (read.size() != 1 || text::graphemeCount(read[0].text) != 1 || !ScriptReading::isCompoundWord(read[0].text) ||
            read[0].confidence < 0.8f || ScriptReading::opensNextWord(words, f.word, read[0].text))
            continue;
        words[f.word].endWithGlyph(f.firstSymbol, read[0].text, f.ink, read[0].confidence);
    }
}

// Capitals of a Latin code that another script's line model read as look-alike digits ("B2" as
// "82"), told by the stem they stand on, are read again on the word's ink alone with those digits
// barred: the word takes the stemmed capitals read in their places where the rest reads as before.
void rereadDigitsOnStems(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                         std::vector<Word>& words) {
    for (const auto& found : LatinCodes::digitsOnStems(gray, words, region.glyphs)) {
        Word& w = words[found.word];
        std::string allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:-";
        for (std::size_t k : found.symbols) std::erase(allowed, w.symbols[k].text[0]);
        // The word's ink, however few glyphs: small type runs a code's glyphs together.
        const auto crop = cropUnder(gray, region, w, profile);
        if (!crop) continue;
        std::vector<RecognizedSymbol> read;
        {
            const EngineSetting only(pass.api, "tessedit_char_whitelist", allowed.c_str());
            if (pass.recognize(crop->pix.get(), tesseract::PSM_SINGLE_WORD))
                for (const auto& r : readWords(pass.api, crop->placement)) read.insert(read.end(), r.symbols.begin(), r.symbols.end());
        }
        if (read.size() != w.symbols.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < w.symbols.size() && same; ++k) {
            const std::string& t = read[k].text;
            same = std::find(found.symbols.begin(), found.symbols.end(), k) != found.symbols.end()
                       ? t.size() == 1 && std::string_view(LatinCodes::stemmedCapitals).find(t[0]) != std::string_view::npos
                       : t == w.symbols[k].text;
        }
        if (!same) continue;
        for (std::size_t k : found.symbols) w.symbols[k].text = read[k].text;
        w.rejoinText();
    }
}

// Latin numbers of Hebrew and Arabic lines, which their line models read in part, read again
// alone on their ink with Latin characters only. Whether a reading was taken.
bool rereadLatinNumbers(Pass& pass, Pix* gray, const TextRegion& region, const ScriptProfile& profile,
                        std::vector<Word>& words) {
    const auto numbers = LatinNumbersInRtl::numbers(region, words);
    if (numbers.empty()) return false;
    bool taken = false;
    const EngineSetting latin(pass.api, "tessedit_char_whitelist", LatinNumbersInRtl::characters);
    for (const auto& n : numbers) {
        const auto crop = prepareRegion(gray, n.ink, profile);
        if (!crop || crop->singleGlyph) continue;
        // The line mode drops a capital before a digit now and then ("B2" as "2"): a reading
        // holding fewer characters than the ink's glyphs is tried again without line finding,
        // the line mode's own reading too where it stood and still falls short.
        for (auto mode : {tesseract::PSM_SINGLE_LINE, tesseract::PSM_RAW_LINE}) {
            if (!pass.recognize(crop->pix.get(), mode)) break;
            const auto again = dropJunk(readWords(pass.api, crop->placement), 0.5f);
            const bool better = LatinNumbersInRtl::takes(LatinNumbersInRtl::figuresOf(words[n.word], n), again, n.ink);
            if (better) {
                words[n.word] = LatinNumbersInRtl::withQuote(again[0], n);
                LatinNumbersInRtl::cutSymbolsOverNumber(words, n.word);
                taken = true;
            }
            if (again.size() != 1 || text::graphemeCount(again[0].text) >= n.ink.glyphs.size()) break;
        }
    }
    return taken;
}

// A number of a Hebrew line whose first figure the glyph finder ran into the degree sign's ring on
// its left ("°31", read ",1"): the figures' ink without the ring read by the Latin model, which
// reads figures the Hebrew model drops beside the ring. Where it reads more figures, fairly sure,
// they stand, with the comma the word closed with; the ring is the degree stage's to read.
void rereadNumbersPastRing(Pass& pass, Pix* gray, const TextRegion& region, std::vector<Word>& words) {
    for (auto n : LatinNumbersInRtl::numbers(region, words)) {
        auto glyphs = DegreeRings::withoutRings(n.ink.glyphs, [&](const PixelRect& g) {
            std::vector<PixelRect> pieces;
            for (const auto& m : ArabicIndicDigits::marks(gray, g)) pieces.insert(pieces.end(), m.pieces.begin(), m.pieces.end());
            return pieces;
        });
        if (glyphs.empty()) continue;
        n.ink.glyphs = std::move(glyphs);
        n.ink.box = {};
        for (const auto& g : n.ink.glyphs) n.ink.box = n.ink.box.united(g);
        const auto again = dropJunk(readWithLatinModel(pass, [&] { return prepareRegion(gray, n.ink, ScriptProfile{}); }), 0.5f);
        Word& w = words[n.word];
        if (again.size() != 1 || again[0].confidence < 0.6f) continue;
        const auto figuresIn = [](const Word& word) {
            return static_cast<std::size_t>(std::count_if(word.symbols.begin(), word.symbols.end(),
                                                          [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); }));
        };
        const std::size_t digits = figuresIn(again[0]);
        if (digits != again[0].symbols.size() || digits <= figuresIn(w)) continue;
        Word figures = again[0];
        for (const auto& s : w.symbols)
            if (s.text == ",") figures.symbols.push_back(s), figures.box = figures.box.united(s.box);
        figures.rejoinText();
        figures.line = w.line;
        w = std::move(figures);
    }
}

// One glyph read alone on its ink with the characters of `whitelist` only: the one word read.
std::optional<Word> readGlyph(Pass& pass, Pix* gray, const PixelRect& ink, int glyphHeight, const ScriptProfile& profile,
                              const char* whitelist) {
    TextRegion glyph;
    glyph.box = ink, glyph.glyphs = {ink}, glyph.glyphHeight = glyphHeight;
    const auto crop = prepareRegion(gray, glyph, profile);
    if (!crop) return std::nullopt;
    const EngineSetting only(pass.api, "tessedit_char_whitelist", whitelist);
    if (!pass.recognize(crop->pix.get(), tesseract::PSM_SINGLE_CHAR)) return std::nullopt;
    auto read = readWords(pass.api, crop->placement);
    if (read.size() != 1) return std::nullopt;
    return std::move(read[0]);
}

// One glyph of an Arabic line read alone, with Latin capitals and digits only.
std::optional<std::string> readLatinGlyph(Pass& pass, Pix* gray, const PixelRect& ink) {
    const auto read = readGlyph(pass, gray, ink, ink.height, ScriptProfile{}, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (!read || read->confidence < 0.6f) return std::nullopt;
    return read->text;
}

// Letters of small type run together into one wide mark ("retry" after "Tap to", a first "До")
// may be peeled off a label's end as an icon: the label is read again with its wide peeled marks,
// and it takes them back where each reads as a word of letters the engine is sure of; the rest of
// the label keeps its first reading. An icon reads as no such word.
void takeBackPeeledWords(Pass& pass, Pix* gray, const ScriptProfile& profile, ReadRegion& r) {
    if (!r.crop || r.crop->singleGlyph || r.words.empty()) return;
    // Two letters run into one mark ("До", Arabic "هل") stand wider than tall too, though less.
    std::vector<PixelRect> wide;
    for (const auto& m : r.region.peeledIcons)
        if (m.width >= 1.1 * m.height) wide.push_back(m);
    if (wide.empty()) return;
    TextRegion whole = r.region;
    for (const auto& m : wide) whole.glyphs.push_back(m), whole.box = whole.box.united(m);
    std::sort(whole.glyphs.begin(), whole.glyphs.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    std::erase_if(whole.peeledIcons,
                  [&](const PixelRect& m) { return std::find(wide.begin(), wide.end(), m) != wide.end(); });
    auto crop = prepareRegion(gray, whole, profile);
    if (!crop) return;
    auto words = profile.markedGlyphs ? readMarkedLine(pass, gray, whole, *crop, profile)
                                      : readRegion(pass, whole, *crop, profile);
    // The script of the letters read before: a word taken back from a narrower mark is of it.
    std::optional<UScriptCode> lineScript;
    for (const auto& w : r.words)
        for (char32_t c : text::codePoints(w.text))
            if (u_isalpha(static_cast<UChar32>(c)) && !lineScript) lineScript = ScriptText::scriptOf(c);
    const auto markUnder = [&](const Word& w) -> const PixelRect* {
        const PixelRect* under = nullptr;
        // A glyph of Han or Hangul the engine boxes as a sliver starting inside the mark is its
        // last glyph, the box reaching past the ink ("用" of "已用" run together).
        const bool sliver = profile.compoundGlyphs && text::graphemeCount(w.text) == 1 && ScriptReading::isCompoundWord(w.text);
        for (const auto& m : wide)
            if ((w.box.centerX() >= m.x && w.box.centerX() < m.right()) ||
                (sliver && w.box.x > m.x && w.box.x < m.right() && w.box.width < m.height))
                under = &m;
        return under;
    };
    // A capital set tight before a Hangul syllable ("F열") reads as an opening bracket, a word of
    // its own on the syllable's mark: the two are judged as one word, and the capital read again
    // from the bracket's ink later.
    const auto opensSyllable = [&](std::size_t k) {
        if (lineScript != USCRIPT_HANGUL || k + 1 >= words.size() || markUnder(words[k]) != markUnder(words[k + 1])) return false;
        const auto next = text::codePoints(words[k + 1].text);
        return !next.empty() && ScriptText::scriptOf(next.front()) == USCRIPT_HANGUL &&
               everyCharacter(words[k].text, [](UChar32 c) { return u_charType(c) == U_START_PUNCTUATION; });
    };
    std::vector<Word> own;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const Word& w = words[k];
        const PixelRect* under = markUnder(w);
        if (!under) {
            own.push_back(w);
            continue;
        }
        if (opensSyllable(k)) continue;
        const bool letters = everyCharacter(w.text, [](UChar32 c) { return u_isalpha(c) != 0; });
        // Bold syllables that touch make one wide mark ("좌석"): two of them are a word too when
        // they fill the mark at about one a square, as these glyphs stand.
        std::size_t glyphs = text::graphemeCount(w.text) + (k > 0 && opensSyllable(k - 1) ? 1 : 0);
        // The engine may cut the glyphs of one mark into words of their own ("已" boxed over both
        // cells of "已用" run together, "用" a sliver): they count together.
        if (profile.compoundGlyphs && ScriptReading::isCompoundWord(w.text))
            for (std::size_t j = 0; j < words.size(); ++j)
                if (j != k && markUnder(words[j]) == under && ScriptReading::isCompoundWord(words[j].text))
                    glyphs += text::graphemeCount(words[j].text);
        const bool cells = profile.compoundGlyphs && glyphs >= 2 && ScriptReading::isCompoundWord(w.text) &&
                           std::any_of(wide.begin(), wide.end(), [&](const PixelRect& m) {
                               return std::abs(static_cast<double>(m.width) / m.height - static_cast<double>(glyphs)) < 0.6;
                           });
        if (!letters) return;
        if (under->width >= 1.5 * under->height) {
            if (w.confidence < 0.9f || (glyphs < 3 && !cells)) return;
            continue;
        }
        // A narrower mark is an icon unless it reads as a word of the line's own letters that
        // the engine is sure of or knows.
        const auto cps = text::codePoints(w.text);
        const bool ownScript = lineScript && std::all_of(cps.begin(), cps.end(), [&](char32_t c) {
            return ScriptText::scriptOf(c) == *lineScript;
        });
        const bool known = w.confidence >= 0.7f && pass.api.IsValidWord(w.text.c_str());
        if (glyphs < 2 || !ownScript || (w.confidence < 0.9f && !known)) return;
    }
    if (own.size() == words.size()) return;
    const bool knownWhole = profile.spacedMarkedWords && ArabicPeeledWords::restReadsBetter(own, r.words, dictionaryOf(pass.api));
    if (joinedText(own) != joinedText(r.words) && !knownWhole) {
        // Beside the mark the engine may read the rest worse than alone ("14C" as "110" beside
        // such syllables): the rest keeps its first reading, unless Arabic words read known only
        // beside it.
        std::vector<Word> taken;
        for (auto& w : words)
            if (std::find_if(own.begin(), own.end(), [&](const Word& o) { return o.box == w.box; }) == own.end())
                w.line = r.words.front().line, taken.push_back(std::move(w));
        r.words.insert(r.words.end(), taken.begin(), taken.end());
        std::sort(r.words.begin(), r.words.end(), [](const Word& a, const Word& b) { return a.box.x < b.box.x; });
        r.region = std::move(whole);
        return;
    }
    r.region = std::move(whole);
    r.crop = std::move(crop);
    r.words = std::move(words);
}

// One region read by the script's profile: a Hebrew status-bar line that reads without Hebrew
// letters sheds its end icons (`peeled`), a Latin word glued to Han, kana or Hangul is read on its
// own ink, on Arabic screens the Arabic-Indic digits come from a reader of their own (the
// Arabic model reads none), and Latin numbers of Hebrew and Arabic lines are read again alone.
ReadRegion readOneRegion(Pass& pass, Pix* gray, TextRegion region, const ScriptProfile& profile,
                         const std::string& languages, const std::vector<TextRegion>& peeled) {
    const bool arabic = languages.starts_with("ara"), hebrew = languages.starts_with("heb");
    const auto lineScript = ScriptPreference::scriptOfLanguage(languages.substr(0, languages.find('+')));
    const bool alphabet = lineScript == ScriptPreference::Script::greek || lineScript == ScriptPreference::Script::cyrillic;
    ReadRegion r{std::move(region), std::nullopt, {}};
    // A cell's glyph read alone where the line's script has no Latin letters or digits to misread it as.
    const auto readCellBarred = [&](const PixelRect& ink) {
        const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
        return readMarkAlone(pass, gray, ink, r.region.glyphHeight, profile);
    };
    r.crop = prepareRegion(gray, r.region, profile);
    std::vector<Word> aside;  // words of the line's first reading another left out
    // An empty check box beside its caption is a control, not a letter.
    if (r.crop && r.crop->singleGlyph && ControlShapes::isEmptyCheckBox(gray, r.region.box)) return r;
    if (r.crop)
        r.words = profile.markedGlyphs && !r.crop->singleGlyph ? readMarkedLine(pass, gray, r.region, *r.crop, profile, &aside)
                                                               : readRegion(pass, r.region, *r.crop, profile, gray);
    // A Han, kana or Hangul model's word mode spells a code's figures as glyphs; the Latin model
    // reads the capital and figures run into one glyph ("B4").
    if (profile.compoundGlyphs && r.crop && r.crop->singleGlyph && pass.latin)
        if (auto code = ShortItems::capitalAndFiguresRunTogether(r.region.box, r.words, [&] {
                return readWithLatinModel(pass, [&] { return prepareRegion(gray, r.region, ScriptProfile{}); });
            }))
            r.words = {std::move(*code)};
    // A Chinese line read as nothing at every size may still read cell by cell.
    if (profile.compoundGlyphs && languages.starts_with("chi") && r.crop && !r.crop->singleGlyph && r.words.empty())
        if (auto line = HanUnreadLines::readCellByCell(r.region.glyphs, readCellBarred)) r.words = {std::move(*line)};
    // An ellipsis closing an Arabic line throws the line model off the word it ends.
    if (arabic && r.crop && !r.crop->singleGlyph)
        ArabicLineEndEllipses::readWithoutDots(r.words, r.region, dictionaryOf(pass.api), [&](const TextRegion& part) {
            const auto crop = prepareRegion(gray, part, profile);
            return crop && !crop->singleGlyph ? readMarkedLine(pass, gray, part, *crop, profile) : std::vector<Word>{};
        });
    // Two figures set tight, read as one ("71" as "1").
    if (lineScript == ScriptPreference::Script::latin && r.crop && !r.crop->singleGlyph)
        FiguresReadAsOne::mend(r.words, r.region.glyphs, [&](const PixelRect& mark) {
            const EngineSetting digits(pass.api, "tessedit_char_whitelist", "0123456789");
            const auto read = readMarkAlone(pass, gray, mark, r.region.glyphHeight, profile);
            return read.size() == 1 ? read[0].symbols : std::vector<RecognizedSymbol>{};
        });
    // A Greek title read as nothing may be one whose opening Xi the line model misread.
    if (lineScript == ScriptPreference::Script::greek && r.crop && !r.crop->singleGlyph && r.words.empty()) {
        const double height = r.region.glyphHeight * r.crop->placement.scale;
        const double other = (height >= 30 ? 24.0 : 34.0) / height;
        if (auto title = GreekCapitalInk::doubtedXiTitle(gray, r.region.box, {1.0, other, 0.8 * other}, [&](double factor) {
                const auto scaled = scaledCrop(*r.crop, factor);
                if (!scaled || !pass.recognize(scaled->pix.get(), tesseract::PSM_SINGLE_LINE)) return std::vector<Word>{};
                return readWords(pass.api, scaled->placement);
            }))
            r.words = {std::move(*title)};
    }
    // `part` read from its crop scaled by `factor`.
    const auto readScaled = [&](const TextRegion& part, const Crop& crop, double factor) {
        const auto scaled = scaledCrop(crop, factor);
        return scaled ? readRegion(pass, part, *scaled, profile) : std::vector<Word>{};
    };
    // A short label read as nothing may read at another size; lines of Han, kana, Hangul, Thai
    // and Arabic are tried at several sizes already.
    const bool sized = r.crop && (profile.compoundGlyphs || profile.markedGlyphs) && !r.crop->singleGlyph;
    const bool loneUnread = r.crop && r.crop->singleGlyph && r.words.empty();
    std::vector<std::vector<Word>> hebrewAtSizes;  // a Hebrew line's readings at those sizes
    const auto readFirstWhole = [&] {
        return pass.recognize(r.crop->pix.get(), tesseract::PSM_SINGLE_LINE) ? readWords(pass.api, r.crop->placement)
                                                                             : std::vector<Word>{};
    };
    if (r.crop && r.words.empty() && !sized && ShortItems::worthReadingAgain(r.region.box, r.region.glyphHeight))
        r.words = ShortItems::readAtOtherSizes(
            [&](double factor) {
                auto words = readScaled(r.region, *r.crop, factor);
                if (hebrew) hebrewAtSizes.push_back(words);
                return words;
            },
            r.crop->singleGlyph ? ShortItems::FirstReader{} : ShortItems::FirstReader{readFirstWhole});
    // A Hebrew caption doubted at every size stands where the sizes agree on its letters.
    if (hebrew && r.crop && !r.crop->singleGlyph && r.words.empty())
        if (auto agreed = HebrewReadingsAtSizes::agreed(hebrewAtSizes, readFirstWhole)) r.words = std::move(*agreed);
    // A lone Arabic mark its own size leaves unread: the short word it reads with Latin barred.
    if (arabic && loneUnread)
        if (auto known = ArabicLoneWords::knownAtSizes([&](double factor) {
                const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
                return readScaled(r.region, *r.crop, factor);
            }, dictionaryOf(pass.api)))
            r.words = std::move(*known);
    // A lone mark of heavy type may read as itself only with its strokes thinned.
    if (arabic && loneUnread && r.words.empty())
        if (auto word = ArabicHeavyWords::loneMarkThinned(r.crop->pix.get(), glyphHeightIn(r.region, *r.crop), dictionaryOf(pass.api),
                                                          [&](Pix* thin, double factor) {
                                                              const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
                                                              const Crop crop{PixPtr(pixClone(thin)), r.crop->placement, true};
                                                              return readScaled(r.region, crop, factor);
                                                          }))
            r.words = {std::move(*word)};
    // A lone sans lam-alif the engine reads as a figure; a figure of open strokes is read once.
    if (arabic && r.crop && r.crop->singleGlyph && ArabicLoneLamAlif::isLoneFigure(r.words) &&
        ArabicLoneLamAlif::inkMayBeLigature(gray, withMargin(r.region)))
        if (auto lamAlif = ArabicLoneLamAlif::readAsFigure(r.words, [&](double factor) {
                const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
                return readScaled(r.region, *r.crop, factor);
            }))
            r.words = {std::move(*lamAlif)};
    if (hebrew && r.crop && r.crop->singleGlyph)
        if (auto pair = HebrewJoinedLetters::read(r.words, r.region.box, [&](double factor) {
                const EngineSetting hebrewOnly(pass.api, "tessedit_char_whitelist", HebrewWordsAgain::characters);
                if (factor == 1.0) return readAsOneWord(pass, *r.crop);
                const auto scaled = scaledCrop(*r.crop, factor);
                return scaled ? readAsOneWord(pass, *scaled) : std::vector<Word>{};
            }, dictionaryOf(pass.api)))
            r.words = {std::move(*pair)};
    // A lone letter read as nothing, its geresh left out of the region: read with the geresh.
    if (hebrew && r.crop && r.crop->singleGlyph && r.words.empty())
        if (auto letter = HebrewLoneLetters::read(gray, r.region.box, [&](const PixelRect& geresh) {
                TextRegion both = r.region;
                both.box = both.box.united(geresh);
                both.glyphs.insert(both.glyphs.begin(), geresh);
                const auto crop = prepareRegion(gray, both, profile);
                std::vector<Word> w;
                if (crop) w = readRegion(pass, both, *crop, profile);
                if (w.empty() && crop)
                    w = ShortItems::readAtOtherSizes([&](double factor) { return readScaled(both, *crop, factor); });
                return w;
            }))
            r.words = {std::move(*letter)};
    // The sign of a large "+1" or "−2" throws the line models off the figure: it is read alone.
    if (r.crop && (r.words.empty() || LoneSignedFigures::figureReadAsLetters(r.words, r.region.glyphs)))
        if (const auto sign = LoneSignedFigures::openingSign(gray, r.region.glyphs); !sign.empty()) {
            const EngineSetting digits(pass.api, "tessedit_char_whitelist", "0123456789");
            std::vector<Word> figure;
            if (r.region.glyphs.size() == 2) figure = readMarkAlone(pass, gray, r.region.glyphs[1], r.region.glyphHeight, profile);
            else if (auto rest = readGlyphsFrom(pass, gray, r.region, 1, profile)) figure = std::move(*rest);
            if (LoneSignedFigures::join(figure, sign, r.region.glyphs.front())) r.words = std::move(figure);
        }
    if (r.crop && !r.words.empty()) DegreeFigures::closeWithRing(r.words, r.region, gray);
    if (r.crop && r.words.empty())
        r.words = DegreeFigures::read(r.region, gray, [&](const TextRegion& part, bool figuresOnly) {
            std::optional<EngineSetting> digits;
            if (figuresOnly) digits.emplace(pass.api, "tessedit_char_whitelist", "0123456789");
            const auto crop = prepareRegion(gray, part, profile);
            return crop ? readRegion(pass, part, *crop, profile) : std::vector<Word>{};
        }, alphabet);
    if (auto part = peeled.empty() ? std::nullopt : ScriptReading::peeledPart(r.region, peeled)) {
        const bool ownLetters = std::any_of(r.words.begin(), r.words.end(), [](const Word& w) {
            return ScriptText::isRightToLeft(w.text);
        });
        if (!ownLetters) {
            r.region = std::move(*part);
            r.crop = prepareRegion(gray, r.region, profile);
            r.words = r.crop ? readRegion(pass, r.region, *r.crop, profile) : std::vector<Word>{};
        }
    }
    if (!profile.wholeBand || profile.compoundGlyphs || profile.spacedMarkedWords)
        takeBackPeeledWords(pass, gray, profile, r);
    if (arabic && r.crop && !r.crop->singleGlyph)
        ArabicPeeledWords::takeBack(r.region, r.words, dictionaryOf(pass.api), [&](const TextRegion& whole) {
            const auto crop = prepareRegion(gray, whole, profile);
            return crop ? readMarkedLine(pass, gray, whole, *crop, profile) : std::vector<Word>{};
        });
    if (!profile.compoundGlyphs && (!profile.markedGlyphs || profile.thaiWords) && r.crop && !r.crop->singleGlyph)
        rereadUnreadRuns(pass, gray, r.region, profile, r.words);
    // The line's marks `ink` read alone.
    const auto readInkAlone = [&](const std::vector<PixelRect>& ink) {
        TextRegion part;
        part.glyphs = ink, part.glyphHeight = r.region.glyphHeight;
        for (const auto& g : ink) part.box = part.box.united(g);
        const auto crop = prepareRegion(gray, part, profile);
        return crop ? readRegion(pass, part, *crop, profile) : std::vector<Word>{};
    };
    if (alphabet && r.crop && !r.crop->singleGlyph) {
        AmountEndSigns::readInto(r.words, r.region.glyphs, readInkAlone);
        const std::string sign = spacedSignAfterAmounts(languages);
        SpacedAmountSigns::readInto(r.words, r.region.glyphs, sign, readInkAlone);
        LetteredAmounts::readInto(r.words, sign, [&](const std::string& characters) {
            const EngineSetting figures(pass.api, "tessedit_char_whitelist", characters.c_str());
            return pass.recognize(r.crop->pix.get(), tesseract::PSM_SINGLE_LINE) ? readWords(pass.api, r.crop->placement)
                                                                                 : std::vector<Word>{};
        });
    }
    // The line's ink between x = `from` and x = `to` read alone; a piece a quote runs into keeps
    // its part inside. A single glyph is read only where `oneGlyph` (a Thai word's letters and
    // marks may run into one piece: "ได้").
    const auto readInkBetween = [&](int from, int to, bool oneGlyph = false) {
        TextRegion part;
        part.glyphHeight = r.region.glyphHeight;
        for (const auto& g : r.region.glyphs) {
            const int left = std::max(g.x, from), right = std::min(g.right(), to);
            if (left >= right) continue;
            const PixelRect kept{left, g.y, right - left, g.height};
            part.glyphs.push_back(kept);
            part.box = part.box.united(kept);
        }
        const auto crop = prepareRegion(gray, part, profile);
        return crop && (oneGlyph || !crop->singleGlyph) ? readMarkedLine(pass, gray, part, *crop, profile) : std::vector<Word>{};
    };
    if (profile.thaiWords && r.crop && !r.crop->singleGlyph)
        ThaiOpeningQuotes::mend(r.words, r.region.glyphs, r.region.glyphHeight, dictionaryOf(pass.api),
                                [&](int from) { return readInkBetween(from, INT_MAX); });
    if (profile.thaiWords && r.crop && !r.crop->singleGlyph)
        ThaiQuotedLines::mend(r.words, r.region.glyphs, r.region.glyphHeight, dictionaryOf(pass.api), readInkBetween);
    if (profile.thaiWords && r.crop && !r.crop->singleGlyph)
        ThaiLoneAbbreviations::readInto(r.words, [&](double height) {
            const double factor = height / std::max(1.0, r.region.glyphHeight * r.crop->placement.scale);
            const auto scaled = factor < 1.0 ? scaledCrop(*r.crop, factor) : std::nullopt;
            const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
            const Crop& crop = scaled ? *scaled : *r.crop;
            return pass.recognize(crop.pix.get(), tesseract::PSM_SINGLE_LINE)
                       ? MarkedScriptWords::withMarksAttached(readWords(pass.api, crop.placement))
                       : std::vector<Word>{};
        });
    if (profile.thaiWords && r.crop && !r.crop->singleGlyph) rereadLatinAsThai(pass, *r.crop, r.region.glyphHeight, r.words);
    if (profile.thaiWords && r.crop && !r.crop->singleGlyph)
        ThaiLatinWords::readInto(r.words, [&](const Word& w) {
            return readWordAlone(pass, gray, r.region, w, profile, "tessedit_char_whitelist", latinLetters);
        });
    if (profile.thaiWords && r.crop && !r.crop->singleGlyph)
        ThaiTrailingLatin::readInto(r.words, r.region.box, dictionaryOf(pass.api), [&](const Word& w) {
            return readWordAlone(pass, gray, r.region, w, profile, "tessedit_char_whitelist", latinLetters);
        });
    if (profile.thaiWords && r.crop && !r.crop->singleGlyph) {
        // The marks peeled off the line's right end as icons may be a code's letters run together.
        TextRegion whole = r.region;
        std::erase_if(whole.peeledIcons, [&](const PixelRect& m) {
            if (m.x < r.region.box.right()) return false;
            whole.glyphs.push_back(m);
            whole.box = whole.box.united(m);
            return true;
        });
        if (ThaiLineEndCodes::readInto(r.words, whole.glyphs, whole.glyphHeight, [&](const Word& span) {
                return readWordAlone(pass, gray, whole, span, profile, "tessedit_char_whitelist", latinLettersAndDigits);
            }))
            r.region = std::move(whole);
    }
    if (profile.thaiWords && r.crop && !r.crop->singleGlyph) {
        // Both read the line once with Latin barred, where a word calls for it.
        std::optional<std::vector<Word>> barredLine;
        const auto readLatinBarred = [&] {
            if (!barredLine) {
                const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLetters);
                barredLine = pass.recognize(r.crop->pix.get(), tesseract::PSM_SINGLE_LINE) ? readWords(pass.api, r.crop->placement)
                                                                                           : std::vector<Word>{};
            }
            return *barredLine;
        };
        ThaiAbbreviations::readInto(r.words, readLatinBarred);
        ThaiMarkedLatin::readInto(r.words, gray, readLatinBarred, dictionaryOf(pass.api), [&](const Word& w) {
            const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLetters);
            return readInkBetween(w.box.x, w.box.right(), true);
        });
        ThaiDroppedLetters::restore(r.words, r.region.glyphs, r.region.glyphHeight, dictionaryOf(pass.api), readCellBarred, gray);
    }
    if (const auto own = ScriptPreference::scriptOfLanguage(languages.substr(0, languages.find('+')));
        own && r.crop && !r.crop->singleGlyph) {
        rereadInOtherScript(pass, *r.crop, *own, r.words);
        rereadLatinWordsAlone(pass, gray, r.region, profile, *own, r.words);
        ScriptWordsAlone::readInto(r.words, *own, dictionaryOf(pass.api), [&](const Word& w) {
            return readWordAlone(pass, gray, r.region, w, profile, "tessedit_char_blacklist", latinLetters);
        }, [&] {
            const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLetters);
            return pass.recognize(r.crop->pix.get(), tesseract::PSM_SINGLE_LINE) ? readWords(pass.api, r.crop->placement)
                                                                                 : std::vector<Word>{};
        });
        if (*own == ScriptPreference::Script::greek && pass.latin)
            GreekLatinUnits::readInto(r.words, dictionaryOf(pass.api), [&](const Word& w) {
                return dropJunk(readWithLatinModel(pass, gray, r.region, w), 0.5f);
            });
        if (alphabet && pass.latin)
            DollarSignCodes::readInto(r.words, gray, [&](const Word& w) { return dropJunk(readWithLatinModel(pass, gray, r.region, w), 0.5f); });
        if (*own == ScriptPreference::Script::cyrillic) {
            CyrillicSmallCapitalWords::readInto(r.words, r.region.glyphs, [&](const Word& w) {
                return readWordAlone(pass, gray, r.region, w, profile, "tessedit_char_blacklist", latinLetters);
            });
            CyrillicSmallCapitalWords::lowerSmallCapitals(r.words, r.region.glyphs);
        }
    }
    // The Latin model's reading of `ink`; a crop of one glyph is read too where `singleGlyphs`.
    const auto readInkWithLatinModel = [&](const TextRegion& ink, bool singleGlyphs) {
        return readWithLatinModel(pass, [&] {
            auto crop = prepareRegion(gray, ink, ScriptProfile{});
            return crop && (singleGlyphs || !crop->singleGlyph) ? std::move(crop) : std::optional<Crop>{};
        });
    };
    if (alphabet && r.crop && !r.crop->singleGlyph && pass.latin)
        AlphabetWordsBeforeCodes::readInto(r.words, r.region.glyphs, dictionaryOf(pass.api), [&](const std::vector<PixelRect>& ink) {
            const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLetters);
            return readInkAlone(ink);
        }, [&](const std::vector<PixelRect>& ink) {
            TextRegion part;
            part.glyphs = ink, part.glyphHeight = r.region.glyphHeight;
            for (const auto& g : ink) part.box = part.box.united(g);
            return dropJunk(readInkWithLatinModel(part, true), 0.5f);
        });
    // After the rereads with Latin barred, which take a code's capital back for a figure.
    if (profile.thaiWords && r.crop && !r.crop->singleGlyph && pass.latin)
        ThaiLatinRuns::readInto(r.region, gray, r.words, [&](const TextRegion& ink) { return readInkWithLatinModel(ink, true); });
    if (profile.thaiWords && r.crop && !r.crop->singleGlyph) ThaiLatinWords::readOpenCapitals(r.words, gray);
    if (!profile.wholeBand && r.crop && !r.crop->singleGlyph) rereadLostAccents(pass, gray, r.region, *r.crop, profile, r.words);
    if (hebrew && r.crop && !r.crop->singleGlyph) rereadAsHebrew(pass, *r.crop, r.words);
    if (hebrew && r.crop && !r.crop->singleGlyph) rereadLatinWordsAsHebrew(pass, gray, r.region, profile, r.words);
    if (hebrew && r.crop)
        HebrewLettersReadTwice::mend(r.words, r.region.glyphs, [&](const PixelRect& ink) -> std::optional<RecognizedSymbol> {
            const auto read = readGlyph(pass, gray, ink, r.region.glyphHeight, profile, hebrewLetters);
            if (!read || read->symbols.size() != 1) return std::nullopt;
            return RecognizedSymbol{read->text, ink, read->confidence};
        });
    if (hebrew && r.crop) rereadHebrewNumerals(pass, gray, r.region, *r.crop, profile, r.words);
    if (hebrew && r.crop && !r.crop->singleGlyph) rereadPartlyReadRange(pass, gray, r.region, profile, r.words);
    if (hebrew && r.crop && !r.crop->singleGlyph) rereadAmountAfterShekel(pass, gray, r.region, profile, r.words);
    // A letter and its geresh taken into a number beside them come out before the numbers are
    // read again, which would spell the letter as a figure.
    if (hebrew && r.crop && !r.crop->singleGlyph)
        if (const auto found = HebrewLettersInNumbers::find(r.region, r.words, [&] {
                return HebrewMarks::inkPieces(gray, withMargin(r.region), r.region.glyphHeight);
            }))
            if (const auto letter = readGlyph(pass, gray, found->letter, r.region.glyphHeight, profile, numeralLetters);
                letter && letter->symbols.size() == 1 && HebrewMarks::isLetter(letter->text) && letter->confidence >= 0.6f)
                HebrewLettersInNumbers::split(r.words, *found, letter->text, letter->confidence);
    // A number read whole again no longer hides the word beside it from the unread runs ("3–7 ביוני").
    if (hebrew && r.crop && !r.crop->singleGlyph && rereadLatinNumbers(pass, gray, r.region, profile, r.words))
        rereadUnreadRuns(pass, gray, r.region, profile, r.words);
    if (hebrew && r.crop && !r.crop->singleGlyph && pass.latin) rereadNumbersPastRing(pass, gray, r.region, r.words);
    // The Hebrew model spells Latin capitals with look-alikes too ("22A" as "223", "B4" as "4"),
    // though it reads the figures Hebrew is written with.
    if (hebrew && r.crop && !r.crop->singleGlyph && pass.latin) {
        if (HebrewLatinUnits::mayBeUnitReadAsHebrew(r.words))
            if (auto unit = HebrewLatinUnits::numberWithUnit(r.words, LatinCodesInRtl::withUnitApart(r.words, readInkWithLatinModel(r.region, false))))
                r.words = std::move(*unit);
        LatinCodesInRtl::mend(r.words, [&](const Word& w) { return readWithLatinModel(pass, gray, r.region, w); }, gray, true);
        HebrewCapitalsAsFigures::readInto(r.region, r.words, [&](const TextRegion& ink) { return readInkWithLatinModel(ink, false); });
        HebrewCapitalLines::readInto(r.words, [&] { return readInkWithLatinModel(r.region, false); });
        HebrewFigureLines::readInto(r.words, [&] { return readInkWithLatinModel(r.region, false); });
        // Before the prefixes: a run of capitals the line model left out may end in one.
        HebrewLatinRuns::readInto(r.region, r.words, [&](const TextRegion& ink) { return readInkWithLatinModel(ink, false); });
    }
    if (hebrew && r.crop && !r.crop->singleGlyph)
        HebrewPrefixes::readInto(r.region, r.words, [&](const TextRegion& glyph) {
            const EngineSetting prefixes(pass.api, "tessedit_char_whitelist", HebrewPrefixes::characters);
            const auto crop = prepareRegion(gray, glyph, profile);
            if (!crop || !pass.recognize(crop->pix.get(), crop->singleGlyph ? tesseract::PSM_SINGLE_CHAR : tesseract::PSM_SINGLE_LINE))
                return std::vector<Word>{};
            return readWords(pass.api, crop->placement);
        });
    if (hebrew && r.crop && !r.crop->singleGlyph) {
        const auto readHebrewOnly = [&](const TextRegion& part) {
            const EngineSetting hebrewOnly(pass.api, "tessedit_char_whitelist", HebrewWordsAgain::characters);
            const auto crop = prepareRegion(gray, part, profile);
            if (!crop || crop->singleGlyph || !pass.recognize(crop->pix.get(), tesseract::PSM_SINGLE_LINE)) return std::vector<Word>{};
            return readWords(pass.api, crop->placement);
        };
        HebrewWordsAgain::readInto(r.region, r.words, [&](const TextRegion& part) { return dropJunk(readHebrewOnly(part), 0.5f); });
        HebrewWordsAgain::readLookalikesInto(r.region, r.words, readHebrewOnly, dictionaryOf(pass.api));
        HebrewUnreadRuns::readInto(r.region, r.words, readHebrewOnly, dictionaryOf(pass.api), gray);
        if (auto word = HebrewUnreadLines::read(r.words, gray, [&] { return readHebrewOnly(r.region); }, dictionaryOf(pass.api)))
            r.words = {std::move(*word)};
    }
    if (r.crop && !r.crop->singleGlyph) rereadAmountAfterMinus(pass, gray, r.region, profile, r.words);
    if (profile.compoundGlyphs && r.crop && !r.crop->singleGlyph && HanSignedFigures::barHidesNextMark(r.words, r.region.glyphs))
        if (auto figure = readGlyphsFrom(pass, gray, r.region, 1, profile);
            figure && HanSignedFigures::joinBar(*figure, r.region.glyphs.front(), r.words))
            r.words = std::move(*figure);
    if (profile.compoundGlyphs && r.crop && !r.crop->singleGlyph) rereadAfterOpeningBracket(pass, gray, r.region, profile, r.words);
    if (profile.compoundGlyphs && r.crop && !r.crop->singleGlyph) rereadMisreadFigure(pass, *r.crop, r.words);
    if (profile.compoundGlyphs && r.crop) rereadAsHan(pass, r.region, *r.crop, r.words, languages.starts_with("jpn"));
    if (profile.compoundGlyphs && r.crop && r.crop->singleGlyph && r.words.size() == 1)
        if (auto glyph = LoneHanGlyphs::agreedAtOtherSizes(r.words[0], r.region.box, [&](double factor) {
                const auto scaled = scaledCrop(*r.crop, factor);
                return scaled && pass.recognize(scaled->pix.get(), tesseract::PSM_SINGLE_CHAR)
                           ? readWords(pass.api, scaled->placement)
                           : std::vector<Word>{};
            }))
            r.words = {std::move(*glyph)};
    // A lone glyph read as a sign of its likeness, as a capital (Han and kana screens), or as nothing.
    const bool loneCapital = !languages.starts_with("kor") && LoneHanGlyphs::isLatinLetter(r.words);
    const bool loneSmallKana = languages.starts_with("jpn") && LoneHanGlyphs::isSmallKana(r.words);
    if (profile.compoundGlyphs && r.crop && r.crop->singleGlyph && (r.words.empty() || loneCapital || loneSmallKana)) {
        const std::string barredHere = std::string(LoneHanGlyphs::barredCharacters()) + (loneSmallKana ? LoneHanGlyphs::smallKana() : "");
        const EngineSetting barred(pass.api, "tessedit_char_blacklist", barredHere.c_str());
        auto readGlyph = [&](const Crop& crop) {
            if (pass.recognize(crop.pix.get(), tesseract::PSM_SINGLE_CHAR))
                if (auto glyph = LoneHanGlyphs::glyphOf(readWords(pass.api, crop.placement), r.region.box)) r.words = {*glyph};
        };
        readGlyph(*r.crop);
        if (r.words.empty() || LoneHanGlyphs::isLatinLetter(r.words) || LoneHanGlyphs::isSmallKana(r.words))
            if (const auto factor = LoneHanGlyphs::smallTextFactor(glyphHeightIn(r.region, *r.crop)))
                if (const auto small = scaledCrop(*r.crop, *factor)) readGlyph(*small);
    }
    if (profile.compoundGlyphs && r.crop && !r.crop->singleGlyph) readTitleGlyphByGlyph(pass, gray, r.region, *r.crop, profile, r.words);
    if (profile.compoundGlyphs && r.crop && !r.crop->singleGlyph && !HanSignedFigures::isFigureAfterBar(r.words))
        rereadLatinOfHanHeight(pass, r.region, *r.crop, r.words);
    if (profile.compoundGlyphs && r.crop && !r.crop->singleGlyph)
        rereadLatinBesideCompound(pass, gray, r.region, r.words, profile, languages.starts_with("kor"));
    if (profile.compoundGlyphs && !languages.starts_with("kor") && r.crop && !r.crop->singleGlyph && pass.own &&
        HanWordsReadAsLatin::anyLatinWord(r.words))
        if (tesseract::TessBaseAPI* own = pass.own()) {
            Pass alone = pass.withModel(*own);
            if (alone.recognize(r.crop->pix.get(), tesseract::PSM_SINGLE_LINE))
                HanWordsReadAsLatin::takeOwnGlyphs(r.words, readWords(alone.api, r.crop->placement));
        }
    // Where none of the mends above read the line's Han glyphs, the sizes may with Latin barred.
    if (profile.compoundGlyphs && r.crop && !r.crop->singleGlyph)
        if (auto han = readTitleWithoutLatin(pass, r.region, *r.crop, r.words)) r.words = std::move(*han);
    if (profile.compoundGlyphs && !languages.starts_with("kor") && r.crop && !r.crop->singleGlyph)
        for (const auto& mark : HanEndGlyphs::marksAtEnds(r.region, r.words)) {
            const EngineSetting barred(pass.api, "tessedit_char_blacklist", LoneHanGlyphs::barredCharacters());
            if (!HanEndGlyphs::join(r.words, mark, readMarkAlone(pass, gray, mark, r.region.glyphHeight, profile))) continue;
            r.region.glyphs.insert(std::upper_bound(r.region.glyphs.begin(), r.region.glyphs.end(), mark,
                                                    [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; }),
                                   mark);
            r.region.box = r.region.box.united(mark);
        }
    if (profile.compoundGlyphs) ScriptReading::dropPartsReadBeforeHan(r.words, r.region.glyphs);
    if (profile.compoundGlyphs && r.crop && !r.crop->singleGlyph)
        if (!HanSurplusGlyphs::drop(r.words, r.region.glyphs, readCellBarred, nullptr, 1, languages.starts_with("jpn") ? 2 : 1) &&
            !languages.starts_with("kor"))
            HanMissingGlyphs::restore(r.words, r.region.glyphs, readCellBarred, [&](const PixelRect& ink) {
                tesseract::TessBaseAPI* other = pass.variant && !pass.variants.empty() ? pass.variant(0) : nullptr;
                if (!other) return std::vector<Word>{};
                Pass alone = pass.withModel(*other);
                const EngineSetting barred(alone.api, "tessedit_char_blacklist", latinLettersAndDigits);
                auto read = readMarkAlone(alone, gray, ink, r.region.glyphHeight, profile);
                HanVariantForms::intoFormsOf(read, pass.model);
                return read;
            });
    if (profile.compoundGlyphs && languages.starts_with("jpn") && r.crop && !r.crop->singleGlyph) {
        if (!HanSurplusGlyphs::dropInRuns(r.words, r.region.glyphs, readCellBarred))
            HanMissingGlyphs::restoreInRuns(r.words, r.region.glyphs, readCellBarred);
        HanMissingGlyphs::restoreBeforeSmallKana(r.words, r.region.glyphs, readCellBarred);
    }
    // The glyphs the line model left unread at a line's start and at its end.
    if (profile.compoundGlyphs && (languages.starts_with("jpn") || languages.starts_with("chi")) && r.crop && !r.crop->singleGlyph)
        for (const bool atEnd : {false, true}) {
            if (const auto lead = HanUnreadLeads::unreadLead(r.words, r.region.glyphs, r.region.glyphHeight, atEnd)) {
                const std::size_t lineCells = HanSurplusGlyphs::hanPlaces(r.words) ? HanSurplusGlyphs::cellCount(r.region.glyphs) : 0;
                HanUnreadLeads::join(r.words, *lead, r.region.glyphHeight, lineCells, readCellBarred(*lead), atEnd,
                                     languages.starts_with("jpn") ? "\u3001" : "\uFF0C");
            }
        }
    if (profile.compoundGlyphs && !languages.starts_with("kor") && r.crop && !r.crop->singleGlyph)
        HanLatinCapitals::mend(r.words, r.region.glyphs, [&](const PixelRect& ink) -> std::optional<RecognizedSymbol> {
            const EngineSetting capitals(pass.api, "tessedit_char_whitelist", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
            const auto read = readMarkAlone(pass, gray, ink, r.region.glyphHeight, profile);
            if (read.size() != 1 || read[0].symbols.size() != 1 || read[0].confidence < 0.7f) return std::nullopt;
            return read[0].symbols[0];
        }, gray);
    if (profile.compoundGlyphs && !languages.starts_with("kor") && r.crop && !r.crop->singleGlyph)
        HanFigureUnits::mend(r.region, r.words, [&](const PixelRect& ink) {
            tesseract::TessBaseAPI* own = pass.own ? pass.own() : nullptr;
            Pass alone = own ? pass.withModel(*own) : pass;
            const EngineSetting barred(alone.api, "tessedit_char_blacklist", LoneHanGlyphs::barredCharacters());
            auto read = readMarkAlone(alone, gray, ink, r.region.glyphHeight, profile);
            if (!languages.starts_with("chi") || !pass.variant || pass.variants.empty()) return read;
            return HanFigureUnits::surerReading(std::move(read), ink, [&] {
                tesseract::TessBaseAPI* other = pass.variant(0);
                if (!other) return std::vector<Word>{};
                Pass forms = pass.withModel(*other);
                const EngineSetting otherBarred(forms.api, "tessedit_char_blacklist", LoneHanGlyphs::barredCharacters());
                auto otherRead = readMarkAlone(forms, gray, ink, r.region.glyphHeight, profile);
                HanVariantForms::intoFormsOf(otherRead, pass.model);
                return otherRead;
            }, [&](const std::string& glyph) { return HanVariantForms::setsGlyph(pass.variants[0], glyph); });
        });
    if (profile.compoundGlyphs && r.crop && !r.crop->singleGlyph) rereadGlyphsAfterDigits(pass, gray, r.region, profile, r.words);
    if (profile.compoundGlyphs && languages.starts_with("kor") && r.crop && !r.crop->singleGlyph)
        HangulFigureUnits::mend(r.words, r.region.glyphs, readCellBarred);
    if (profile.compoundGlyphs && r.crop && !r.crop->singleGlyph)
        HangulCells::rereadAsSyllables(r.words, r.region.glyphs, [&] {
            const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
            return pass.recognize(r.crop->pix.get(), tesseract::PSM_SINGLE_LINE) ? readWords(pass.api, r.crop->placement)
                                                                                 : std::vector<Word>{};
        }, readCellBarred, gray);
    // Before the runs are mended: a code read as nothing leaves its marks to the run beside it.
    if (profile.compoundGlyphs && languages.starts_with("kor") && r.crop && !r.crop->singleGlyph && pass.latin) {
        const auto readLatin = [&](const TextRegion& part) {
            return readWithLatinModel(pass, [&] { return prepareRegion(gray, part, profile); });
        };
        HangulUnreadCodes::readInto(r.words, r.region, readLatin);
        HangulUnreadCodes::readAfterLastFigure(r.words, r.region, readLatin);
        HangulLatinRuns::mend(r.words, r.region, [&](const TextRegion& part) {
            auto read = readLatin(part);
            auto kept = dropJunk(read, 0.5f);
            return kept.empty() ? HangulLatinRuns::surelySpelled(std::move(read)) : kept;
        }, gray);
    }
    if (profile.compoundGlyphs && r.crop)
        if (const auto mark = ScriptReading::markAfterNumber(r.region, r.words)) readUnitAfterNumber(pass, gray, *mark, profile, r);
    if (profile.wholeBand) fitToInk(r.words, r.region.glyphs);
    // A letter's head read as an angle sign ("حتى" as "i>"): the line read with Latin barred names it.
    if (arabic && r.crop && !r.crop->singleGlyph && ArabicAngleSigns::mayHoldLetterHeads(r.words)) {
        const auto barred = readBarringLatin(pass, *r.crop);
        ArabicAngleSigns::takeKnownWords(r.words, barred, dictionaryOf(pass.api));
        // Display type left so: small type's reading names it.
        ScriptProfile small = profile;
        small.glyphHeight = otherArabicHeights(r.region, *r.crop).back();
        const auto again = ArabicAngleSigns::mayHoldLetterHeads(r.words) ? prepareRegion(gray, r.region, small) : std::nullopt;
        if (again) ArabicAngleSigns::takeWordsReadSmaller(r.words, readBarringLatin(pass, *again), dictionaryOf(pass.api));
    }
    if (arabic && r.crop && !r.crop->singleGlyph) rereadLatinWordsAsArabic(pass, gray, r.region, profile, r.words);
    if (arabic && r.crop && !r.crop->singleGlyph) rereadDoubtedRunAsArabic(pass, gray, r.region, profile, r.words);
    const auto readArabicPartAtSizes = [&](const TextRegion& part) {
        std::vector<std::vector<Word>> readings;
        const auto own = prepareRegion(gray, part, profile);
        if (!own || own->singleGlyph) return readings;
        readings.push_back(readBarringLatin(pass, *own));
        for (const double glyphHeight : otherArabicHeights(part, *own))
            if (const auto again = prepareAtHeight(gray, part, profile, glyphHeight)) readings.push_back(readBarringLatin(pass, *again));
        return readings;
    };
    if (arabic && r.crop && !r.crop->singleGlyph) {
        ArabicBodiesReadInPart::mend(r.region, r.words, readArabicPartAtSizes, dictionaryOf(pass.api));
        ArabicBodiesReadInPart::mendUnknown(r.region, r.words, readArabicPartAtSizes, dictionaryOf(pass.api));
    }
    if (arabic && r.crop && !r.crop->singleGlyph)
        ArabicWordScraps::readInto(r.region, r.words, dictionaryOf(pass.api), [&] {
            std::vector<PixelRect> boxes;
            for (const auto& n : ArabicIndicDigits::numbers(gray, withMargin(r.region))) boxes.push_back(n.box);
            return boxes;
        }, [&](const TextRegion& part) {
            const auto crop = prepareRegion(gray, part, profile);
            const EngineSetting barred(pass.api, "tessedit_char_blacklist", ArabicWordScraps::barredCharacters);
            std::vector<std::vector<Word>> readings;
            for (auto mode : {tesseract::PSM_SINGLE_LINE, tesseract::PSM_RAW_LINE})
                if (crop && pass.recognize(crop->pix.get(), mode)) {
                    readings.push_back(MarkedScriptWords::withMarksAttached(readWords(pass.api, crop->placement)));
                    fitToInk(readings.back(), part.glyphs);
                }
            return readings;
        });
    if (arabic && r.crop) {
        std::vector<PixelRect> latin;
        for (const auto& w : r.words)
            if (ArabicIndicDigits::mayBeDigitsReadAsLatin(w.text)) latin.push_back(w.box);
        const auto fives = ArabicIndicDigits::readAsFive(r.words);
        const auto questionMarks = ArabicIndicDigits::readAsQuestionMarks(r.words);
        auto numbers = ArabicIndicDigits::numbers(gray, withMargin(r.region), latin, fives, questionMarks);
        if (const auto more = ArabicIndicDigits::readAsFive(r.words, !numbers.empty()); more.size() > fives.size())
            numbers = ArabicIndicDigits::numbers(gray, withMargin(r.region), latin, more, questionMarks);
        ArabicIndicDigits::readInto(std::move(numbers), r.words);
        if (!r.crop->singleGlyph) rereadLatinNumbers(pass, gray, r.region, profile, r.words);
        const bool latinRereads = !r.crop->singleGlyph && pass.latin;
        // A Latin number with its unit, read whole by the Latin model; also where the Arabic
        // model spelled it with Arabic letters.
        const bool unitAsArabic = latinRereads && ArabicReadUnits::mayBeUnitReadAsArabic(r.words) &&
                                  !ArabicWords::looksArabic(ArabicIndicDigits::marks(gray, withMargin(r.region)), r.region.glyphHeight);
        if (latinRereads && (unitAsArabic || LatinCodesInRtl::mayBeNumberWithUnit(r.words)))
            if (tesseract::TessBaseAPI* latin = pass.latin())
                if (const auto crop = prepareRegion(gray, r.region, ScriptProfile{})) {
                    Pass alone = pass.withModel(*latin);
                    auto read = LatinCodesInRtl::withUnitApart(r.words, alone.recognize(crop->pix.get(), tesseract::PSM_SINGLE_LINE)
                                                                                  ? readWords(alone.api, crop->placement)
                                                                                  : std::vector<Word>{});
                    if (unitAsArabic ? ArabicReadUnits::takesNumberWithUnit(r.words, read) : LatinCodesInRtl::takesNumberWithUnit(r.words, read)) {
                        for (auto& w : read) w.line = r.words.front().line;
                        r.words = std::move(read);
                    }
                }
        // The Arabic model spells Latin codes with look-alikes; the Latin model reads them alone.
        if (latinRereads)
            LatinCodesInRtl::mend(r.words, [&](const Word& w) { return readWithLatinModel(pass, gray, r.region, w); }, gray);
        readRiyalSigns(gray, withMargin(r.region), r.words);
        ArabicFigureUnits::readInto(r.region, r.words, [&](const TextRegion& part) {
            const auto crop = prepareRegion(gray, part, profile);
            const EngineSetting barred(pass.api, "tessedit_char_blacklist", latinLettersAndDigits);
            for (auto mode : {tesseract::PSM_SINGLE_CHAR, tesseract::PSM_SINGLE_WORD, tesseract::PSM_SINGLE_LINE})
                if (crop && (mode != tesseract::PSM_SINGLE_CHAR || crop->singleGlyph) && pass.recognize(crop->pix.get(), mode))
                    if (auto letters = readWords(pass.api, crop->placement); !letters.empty()) return letters;
            return std::vector<Word>{};
        }, [&](const PixelRect& ink) { return ArabicUnitLetters::read(gray, ink); });
        // Letters the engine left out beside what it read ("مارس" between a day and a year, a
        // line's first word), with a word of them taken for Latin read again as Arabic.
        auto readPart = [&](const TextRegion& part) {
            const auto crop = prepareRegion(gray, part, profile);
            if (!crop || crop->singleGlyph) return std::vector<Word>{};
            auto letters = readMarkedLine(pass, gray, part, *crop, profile);
            fitToInk(letters, part.glyphs);
            rereadLatinWordsAsArabic(pass, gray, part, profile, letters);
            return letters;
        };
        // One word of joined letters read in pieces reads whole with Latin barred, the same at
        // two sizes where the engine doubts it.
        if (ArabicLoneWords::oneBodyMisread(r.region, r.words)) {
            const auto own = readBarringLatin(pass, *r.crop);
            std::vector<std::vector<Word>> others;
            for (const double factor : {0.8, 1.25})
                if (const auto scaled = scaledCrop(*r.crop, factor)) others.push_back(readBarringLatin(pass, *scaled));
            if (const auto agreed = ArabicAgreedWords::agreed(own, others, dictionaryOf(pass.api)))
                if (auto word = ArabicLoneWords::oneBodyWord(r.region, *agreed)) r.words = {std::move(*word)};
        }
        ArabicStretchedStarts::cut(r.region, r.words);
        for (const auto& part : ArabicWords::unreadBesideWords(r.region, r.words)) {
            auto letters = readPart(part);
            // Cut to its glyphs' boxes a word may lose the dots over and under it: the line's
            // height shows them.
            if (!ArabicWords::allKnownArabic(letters, dictionaryOf(pass.api))) {
                TextRegion tall = part;
                tall.box = {part.box.x, r.region.box.y, part.box.width, r.region.box.height};
                letters = readPart(tall);
                // Read as nothing alone, the run may read within the whole line at another size.
                if (letters.empty())
                    if (auto over = ArabicRunsAtSizes::wordsOfRun(part, r.words, [&](double factor) {
                            const auto scaled = scaledCrop(*r.crop, factor);
                            return scaled ? readBarringLatin(pass, *scaled) : std::vector<Word>{};
                        }, dictionaryOf(pass.api))) {
                        fitToInk(*over, part.glyphs);
                        letters = std::move(*over);
                    }
            }
            // Figures read on a word's joined tail: the part read with Latin barred may read whole.
            if (ArabicPartFigures::piecesBesideWord(letters, part.glyphs))
                if (const auto crop = prepareRegion(gray, part, profile); crop && !crop->singleGlyph)
                    if (auto again = readBarringLatin(pass, *crop); ArabicPartFigures::readsWhole(letters, again, dictionaryOf(pass.api))) {
                        fitToInk(again, part.glyphs);
                        letters = std::move(again);
                    }
            bool known = ArabicWords::allKnownArabic(letters, dictionaryOf(pass.api));
            if (!known && ArabicWordEnds::mend(r.region, part, letters, r.words, readPart, dictionaryOf(pass.api))) continue;
            if (!known)
                if (auto atSizes = ArabicBodiesReadInPart::readUnreadRun(part, letters, readArabicPartAtSizes, dictionaryOf(pass.api))) {
                    fitToInk(*atSizes, part.glyphs);
                    letters = std::move(*atSizes);
                    known = true;
                }
            if (known && !ArabicWords::readAgain(part, r.words, letters)) {
                ArabicWords::dropFiguresOnWordEdges(letters, r.words);
                ArabicWords::dropScrapsOverRun(part, r.words, dictionaryOf(pass.api));
                r.words.insert(r.words.end(), letters.begin(), letters.end());
            }
        }
        ArabicWords::keepToInk(r.region, r.words);
        // Only once the line's unread ink was read alone.
        ArabicDroppedWords::restore(r.words, aside, withMargin(r.region));
    }
    // Cyrillic and Greek lines read a code's capitals as their own look-alike letters instead,
    // and the ruble sign stands on a stem too.
    if (!ScriptPreference::scriptOfLanguage(languages.substr(0, languages.find('+'))) && r.crop && !r.crop->singleGlyph) {
        // A Japanese line's code boxed on the ink after its own is looked at on its own ink too.
        if (auto placed = r.words; languages.starts_with("jpn") && LatinCodes::placeCodesOnTheirColumns(placed, r.region.glyphs)) {
            const std::string before = joinedText(placed);
            rereadDigitsOnStems(pass, gray, r.region, profile, placed);
            if (joinedText(placed) != before) r.words = std::move(placed);
        }
        rereadDigitsOnStems(pass, gray, r.region, profile, r.words);
    }
    // A short code the Han or kana model spells with letters of its figures' shapes ("SG" for "5G").
    if (profile.compoundGlyphs && !languages.starts_with("kor") && r.crop && pass.latin)
        HanLatinCodeFigures::readInto(r.words, [&](double factor) {
            return readWithLatinModel(pass, [&]() -> std::optional<Crop> {
                auto crop = prepareRegion(gray, r.region, ScriptProfile{});
                if (crop && factor != 1.0) return scaledCrop(*crop, factor);
                return crop;
            });
        });
    if (r.crop) ShortItems::dropMarkInsideLastLetter(r.words, r.region.glyphs, r.region.glyphHeight);
    return r;
}

// Digit first inside keypads: a lone glyph (a thin "9" reads as "2") and a block that did not
// read as digits are read again as keys; a word ("OK") stays. Empty where no key was reread.
std::vector<std::vector<Word>> keypadRereads(Pass& pass, const std::vector<ReadRegion>& read) {
    std::vector<std::vector<Word>> rereads(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        std::string first;
        for (const auto& w : read[i].words) first += w.text;
        const bool again = text::graphemeCount(first) <= 1 || (allKeypadCharacters(first) && !allDigits(read[i].words));
        if (read[i].crop && again && !LoneHanGlyphs::isSureGlyph(read[i].words))
            if (const auto digitHeight = keypadDigitHeight(read, i)) rereads[i] = readAsKeys(pass, read[i], *digitHeight);
    }
    return rereads;
}

// A switch's knob, or the whole switch, read as a glyph or two.
bool isSwitchKnob(Pix* gray, const std::vector<Word>& label) {
    PixelRect box;
    std::string reading;
    for (const auto& w : label) box = box.united(w.box), reading += w.text;
    if (text::graphemeCount(reading) > 3) return false;
    const auto pill = ControlShapes::switchAt(gray, box);
    const int margin = pill ? std::max(3, pill->height / 8) : 0;
    return pill && PixelRect{pill->x - margin, pill->y - margin, pill->width + 2 * margin, pill->height + 2 * margin}.contains(box);
}

// A word no glyph's centre falls in (a Thai letter whose glyph the detector joined to the
// next one's): the glyphs that span most of its width.
void inkAcross(Word& w, const std::vector<PixelRect>& glyphs) {
    for (const auto& g : glyphs) {
        const int across = std::min(g.right(), w.box.right()) - std::max(g.x, w.box.x);
        const int down = std::min(g.bottom(), w.box.bottom()) - std::max(g.y, w.box.y);
        if (across <= 0 || 2 * across < w.box.width || down <= 0) continue;
        const bool first = w.inkRight <= w.inkLeft;
        w.inkLeft = first ? g.x : std::min(w.inkLeft, g.x);
        w.inkRight = first ? g.right() : std::max(w.inkRight, g.right());
    }
}

// Each word's ink: the region's glyphs whose centre lies inside the word's box, unless it is
// known already (found where a Han run meets a Latin one). A glyph inside two words' boxes (a
// last letter's box stretched over the next word) is the word's whose symbol fits it closest.
void markInk(std::vector<Word>& words, const std::vector<PixelRect>& glyphs) {
    auto inside = [](const Word& w, const PixelRect& g) {
        const int cx = g.x + g.width / 2, cy = g.y + g.height / 2;
        return cx >= w.box.x && cx < w.box.right() && cy >= w.box.y && cy < w.box.bottom();
    };
    auto fit = [](const Word& w, const PixelRect& g) {
        double best = 0;
        for (const auto& s : w.symbols)
            best = std::max(best, static_cast<double>(std::min(s.box.right(), g.right()) - std::max(s.box.x, g.x)) /
                                      std::max({s.box.width, g.width, 1}));
        return best;
    };
    std::vector<bool> known;
    for (const auto& w : words) known.push_back(w.inkRight > w.inkLeft);
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto& w = words[i];
        if (known[i]) continue;
        for (const auto& g : glyphs) {
            if (!inside(w, g)) continue;
            bool other = false;
            for (std::size_t j = 0; j < words.size() && !other; ++j)
                other = j != i && !known[j] && inside(words[j], g) && fit(words[j], g) > fit(w, g);
            if (other) continue;
            const bool first = w.inkRight <= w.inkLeft;
            w.inkLeft = first ? g.x : std::min(w.inkLeft, g.x);
            w.inkRight = first ? g.right() : std::max(w.inkRight, g.right());
        }
        if (w.inkRight <= w.inkLeft) inkAcross(w, glyphs);
    }
}

// A vowel and the tone mark stacked on it can run into one piece, too tall for a mark of the
// line and so found as a region of its own, which reads nothing. Set right on top of a glyph of
// a read line, it is that line's: the box of the word under it takes it in.
void coverMarksReadApart(std::vector<Word>& words, const ReadRegion& line, const std::vector<ReadRegion>& all) {
    const double h = line.region.glyphHeight;
    if (h <= 0) return;
    for (const auto& other : all) {
        if (&other == &line || !other.words.empty() || other.region.glyphs.empty() || other.region.glyphs.size() > 2) continue;
        const PixelRect& piece = other.region.box;
        if (piece.height > h) continue;
        const bool onTop = std::any_of(line.region.glyphs.begin(), line.region.glyphs.end(), [&](const PixelRect& g) {
            const int across = std::min(g.right(), piece.right()) - std::max(g.x, piece.x);
            const int gap = g.y - piece.bottom();
            return across >= 0.5 * std::min(g.width, piece.width) && gap >= 0 && gap <= 0.15 * h;
        });
        if (!onTop) continue;
        const int cx = piece.x + piece.width / 2;
        for (auto& w : words)
            if (cx >= w.box.x && cx < w.box.right()) {
                const int bottom = w.box.bottom();
                w.box.y = std::min(w.box.y, piece.y), w.box.height = bottom - w.box.y;
            }
    }
}

// Regions of one label the region finder cut at a full-width bracket's open side, put together
// again: the later one's words and ink go on the earlier one.
void joinAcrossBrackets(std::vector<ReadRegion>& read) {
    // The nearest read region to the right of `i` on its line that goes on its label.
    auto nextOf = [&](std::size_t i) {
        std::optional<std::size_t> next;
        for (std::size_t j = 0; j < read.size(); ++j)
            if (j != i && read[j].crop && !read[j].words.empty() && read[j].region.box.x >= read[i].region.box.right() &&
                (!next || read[j].region.box.x < read[*next].region.box.x) &&
                ScriptReading::joinsAcrossBracket(read[i].region, read[i].words, read[j].region, read[j].words))
                next = j;
        return next;
    };
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (!read[i].crop || read[i].words.empty()) continue;
        // The joined region may join the next one in turn.
        while (const auto next = nextOf(i)) {
            ReadRegion& left = read[i];
            ReadRegion& right = read[*next];
            for (auto& w : right.words) w.line = left.words.front().line;
            left.words.insert(left.words.end(), right.words.begin(), right.words.end());
            left.region.glyphs.insert(left.region.glyphs.end(), right.region.glyphs.begin(), right.region.glyphs.end());
            left.region.peeledIcons.insert(left.region.peeledIcons.end(), right.region.peeledIcons.begin(),
                                           right.region.peeledIcons.end());
            left.region.box = left.region.box.united(right.region.box);
            left.region.glyphHeight = std::max(left.region.glyphHeight, right.region.glyphHeight);
            left.crop->singleGlyph = false;
            right.words.clear();
        }
    }
}

// An engine box stretched far above or below its glyph ("분" of a small caption twice its height)
// makes its word's box reach past the line: each word keeps to its region's band, with a margin.
void keepWordsInRegionBand(std::vector<Word>& label, const TextRegion& region) {
    const int margin = std::max(2, region.glyphHeight / 4);
    const int top = region.box.y - margin, bottom = region.box.bottom() + margin;
    for (auto& w : label) {
        const int y = std::max(w.box.y, top), end = std::min(w.box.bottom(), bottom);
        if (end > y) w.box.y = y, w.box.height = end - y;
    }
}

std::vector<TextObservation> recognizeRegions(Pass& pass, Pix* gray, const std::string& languages) {
    const ScriptProfile profile = profileOf(languages);
    const auto lineScript = ScriptPreference::scriptOfLanguage(languages.substr(0, languages.find('+')));
    // Greek and Cyrillic share the mends of cased alphabets that space their words.
    const bool greek = lineScript == ScriptPreference::Script::greek;
    const bool alphabet = greek || lineScript == ScriptPreference::Script::cyrillic;
    const bool japanese = languages.starts_with("jpn"), han = japanese || languages.starts_with("chi");
    TextRegionDetector::Options options;
    options.compoundGlyphs = profile.compoundGlyphs;
    options.markedGlyphs = profile.markedGlyphs;
    options.joinAtQuotes = profile.thaiWords;
    options.lowLetters = profile.thaiWords;
    options.latinLetters = lineScript == ScriptPreference::Script::latin;
    options.hebrewLetters = languages.starts_with("heb");
    options.openingCrossedLetters = alphabet;
    options.loneStemWords = alphabet;
    // Japanese lines have no word spaces, but full-width punctuation keeps its ink to one side
    // of its em ("」", "、"): the gap beside it is wide and still inside the label. (Chinese and
    // Korean labels stand closer: an icon or a second label would join.)
    if (japanese) options.joinGap = 1.0;
    // Spaced scripts: a wide face's word space at a large size comes near a glyph height.
    if (!profile.compoundGlyphs && !profile.markedGlyphs) options.wordGap = 1.0;
    // Arabic: a wide face (Kufi) sets its word spaces past the label gap beside its short
    // letters, and a joined word is one mark with its dots.
    if (profile.spacedMarkedWords) {
        options.wordGap = 1.1;
        options.wordGlyphs = 1;
        options.wordsShareInk = true;
    }
    // Hebrew's final letters reach below the line beside its tall letters and would peel off
    // as icons; every other script's lines shed the status bar's icons.
    options.peelIcons = !profile.wholeBand || profile.compoundGlyphs || profile.markedGlyphs;
    auto regions = TextRegionDetector(options).detect(gray);
    regions = MiddleDotRegions::join(gray, std::move(regions), options.hebrewLetters);
    if (options.latinLetters) regions = MiddleDotRegions::takeTrailingDots(gray, std::move(regions));
    if (alphabet) regions = ClauseMarkRegions::join(gray, std::move(regions));
    if (options.latinLetters) regions = SpacedPunctuationRegions::join(gray, std::move(regions));
    if (profile.spacedMarkedWords) regions = ArabicSplitNumbers::join(gray, std::move(regions));
    if (profile.spacedMarkedWords) regions = joinRiyalSignRegions(gray, std::move(regions));
    if (profile.compoundGlyphs)
        regions = ScriptReading::withTextInsideFrames(gray, std::move(regions), options, languages.starts_with("kor"));
    // Hebrew screens set a short item close over a filled key or a line beside it, which chain to
    // the key as marks over a letter or a glyph of the line.
    if (options.hebrewLetters) regions = ScriptReading::withItemsOverKeysApart(gray, std::move(regions), options);
    // A short caption on a filled square key (a letter and its geresh, "+1", "−٢") holds too few
    // marks for the detector to take the key for a button: the key stays one mark, searched again.
    // Not in Greek and Cyrillic lines, whose short words on keys lose a narrow letter to the search
    // ("Όχι" read "Όχ"); their signed figures are told by the detector.
    if (!profile.compoundGlyphs && !profile.thaiWords && !alphabet)
        regions = ScriptReading::withTextInsideFrames(gray, std::move(regions), options, true);
    if (profile.compoundGlyphs) regions = StackedRegions::joinStackedRows(std::move(regions));
    if (languages.starts_with("kor")) regions = HangulStackedWords::outlineCounters(gray, std::move(regions));
    if (languages.starts_with("kor")) regions = HangulStackedWords::join(std::move(regions));
    if (languages.starts_with("kor")) regions = HangulDetachedVowels::join(std::move(regions));
    if (languages.starts_with("kor")) regions = MinusJoints::cutLeadingBars(gray, std::move(regions));
    std::vector<TextRegion> peeled;
    if (!options.peelIcons) {
        auto peeling = options;
        peeling.peelIcons = true;
        peeled = TextRegionDetector(peeling).detect(gray);
    }
    std::vector<ReadRegion> read;
    for (auto& region : regions) {
        auto one = readOneRegion(pass, gray, std::move(region), profile, languages, peeled);
        // A Greek or Cyrillic key left whole, searched above in no other case, reads as nothing
        // where its caption is light ink on it: the caption is searched inside the key.
        if (alphabet && one.words.empty())
            if (auto inside = ScriptReading::insideFrame(gray, one.region, options, true); !inside.empty()) {
                for (auto& part : inside) read.push_back(readOneRegion(pass, gray, std::move(part), profile, languages, peeled));
                continue;
            }
        read.push_back(std::move(one));
    }
    if (profile.markedGlyphs) attachStrayMarks(read, profile.thaiWords);
    if (profile.compoundGlyphs) joinAcrossBrackets(read);
    const auto rereads = keypadRereads(pass, read);
    std::vector<std::vector<Word>> labels;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const bool key = !rereads[i].empty();
        const std::vector<Word>& words = key ? rereads[i] : read[i].words;
        if (words.empty()) continue;
        // The region finder keeps labels apart; the engine's words are cut again in case a
        // region still holds two, where the line's ink parts as widely as the words' boxes.
        std::vector<PixelRect> boxes;
        for (const auto& w : words) boxes.push_back(w.box);
        for (const auto& group : InkGaps::split(boxes, read[i].region.glyphs, 1.2)) {
            std::vector<Word> label;
            for (std::size_t k : group) label.push_back(words[k]);
            if (isSwitchKnob(gray, label)) continue;
            // Symbols off their glyphs mislead every mend that measures a letter by its ink.
            if (!key) GlyphPlaces::placeSymbols(label, read[i].region.glyphs);
            // Marks and scraps the Arabic model made of ink a word already holds, before any
            // mend counts them as the line's.
            if (!key && profile.spacedMarkedWords) ArabicStrayEdges::drop(label, read[i].region.glyphs);
            if (!key && profile.spacedMarkedWords) ArabicFigureSlivers::drop(label, read[i].region.glyphs, read[i].region.glyphHeight);
            if (!key && profile.spacedMarkedWords) ArabicInklessWords::drop(label, gray);
            if (!key && profile.spacedMarkedWords) ArabicInklessWords::dropLettersReadTwice(label, read[i].region.glyphHeight);
            if (!key && profile.spacedMarkedWords) ArabicInnerScraps::drop(label, dictionaryOf(pass.api));
            if (!key && profile.compoundGlyphs) HangulBrackets::mend(label, read[i].region.glyphs);
            if (!key && languages.starts_with("kor")) HangulLatinRuns::dropLettersReadTwice(label);
            // Hangul's word spaces from the syllables' own ink, before the signs are mended.
            if (!key && profile.compoundGlyphs) HangulWordSpaces::mend(label, gray);
            if (!key && languages.starts_with("kor")) HangulLeadTicks::restore(label, gray, dictionaryOf(pass.api));
            if (!key && languages.starts_with("kor")) HangulLeadBars::restore(label, gray);
            if (!key && languages.starts_with("kor")) HangulLeadCaps::restore(label, gray);
            if (!key && languages.starts_with("kor")) HangulVowelTicks::restore(label, gray, dictionaryOf(pass.api));
            if (!key && languages.starts_with("kor")) HangulTails::restore(label, gray);
            if (!key && languages.starts_with("kor")) HangulDashBars::restore(label, gray);
            // Signs first: a dash's length is told beside the currency sign it opens.
            if (!key && profile.compoundGlyphs) HanLineSigns::restore(label);
            if (!key) restoreBarredSignsReadAsTwo(label, gray, languages);
            if (!key) restoreCurrencySigns(label, languages);
            if (!key && languages.starts_with("heb")) ShekelSignInk::mend(label, gray);
            if (!key && profile.thaiWords) ThaiBahtSign::restore(label, gray);
            if (!key && profile.thaiWords) ThaiBahtSign::dropScrapsBeforeSign(label, read[i].region.glyphs);
            if (!key) SignJoints::dropDigitsOnJoints(label, read[i].region.glyphs);
            if (!key && lineScript == ScriptPreference::Script::latin) FlaggedOnes::restoreOnesReadAsSevens(label, gray);
            if (!key && lineScript == ScriptPreference::Script::latin) FiguresReadTwice::drop(label, read[i].region.glyphs);
            if (!key && alphabet) SevenStems::mend(label, gray);
            if (!key && lineScript == ScriptPreference::Script::latin) SevenStems::mend(label, gray, true);
            if (!key && languages.starts_with("kor")) FiguresReadTwice::dropSlivers(label);
            if (!key) joinCloseMinus(label, read[i].region.glyphs);
            if (!key && alphabet) SpacedMinusSigns::mend(label, read[i].region.glyphs);
            if (!key && han && !japanese) HanFigureLeadSigns::fitMinusToBar(label, read[i].region.glyphs);
            if (!key) restoreUnreadCurrencySign(label, read[i].region.glyphs, languages);
            if (!key) restoreBarredSignsAmidWords(label, read[i].region.glyphs, gray, languages);
            if (!key) readEuroSignsFromInk(label, gray);
            if (!key) EuroSignLetters::mend(label, gray);
            if (!key && lineScript == ScriptPreference::Script::cyrillic) RoubleSignInk::mend(label, gray);
            if (!key && lineScript == ScriptPreference::Script::cyrillic) HryvniaSignInk::mend(label, gray);
            if (!key) separateDecimalMarks(label, read[i].region.glyphs);
            if (!key) spaceDigitGroups(label);
            if (!key) dropStopsInsideSigns(label, read[i].region.glyphs);
            if (!key) separateSignsAfterAmounts(label, read[i].region.glyphs);
            if (!key && profile.latinLetters) separateSignsBeforeAmounts(label, read[i].region.glyphs);
            if (!key) separateLeadingMinus(label, read[i].region.glyphs);
            if (!key) mendCommasInAmounts(label, read[i].region.glyphs);
            if (!key) joinCommaGroups(label, read[i].region.glyphs);
            if (!key && languages.starts_with("heb")) HebrewDecimalStops::mend(label, read[i].region.glyphs);
            if (!key && languages.starts_with("heb"))
                HebrewFullStops::dropUnseen(label, read[i].region.glyphs, read[i].region.glyphHeight);
            // A glyph boxed on the dot after it would hide the dot from the punctuation's mends.
            if (!key && profile.compoundGlyphs) SquareCellWords::placeGlyphsOffDots(label);
            if (!key && alphabet) LeftOutDashes::restore(label, read[i].region.glyphs);
            if (!key && !read[i].crop->singleGlyph) refineReadings(label, read[i].region.glyphs, gray);
            if (!key && languages.starts_with("heb"))
                for (auto& w : label) HebrewAbbreviations::gershayimBeforeOpenEnd(w);
            // A lone letter's geresh may stand apart from the region found ("ש׳").
            if (!key && read[i].crop->singleGlyph) HebrewMarks::readFromInk(label, gray);
            const auto unpunctuated = profile.spacedMarkedWords ? label : std::vector<Word>{};
            const auto undotted = lineScript == ScriptPreference::Script::cyrillic ? label : std::vector<Word>{};
            const auto unbracketed = languages.starts_with("kor") ? label : std::vector<Word>{};
            if (!key && !read[i].crop->singleGlyph)
                PunctuationInk::mend(label, read[i].region.glyphs, gray, lineScript == ScriptPreference::Script::latin);
            if (!key && (lineScript == ScriptPreference::Script::latin || languages.starts_with("kor") || languages.starts_with("heb")))
                PunctuationInk::restoreFigureRangeDashes(label, gray);
            if (!key && !unbracketed.empty()) HangulLatinRuns::keepCodeLetters(unbracketed, label);
            if (!key && !undotted.empty()) CyrillicLetterInk::keepDottedLetters(undotted, label, read[i].region.glyphs);
            if (!key && profile.spacedMarkedWords) ArabicDottedLetters::keep(unpunctuated, label, dictionaryOf(pass.api));
            if (!key && !read[i].crop->singleGlyph) Apostrophes::restore(label, gray, lineScript == ScriptPreference::Script::latin);
            if (!key && !read[i].crop->singleGlyph) PairedMarks::restoreTwins(label, gray, han && !japanese);
            if (!key && profile.compoundGlyphs && !read[i].crop->singleGlyph) HangulQuotes::restore(label, gray);
            if (!key && !read[i].crop->singleGlyph && languages.starts_with("heb"))
                HebrewNumberQuotes::mend(label, read[i].region.glyphs, read[i].region.glyphHeight, gray);
            if (!key && !read[i].crop->singleGlyph) HebrewMarks::restoreOpeningQuotes(label, gray);
            if (!key && !read[i].crop->singleGlyph) HebrewMarks::restoreClosingQuotes(label, gray);
            if (!key) DigitRuns::mend(label, gray);
            if (!key) DigitShapes::mend(label, gray);
            if (!key && languages.starts_with("kor")) HangulLatinRuns::restoreCodeCapitals(label, gray);
            if (!key) DigitRuns::restoreDecimalMarks(label, gray);
            if (!key) DigitRuns::restoreGroupSpaces(label, gray);
            // Latin lines only: a sign under a neighbour's stretched box was measured in their faces.
            if (!key) DigitRuns::restorePercentSigns(label, gray, lineScript == ScriptPreference::Script::latin);
            if (!key && lineScript == ScriptPreference::Script::latin) DigitRuns::restorePercentSignsTakenForCurrency(label, gray);
            if (!key) DigitRuns::restoreLeadingPlus(label, gray);
            if (!key && lineScript == ScriptPreference::Script::latin) PlusSignInk::dropLettersReadOnPlus(label, gray);
            if (!key && lineScript == ScriptPreference::Script::latin) PlusSignInk::restorePlusReadAsLetter(label, gray);
            if (!key) DigitRuns::restoreLeadingMinus(label, gray, lineScript == ScriptPreference::Script::latin);
            if (!key) DigitRuns::restoreDegreeSigns(label, gray);
            if (!key && profile.compoundGlyphs) HangulDegreeUnits::mend(label, gray);
            if (!key && profile.compoundGlyphs) HangulDegreeUnits::signTemperatures(label);
            if (!key && languages.starts_with("kor")) HangulLineCommas::restore(label, read[i].region.glyphs);
            if (!key && languages.starts_with("kor")) HangulAmountCommas::join(label);
            if (!key) DigitRuns::restoreOrdinalIndicators(label, gray, DigitRuns::writesOrdinalsAfterNumbers(languages));
            if (!key && lineScript == ScriptPreference::Script::cyrillic) CyrillicSmallLetterDigits::mend(label, gray);
            if (!key && languages.starts_with("ukr")) CyrillicSmallLetterDigits::restoreDottedLetters(label, gray);
            if (!key) LettersAfterDigits::mend(label, gray);
            if (!key) DigitRuns::splitAtWordSpaces(label, gray, greek);
            if (!key && languages.starts_with("fra")) SpacedClosingMarks::split(label, gray);
            if (!key && languages.starts_with("deu")) SpacedClosingMarks::split(label, gray, false);
            if (!key && lineScript == ScriptPreference::Script::latin) SlashedRings::restore(label, gray);
            if (!key && lineScript == ScriptPreference::Script::latin) FlaggedOnes::mend(label, gray);
            if (!key && greek) GreekCapitalInk::mend(label, gray);
            // The Greek line model, whose script stops a clause with a raised dot, reads a clock's
            // colon as a stop; the Korean one, as a figure.
            if (!key && (greek || languages.starts_with("kor"))) DigitRuns::restoreClockColons(label, gray);
            if (!key) LetterCase::mend(label, read[i].region.glyphs, lineScript, gray);
            if (!key && lineScript == ScriptPreference::Script::cyrillic)
                CyrillicDescenderCapitals::mend(label, read[i].region.glyphs, gray);
            if (!key) HebrewLetterInk::mend(label, gray);
            if (!key) HebrewFinalForms::mend(label, gray);
            if (!key) HebrewWordEnds::mend(label, gray, dictionaryOf(pass.api));
            if (!key) HebrewLetterFeet::mend(label, gray, dictionaryOf(pass.api));
            if (!key && languages.starts_with("heb")) HebrewKafs::mend(label, gray);
            if (!key && lineScript == ScriptPreference::Script::cyrillic) CyrillicLetterInk::mend(label, read[i].region.glyphs, gray);
            if (!key && lineScript == ScriptPreference::Script::cyrillic) CyrillicUnitDots::restore(label, gray);
            if (!key && lineScript == ScriptPreference::Script::cyrillic) CyrillicSlashes::restore(label, gray);
            if (!key && lineScript == ScriptPreference::Script::cyrillic) CyrillicCompoundUnits::mend(label);
            if (!key && lineScript == ScriptPreference::Script::cyrillic) CyrillicDigitLookalikes::mend(label, gray, dictionaryOf(pass.api));
            if (!key) AscenderLetters::mend(label, read[i].region.glyphs);
            if (!key) SmallLetterK::mend(label, gray);
            if (!key && lineScript == ScriptPreference::Script::latin) LetterBowls::mend(label, gray);
            if (!key) CelsiusSigns::restore(label);
            if (!key) AccentMarks::restoreFromInk(label, read[i].region.glyphs);
            if (!key && lineScript == ScriptPreference::Script::latin)
                AccentMarks::restoreSlantedAccents(label, read[i].region.glyphs, gray);
            if (!key && greek) AccentMarks::restoreTonos(label, read[i].region.glyphs, gray);
            if (!key && greek) AccentMarks::dropSecondTonos(label, dictionaryOf(pass.api));
            if (!key && greek) GreekWordSpaces::mend(label, dictionaryOf(pass.api));
            if (!key && greek) GreekWordSpaces::restoreUnreadIotas(label, gray, dictionaryOf(pass.api));
            if (!key && greek) GreekAscenders::mend(label, dictionaryOf(pass.api));
            // Every cased alphabet's line model runs a word into the next where a face sets the
            // space tight, and parts a long word where two of its letters stand apart.
            if (!key && lineScript) {
                AlphabetWordSpaces::mend(label, read[i].region.glyphs, *lineScript, dictionaryOf(pass.api), gray);
                AlphabetWordSpaces::join(label, *lineScript, dictionaryOf(pass.api));
            }
            if (!key && alphabet) {
                AlphabetCapitals::restore(label, greek, dictionaryOf(pass.api));
                LookalikeAlphabets::mend(label, greek);
                if (greek) LookalikeAlphabets::restoreGreekWords(label, dictionaryOf(pass.api));
                else LookalikeAlphabets::restoreCyrillicWords(label, dictionaryOf(pass.api));
                UnitStops::restore(label, gray);
            }
            if (!key && profile.thaiWords) ThaiMarkPlaces::placeOverLetters(label, gray);
            if (!key && profile.thaiWords) ThaiDoubledLetters::mend(label, gray);
            if (!key && profile.thaiWords)
                ThaiDoubledLetters::readLookalikesAlone(label, gray, [&](const PixelRect& piece, const std::string& letters) {
                    const EngineSetting only(pass.api, "tessedit_char_whitelist", letters.c_str());
                    const auto glyph = readMarkAlone(pass, gray, piece, read[i].region.glyphHeight, profile);
                    return glyph.size() == 1 ? glyph[0].text : std::string{};
                }, dictionaryOf(pass.api));
            const auto readByEngine = profile.thaiWords ? label : std::vector<Word>{};
            if (!key && profile.thaiWords) ThaiGlyphShapes::readFromInk(label, gray);
            if (!key && profile.thaiWords) ThaiLatinWords::restoreDescenders(label, gray);
            if (!key && profile.thaiWords) ThaiLetterShapes::readFromInk(label, gray, dictionaryOf(pass.api));
            if (!key && profile.thaiWords) ThaiDroppedVowels::restore(label, gray, dictionaryOf(pass.api));
            if (!key && profile.thaiWords) ThaiGlyphShapes::restoreFinalStop(label, read[i].region.glyphs);
            if (!key && profile.thaiWords) ThaiStopMarks::mend(label, gray);
            if (!key && profile.thaiWords) ThaiLetterStops::restore(label, read[i].region.glyphs);
            if (!key && profile.thaiWords) ThaiRepeatMarks::mend(label, read[i].region.glyphs);
            if (!key && profile.thaiWords) ThaiLowerVowels::restore(label, gray, dictionaryOf(pass.api));
            if (!key && profile.thaiWords) ThaiLinePunctuation::restoreClosingStop(label, gray);
            if (!key && profile.thaiWords) ThaiLinePunctuation::readTrailingStop(label, read[i].region.glyphs);
            if (!key && profile.thaiWords) ThaiLinePunctuation::restoreSeparators(label, read[i].region.glyphs, gray);
            if (!key && profile.thaiWords) ThaiLinePunctuation::dropSeparatorsReadTwice(label, read[i].region.glyphs);
            if (!key && profile.thaiWords) ThaiStackedMarks::restore(label, gray, dictionaryOf(pass.api));
            if (!key && profile.thaiWords) ThaiSaraAm::restore(label, gray);
            if (!key && profile.thaiWords) ThaiDigitLetters::mend(label, dictionaryOf(pass.api));
            if (!key && profile.thaiWords) ThaiToneMarks::mend(label, dictionaryOf(pass.api));
            if (!key && profile.thaiWords) ThaiStackedTones::mend(label, gray, dictionaryOf(pass.api));
            if (!key && profile.thaiWords) ThaiDoubtedTones::mend(label, gray);
            if (!key && profile.thaiWords) ThaiToneInk::mend(label, gray, dictionaryOf(pass.api));
            if (!key && profile.thaiWords) ThaiLookalikeLetters::mend(label, dictionaryOf(pass.api));
            if (!key && profile.thaiWords)
                ThaiQuotedLines::raiseLowQuotes(label, read[i].region.glyphs, read[i].region.glyphHeight);
            if (!key && profile.thaiWords) ThaiLinePunctuation::pairStraightQuotes(label);
            if (!key && languages.starts_with("kor")) HangulFigureStops::mend(label, gray);
            if (!key) markInk(label, read[i].region.glyphs);
            const std::string undictionaried = profile.thaiWords ? joinedText(label) : std::string{};
            if (!key && profile.markedGlyphs)
                MarkedScriptWords::mendWithDictionary(label, read[i].region.glyphs, dictionaryOf(pass.api), gray);
            if (!key && profile.thaiWords && joinedText(label) != undictionaried) ThaiGlyphShapes::readVowelsFromInk(label, gray, readByEngine);
            // The dictionary drops a stray letter the engine read beside a stacked mark, which kept
            // the letters from matching the ink before.
            if (!key && profile.thaiWords) ThaiStackedMarks::restore(label, gray, dictionaryOf(pass.api));
            // Or swap one of two vowels read over a letter for the other, the same one twice.
            if (!key && profile.thaiWords) ThaiMarksReadTwice::drop(label);
            // It may also take a tone read as another mark for the vowel under its letter ("ครร์"
            // as "ครู"), leaving the tone out that the ink shows.
            if (!key && profile.thaiWords && joinedText(label) != undictionaried) ThaiToneInk::mend(label, gray, dictionaryOf(pass.api));
            if (!key && profile.spacedMarkedWords) ArabicSplitWords::join(label, read[i].region.glyphs, read[i].region.glyphHeight, dictionaryOf(pass.api), gray);
            if (!key && profile.spacedMarkedWords) ArabicWords::dropUnseenHamzas(label, gray, dictionaryOf(pass.api));
            if (!key && profile.spacedMarkedWords) ArabicSeatedHamzas::restore(label, gray, dictionaryOf(pass.api));
            if (!key && profile.spacedMarkedWords) ArabicHamzaDots::mend(label, gray, dictionaryOf(pass.api));
            if (!key && profile.spacedMarkedWords) ArabicFinalLam::mend(label, gray, dictionaryOf(pass.api));
            if (!key && profile.spacedMarkedWords) ArabicLetterLoops::mend(label, gray, dictionaryOf(pass.api));
            if (!key && profile.spacedMarkedWords)
                ArabicCodeLetters::readLoneCapitals(label, gray, [&](const PixelRect& ink) -> std::optional<std::string> {
                    tesseract::TessBaseAPI* latin = pass.latin ? pass.latin() : nullptr;
                    if (!latin) return std::nullopt;
                    Pass alone = pass.withModel(*latin);
                    return readLatinGlyph(alone, gray, ink);
                }, read[i].region.glyphs);
            if (!key && profile.spacedMarkedWords) ArabicLooseAlif::join(label, read[i].region.glyphHeight, dictionaryOf(pass.api), gray);
            if (!key && profile.spacedMarkedWords) ArabicLinePunctuation::restoreDecimalPoints(label, gray);
            if (!key && profile.spacedMarkedWords)
                ArabicLinePunctuation::splitCommasAfterLatin(label, read[i].region.glyphHeight, gray,
                                                             [&](const PixelRect& ink) { return readLatinGlyph(pass, gray, ink); });
            if (!key && profile.spacedMarkedWords) ArabicLinePunctuation::tellSpacedDashes(label, read[i].region.glyphHeight, gray);
            if (!key && profile.spacedMarkedWords) ArabicLineEndDashes::restore(label, read[i].region.glyphHeight, gray);
            if (!key && profile.spacedMarkedWords) ArabicWords::restoreCommas(label, read[i].region.glyphHeight, gray);
            if (!key && profile.spacedMarkedWords) ArabicGuillemetCommas::restore(label, read[i].region.glyphHeight, gray);
            if (!key && profile.spacedMarkedWords) ArabicLoneGuillemets::attach(label, read[i].region.glyphHeight);
            if (!key && profile.spacedMarkedWords) ArabicLinePunctuation::placeGuillemetsBesideLatin(label);
            if (!key && (profile.spacedMarkedWords || languages.starts_with("heb"))) ArabicBrackets::unmirror(label);
            if (!key && profile.spacedMarkedWords) ArabicLinePunctuation::closeEllipses(label);
            if (!key && profile.spacedMarkedWords) ArabicQuestionMarks::restore(label, read[i].region.glyphHeight, gray);
            if (!key && profile.spacedMarkedWords) ArabicWords::restorePunctuation(label);
            if (!key && profile.spacedMarkedWords)
                ArabicColons::restore(label, read[i].region.glyphHeight, gray, dictionaryOf(pass.api));
            if (!key && profile.spacedMarkedWords)
                ArabicDots::mend(label, read[i].region.glyphHeight, gray, dictionaryOf(pass.api));
            if (!key && profile.spacedMarkedWords)
                ArabicYehDots::restoreFinal(label, read[i].region.glyphHeight, gray, dictionaryOf(pass.api));
            if (!key && profile.spacedMarkedWords)
                ArabicYehDots::restoreInitial(label, read[i].region.glyphHeight, gray, dictionaryOf(pass.api));
            if (!key && profile.spacedMarkedWords)
                ArabicTanwin::restore(label, read[i].region.glyphHeight, gray, dictionaryOf(pass.api));
            if (!key && profile.spacedMarkedWords) ArabicTatweel::restore(label, read[i].region.glyphHeight, gray);
            if (!key && profile.spacedMarkedWords) ArabicLetterTails::drop(label, gray);
            if (!key && profile.spacedMarkedWords) restoreMinusBeforeArabicDigits(label, gray);
            if (!key && profile.spacedMarkedWords) PlusSignInk::restoreBeforeFigure(label, gray, read[i].region.glyphs);
            if (!key && han && !japanese) HanFigureLeadSigns::mend(label, read[i].region.glyphs);
            if (!key && han && !japanese) HanCommaQuotes::mend(label, read[i].region.glyphs);
            if (!key && han && !japanese) StemSideLetters::mend(label, read[i].region.glyphs);
            if (!key) MiddleDots::mend(label, gray);
            if (!key && lineScript == ScriptPreference::Script::latin) MiddleDotRegions::readTrailingDot(label, read[i].region);
            // Japanese writes its own dot.
            if (!key && ((han && !japanese) || greek || lineScript == ScriptPreference::Script::cyrillic))
                MiddleDots::restoreBetweenWords(label, gray);
            if (!key && (lineScript == ScriptPreference::Script::latin || alphabet) && !read[i].crop->singleGlyph)
                PairedMarks::joinLoneQuotes(label, gray, alphabet);
            if (!key && languages.starts_with("heb"))
                HebrewFigureSpaces::mend(label, read[i].region.glyphs, read[i].region.glyphHeight);
            // Word spaces are told from the line's ink, the engine's boxes stray off it.
            if (!key) InkGaps::settle(label, read[i].region.glyphs);
            if (!key && languages.starts_with("kor")) WonSignInk::readOnesAfterSigns(label, gray);
            if (!key && languages.starts_with("kor")) WonSignInk::mendYenReadings(label, gray);
            if (!key && languages.starts_with("kor")) WonSignInk::trimBarOverhangs(label, gray);
            if (!key && profile.thaiWords) ThaiGlyphShapes::markPhraseSpaces(label, read[i].region.glyphs, read[i].region.glyphHeight);
            if (!key && profile.thaiWords) ThaiScriptJoints::mend(label, gray);
            if (!key && profile.thaiWords) ThaiSignSpaces::mend(label, read[i].region.glyphs, read[i].region.glyphHeight);
            if (!key && profile.thaiWords) ThaiCodeSpaces::join(label);
            // Figures the joins above put together may hold the decimal mark between them.
            if (!key && profile.thaiWords) DigitRuns::restoreDecimalMarks(label, gray);
            if (!key && profile.thaiWords) ThaiClockHours::mend(label, gray);
            if (!key && profile.thaiWords) ThaiMonthAbbreviations::mend(label);
            if (!key) LatinCodeSpaces::mend(label, read[i].region.glyphs, han);
            if (!key && han) HanSignPlaces::follow(label);
            if (!key && han) HanLineSigns::readBars(label, gray, japanese);
            if (!key && profile.compoundGlyphs) HanLineSigns::pairBrackets(label);
            if (!key && han) HanFigureOnes::mend(label, gray);
            // Han's spaces from its cells: the engine reads none between Han glyphs.
            if (!key && profile.compoundGlyphs) HanWordSpaces::mark(label, read[i].region.glyphs, japanese);
            if (!key && han) HanLatinSpaces::mend(label, read[i].region.glyphs);
            if (!key && han && !japanese) HanLatinSpaces::joinPercentSigns(label, read[i].region.glyphs);
            // A word space is a third of a figure's height or more; the narrow space some
            // languages set before the sign is less.
            if (!key && !han && !DigitRuns::spacesPercentSigns(languages))
                HanLatinSpaces::joinPercentSigns(label, read[i].region.glyphs, 0.25);
            if (!key && han) LettersAfterDigits::mendFoursOnWordInk(label, gray);
            if (!key && han) HanColons::spaceAfterLatinColons(label, read[i].region.glyphs);
            if (!key && han) HanDegreeSigns::mend(label, gray);
            // The Japanese line model reads "°C" as a kana with a sound mark.
            const HanDegreeSigns::UnitLetterReader readUnitLetter = [&](const PixelRect& ink) -> std::optional<std::string> {
                const auto read = readGlyph(pass, gray, ink, ink.height, ScriptProfile{}, "CF");
                if (!read || read->confidence < 0.6f) return std::nullopt;
                return read->text;
            };
            if (!key && han) HanDegreeSigns::restoreBeforeUnits(label, gray, japanese ? readUnitLetter : nullptr);
            if (!key && han) HanLineEndDashes::restore(label, read[i].region.glyphHeight, gray);
            if (!key && japanese) KanaSoundMarks::mend(label, gray);
            if (!key && han) HanBarTwins::mend(label, read[i].region.glyphs, read[i].region.glyphHeight, gray);
            if (!key && profile.compoundGlyphs) TemperatureUnits::joinToDegreeSigns(label);
            if (!key && han) HanColons::restoreUnreadColons(label, gray);
            if (!key && han) HanColons::dropSpacesAfterStops(label);
            if (!key && han) HanLatinCodes::restoreCapitalI(label);
            if (!key && profile.thaiWords) coverMarksReadApart(label, read[i], read);
            if (!key && profile.thaiWords) ThaiLeadingVowels::mend(label, dictionaryOf(pass.api));
            if (!key && profile.thaiWords) ThaiLeadingVowels::readExclamationMarks(label, dictionaryOf(pass.api));
            if (!key) HebrewPrefixes::joinRuns(label);
            if (!key && languages.starts_with("kor")) keepWordsInRegionBand(label, read[i].region);
            labels.push_back(std::move(label));
        }
    }
    if (han) HanColons::joinAcrossColons(labels, gray);
    if (han) HanColons::joinAfterStops(labels);
    if (han) HanIdeographicSpaces::join(labels, gray, japanese);
    if (languages.starts_with("kor"))
        WonSignInk::restoreEatenFigures(labels, gray, [&](const PixelRect& ink) { return readLatinGlyph(pass, gray, ink); });
    if (languages.starts_with("kor")) WonSignInk::joinToAmounts(labels, gray);
    joinLoneCurrencySigns(labels, languages);
    return toObservations(std::move(labels), languages, pass.W, pass.H);
}

// The whole page in sparse-text mode, as it is and inverted; each line cut at wide gaps.
std::vector<TextObservation> recognizePage(Pass& pass, Pix* gray, const std::string& languages) {
    std::vector<std::vector<Word>> labels;
    PixPtr inverted(pixInvert(nullptr, gray));
    for (Pix* page : {gray, inverted.get()}) {
        if (!page || !pass.recognize(page, tesseract::PSM_SPARSE_TEXT)) continue;
        auto words = dropJunk(readWords(pass.api, Placement{}), 0.4f);
        std::map<int, std::vector<Word>> lines;
        for (auto& w : words) lines[w.line].push_back(std::move(w));
        for (auto& [line, lineWords] : lines) {
            std::vector<PixelRect> boxes;
            for (const auto& w : lineWords) boxes.push_back(w.box);
            for (const auto& group : LabelSplitter::split(boxes, 1.2)) {
                std::vector<Word> label;
                PixelRect box;
                for (std::size_t k : group) label.push_back(lineWords[k]), box = box.united(lineWords[k].box);
                // The inverted page repeats what the plain page already read.
                const bool repeated = std::any_of(labels.begin(), labels.end(), [&](const std::vector<Word>& other) {
                    PixelRect o;
                    for (const auto& w : other) o = o.united(w.box);
                    return o.overlapOfSmaller(box) > 0.5;
                });
                if (repeated) continue;
                refineReadings(label, {}, gray);
                labels.push_back(std::move(label));
            }
        }
    }
    return toObservations(std::move(labels), languages, pass.W, pass.H);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TesseractTextRecognizer::TesseractTextRecognizer() : TesseractTextRecognizer(Options{}) {}

TesseractTextRecognizer::TesseractTextRecognizer(Options options)
    : options_(std::move(options)), cache_(options_.cacheCapacity), engines_(std::make_unique<Engines>()),
      worker_(std::make_unique<OcrWorker>()) {
    engines_->dataPath = options_.dataPath;
    engines_->capacity = std::max<std::size_t>(1, options_.engineCapacity);
}

TesseractTextRecognizer::~TesseractTextRecognizer() {
    worker_.reset();  // the engines are used on the worker: stop it first
}

std::shared_ptr<TesseractTextRecognizer> TesseractTextRecognizer::shared() {
    // The first engine loads inside the initializer: Tesseract's own process-wide caches are
    // then older than this instance and still there when its engines are destroyed at exit.
    static const auto instance = [] {
        auto recognizer = std::make_shared<TesseractTextRecognizer>();
        try {
            recognizer->installedLanguages();
        } catch (const std::exception&) {
            // No trained data: every request reports it.
        }
        return recognizer;
    }();
    return instance;
}

const std::vector<std::string>& TesseractTextRecognizer::installedLanguages() {
    std::lock_guard guard(installedLock_);
    if (!installed_) {
        std::vector<std::string> names;
        worker_->run([&](std::stop_token) {
            auto& api = engines_->get("eng", true, {});
            api.GetAvailableLanguagesAsVector(&names);
        });
        installed_ = std::move(names);
    }
    return *installed_;
}

std::vector<std::string> TesseractTextRecognizer::supportedRecognitionLanguages(RecognitionLevel) {
    const auto& installed = installedLanguages();
    std::vector<std::string> codes;
    for (const auto& e : TesseractLanguageCodes::table())
        if (std::find(installed.begin(), installed.end(), e.tesseract) != installed.end()) codes.emplace_back(e.code);
    return codes;
}

std::map<std::string, std::vector<ComputeDevice>> TesseractTextRecognizer::supportedComputeStageDevices() {
    return {{"main", {ComputeDevice::cpu}}};
}

std::string TesseractTextRecognizer::languageString(const std::vector<std::string>& codes) {
    return TesseractLanguageCodes::languageString(codes, installedLanguages());
}

std::vector<TextObservation> TesseractTextRecognizer::recognize(const ScreenImage& image,
                                                                const TextRecognitionRequest& request,
                                                                std::stop_token stop) {
    RecognitionCacheKey key{image.contentKey(), request.level, languageString(request.recognitionLanguages),
                            request.usesLanguageCorrection, request.customWords};
    if (auto hit = cache_.find(key)) return std::move(*hit);

    std::vector<TextObservation> result;
    worker_->run(
        [&](std::stop_token jobStop) {
            if (auto hit = cache_.find(key)) {  // a request queued before ours may have read it
                result = std::move(*hit);
                return;
            }
            auto& api = engines_->get(key.languages, key.languageCorrection, key.customWords);
            const ScreenReadings readings(engines_->readings);
            PixPtr gray = luminanceOf(image.pix());
            if (!gray)
                throw TextRecognitionError(TextRecognitionError::Case::invalidImage, "The image could not be read.");
            // The stages of a line find the same area's ink marks again and again.
            const ArabicIndicDigits::KeptMarks keptMarks(gray.get());
            // The Latin model alone, for what a line's own model cannot spell. With room for two
            // engines, loading it never evicts `api`, the most recently used one.
            auto latin = [&]() { return engines_->capacity > 1 ? &engines_->get("eng", key.languageCorrection, {}) : nullptr; };
            Pass pass{api, jobStop, image.width(), image.height(), latin};
            // With room for three, neither does the first language's model alone.
            const std::string first = key.languages.substr(0, key.languages.find('+'));
            pass.own = [&]() {
                return engines_->capacity > 2 && first != key.languages ? &engines_->get(first, key.languageCorrection, {}) : nullptr;
            };
            // With room for four, loading the other Chinese model evicts none of those three; with
            // room for five, neither does the Japanese one after it.
            pass.model = first;
            pass.variants = HanVariantForms::otherModels(first);
            pass.variant = [&](std::size_t k) {
                return engines_->capacity > 3 + k ? &engines_->get(pass.variants[k], key.languageCorrection, {}) : nullptr;
            };
            result = request.level == RecognitionLevel::accurate ? recognizeRegions(pass, gray.get(), key.languages)
                                                                 : recognizePage(pass, gray.get(), key.languages);
            api.Clear();
            ++recognitions_;
            cache_.store(key, result);
        },
        stop);
    return result;
}

} // namespace kelvora
