/*
 * Checks two parsers that split a footnote marker such as "[^3]" from the start or the end of a
 * text, each returning the number and the remaining text, or nullopt when there is no marker in
 * that place.
 */
#include <gtest/gtest.h>

#include "ui/shared/FootnoteMarkers.h"

namespace kelvora::ui {
namespace {

// One blank after the marker is required and removed, so "[^3]  two blanks" keeps its second
// blank. A number that overflows, or digits other than 0 to 9, still count as a marker but give
// the number 0.
TEST(FootnoteMarkersTest, LeadingMarker) {
    struct Case {
        const char* text;
        std::optional<LeadingFootnote> expected;
    } cases[] = {
        {"[^3] Tap may have missed", LeadingFootnote{3, "Tap may have missed"}},
        {"[^12] ", LeadingFootnote{12, ""}},
        {"[^3]  two blanks", LeadingFootnote{3, " two blanks"}},
        {"[^3]no blank", std::nullopt},
        {" [^3] blank in front", std::nullopt},
        {"[^x] letter", std::nullopt},
        {"[^] empty", std::nullopt},
        {"[^99999999999999999999] overflow", LeadingFootnote{0, "overflow"}},
        {"[^\u0663] other digits", LeadingFootnote{0, "other digits"}},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(leadingFootnoteMarker(c.text), c.expected) << c.text;
}

// The blank before the marker is required and removed. With "a [^1] b [^7]" the last marker wins
// and the first stays in the text. A final line break is tolerated and dropped, but a final blank
// means no marker.
TEST(FootnoteMarkersTest, TrailingMarker) {
    struct Case {
        const char* text;
        std::optional<TrailingFootnote> expected;
    } cases[] = {
        {"Tapped OK [^2]", TrailingFootnote{"Tapped OK", 2}},
        {" [^2]", TrailingFootnote{"", 2}},
        {"Tapped OK[^2]", std::nullopt},
        {"Tapped OK [^2] ", std::nullopt},
        {"Tapped [^2] OK", std::nullopt},
        {"Tapped OK [^99999999999999999999]", TrailingFootnote{"Tapped OK", 0}},
        {"a [^1] b [^7]", TrailingFootnote{"a [^1] b", 7}},
        {"ends before a line break [^4]\n", TrailingFootnote{"ends before a line break", 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(trailingFootnoteMarker(c.text), c.expected) << c.text;
}

} // namespace
} // namespace kelvora::ui
