#pragma once

#include <functional>

#include "ui/sessions/TestSessionsListing.h"

class QWidget;

namespace kelvora::ui {

// The hint that fills the list when nothing is visible for that reason: its icon, title, body
// (the ownership filter's only) and the one button that leads out of it. `filter` chooses the
// ownership hint's texts.
QWidget* makeTestSessionsHint(TestSessionsEmptyKind kind, SessionsFilter filter, std::function<void()> action);

} // namespace kelvora::ui
