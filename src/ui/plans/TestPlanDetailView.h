#pragma once

#include <memory>

#include <QPointer>
#include <QWidget>

#include "ui/plans/TestPlanDetailModel.h"

class QFormLayout;
class QPushButton;
class QVBoxLayout;

namespace kelvora::ui {

class ErrorBannerView;

// The content of a plan's window over its model: header, facts, the numbered suites, the
// error banner and the footer (promote, run, dismiss). The title stays as opened.
class TestPlanDetailView : public QWidget {
public:
    explicit TestPlanDetailView(std::unique_ptr<TestPlanDetailModel> model, QWidget* parent = nullptr);
    ~TestPlanDetailView() override;

    TestPlanDetailModel& model() { return *model_; }
    void showPromoteAlert();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void closeWindow();

    std::unique_ptr<TestPlanDetailModel> model_;
    QVBoxLayout* header_;
    QFormLayout* facts_;
    QVBoxLayout* body_;
    ErrorBannerView* banner_;
    QPushButton* promote_;
    QPushButton* run_;
    QPointer<QWidget> presented_;
};

} // namespace kelvora::ui
