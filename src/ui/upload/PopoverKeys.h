#pragma once

#include <functional>

class QWidget;

namespace kelvora::ui {

// Return (and Enter) and Escape inside `view` run the given actions; an empty one binds nothing.
void bindPopoverKeys(QWidget* view, std::function<void()> onReturn, std::function<void()> onEscape);

} // namespace kelvora::ui
