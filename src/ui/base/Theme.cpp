/*
 * Holds the process's light or dark variant and derives the palette and the named colours from it,
 * while fonts are scaled from the application font. Start-up takes the variant from the
 * environment or else from the desktop's window colour, and installs it through the same setter
 * that later changes use. That setter stores the variant and the palette before it signals, so
 * followers restyle against the new state. Colours are handed out as plain values, so a widget
 * that keeps one has to follow changes to renew it.
 */
#include "ui/base/Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "support/Signal.h"
#include "ui/base/DesktopColorScheme.h"

namespace kelvora::ui {

namespace {

Theme::Variant currentVariant = Theme::Variant::light;

// The one signal between setVariant and the followers, created on first use so that neither side
// depends on static initialization order.
Signal<>& variantChanges() {
    static Signal<> changes;
    return changes;
}

// The variant KELVORA_THEME fixes, if any.
std::optional<Theme::Variant> environmentVariant() {
    const char* env = std::getenv("KELVORA_THEME");
    if (!env) return std::nullopt;
    // The match is exact and case-sensitive: "Dark" or an empty value counts as unset, and the
    // desktop decides.
    if (std::strcmp(env, "dark") == 0) return Theme::Variant::dark;
    if (std::strcmp(env, "light") == 0) return Theme::Variant::light;
    return std::nullopt;
}

// Holds a widget's subscription to variant changes; goes with the widget.
class ThemeFollower : public QObject {
public:
    ThemeFollower(QWidget* widget, std::function<void()> restyle) : QObject(widget) {
        // The lambda holds a raw widget pointer, so the subscription must not outlive the widget;
        // making the widget this object's parent ties the two together. The restyle runs before
        // the repaint is requested, so painting uses the new colours.
        connection_ = variantChanges().connect([widget, restyle = std::move(restyle)] {
            restyle();
            widget->update();
        });
    }

private:
    Connection connection_;
};

struct Pair {
    QRgb light;
    QRgb dark;
};

Pair namedPair(NamedColor c) {
    switch (c) {
    case NamedColor::red: return {qRgb(0xE0, 0x3A, 0x30), qRgb(0xFF, 0x5A, 0x50)};
    case NamedColor::orange: return {qRgb(0xF0, 0x8A, 0x00), qRgb(0xFF, 0xA0, 0x1A)};
    case NamedColor::yellow: return {qRgb(0xE6, 0xB8, 0x00), qRgb(0xFF, 0xD4, 0x0A)};
    case NamedColor::green: return {qRgb(0x2F, 0xB3, 0x4E), qRgb(0x36, 0xCC, 0x5A)};
    case NamedColor::mint: return {qRgb(0x00, 0xB5, 0xA8), qRgb(0x5A, 0xDE, 0xD2)};
    case NamedColor::teal: return {qRgb(0x2E, 0x9C, 0xB0), qRgb(0x58, 0xC2, 0xD6)};
    case NamedColor::cyan: return {qRgb(0x4A, 0xAE, 0xE0), qRgb(0x6A, 0xCA, 0xF5)};
    case NamedColor::blue: return {qRgb(0x1A, 0x73, 0xE8), qRgb(0x3D, 0x8E, 0xFF)};
    case NamedColor::indigo: return {qRgb(0x55, 0x50, 0xC8), qRgb(0x70, 0x6C, 0xE6)};
    case NamedColor::purple: return {qRgb(0xA0, 0x4E, 0xD0), qRgb(0xBC, 0x6A, 0xEE)};
    case NamedColor::pink: return {qRgb(0xE8, 0x2E, 0x58), qRgb(0xFF, 0x4A, 0x70)};
    case NamedColor::brown: return {qRgb(0x9A, 0x78, 0x56), qRgb(0xAE, 0x8E, 0x6C)};
    case NamedColor::gray: return {qRgb(0x8A, 0x8A, 0x90), qRgb(0x98, 0x98, 0x9E)};
    // Equal to the blue pair but kept separately. The palette takes its highlight and link colours
    // from here, so a change also recolours selections and links.
    case NamedColor::accent: return {qRgb(0x1A, 0x73, 0xE8), qRgb(0x3D, 0x8E, 0xFF)};
    }
    // Reached only by a value that no case lists: black in light and white in dark, to contrast
    // with the window colour.
    return {qRgb(0, 0, 0), qRgb(0xFF, 0xFF, 0xFF)};
}

QColor pick(const Pair& p) { return QColor::fromRgb(currentVariant == Theme::Variant::dark ? p.dark : p.light); }

} // namespace

Theme::Variant Theme::preferredVariant(const QPalette& desktop) {
    if (const auto fixed = environmentVariant()) return *fixed;
    // Lightness runs from 0 to 255 and is split in the middle. This theme's own window colours
    // would give about 44 for dark and 239 for light.
    return desktop.color(QPalette::Window).lightness() < 128 ? Variant::dark : Variant::light;
}

void Theme::apply(QApplication& application) {
    // Read before the style and the theme's palette are installed; afterwards it would no longer
    // show the desktop's own colours.
    const QPalette desktop = QApplication::palette();
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    setVariant(preferredVariant(desktop));
    // A variant fixed by the environment gets no desktop watcher, so a later desktop change does
    // not override it. The application owns the watcher.
    if (!environmentVariant()) new DesktopColorScheme(&application);
}

// The comparison needs the old value, so it comes before the assignment. The palette is installed
// even when the variant stays the same: the variant starts as light, and a first call with light
// must still replace the desktop's palette, though it signals nothing.
void Theme::setVariant(Variant variant) {
    const bool changed = variant != currentVariant;
    currentVariant = variant;
    QApplication::setPalette(palette(variant));
    if (changed) variantChanges().emit();
}

void Theme::follow(QWidget* widget, std::function<void()> restyle) {
    // Styles the widget at once, since the signal only reports later changes. It has to run before
    // the move below, which hands the function over to the follower.
    restyle();
    new ThemeFollower(widget, std::move(restyle));
}

// Sets both roles because labels usually draw with WindowText and text fields with Text. The
// colour applies to all colour groups, so a disabled widget shows it too instead of the palette's
// disabled grey.
void Theme::setForeground(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

std::optional<Theme::Variant> Theme::variantForColorScheme(unsigned int scheme) {
    switch (scheme) {
    case 1: return Variant::dark;
    case 2: return Variant::light;
    // Any other number, 0 included, states no variant and leaves the choice to the caller.
    default: return std::nullopt;
    }
}

Theme::Variant Theme::variant() { return currentVariant; }

QPalette Theme::palette(Variant variant) {
    const bool dark = variant == Variant::dark;
    const QColor window = dark ? QColor(0x2B, 0x2B, 0x2E) : QColor(0xEE, 0xEE, 0xF0);
    const QColor base = dark ? QColor(0x1F, 0x1F, 0x22) : QColor(0xFF, 0xFF, 0xFF);
    const QColor alternate = dark ? QColor(0x27, 0x27, 0x2A) : QColor(0xF5, 0xF5, 0xF7);
    const QColor text = dark ? QColor(0xF2, 0xF2, 0xF5) : QColor(0x1C, 0x1C, 0x1E);
    const QColor button = dark ? QColor(0x3A, 0x3A, 0x3E) : QColor(0xF8, 0xF8, 0xFA);
    // Picked by the argument rather than through color(), which follows the current variant: a
    // dark palette can be requested while light is active.
    const QColor accent = QColor::fromRgb(dark ? namedPair(NamedColor::accent).dark : namedPair(NamedColor::accent).light);
    const QColor disabled = dark ? QColor(0x7A, 0x7A, 0x80) : QColor(0xA0, 0xA0, 0xA6);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternate);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor::fromRgb(namedPair(NamedColor::red).dark));
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::LinkVisited, accent.darker(120));
    // In dark, this shade and the next follow the button colour: its brightness of 62 becomes
    // about 80 at 130 percent and 71 at 115. In light they are fixed and must be adjusted by hand
    // if the button colour changes.
    p.setColor(QPalette::Light, dark ? button.lighter(130) : QColor(0xFF, 0xFF, 0xFF));
    p.setColor(QPalette::Midlight, dark ? button.lighter(115) : QColor(0xE4, 0xE4, 0xE8));
    p.setColor(QPalette::Mid, dark ? QColor(0x50, 0x50, 0x55) : QColor(0xC0, 0xC0, 0xC6));
    p.setColor(QPalette::Dark, dark ? QColor(0x18, 0x18, 0x1A) : QColor(0x9A, 0x9A, 0xA0));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // Must come after the calls above, which set a role for all groups and would overwrite these
    // disabled colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

QColor Theme::color(NamedColor c) { return pick(namedPair(c)); }

// The opacity, from 0 to 1, replaces the colour's alpha; the named colours themselves are opaque.
QColor Theme::color(NamedColor c, double opacity) {
    QColor out = color(c);
    out.setAlphaF(static_cast<float>(opacity));
    return out;
}

// The lower levels are the text colour with less alpha, so they blend with whatever lies behind
// them and need no separate dark values.
QColor Theme::style(Hierarchy level) {
    QColor text = palette(currentVariant).color(QPalette::WindowText);
    switch (level) {
    case Hierarchy::primary: break;
    case Hierarchy::secondary: text.setAlphaF(0.55F); break;
    case Hierarchy::tertiary: text.setAlphaF(0.33F); break;
    case Hierarchy::quaternary: text.setAlphaF(0.18F); break;
    }
    return text;
}

// Sizes relative to a body of 13, not final pixels; font() scales them. If the body size changes
// here, the divisor there has to change with it.
double Theme::nominalSize(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle: return 26;
    case TextStyle::title: return 22;
    case TextStyle::title2: return 17;
    case TextStyle::title3: return 15;
    case TextStyle::headline: return 13;
    case TextStyle::subheadline: return 11;
    case TextStyle::body: return 13;
    case TextStyle::callout: return 12;
    case TextStyle::footnote: return 10;
    case TextStyle::caption: return 10;
    case TextStyle::caption2: return 10;
    }
    return 13;
}

QFont Theme::font(TextStyle style) {
    // Headline has the same nominal size as body, so its weight alone sets it apart.
    return font(style, style == TextStyle::headline ? QFont::DemiBold : QFont::Normal);
}

QFont Theme::font(TextStyle style, QFont::Weight weight) {
    QFont f = QApplication::font();
    // Body text is the application font; every other style keeps its ratio to it.
    const double body = QFontInfo(f).pixelSize();
    // With a 16 pixel application font, title gives 22 * 16 / 13, rounded to 27, and caption gives
    // 12. The lower bound of 1 is there because Qt accepts only pixel sizes above zero.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(nominalSize(style) * body / 13.0))));
    f.setWeight(weight);
    return f;
}

QFont Theme::monospaceFont(TextStyle style) {
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    // Takes the scaled size from font(), so fixed-width text matches normal text of the same
    // style. This relies on font() setting its size in pixels; a font sized in points would report
    // -1.
    mono.setPixelSize(font(style).pixelSize());
    return mono;
}

} // namespace kelvora::ui
