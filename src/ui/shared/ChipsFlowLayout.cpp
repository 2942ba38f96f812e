/*
 * Connects the ChipsFlow calculation to Qt's layout protocol. Qt asks heightForWidth for the
 * height at a given width, then setGeometry places the items with the same flow and sizes. Both
 * work inside the contents margins, and nothing is cached, so each call reads the current size
 * hints.
 */
#include "ui/shared/ChipsFlowLayout.h"

#include <cmath>

#include <QWidget>

namespace kelvora::ui {

ChipsFlowLayout::ChipsFlowLayout(QWidget* parent, double itemSpacing, double rowSpacing) : QLayout(parent) {
    flow_.itemSpacing = itemSpacing;
    flow_.rowSpacing = rowSpacing;
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and deletes them here; the widgets inside them belong to their parent
// widget.
ChipsFlowLayout::~ChipsFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void ChipsFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }
int ChipsFlowLayout::count() const { return static_cast<int>(items_.size()); }
// value() gives null for an index out of range, which Qt expects when it walks a layout to its
// end.
QLayoutItem* ChipsFlowLayout::itemAt(int index) const { return items_.value(index); }
QLayoutItem* ChipsFlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}
Qt::Orientations ChipsFlowLayout::expandingDirections() const { return {}; }
bool ChipsFlowLayout::hasHeightForWidth() const { return true; }

std::vector<ChipsFlow::Size> ChipsFlowLayout::idealSizes() const {
    std::vector<ChipsFlow::Size> sizes;
    for (const auto* item : items_) {
        // Hidden widgets make empty items and take no space. setGeometry filters by the same test,
        // so that sizes, points and shown share one index.
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        sizes.push_back({static_cast<double>(s.width()), static_cast<double>(s.height())});
    }
    return sizes;
}

int ChipsFlowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const auto size = flow_.measure(std::max(0, width - m.left() - m.right()), idealSizes());
    return static_cast<int>(std::ceil(size.height)) + m.top() + m.bottom();
}

QSize ChipsFlowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    const auto size = flow_.measure(std::nullopt, idealSizes());
    return {static_cast<int>(std::ceil(size.width)) + m.left() + m.right(),
            static_cast<int>(std::ceil(size.height)) + m.top() + m.bottom()};
}

QSize ChipsFlowLayout::minimumSize() const {
    const QMargins m = contentsMargins();
    // Margins only, so the chips never stop the parent from getting narrower; they wrap instead.
    return {m.left() + m.right(), m.top() + m.bottom()};
}

void ChipsFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    std::vector<QLayoutItem*> shown;
    for (auto* item : items_)
        if (!item->isEmpty()) shown.push_back(item);
    const auto sizes = idealSizes();
    const auto points = flow_.place({static_cast<double>(area.x()), static_cast<double>(area.y())}, area.width(), sizes);
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(QRect(QPoint(static_cast<int>(points[i].x), static_cast<int>(points[i].y)),
                                    QSize(static_cast<int>(sizes[i].width), static_cast<int>(sizes[i].height))));
}

} // namespace kelvora::ui
