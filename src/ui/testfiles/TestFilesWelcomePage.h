#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

class QLabel;

namespace kelvora {
class Scheduler;
}

namespace kelvora::ui {

class AddTestFileInfoView;
class AddTestFileInfoViewModel;
class ClipboardService;

// The Test Files page until its list lands: the test file help with a "New Test File" button
// that opens the add sheet over a fresh model, and a line telling how the last registration
// ended. Without a model factory the help points to the toolbar instead.
class TestFilesWelcomePage : public QWidget {
public:
    using MakeModel = std::function<std::shared_ptr<AddTestFileInfoViewModel>(QWidget* pickerParent)>;

    TestFilesWelcomePage(MakeModel makeModel, ClipboardService& clipboard, Scheduler& scheduler,
                         QWidget* parent = nullptr);

    void openAddSheet();
    AddTestFileInfoView* addSheet() const;

private:
    void showStatus(const QString& text);

    MakeModel makeModel_;
    QLabel* status_;
    QPointer<QWidget> sheet_;
};

} // namespace kelvora::ui
