/*
 * Builds small widgets and colour values for the editor's screens. Nothing is kept between calls:
 * each widget is new and belongs to the parent passed in, and colours are plain values.
 */
#include "ui/scripteditor/EditorLook.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>

#include "ui/base/Icons.h"

namespace kelvora::ui {

QFrame* EditorLook::divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// The palette is looked up on each call, so a colour kept from before a theme change is stale and
// has to be asked for again.
QColor EditorLook::role(QPalette::ColorRole role) { return Theme::palette(Theme::variant()).color(role); }

QLabel* EditorLook::label(const QString& text, TextStyle style, QWidget* parent, QFont::Weight weight,
                          std::optional<QColor> color, bool wraps) {
    auto* l = new QLabel(text, parent);
    // Preset and group names are the user's: never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(Theme::font(style, weight));
    l->setWordWrap(wraps);
    if (color) Theme::setForeground(l, *color);
    return l;
}

QLabel* EditorLook::symbol(std::string_view name, const QColor& color, int size, QWidget* parent) {
    auto* l = new QLabel(parent);
    // Without a parent there is no screen scale to read, so the pixmap is drawn at 1.0.
    l->setPixmap(Icons::pixmap(name, color, size, parent ? parent->devicePixelRatioF() : 1.0));
    return l;
}

QScrollArea* EditorLook::scrollArea(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setWidget hands the content's ownership to the scroll area.
    if (content) scroll->setWidget(content);
    return scroll;
}

QString EditorLook::rgba(const QColor& c) {
    // Channels are 0 to 255 but alpha is a fraction: QColor(10, 20, 30, 51) gives
    // "rgba(10,20,30,0.2)".
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

} // namespace kelvora::ui
