#pragma once

#include <cstdint>
#include <vector>

#include <QTableView>

namespace kelvora::ui {

class LogViewerCellProvider;
class LogLineTableModel;

// The log viewer's table: no header, a "#" column 60 wide (40 to 100) and the text column
// (at least 200) taking the rest; 18 px rows grown to their wrapped text as they come into
// view; alternating colours and extended selection (Ctrl-click and Shift-click as the platform
// has them, no context menu). Its accessible description names the first selected line.
class LogViewerTableView final : public QTableView {
    Q_OBJECT

public:
    static constexpr int lineNumberWidth = 60;
    static constexpr int lineNumberMinimumWidth = 40;
    static constexpr int lineNumberMaximumWidth = 100;
    static constexpr int textMinimumWidth = 200;
    // Scrolling this close to the end asks for the next page.
    static constexpr int nearBottomDistance = 200;

    explicit LogViewerTableView(QWidget* parent = nullptr);

    void setLines(LogLineTableModel* model, LogViewerCellProvider* cells);
    int textColumnWidth() const;
    void setLineNumberColumnWidth(int width);

    // Selects exactly `row` and scrolls it to the top of the view, or to its bottom.
    void scrollToRowAligned(int row, bool alignBottom);
    // Sizes the rows now in view to their text at the current width.
    void measureRowsInView();

Q_SIGNALS:
    void selectedRowsChanged(const std::vector<std::int64_t>& rows);
    void nearBottom();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void scheduleMeasure();
    void checkNearBottom();

    LogLineTableModel* lines_ = nullptr;
    LogViewerCellProvider* cells_ = nullptr;
    bool measuring_ = false;
    bool measureQueued_ = false;
};

} // namespace kelvora::ui
