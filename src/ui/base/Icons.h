#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include "ui/base/Theme.h"

namespace kelvora::ui {

// The screens' symbols, by the system symbol names the screens use. Each name maps to an
// icon of the desktop's theme (freedesktop names, Adwaita as the fallback theme) or to a
// small SVG of our own; the glyph is tinted and sized when drawn. An unknown name gives a
// blank icon and a DEBUG line. No maker logos: platform marks become neutral device glyphs.
class Icons {
public:
    // Sets Adwaita as the fallback theme; call once after the application object exists.
    static void install();

    // The glyph as found (untinted); null for an unknown name or a missing theme icon.
    static QIcon glyph(std::string_view symbol);
    // True when the name is in the table and its glyph can be drawn.
    static bool resolves(std::string_view symbol);
    // The theme name or our resource path the symbol maps to; empty when unknown.
    static std::string source(std::string_view symbol);

    // Tinted and sized: `pixelSize` device-independent pixels square.
    static QPixmap pixmap(std::string_view symbol, const QColor& color, int pixelSize, double devicePixelRatio = 1.0);
    static QIcon icon(std::string_view symbol, const QColor& color, int pixelSize);
    // Sized after a text style, as a symbol drawn in that font.
    static QIcon icon(std::string_view symbol, const QColor& color, TextStyle style);
    static int pixelSize(TextStyle style);

    // Every name of the table.
    static std::vector<std::string> symbols();
};

} // namespace kelvora::ui
