/*
 * Creates the shortcuts as children of `view`, so the bindings end with it.
 */
#include "ui/upload/PopoverKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace kelvora::ui {

void bindPopoverKeys(QWidget* view, std::function<void()> onReturn, std::function<void()> onEscape) {
    const auto bind = [view](Qt::Key key, const std::function<void()>& action) {
        auto* shortcut = new QShortcut(QKeySequence(key), view);
        // They also fire while a child of `view` has the focus.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, view, action);
    };
    if (onReturn) {
        // Qt treats Return and the keypad's Enter as different keys.
        bind(Qt::Key_Return, onReturn);
        bind(Qt::Key_Enter, onReturn);
    }
    if (onEscape) bind(Qt::Key_Escape, onEscape);
}

} // namespace kelvora::ui
