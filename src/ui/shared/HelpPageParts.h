#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QString>

#include "ui/base/Theme.h"

class QFrame;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace kelvora::ui {

// The pieces the "What is a …?" help pages share.
namespace help_page {

// A frameless, vertically scrolling area filling `owner`, and the column inside it (24 points
// of inset and between items) that the page fills. Call `finish` once the column is full.
struct Frame {
    QScrollArea* scroll;
    QWidget* inner;
    QVBoxLayout* column;
    void finish() const;
};
Frame frame(QWidget& owner, const char* scrollObjectName);

// Wrapping plain text in a text style, in the secondary colour when asked.
QLabel* text(const QString& text, TextStyle style, bool secondary, QFont::Weight weight = QFont::Normal);
// A symbol drawn in the colour `color` gives in the current theme.
QLabel* symbol(const char* name, std::function<QColor()> color, int pixelSize);
QFrame* divider();
// The heading row (the accent symbol at 40 beside the large bold title) over the intro;
// returns the title and the intro so the page can name them.
std::pair<QLabel*, QLabel*> addHeader(QVBoxLayout& column, const char* symbolName, const QString& title,
                                      const QString& intro);
// A headline over a body paragraph; returns the paragraph.
QLabel* addSection(QVBoxLayout& column, const QString& heading, const QString& body);

} // namespace help_page
} // namespace kelvora::ui
