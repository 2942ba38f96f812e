#pragma once

#include <memory>

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace kelvora::ui {

class SessionReviewViewModel;
class Toast;
class UiContext;

// The content of a review window: the header, the download, device and cloud banners, the tab
// picker and the selected tab; the toast of an exported report at the bottom. Owns its model.
class TestSessionDetailView : public QWidget {
public:
    TestSessionDetailView(std::unique_ptr<SessionReviewViewModel> model, UiContext& context, QWidget* parent = nullptr);
    ~TestSessionDetailView() override;

    SessionReviewViewModel& model() { return *model_; }
    // The header row (the toolbar's place).
    QWidget* header() const { return header_; }
    // The device banner's row (its stop button goes at the end).
    QHBoxLayout* deviceBannerRow() const { return deviceRow_; }
    // Where the tabs' pages go, in the order of the tab picker.
    QStackedWidget* pages() const { return pages_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshBanners();
    void showTab();
    void showParseErrorIfRaised();
    void showExportGate();

    std::unique_ptr<SessionReviewViewModel> model_;
    UiContext& context_;
    QWidget* header_ = nullptr;
    QWidget* downloadBanner_ = nullptr;
    QWidget* deviceBanner_ = nullptr;
    QHBoxLayout* deviceRow_ = nullptr;
    QPushButton* stopDevice_ = nullptr;
    QPointer<QMessageBox> gate_;
    QWidget* cloudBanner_ = nullptr;
    QLabel* cloudText_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    Toast* toast_ = nullptr;
    bool alertShown_ = false;
};

} // namespace kelvora::ui
