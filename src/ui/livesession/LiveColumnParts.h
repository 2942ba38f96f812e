#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace kelvora::ui {

// The pieces both live session columns are built of: a header band (symbol and headline
// title, a stretch, then the column's own items and the secondary count label)
// over a divider, and a centred empty state (a large symbol, a title and a smaller detail).
struct LiveColumnParts {
    struct Header {
        QHBoxLayout* row; // after the stretch: the column's own items, then the count
        QLabel* count;    // not yet in the row
    };
    struct EmptyState {
        QWidget* page;
        QLabel* title;
        QLabel* detail;
    };

    // Adds the header and its divider to `column`; the count is named `countName`.
    static Header addHeader(QVBoxLayout* column, QWidget* owner, const char* symbol, const QString& title,
                            const char* countName);
    // A horizontal divider line.
    static QFrame* divider(QWidget* parent);
    static EmptyState emptyState(QStackedWidget* body, const char* symbol, int symbolSize, const QString& title,
                                 const char* titleName, const QString& detail, const char* detailName);
};

} // namespace kelvora::ui
