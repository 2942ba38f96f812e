#pragma once

#include <functional>

class QWidget;

namespace kelvora::ui {

// What test suites are for: heading, reasons, how to make one, lifecycle and the constraint;
// with the add button when `onAdd` is given (the empty state), without it in the info sheet.
QWidget* makeTestSuiteGuide(std::function<void()> onAdd, QWidget* parent = nullptr);
// The empty state of the plans list, with its add button when `onAdd` is given.
QWidget* makeTestPlanGuide(std::function<void()> onAdd, QWidget* parent = nullptr);

} // namespace kelvora::ui
