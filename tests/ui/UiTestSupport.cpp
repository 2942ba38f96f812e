/*
 * Drives Qt's event queue by hand, so that tests see a window as it would be after the event loop
 * had run, and then measures it. processEvents() is the single step, waitFor() repeats it until a
 * condition holds, and showAtDefaultSize() uses both. The two layout checks only read geometry, so
 * the window has to be shown and its layout requests delivered first. They return one sentence per
 * problem, and an empty list when they find none.
 */
#include "ui/UiTestSupport.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace kelvora::testing {

void processEvents() {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    // Windows closed with WA_DeleteOnClose go away here, as they would in the event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// bound and without running any events. There is no sleep between passes.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        processEvents();
    }
    return true;
}

void showAtDefaultSize(QWidget& window) {
    // expandedTo() takes the larger value per dimension: a hint of 300x80 with a minimum of
    // 200x100 gives 300x100. The 1x1 floor covers a widget without a layout, whose size hint is
    // invalid (-1, -1).
    window.resize(window.sizeHint().expandedTo(window.minimumSize()).expandedTo(QSize(1, 1)));
    window.show();
    waitFor([&] { return window.isVisible(); });
    processEvents();
}

namespace {

// The walk starts at the parent, so a scroll area itself is still checked while its viewport and
// contents are not.
bool insideScrollArea(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(w)) return true;
    return false;
}

std::string describe(const QWidget* w) {
    return std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "'";
}

} // namespace

std::vector<std::string> layoutProblems(QWidget& window) {
    std::vector<std::string> problems;
    const QRect bounds = window.rect();
    for (QWidget* child : window.findChildren<QWidget*>()) {
        // isWindow() leaves out dialogs and popups parented to the window, which may rightly lie
        // outside it.
        if (!child->isVisibleTo(&window) || child->isWindow() || insideScrollArea(child, &window)) continue;
        const QRect area(child->mapTo(&window, QPoint(0, 0)), child->size());
        if (!bounds.contains(area))
            problems.push_back(describe(child) + " lies outside its window");
        if (const auto* button = qobject_cast<QAbstractButton*>(child); button && !button->text().isEmpty()) {
            // Push and tool buttons are held to their size hint, which also counts frame and
            // padding; other buttons only to the bare text. With text 60 wide and a hint of 84, a
            // push button 80 wide is reported, while a custom button of that width passes.
            const bool cut = qobject_cast<const QPushButton*>(button) || qobject_cast<const QToolButton*>(button)
                                 ? button->width() < button->sizeHint().width()
                                 : button->width() < QFontMetrics(button->font()).horizontalAdvance(button->text());
            if (cut) problems.push_back(describe(child) + " cuts its text \"" + button->text().toStdString() + "\"");
        }
    }
    return problems;
}

std::vector<std::string> wrappedLabelProblems(QWidget& root) {
    std::vector<std::string> problems;
    for (QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&root) || !label->wordWrap() || label->text().isEmpty()) continue;
        // For example, a text that wraps to three lines of 16 pixels needs 48, so a label given 32
        // is reported.
        if (label->height() < label->heightForWidth(label->width()))
            problems.push_back(describe(label) + " cuts its wrapped text \"" + label->text().toStdString() + "\"");
    }
    return problems;
}

} // namespace kelvora::testing
