/*
 * Builds the preset badge as a fixed-size label whose stylesheet is written in a theme callback,
 * so the colours are looked up again when that callback runs.
 */
#include "ui/presets/PresetLook.h"

#include <QFontMetrics>
#include <QLabel>

#include "ui/scripteditor/EditorLook.h"

namespace kelvora::ui {

QLabel* presetBadge(const QString& text, NamedColor color, TextStyle style, const char* objectName, QWidget* parent) {
    auto* badge = new QLabel(text, parent);
    badge->setObjectName(objectName);
    badge->setTextFormat(Qt::PlainText);
    badge->setFont(Theme::font(style, QFont::Medium));
    const bool small = style == TextStyle::caption2;
    const int horizontal = small ? 6 : 8;
    const int vertical = small ? 1 : 2;
    // Half the badge's full height, which makes the ends round: a font height of 15 with 2 points
    // of padding gives (15 + 4) / 2 = 9 in whole numbers.
    const int radius = (QFontMetrics(badge->font()).height() + 2 * vertical) / 2;
    Theme::follow(badge, [badge, color, horizontal, vertical, radius] {
        badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; padding: %4px %5px; }")
                                 .arg(Theme::color(color).name(), EditorLook::rgba(Theme::color(color, 0.18)))
                                 .arg(radius)
                                 .arg(vertical)
                                 .arg(horizontal));
    });
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return badge;
}

} // namespace kelvora::ui
