#pragma once

#include <vector>

class QHeaderView;

namespace kelvora::ui {

// Holds each column of `header` at or above its own minimum width (by logical index; columns
// past the list keep the header's common minimum), whether the user drags it narrower or the
// view shrinks a stretched column. A header has one common minimum only.
void keepColumnMinimumWidths(QHeaderView* header, std::vector<int> minimums);

} // namespace kelvora::ui
