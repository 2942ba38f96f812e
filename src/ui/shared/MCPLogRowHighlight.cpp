/*
 * Decides whether a stored log line came from the connector and paints the marks of such a row.
 * The functions keep no state: the caller works out the flag once, with isConnectorLine or
 * otherwise, and passes it to the painting and naming functions.
 */
#include "ui/shared/MCPLogRowHighlight.h"

#include <algorithm>

#include <QPainter>

#include "logs/SessionLogService.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

QColor MCPLogRowHighlight::accent() { return Theme::color(NamedColor::blue); }

QColor MCPLogRowHighlight::tint() { return Theme::color(NamedColor::blue, tintOpacity); }

bool MCPLogRowHighlight::isConnectorLine(std::string_view line) {
    // The writer puts "[<timestamp>] " before the markers.
    if (line.starts_with('[')) {
        const auto close = line.find("] ");
        // Skips the bracket and the space: "[10:15:00] {MCP} Tap" becomes "{MCP} Tap". A line
        // without "] " goes to the parser whole.
        if (close != std::string_view::npos) line.remove_prefix(close + 2);
    }
    return SessionLogService::parseLineMarkers(line).isMCP;
}

void MCPLogRowHighlight::paintBackground(QPainter& painter, const QRect& row, bool isActive) {
    if (!isActive) return;
    painter.fillRect(row, tint());
    // Painted after the tint so that the bar lies on top of it.
    painter.fillRect(QRect(row.left(), row.top(), barWidth, row.height()), accent());
}

QRect MCPLogRowHighlight::paintOriginGlyph(QPainter& painter, const QRect& row, int slotLeft, bool isActive) {
    const QRect slot(slotLeft, row.top(), glyphSlotWidth, row.height());
    if (!isActive) return slot;
    // The smallest of the three keeps the glyph inside both the slot and a low row. With a size of
    // 10 in a row 24 high, it starts 7 below the row's top.
    const int size = std::min({Icons::pixelSize(TextStyle::caption2), glyphSlotWidth, row.height()});
    const QPixmap glyph = Icons::pixmap("sparkles", accent(), size, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    painter.drawPixmap(QRect(slot.left(), slot.top() + (slot.height() - size) / 2, size, size), glyph);
    return slot;
}

QString MCPLogRowHighlight::accessibleName(bool isActive) {
    return isActive ? localized("log.origin.mcp.accessibility") : QString();
}

} // namespace kelvora::ui
