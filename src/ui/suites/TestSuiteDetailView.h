#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "ui/suites/TestSuiteDetailModel.h"

class QDialog;
class QFormLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace kelvora::ui {

class DetailMoveList;
class ErrorBannerView;

// The content of a suite's window over its model: header, facts, the numbered cases, the
// error banner and the footer (promote, edit cases, run, dismiss). The sheets and the promote
// confirmation open over this window. `onNameChanged` retitles the window.
class TestSuiteDetailView : public QWidget {
public:
    TestSuiteDetailView(std::unique_ptr<TestSuiteDetailModel> model, std::function<void(const std::string&)> onNameChanged,
                        QWidget* parent = nullptr);
    ~TestSuiteDetailView() override;

    TestSuiteDetailModel& model() { return *model_; }
    void showPromoteAlert();
    void showEditSheet();
    void showAttachSheet();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void closeWindow();

    std::unique_ptr<TestSuiteDetailModel> model_;
    QVBoxLayout* header_;
    QFormLayout* facts_;
    QVBoxLayout* body_;
    ErrorBannerView* banner_;
    QPushButton* promote_;
    QPushButton* editCases_;
    QPushButton* run_;
    QPointer<QWidget> presented_;
};

} // namespace kelvora::ui
