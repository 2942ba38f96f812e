#pragma once

#include <string_view>

#include <QColor>

#include "domain/script/BrickCategory.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

// How a brick category is drawn: one table that the step card, the palette and the
// catalogue share.
struct BrickCategoryStyle {
    BrickCategory category;
    // The symbol name, looked up in Icons.
    std::string_view symbol;
    NamedColor color;
    // The one-line English description (a key of the default table).
    std::string_view description;

    static const BrickCategoryStyle& of(BrickCategory category);
    QColor qcolor() const { return Theme::color(color); }
    QColor qcolor(double opacity) const { return Theme::color(color, opacity); }
};

} // namespace kelvora::ui
