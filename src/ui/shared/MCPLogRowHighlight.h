#pragma once

#include <string_view>

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace kelvora::ui {

// The look of a log row written on behalf of the assistant connector, shared by every list of
// run-log rows: a faint blue behind the whole row, a blue bar at its leading edge, and the
// connector glyph in a fixed slot at the start of the row (empty on script rows, so the text
// after it starts at the same place in every row). Script rows draw nothing.
class MCPLogRowHighlight {
public:
    static constexpr int barWidth = 3;
    static constexpr int glyphSlotWidth = 16;
    static constexpr double tintOpacity = 0.07;

    static QColor accent();
    static QColor tint();

    // A stored session-log line ("[timestamp] " first, when present) whose markers say it came
    // from the connector: "{MCP} " alone or after a level marker.
    static bool isConnectorLine(std::string_view line);

    // The tint and the leading bar over `row`.
    static void paintBackground(QPainter& painter, const QRect& row, bool isActive);
    // The glyph in the 16 px slot that starts at `slotLeft`, centred on `row` vertically;
    // returns the slot.
    static QRect paintOriginGlyph(QPainter& painter, const QRect& row, int slotLeft, bool isActive);
    // The accessible name of the glyph: the connector's origin text, empty on script rows.
    static QString accessibleName(bool isActive);
};

} // namespace kelvora::ui
