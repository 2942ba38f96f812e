/*
 * Shows a toast on a page inside a scroll area and checks that its whole frame lies in the visible
 * part, for each page size and scroll position.
 */
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/base/Toast.h"

namespace kelvora::ui {
namespace {

// The toast's frame in its window's coordinates.
QRect inWindow(const QWidget& toast) {
    // The toast's own position is relative to its parent, which may be scrolled, so it is mapped
    // up to the window.
    return QRect(toast.mapTo(toast.window(), QPoint(0, 0)), toast.size());
}

TEST(ToastPlacementTest, StandsInsideTheWindowWhateverItsParentsSize) {
    testing::TestUiContext ui;
    struct Case {
        const char* name;
        QSize content;
        int scrolledTo;
    };
    // A parent far taller than the window (a scrolled page), one scrolled down, one narrower
    // than the message.
    for (const Case& c : {Case{"tall", {400, 2000}, 0}, Case{"scrolled", {400, 2000}, 900},
                          Case{"narrow", {120, 300}, 0}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(400, 300);
        auto* box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(&window);
        box->addWidget(scroll);
        auto* page = new QWidget;
        // The fixed height of 2000 in a window of 300 leaves enough range to scroll to 900.
        page->setFixedSize(c.content);
        scroll->setWidget(page);
        auto* toast = new Toast(page, ui.scheduler);
        // The order matters: before the layout has run the scroll bar may have no range and would
        // clamp 900, and the toast must be shown after scrolling to be placed for that position.
        testing::showAtDefaultSize(window);
        scroll->verticalScrollBar()->setValue(c.scrolledTo);
        toast->showMessage(QStringLiteral("✓ Diagnostics copied to the clipboard"), std::chrono::seconds(2));
        const QRect frame = inWindow(*toast);
        const QRect seen(scroll->viewport()->mapTo(&window, QPoint(0, 0)), scroll->viewport()->size());
        EXPECT_TRUE(seen.contains(frame) && window.rect().contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
}

} // namespace
} // namespace kelvora::ui
