/*
 * Supplies the layout and text pieces from which a help page is put together. A page calls frame
 * first, adds a header, sections and dividers to the returned column, and calls finish last. The
 * labels are created without a parent and get one through the layout they are added to.
 */
#include "ui/shared/HelpPageParts.h"

#include <utility>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/base/Icons.h"

namespace kelvora::ui::help_page {

Frame frame(QWidget& owner, const char* scrollObjectName) {
    auto* outer = new QVBoxLayout(&owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(scrollObjectName);
    // Lets the inner widget take the viewport's width, which the wrapping labels need to break
    // their lines.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);
    // Has no parent until finish hands it to the scroll area, which then owns it.
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    return {scroll, inner, column};
}

// The closing stretch takes the spare height and keeps the content at the top; an item added to
// the column afterwards would land below it. The widget is set last, when its layout is complete.
void Frame::finish() const {
    column->addStretch(1);
    scroll->setWidget(inner);
}

QLabel* text(const QString& content, TextStyle style, bool secondary, QFont::Weight weight) {
    auto* label = new QLabel(content);
    // Without this, QLabel guesses the format and could render content that looks like HTML as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::font(style, weight));
    if (secondary) Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

QLabel* symbol(const char* name, std::function<QColor()> color, int pixelSize) {
    auto* label = new QLabel;
    // The callback keeps the name pointer, not a copy of its characters, so the name must stay
    // valid as long as the callback can run; a string literal does. The colour is asked for again
    // on each run.
    Theme::follow(label, [label, name, color = std::move(color), pixelSize] {
        label->setPixmap(Icons::pixmap(name, color(), pixelSize, label->devicePixelRatioF()));
    });
    return label;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

std::pair<QLabel*, QLabel*> addHeader(QVBoxLayout& column, const char* symbolName, const QString& title,
                                      const QString& intro) {
    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(symbol(symbolName, [] { return Theme::color(NamedColor::accent); }, 40));
    auto* heading = text(title, TextStyle::largeTitle, false, QFont::Bold);
    // The stretch factor gives the title the width left by the symbol, so a long title wraps
    // beside it.
    titleRow->addWidget(heading, 1);
    header->addLayout(titleRow);
    auto* introduction = text(intro, TextStyle::body, true);
    header->addWidget(introduction);
    column.addLayout(header);
    return {heading, introduction};
}

QLabel* addSection(QVBoxLayout& column, const QString& heading, const QString& body) {
    auto* section = new QVBoxLayout;
    section->setSpacing(8);
    section->addWidget(text(heading, TextStyle::headline, false, QFont::DemiBold));
    auto* paragraph = text(body, TextStyle::body, false);
    section->addWidget(paragraph);
    column.addLayout(section);
    return paragraph;
}

} // namespace kelvora::ui::help_page
