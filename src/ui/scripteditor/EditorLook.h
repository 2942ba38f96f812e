#pragma once

#include <optional>
#include <string_view>

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include "ui/base/Theme.h"

class QFrame;
class QLabel;
class QScrollArea;
class QWidget;

namespace kelvora::ui {

// The small pieces the script editor's screens draw alike.
class EditorLook {
public:
    // A plain horizontal rule.
    static QFrame* divider(QWidget* parent);
    // A colour of the current theme's palette (Base is the control background, Mid the separator).
    static QColor role(QPalette::ColorRole role);
    // A plain text (never markup) in a style, optionally coloured and wrapping.
    static QLabel* label(const QString& text, TextStyle style, QWidget* parent, QFont::Weight weight = QFont::Normal,
                         std::optional<QColor> color = std::nullopt, bool wraps = false);
    // A tinted symbol of `size` points.
    static QLabel* symbol(std::string_view name, const QColor& color, int size, QWidget* parent);
    // A frameless vertical scroll area over `content`, which it resizes to its width.
    static QScrollArea* scrollArea(QWidget* content, QWidget* parent);
    // "rgba(r,g,b,a)" for style sheets.
    static QString rgba(const QColor& color);
};

} // namespace kelvora::ui
