#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "support/Signal.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kelvora::ui {

class AttachLocalFileViewModel;
class ErrorBannerView;

// The sheet that gives a team record its local copy: the record's name, size and expected
// SHA-256, the button and drop target for the downloaded build, the hashing progress with
// Cancel, whether the file matches, the error banner, then Cancel and Save. Renders its model;
// the model's save runs `onCompleted` and closes the sheet; every close cleans the model up.
class AttachLocalFileSheet : public QDialog {
public:
    static constexpr int minimumWidth = 520;
    static constexpr int minimumHeight = 460;

    AttachLocalFileSheet(std::shared_ptr<AttachLocalFileViewModel> model, std::function<void()> onCompleted,
                         QWidget* parent = nullptr);
    ~AttachLocalFileSheet() override;

    AttachLocalFileViewModel& model() const { return *model_; }
    QSize sizeHint() const override { return {minimumWidth, 520}; }

    // The checksum as the sheet writes it: whole under 17 characters, else its first 8, "…" and
    // its last 8.
    static QString shortChecksum(const std::string& checksum);

    void done(int result) override;

private:
    void render();

    std::shared_ptr<AttachLocalFileViewModel> model_;
    std::function<void()> onCompleted_;
    bool lastSaveSucceeded_ = false;
    bool cleanedUp_ = false;

    QPushButton* chooseButton_;
    QLabel* pickedName_;
    QWidget* hashingRow_;
    QProgressBar* hashBar_;
    QLabel* hashPercent_;
    QWidget* matchRow_;
    QWidget* mismatchRow_;
    QLabel* mismatchText_;
    ErrorBannerView* banner_;
    QPushButton* cancelButton_;
    QPushButton* saveButton_;
    Connection connection_;
};

} // namespace kelvora::ui
