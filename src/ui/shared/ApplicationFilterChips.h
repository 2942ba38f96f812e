#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QAbstractButton>
#include <QWidget>

#include "domain/TestedApplication.h"

class QScrollArea;

namespace kelvora::ui {

class ChipsFlowLayout;

// One capsule per application, toggling it in the owning screen's selection; the chips wrap
// onto rows and the area stops growing at `maxVisibleRows` rows and scrolls.
class ApplicationFilterChips : public QWidget {
public:
    using SelectionWriter = std::function<void(std::set<Uuid>)>;

    ApplicationFilterChips(int maxVisibleRows, SelectionWriter writeSelection, QWidget* parent = nullptr);

    void setApplications(std::vector<TestedApplication> applications);
    void setCounts(std::optional<std::map<Uuid, int>> counts);
    // The selection as the owning screen holds it now.
    void setSelectedIds(std::set<Uuid> selectedIds);

    double contentHeight() const { return contentHeight_; }
    double chipHeight() const { return chipHeight_; }
    bool scrollEnabled() const;
    int visibleHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild();
    void measure();

    int maxVisibleRows_;
    SelectionWriter writeSelection_;
    std::vector<TestedApplication> applications_;
    std::optional<std::map<Uuid, int>> counts_;
    std::set<Uuid> selected_;
    double contentHeight_ = 0;
    double chipHeight_ = 0;
    QScrollArea* scroll_;
    QWidget* content_;
    ChipsFlowLayout* flow_;
};

// The capsule of one application.
class ApplicationChip : public QAbstractButton {
public:
    ApplicationChip(const QString& title, bool selected, QWidget* parent = nullptr);
    bool isSelectedChip() const { return selected_; }
    void setSelectedChip(bool selected) {
        selected_ = selected;
        update();
    }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_;
};

} // namespace kelvora::ui
