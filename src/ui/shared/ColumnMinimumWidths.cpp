/*
 * Gives each listed header column its own minimum width by widening a section again whenever it is
 * resized below that minimum.
 */
#include "ui/shared/ColumnMinimumWidths.h"

#include <algorithm>
#include <memory>

#include <QHeaderView>

namespace kelvora::ui {

void keepColumnMinimumWidths(QHeaderView* header, std::vector<int> minimums) {
    if (minimums.empty()) return;
    // The header's common floor is the smallest entry. With minimums 80 and 120 it is 80, so
    // column 1 can still be resized to 80, and the handler then sets it back to 120.
    header->setMinimumSectionSize(*std::min_element(minimums.begin(), minimums.end()));
    // The widening resize reports itself again: that one is let through.
    auto widening = std::make_shared<bool>(false);
    QObject::connect(header, &QHeaderView::sectionResized, header,
                     [header, minimums = std::move(minimums), widening](int logical, int, int size) {
                         if (*widening || logical < 0 || logical >= static_cast<int>(minimums.size())) return;
                         const int minimum = minimums[static_cast<std::size_t>(logical)];
                         if (size >= minimum) return;
                         *widening = true;
                         header->resizeSection(logical, minimum);
                         *widening = false;
                     });
}

} // namespace kelvora::ui
