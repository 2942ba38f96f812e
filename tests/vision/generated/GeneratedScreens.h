#pragma once

// Phone screens drawn by the test bed's renderer from label lists per language, with the font
// family, weight, size, theme, contrast and wording drawn by a seeded generator: screens the
// recognizer was never tuned on. The same seed always gives the same screens.
//
//   auto screens = kelvora::testing::heldOutScreens(2026, 6);   // six screens per language
//   for (const auto& s : screens) recognize(s.image, s.languages) ... s.labels[i].box ...

#include <cstdint>
#include <string>
#include <vector>

#include "simdevice/renderer/ScreenRenderer.h"

namespace kelvora::testing {

struct GeneratedLabel {
    std::string text;      // logical order, as the recognizer should return it
    fakes::Rect box;       // the ink, top-left origin
    std::string kind;      // "display", "text", "caption", "button", "number", "punct"
};

// One label to draw: its text and kind, and how it is drawn.
struct LabelSpec {
    std::string text;
    std::string kind;
    std::string font;      // a renderer family
    int weight = 400;
    int size = 48;
    double contrast = 7;   // against what lies under it
    bool button = false;   // white-ish on a coloured button
    // Where on its row: at the reading start, centred or at the far end.
    enum class Place { start, center, end } place = Place::start;
    bool sameRow = false;  // beside the label before, at the row's far end (a list row's value)
    int wrapWidth = 0;     // > 0: broken into lines of at most this width, one label per line
    bool card = false;     // on a raised card with the other card labels (a dialog)
};

struct ScreenSpec {
    std::string name;
    std::vector<std::string> languages;  // the first is the screen's own
    std::string theme = "light";         // "light", "dark" or "coloured"
    std::vector<LabelSpec> labels;       // stacked from the top
    bool dividers = false;               // a hairline under each row, as lists draw
    int width = 1080, height = 2400;     // the screenshot's size
};

// The spec drawn on a screen `width` wide and `height` tall, type and wrap widths scaled with
// the width, as a phone of that size shows the same screen.
ScreenSpec resized(ScreenSpec spec, int width, int height);

struct GeneratedScreen {
    std::string name;
    std::vector<std::string> languages;
    std::string theme;
    std::vector<std::uint8_t> png;
    fakes::RenderedScreen image;
    std::vector<GeneratedLabel> labels;
};

// The language codes of the generated set, in report order.
const std::vector<std::string>& generatedLanguages();

// Draws one screen as specified.
GeneratedScreen generateScreen(const ScreenSpec& spec);

// `perLanguage` screens for each of generatedLanguages(), drawn from `seed`.
std::vector<ScreenSpec> heldOutSpecs(std::uint64_t seed, int perLanguage);
std::vector<GeneratedScreen> heldOutScreens(std::uint64_t seed, int perLanguage);

// The test set: other wording (its own label lists), other layouts (status bar items, list
// rows with a value at the far end, dialog cards with wrapped titles and buttons side by side)
// and its own seed. Only its figures are looked at, never its labels one by one.
const std::vector<std::string>& testLanguages();
std::vector<ScreenSpec> testSpecs(std::uint64_t seed, int perLanguage);
std::vector<GeneratedScreen> testScreens(std::uint64_t seed, int perLanguage);

// Development screens in the test set's layouts, with the development wording (and short and
// status-bar items of its own): the test set's kinds of screen, examinable label by label.
// `kLayoutSeed` is the bench's seed for them, not the test set's.
inline constexpr std::uint64_t kLayoutSeed = 0x6c61796f757473ull;
std::vector<ScreenSpec> layoutDevelopmentSpecs(std::uint64_t seed, int perLanguage);
std::vector<GeneratedScreen> layoutDevelopmentScreens(std::uint64_t seed, int perLanguage);

// The same layouts with a second development wording (WordingLabels.inc: other apps' words,
// every kind), so that a change is judged on more varied labels. `kWordingSeed` is its seed.
inline constexpr std::uint64_t kWordingSeed = 0x776f7264696e6773ull;
std::vector<ScreenSpec> wordingDevelopmentSpecs(std::uint64_t seed, int perLanguage);
std::vector<GeneratedScreen> wordingDevelopmentScreens(std::uint64_t seed, int perLanguage);

// The same layouts with a third development wording (ThirdWordingLabels.inc: yet other apps'
// words), from `kThirdWordingSeed`.
inline constexpr std::uint64_t kThirdWordingSeed = 0x7468697264ull;
std::vector<ScreenSpec> thirdWordingDevelopmentSpecs(std::uint64_t seed, int perLanguage);
std::vector<GeneratedScreen> thirdWordingDevelopmentScreens(std::uint64_t seed, int perLanguage);

// A fourth development wording (FourthWordingLabels.inc: still other apps' words), from
// `kFourthWordingSeed`.
inline constexpr std::uint64_t kFourthWordingSeed = 0x666f75727468ull;
std::vector<ScreenSpec> fourthWordingDevelopmentSpecs(std::uint64_t seed, int perLanguage);
std::vector<GeneratedScreen> fourthWordingDevelopmentScreens(std::uint64_t seed, int perLanguage);

// A fifth development wording (FifthWordingLabels.inc: the words of yet more apps), from
// `kFifthWordingSeed`.
inline constexpr std::uint64_t kFifthWordingSeed = 0x6669667468ull;
std::vector<ScreenSpec> fifthWordingDevelopmentSpecs(std::uint64_t seed, int perLanguage);
std::vector<GeneratedScreen> fifthWordingDevelopmentScreens(std::uint64_t seed, int perLanguage);

// A sixth development wording (SixthWordingLabels.inc: payments, deliveries, parcels, messaging,
// radio, charging and phone settings, rich in punctuation, signed numbers with units and Latin
// codes in other scripts' lines), from `kSixthWordingSeed`.
inline constexpr std::uint64_t kSixthWordingSeed = 0x7369787468ull;
std::vector<ScreenSpec> sixthWordingDevelopmentSpecs(std::uint64_t seed, int perLanguage);
std::vector<GeneratedScreen> sixthWordingDevelopmentScreens(std::uint64_t seed, int perLanguage);

// The WCAG contrast ratio of two colours (1 to 21).
double contrastRatio(const fakes::Color& a, const fakes::Color& b);

} // namespace kelvora::testing
