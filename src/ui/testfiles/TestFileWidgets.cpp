/*
 * Stateless factories for the fonts, symbols, labels and dividers of the test file views;
 * addSheetHeader() combines several of them into a complete header. Colours are passed as
 * functions, not values, so that Theme::follow can ask for them again. The widgets come back
 * without a parent, and the caller must place them in a layout or own them.
 */
#include "ui/testfiles/TestFileWidgets.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/base/Icons.h"

namespace kelvora::ui::testfiles {

// Only the family is replaced, after the theme has set up the font, so the style's size stays. The
// style hint guides Qt's substitution if that family cannot be matched.
QFont monospacedFont(TextStyle style) {
    QFont font = Theme::font(style);
    font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    font.setStyleHint(QFont::Monospace);
    return font;
}

// Any platform other than iOS gets the antenna symbol. The results are string literals, so
// symbolLabel() can keep the pointer.
const char* platformSymbol(std::optional<Platform> platform) {
    if (!platform) return "doc";
    return *platform == Platform::iOS ? "apple.logo" : "antenna.radiowaves.left.and.right";
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// `color` is called without a check and must not be empty, unlike in textLabel(). `symbol` is not
// copied and must outlive the label.
QLabel* symbolLabel(const char* symbol, std::function<QColor()> color, TextStyle style) {
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    Theme::follow(label, [label, symbol, color = std::move(color), style] {
        label->setPixmap(Icons::pixmap(symbol, color(), Icons::pixelSize(style), label->devicePixelRatioF()));
    });
    return label;
}

QLabel* textLabel(const QString& text, TextStyle style, std::function<QColor()> color, QFont::Weight weight) {
    auto* label = new QLabel(text);
    // File names, versions and application names come from users: shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(style, weight));
    // Without a colour function the label keeps its palette's text colour.
    if (color) Theme::follow(label, [label, color = std::move(color)] { Theme::setForeground(label, color()); });
    return label;
}

QColor secondaryColor() { return Theme::style(Hierarchy::secondary); }

QLabel* addSheetHeader(QVBoxLayout& column, std::optional<Platform> platform, const QString& title,
                       const QString& subtitle, QWidget* trailing) {
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 14, 20, 14);
    header->setSpacing(12);
    auto* symbol = symbolLabel(platformSymbol(platform), secondaryColor, TextStyle::title2);
    symbol->setObjectName("sheetHeader.platformSymbol");
    // Keeps the symbol's name readable on the label, since the pixmap alone does not tell which
    // one was drawn.
    symbol->setProperty("symbol", QString::fromUtf8(platformSymbol(platform)));
    header->addWidget(symbol);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(textLabel(title, TextStyle::title3, {}, QFont::DemiBold));
    auto* sub = textLabel(subtitle, TextStyle::caption, secondaryColor);
    titles->addWidget(sub);
    header->addLayout(titles, 1);
    if (trailing) header->addWidget(trailing);
    column.addLayout(header);
    column.addWidget(divider());
    // Handed back so the caller can change the subtitle later without searching the layout.
    return sub;
}

} // namespace kelvora::ui::testfiles
