#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

namespace kelvora::testing {

// Runs the event loop until `condition` holds or `bound` has passed; true when it held.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(5));
// Delivers what is posted now (queued calls, layout requests).
void processEvents();

// Shows a window at its default size (its size hint, at least its minimum) and waits until
// it is laid out.
void showAtDefaultSize(QWidget& window);

// The widget of that objectName under `root`, or null.
template <class T = QWidget>
T* findByName(QWidget& root, const QString& name) {
    return root.findChild<T*>(name);
}

// What is wrong with a shown window's layout: a visible child outside the window, a button
// whose text is cut. Children inside scroll areas are left out.
std::vector<std::string> layoutProblems(QWidget& window);
// Every visible word-wrapped label under `root` that is given less height than its text needs
// at its width, so that its last lines are cut.
std::vector<std::string> wrappedLabelProblems(QWidget& root);

} // namespace kelvora::testing
