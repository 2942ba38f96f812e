#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Full-width colons and stops in lines of Han and kana. Such a mark keeps its ink to one side
// of its em, and the blank rest of the em reads as a word space or, beside a colon's two small
// dots the region finder takes for specks, as the gap between two labels ("配送时间" "14:00").
class HanColons {
public:
    // Two labels of one line, the first ending in Han or kana, with nothing between them but a
    // colon's ink (two small dots of one size, one above the other about the line's middle),
    // are one label with a full-width colon between them. `labels`: each label's words, left
    // to right; `gray`: the screenshot, 8 bits per pixel.
    static void joinAcrossColons(std::vector<std::vector<RecognizedWord>>& labels, Pix* gray);

    // The blank half of a comma's or a colon's em the engine read ("GB，共", "时间：14:00"), with
    // the bearing after it, reads as the gap between two labels: two labels of one line, the
    // first ending in such a mark (or its ASCII form) and the next starting with Han or kana (or
    // a figure after a colon) no further than an em after it, are one label.
    static void joinAfterStops(std::vector<std::vector<RecognizedWord>>& labels);

    // A full-width colon the engine left unread inside a label ("配送時間 14:00"): where the
    // ink between a word ending in Han or kana and the first figure of the next, about an em
    // apart, is a colon's two dots alone, the colon ends the first word and the word space
    // after it goes. `gray`: the screenshot, 8 bits per pixel.
    static void restoreUnreadColons(std::vector<RecognizedWord>& words, Pix* gray);

    // A full-width colon, comma, stop or end mark holds its own blank: no word space follows
    // it (nor its ASCII form read after Han or kana), the word after it joins its word.
    static void dropSpacesAfterStops(std::vector<RecognizedWord>& words);

    // A colon set close after a Latin word and a space before the Han or kana after it ("Re:
    // 木曜日") is an ASCII one with its space: a full-width colon leaves the blank of its em before
    // its dots, or the most of an em after them. `glyphs`: the line's ink, each word's ink told.
    static void spaceAfterLatinColons(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // The nearest label after `labels[i]` on its line, by where it starts.
    static std::optional<std::size_t> nextLabelOnLine(const std::vector<std::vector<RecognizedWord>>& labels, std::size_t i);

    // `right` joins the end of `left`, its words taking the line of `left`; its first word joins
    // the mark's word, which holds the blank after it.
    static void appendLabelAfter(std::vector<RecognizedWord>& left, std::vector<RecognizedWord>&& right);
};

} // namespace kelvora
