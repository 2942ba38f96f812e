#pragma once

#include <cstddef>
#include <memory>

#include <QDialog>

#include "domain/ChangeRecord.h"
#include "support/Signal.h"
#include "ui/base/SheetPresenter.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace kelvora::ui {

class ChangeHistoryViewModel;
class TeamErrorBanner;

// The change history sheet of one team entity: title bar with Close, the error banner while a
// request error is pending, then the loading indicator (first page only), the records with
// "Load more…" while more may follow, or the empty state. Reloads each time it is shown; a
// clicked record opens its snapshot sheet. Renders its model.
class ChangeHistoryView : public QDialog {
public:
    static constexpr int minimumWidth = 500;
    static constexpr int minimumHeight = 400;

    explicit ChangeHistoryView(std::shared_ptr<ChangeHistoryViewModel> model, QWidget* parent = nullptr);
    ~ChangeHistoryView() override;

    ChangeHistoryViewModel& model() const { return *model_; }
    QDialog* snapshotSheet() const { return snapshots_.sheet(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void syncRows();

    std::shared_ptr<ChangeHistoryViewModel> model_;
    TeamErrorBanner* banner_;
    QStackedWidget* content_;
    QWidget* loading_;
    QWidget* list_;
    QWidget* empty_;
    QVBoxLayout* rows_;
    QPushButton* loadMore_;
    std::size_t rowsShown_ = 0;
    SheetPresenter<ChangeRecord> snapshots_;
    Connection connection_;
};

} // namespace kelvora::ui
