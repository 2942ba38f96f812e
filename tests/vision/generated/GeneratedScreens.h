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
};

struct ScreenSpec {
    std::string name;
    std::vector<std::string> languages;  // the first is the screen's own
    std::string theme = "light";         // "light", "dark" or "coloured"
    std::vector<LabelSpec> labels;       // stacked from the top
};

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

// The WCAG contrast ratio of two colours (1 to 21).
double contrastRatio(const fakes::Color& a, const fakes::Color& b);

} // namespace kelvora::testing
