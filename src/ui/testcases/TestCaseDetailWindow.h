#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QSize>
#include <QWidget>

#include "support/Uuid.h"
#include "ui/testcases/TestCaseDetailModel.h"

class QGridLayout;
class QLabel;
class QListView;
class QToolButton;
class QVBoxLayout;

namespace kelvora {
class LocalPresetStore;
}

namespace kelvora::ui {

class AddTestCaseViewModel;
class TestingViewModel;
class Toast;
class UiContext;

// What the opener hands to a detail window.
struct TestCaseDetailOptions {
    std::function<std::unique_ptr<AddTestCaseViewModel>()> editViewModelFactory;
    std::optional<std::string> currentUserID;
    TestCaseDetailModel::Actions actions;
    LocalPresetStore* presets = nullptr;
    // Where the record is read again after reloads and team sync (records are values).
    TestingViewModel* list = nullptr;
};

// One test case in a window: header (title, status badge, description; a long press or the
// "Copy" menu copies), the read-only step preview with Export, the metadata, and the action
// bar in three arrangements by width (lifecycle, promote, Dismiss, Edit, Run). Every
// lifecycle action asks first and calls the opener's callback.
class TestCaseDetailContent : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds copiedDuration{1500};
    static constexpr std::chrono::milliseconds longPress{500};
    static constexpr int longPressSlop = 10;

    TestCaseDetailContent(std::unique_ptr<TestCaseDetailModel> model, TestCaseDetailOptions options,
                          UiContext& context, QWidget* parent = nullptr);
    ~TestCaseDetailContent() override;

    TestCaseDetailModel& model() const { return *model_; }
    TestCaseDetailModel::Arrangement arrangement() const { return arrangement_; }
    // The least widths of the wide and the medium arrangements, from the buttons' texts.
    int wideWidth() const { return wideWidth_; }
    int mediumWidth() const { return mediumWidth_; }
    QListView* preview() const { return preview_; }

    void copyToPasteboard(const std::string& text);
    void exportTestCase();
    void openEditor();
    void runTestCase();
    // The lifecycle button's and the promote button's confirmations.
    void confirmLifecycle();
    void confirmPromote();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void render();
    void arrange();
    void confirm(const QString& title, const QString& message, const QString& confirmText, bool destructive,
                 std::function<void()> onConfirm);
    QWidget* closeTarget();

    std::unique_ptr<TestCaseDetailModel> model_;
    TestCaseDetailOptions options_;
    UiContext& context_;
    TestCaseDetailModel::Arrangement arrangement_ = TestCaseDetailModel::Arrangement::wide;
    int wideWidth_ = 0;
    int mediumWidth_ = 0;

    QLabel* title_ = nullptr;
    QWidget* badge_ = nullptr;
    QLabel* description_ = nullptr;
    QListView* preview_ = nullptr;
    QLabel* unreadable_ = nullptr; // why the stored script shows no steps
    QToolButton* export_ = nullptr;
    QToolButton* application_ = nullptr;
    QLabel* applicationText_ = nullptr;
    QLabel* created_ = nullptr;
    QLabel* steps_ = nullptr;
    QWidget* archivedRow_ = nullptr;
    QLabel* archivedOn_ = nullptr;
    QGridLayout* bar_ = nullptr;
    QToolButton* lifecycle_ = nullptr;
    QToolButton* promote_ = nullptr;
    QToolButton* dismiss_ = nullptr;
    QToolButton* edit_ = nullptr;
    QToolButton* run_ = nullptr;
    Toast* capsule_ = nullptr;
    QPointer<QWidget> alert_;
    struct Press;
    std::unique_ptr<Press> press_;
};

// The detail windows, one per test case id, in the process's window registry.
class TestCaseDetailWindow {
public:
    static constexpr const char* windowKind = "testCase";
    static constexpr QSize size{540, 560};

    // Opens the window of the case, or restores and raises the open one.
    static QWidget* open(UiContext& context, const TestCase& testCase, TestCaseDetailOptions options);
    static void closeWindow(UiContext& context, const Uuid& testCaseId);
    // "Test Case — <title>", fixed at opening.
    static QString windowTitle(const std::string& title);
};

} // namespace kelvora::ui
