#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QFont>
#include <QPalette>

class QApplication;
class QWidget;

namespace kelvora::ui {

// The named colours the screens use.
enum class NamedColor { red, orange, yellow, green, mint, teal, cyan, blue, indigo, purple, pink, brown, gray, accent };
// The hierarchical foreground styles.
enum class Hierarchy { primary, secondary, tertiary, quaternary };
// Text styles, sized relative to the application font.
enum class TextStyle { largeTitle, title, title2, title3, headline, subheadline, body, callout, footnote, caption, caption2 };

// The application's look: the Fusion style everywhere with our own light and dark palettes,
// so a desktop, Xvfb and the offscreen platform draw alike. Lengths are device-independent
// pixels ("points"). UI thread only.
class Theme {
public:
    enum class Variant { light, dark };

    // Sets the Fusion style and the palette: dark when KELVORA_THEME says "dark", light when
    // it says "light", else the desktop's own palette, then follows the desktop's light/dark
    // switch while running (see DesktopColorScheme).
    static void apply(QApplication& application);
    // Switches the variant: the application palette changes and every widget repaints.
    static void setVariant(Variant variant);
    // Runs `restyle` now and after each change of variant, as long as `widget` lives: for
    // what a widget must set instead of reading at paint time (a tinted pixmap or icon, a
    // child's text colour). The widget repaints after it.
    static void follow(QWidget* widget, std::function<void()> restyle);
    // Sets a widget's text colour (call it inside `follow`).
    static void setForeground(QWidget* widget, const QColor& color);
    // The variant a desktop colour-scheme preference asks for (the desktop portal's
    // "color-scheme": 1 prefers dark, 2 prefers light); none for no preference.
    static std::optional<Variant> variantForColorScheme(unsigned int scheme);
    static Variant variant();
    static bool isDark() { return variant() == Variant::dark; }
    // The variant KELVORA_THEME or the desktop palette asks for.
    static Variant preferredVariant(const QPalette& desktop);

    static QPalette palette(Variant variant);
    static QColor color(NamedColor color);
    static QColor color(NamedColor color, double opacity);
    static QColor style(Hierarchy level);
    // The font of a text style; `weight` overrides the style's own weight.
    static QFont font(TextStyle style);
    static QFont font(TextStyle style, QFont::Weight weight);
    // The system's fixed-pitch font at the style's size (the styles are sized in pixels).
    static QFont monospaceFont(TextStyle style);
    // The style's size in points before scaling to the application font (body is 13).
    static double nominalSize(TextStyle style);
};

} // namespace kelvora::ui
