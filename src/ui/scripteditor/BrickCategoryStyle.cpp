#include "ui/scripteditor/BrickCategoryStyle.h"

#include <array>

#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace category_style {

const std::array<BrickCategoryStyle, 7> kStyles{{
    {BrickCategory::emulatorControl, "desktopcomputer", NamedColor::blue,
     textKey("Start, stop, and wipe the Android emulator.")},
    {BrickCategory::appLifecycle, "app.badge", NamedColor::green, textKey("Install and launch the application under test.")},
    {BrickCategory::timing, "timer", NamedColor::orange, textKey("Pause execution for a specified duration.")},
    {BrickCategory::capture, "camera", NamedColor::purple, textKey("Take screenshots of the emulator screen.")},
    {BrickCategory::elementSearch, "magnifyingglass", NamedColor::cyan,
     textKey("Find buttons, labels, and input fields by text.")},
    {BrickCategory::interaction, "hand.tap", NamedColor::red, textKey("Tap, click, and type text into found elements.")},
    {BrickCategory::gesture, "hand.draw", NamedColor::pink, textKey("Swipe and pinch gestures on elements or the screen.")},
}};

} // namespace category_style

const BrickCategoryStyle& BrickCategoryStyle::of(BrickCategory category) {
    return category_style::kStyles[static_cast<std::size_t>(category)];
}

} // namespace kelvora::ui
