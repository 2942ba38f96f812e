#pragma once

#include <QLayout>
#include <QList>

#include "ui/shared/ChipsFlow.h"

namespace kelvora::ui {

// A layout that wraps its items onto rows at their ideal sizes (ChipsFlow), with
// height-for-width. Items are never shrunk or stretched.
class ChipsFlowLayout : public QLayout {
public:
    explicit ChipsFlowLayout(QWidget* parent = nullptr, double itemSpacing = 6, double rowSpacing = 6);
    ~ChipsFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    const ChipsFlow& flow() const { return flow_; }

private:
    std::vector<ChipsFlow::Size> idealSizes() const;

    ChipsFlow flow_;
    QList<QLayoutItem*> items_;
};

} // namespace kelvora::ui
