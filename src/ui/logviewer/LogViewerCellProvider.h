#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include <QFont>
#include <QStyledItemDelegate>

#include "logs/viewer/LogFilters.h"

namespace kelvora::ui {

// Draws the two cells of a log row and measures its height. Lines are device output, so the
// text is laid out as plain text (never rich text) in the monospaced 12 pt font, wrapped at any
// character, with the filters' matches marked; line numbers are right-aligned 11 pt in the
// secondary colour. A selected row is a faint grey band, a connector row gets its tint, bar and
// glyph. Heights are cached per line number at one width, so a width change re-measures a row
// only when it is asked for again. UI thread only.
class LogViewerCellProvider final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int minimumRowHeight = 18;
    static constexpr int horizontalPadding = 12;

    explicit LogViewerCellProvider(const logviewer::AppliedFilters& filters, QObject* parent = nullptr);

    // The row height of a line in a text column of `columnWidth` points.
    int height(std::int64_t lineNumber, std::string_view text, int columnWidth);
    // The wrapped height of plain text at an available width (at least 1), no cache.
    static int measure(const QFont& font, const QString& text, int availableWidth);

    const QFont& monoFont() const { return monoFont_; }
    // How many measurements ran (not served from the cache).
    std::int64_t measurements() const { return measurements_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The selection band of a row.
    static void paintSelection(QPainter& painter, const QRect& row, bool selected);

private:
    struct Measured {
        int width = -1;
        int height = minimumRowHeight;
    };

    const logviewer::AppliedFilters& filters_;
    QFont monoFont_;
    QFont numberFont_;
    std::unordered_map<std::int64_t, Measured> heights_;
    std::int64_t measurements_ = 0;
};

} // namespace kelvora::ui
