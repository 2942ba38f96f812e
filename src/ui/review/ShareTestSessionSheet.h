#pragma once

#include <memory>

#include <QDialog>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace kelvora::ui {

class ShareTestSessionViewModel;

// The share sheet: the teammates of the organization, one click per share or unshare, the
// error banner and the shared count; "Done" (Return) closes it. Loads the members when shown
// with none. Owns its model.
class ShareTestSessionSheet : public QDialog {
public:
    static constexpr int minimumWidth = 480;
    static constexpr int minimumHeight = 420;

    explicit ShareTestSessionSheet(std::unique_ptr<ShareTestSessionViewModel> model, QWidget* parent = nullptr);
    ~ShareTestSessionSheet() override;

    ShareTestSessionViewModel& model() { return *model_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void scheduleRefresh();

    std::unique_ptr<ShareTestSessionViewModel> model_;
    QStackedWidget* body_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QLabel* status_ = nullptr;
    bool refreshPending_ = false;
};

} // namespace kelvora::ui
