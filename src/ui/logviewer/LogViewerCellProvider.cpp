/*
 * Draws the log table's cells and measures how tall a wrapped line becomes. Measuring and painting
 * go through the same layOut() with the same font and padding, so the painted lines fit the height
 * worked out before. Heights are cached by line number, while filter highlights are worked out
 * anew at each paint.
 */
#include "ui/logviewer/LogViewerCellProvider.h"

#include <cmath>

#include <QFontDatabase>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include "ui/base/Theme.h"
#include "ui/logviewer/LogLineTableModel.h"
#include "ui/shared/MCPLogRowHighlight.h"

namespace kelvora::ui {

namespace {

QTextOption wrapAnywhere() {
    QTextOption option;
    // Breaks inside words too, so a long path or token without spaces stays within the column.
    option.setWrapMode(QTextOption::WrapAnywhere);
    option.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return option;
}

// Lays the text out at `width`; returns the height of its lines.
qreal layOut(QTextLayout& layout, qreal width) {
    layout.setTextOption(wrapAnywhere());
    layout.beginLayout();
    qreal y = 0;
    // createLine() gives an invalid line once the text is used up. Width and leading are set
    // before height() is read, since both affect the line.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// The UTF-16 position of each UTF-8 byte offset of `bytes` (one past the end included).
std::vector<int> utf16Positions(std::string_view bytes) {
    // For a one-byte, a two-byte and a four-byte character in a row the table is 0, 1, 1, 2, 2, 2,
    // 2, and 4 for the end.
    std::vector<int> positions(bytes.size() + 1, 0);
    int unit = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The bound keeps a sequence cut off at the end from writing past the table.
        for (std::size_t k = 0; k < length && i + k < bytes.size(); ++k) positions[i + k] = unit;
        // A four-byte sequence lies outside the basic plane and takes a surrogate pair, two units,
        // in a QString.
        unit += length == 4 ? 2 : 1;
        i += length;
    }
    positions[bytes.size()] = unit;
    return positions;
}

} // namespace

LogViewerCellProvider::LogViewerCellProvider(const logviewer::AppliedFilters& filters, QObject* parent)
    : QStyledItemDelegate(parent), filters_(filters) {
    monoFont_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monoFont_.setPixelSize(12);
    numberFont_ = monoFont_;
    numberFont_.setPixelSize(11);
}

// Rounds up so the last line is not cut: 40.2 becomes 41, unless the minimum is larger. The width
// is kept at 1 or more for very narrow columns.
int LogViewerCellProvider::measure(const QFont& font, const QString& text, int availableWidth) {
    QTextLayout layout(text, font);
    const qreal height = layOut(layout, std::max(1, availableWidth));
    return std::max(minimumRowHeight, static_cast<int>(std::ceil(height)));
}

int LogViewerCellProvider::height(std::int64_t lineNumber, std::string_view text, int columnWidth) {
    // One entry per line number, holding the last width measured. The text is not compared, so a
    // number must keep its text while its entry exists; a changed column width measures again.
    auto& cached = heights_[lineNumber];
    if (cached.width == columnWidth) return cached.height;
    ++measurements_;
    cached.width = columnWidth;
    cached.height = measure(monoFont_, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                            std::max(1, columnWidth - horizontalPadding));
    return cached.height;
}

QSize LogViewerCellProvider::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    static_cast<void>(index);
    // Runs no text layout; the wrapped height comes from height().
    return QSize(option.rect.width(), minimumRowHeight);
}

void LogViewerCellProvider::paintSelection(QPainter& painter, const QRect& row, bool selected) {
    if (!selected) return;
    QColor grey(Qt::lightGray);
    // Nearly transparent, so the row colour and the connector tint painted before it still show
    // through.
    grey.setAlphaF(0.1);
    painter.fillRect(row, grey);
}

void LogViewerCellProvider::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Font, pen and clip are changed below, so each way out must restore the painter for the next
    // cell.
    painter->save();
    const QRect rect = option.rect;
    const bool connector = index.data(LogLineTableModel::IsConnectorRole).toBool();
    const bool selected = option.state & QStyle::State_Selected;
    // The opaque row colour goes first; tint, selection and text are layered over it in that
    // order.
    if (option.features & QStyleOptionViewItem::Alternate) painter->fillRect(rect, option.palette.alternateBase());
    else painter->fillRect(rect, option.palette.base());
    const QString text = index.data(Qt::DisplayRole).toString();
    if (index.column() == LogLineTableModel::lineNumberColumn) {
        MCPLogRowHighlight::paintBackground(*painter, rect, connector);
        paintSelection(*painter, rect, selected);
        // The glyph's slot starts the row, after the bar; the number stays right-aligned.
        const QRect firstLine(rect.left(), rect.top(), rect.width(), std::min(rect.height(), minimumRowHeight));
        MCPLogRowHighlight::paintOriginGlyph(*painter, firstLine, rect.left() + MCPLogRowHighlight::barWidth + 1, connector);
        painter->setFont(numberFont_);
        painter->setPen(Theme::style(Hierarchy::secondary));
        painter->setClipRect(rect);
        // Leaves 2 pixels free on the left and 4 on the right.
        painter->drawText(rect.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, text);
        painter->restore();
        return;
    }
    // The tint spans the text cell too; the bar and the glyph sit in the "#" cell.
    if (connector) painter->fillRect(rect, MCPLogRowHighlight::tint());
    paintSelection(*painter, rect, selected);

    QTextLayout layout(text, monoFont_);
    QVector<QTextLayout::FormatRange> marks;
    // The ranges count UTF-8 bytes but QTextLayout counts UTF-16 units, hence the conversion,
    // which is skipped when nothing matches.
    const auto bytes = text.toStdString();
    const auto ranges = logviewer::highlightRanges(bytes, filters_);
    if (!ranges.empty()) {
        const auto positions = utf16Positions(bytes);
        for (const auto& range : ranges) {
            QTextLayout::FormatRange format;
            // Clamped to the table's last entry, the end of the text. In the seven-byte example
            // above, a range at byte 3 of length 4 becomes start 2, length 2.
            format.start = positions[std::min(range.start, bytes.size())];
            format.length = positions[std::min(range.start + range.length, bytes.size())] - format.start;
            // The first filter marks in yellow, the others in green.
            QColor mark = range.filterIndex == 0 ? Theme::color(NamedColor::yellow, 0.45) : Theme::color(NamedColor::green, 0.4);
            format.format.setBackground(mark);
            format.format.setForeground(Qt::black);
            marks.push_back(format);
        }
    }
    // The marks change colours only, so the lines break where the unmarked text was measured.
    layout.setFormats(marks);
    layOut(layout, std::max(1, rect.width() - horizontalPadding));
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setClipRect(rect);
    // Half of the padding goes to the left; the layout's reduced width leaves the rest on the
    // right.
    layout.draw(painter, QPointF(rect.left() + horizontalPadding / 2, rect.top()));
    painter->restore();
}

} // namespace kelvora::ui
