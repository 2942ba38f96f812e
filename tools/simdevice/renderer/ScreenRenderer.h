#pragma once

// Draws a ScreenDescription into RGB pixels and PNG bytes, as a device screenshot would look:
// text through FreeType with the DejaVu fonts (fonts-dejavu-core) or a system family, PNG
// through Leptonica.
//
//   #include "simdevice/renderer/ScreenRenderer.h"
//   auto screen = kelvora::fakes::parseScreenDescription(R"({"elements": [
//       {"type": "label", "text": "Sign in", "x": 80, "y": 300, "fontSize": 72}]})");
//   std::vector<std::uint8_t> png = kelvora::fakes::renderScreenPng(screen);
//
// renderScreen() also reports where each text was drawn (its line box), so a test can check
// that recognition finds a text where it stands. layoutScreen() gives the tappable regions,
// topmost first, as the fake devices hit-test them.
//
// Fonts: $KELVORA_FAKES_FONT_DIR, else /usr/share/fonts/truetype/dejavu. An element's "font"
// names a family the system ships instead (noto-sans, noto-serif, noto-sans-display, the
// noto-sans-/noto-serif-cjk-jp|kr|sc|tc faces, noto-sans-/noto-serif-/noto-looped-thai,
// noto-sans-/noto-naskh-/noto-kufi-arabic, noto-sans-/noto-serif-hebrew, dejavu-sans,
// dejavu-serif, liberation-sans, liberation-serif, cantarell) at any "weight": the nearest face,
// its outlines widened or thinned for the rest; glyphs it lacks come from a Latin family;
// right-to-left lines are drawn in visual order with Arabic letters joined (no other shaping).
// The renderer is deterministic: the same description always gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "simdevice/renderer/ScreenDescription.h"

namespace kelvora::fakes {

struct TextPlacement {
    std::string text;      // the text as drawn (bullets for a secure field)
    Rect box;              // the line box: pen start to end, ascender to descender
    std::string source;    // element id, "dialog.title", "dialog.message", "dialog.button.<id>",
                           // "<list id>.<item id>", "keyboard", "statusBar"
    Color color;
    Color background;      // the colour under the text
};

struct RenderedScreen {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;         // width * height * 3, rows top to bottom
    std::vector<TextPlacement> texts;

    Color pixel(int x, int y) const;
};

enum class HitKind { element, listItem, dialogButton, dialogBody, keyboard, scrim };

struct HitRegion {
    HitKind kind = HitKind::element;
    Rect frame;
    int elementIndex = -1;     // element and listItem
    int itemIndex = -1;        // listItem and dialogButton
};

// Throws ScreenDescriptionError for an unusable description (size out of range) and
// std::runtime_error when the fonts cannot be loaded.
RenderedScreen renderScreen(const ScreenDescription& description);
std::vector<std::uint8_t> renderScreenPng(const ScreenDescription& description);
std::vector<std::uint8_t> encodePng(const RenderedScreen& screen);

// Tappable regions, topmost first: dialog (buttons, body, scrim), keyboard, then elements
// from last to first, with list rows before their list.
std::vector<HitRegion> layoutScreen(const ScreenDescription& description);

// The frame an element occupies once fitted to its text.
Rect elementFrame(const ScreenElement& element);

} // namespace kelvora::fakes
