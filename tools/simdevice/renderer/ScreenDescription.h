#pragma once

// A small description of one device screen, drawn by ScreenRenderer into the pixels a
// screenshot would hold. The fake devices keep their screens in this form; tests use it to
// make screenshots with text at known places (OCR fixtures).
//
// JSON form (every key optional unless noted; sizes and positions in screen pixels; colours
// "#RRGGBB", "#RRGGBBAA", "white", "black" or "transparent"):
//
//   {
//     "width": 1080, "height": 2400,          // the screenshot's size
//     "darkMode": false,                       // default colours: light or dark theme
//     "background": "#FFFFFF",                 // default: white, or #121212 in dark mode
//     "statusBar": "12:30",                    // a status bar strip at the top with this text
//     "keyboard": false,                       // a soft keyboard over the lower part
//     "keyboardHeight": 840,                   // default: 35 % of the height
//     "elements": [                            // drawn in order, later ones on top
//       {"type": "label", "id": "title", "text": "Welcome", "x": 80, "y": 300,
//        "width": 920, "height": 120,          // 0 or absent: fitted to the text
//        "fontSize": 64, "bold": true, "color": "#000000", "background": "#FFFFFF",
//        "font": "noto-sans", "weight": 900,   // a font family of the system and its weight
//                                              // (100-900; default: DejaVu Sans, 400 or bold)
//        "align": "left|center|right", "wrap": false},
//       {"type": "button", "text": "Log in", ...},        // white on the accent colour by default
//       {"type": "textField", "text": "", "hint": "Email", "focused": true, "secure": false},
//       {"type": "switch", "text": "Notifications", "on": true},
//       {"type": "list", "items": ["One", {"id": "two", "text": "Two"}],
//        "rowHeight": 160, "scrollOffset": 0},
//       {"type": "box", "background": "#6200EE", "cornerRadius": 24},
//       {"type": "keypad", "x": 140, "y": 1000, "width": 800, "height": 1000,   // 1-2-3 / ... / L-0-R,
//        "fontSize": 72, "leftAction": "Delete", "rightAction": "OK"}           // round keys
//     ],
//     "dialog": {"title": "Error", "message": "Wrong password",
//                "buttons": ["Cancel", {"id": "ok", "text": "OK"}],
//                "stackedButtons": false}      // true: full-width buttons one below the
//   }                                          // other, as on a permission request
//
// Keys the renderer does not know are ignored, so the fake devices can keep their own
// (tap transitions) beside the drawing; a known key with a value of the wrong type, or an
// unknown element type, is an error naming the key.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kelvora::fakes {

class ScreenDescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    friend bool operator==(const Color&, const Color&) = default;
};

// "#RRGGBB", "#RRGGBBAA", "white", "black", "transparent"; nullopt otherwise.
std::optional<Color> parseColor(std::string_view text);
std::string formatColor(const Color& color);

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    int centerX() const { return x + width / 2; }
    int centerY() const { return y + height / 2; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class ElementType { label, button, textField, switchToggle, list, box, keypad };
enum class TextAlign { left, center, right };

struct ListItem {
    std::string id;
    std::string text;
};

struct ScreenElement {
    ElementType type = ElementType::label;
    std::string id;
    std::string text;
    std::string hint;                        // textField: grey placeholder while empty
    Rect frame;                              // width/height 0: fitted to the text
    int fontSize = 48;
    bool bold = false;
    std::string font;                        // a family of fontFamilies(); empty: DejaVu Sans
    int weight = 0;                          // 100-900; 0: 700 when bold, else 400
    std::optional<Color> color;              // text colour; default from type and theme
    std::optional<Color> background;         // default from type and theme
    std::optional<TextAlign> align;          // default: center for buttons, left otherwise
    bool wrap = false;                       // label: break lines at the frame's width
    bool focused = false;                    // textField: caret and accent underline
    bool secure = false;                     // textField: bullets instead of the text
    bool on = false;                         // switch
    int cornerRadius = -1;                   // -1: the type's default
    std::vector<ListItem> items;             // list
    int rowHeight = 160;                     // list
    int scrollOffset = 0;                    // list: pixels scrolled down
    std::string leftAction;                  // keypad: the labels beside "0"
    std::string rightAction;
};

struct DialogButton {
    std::string id;
    std::string text;
};

struct DialogDescription {
    std::string title;
    std::string message;
    std::vector<DialogButton> buttons;
    bool stackedButtons = false;
};

struct ScreenDescription {
    int width = 1080;
    int height = 2400;
    bool darkMode = false;
    std::optional<Color> background;
    std::string statusBar;                   // empty: no status bar
    bool keyboard = false;
    int keyboardHeight = 0;                  // 0: 35 % of the height
    std::vector<ScreenElement> elements;
    std::optional<DialogDescription> dialog;
};

std::string toRaw(ElementType type);
std::optional<ElementType> elementTypeFromRaw(std::string_view raw);

// Throws ScreenDescriptionError naming the offending key.
ScreenDescription screenDescriptionFromJson(const nlohmann::json& json);
ScreenElement screenElementFromJson(const nlohmann::json& json);
ScreenDescription parseScreenDescription(std::string_view jsonText);
nlohmann::json screenDescriptionToJson(const ScreenDescription& description);

} // namespace kelvora::fakes
