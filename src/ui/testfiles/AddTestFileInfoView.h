#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QGroupBox>

#include "support/Signal.h"
#include "support/Uuid.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace kelvora::ui {

class AddTestFileInfoViewModel;

// The sheet that registers a build: the application, the branch kind, the build file (button or
// drop) with its facts and hashing progress, the extracted metadata, the download address that
// makes a team record, a description, the storage notice, the device-only warning and the error
// line, then Cancel and Add. Renders its model; the model's save closes it after `onCompleted`
// (given the model's completion notice); every close resets the model's file.
class AddTestFileInfoView : public QDialog {
public:
    using Completion = std::function<void(const std::optional<std::string>& notice)>;
    static constexpr int minimumWidth = 520;
    static constexpr int minimumHeight = 600;

    // `onShowExisting`, when given, is offered after a duplicate refusal that names the existing
    // record: the sheet closes and hands over its id.
    AddTestFileInfoView(std::shared_ptr<AddTestFileInfoViewModel> model, Completion onCompleted,
                        std::function<void(const Uuid&)> onShowExisting = {}, QWidget* parent = nullptr);
    ~AddTestFileInfoView() override;

    AddTestFileInfoViewModel& model() const { return *model_; }
    QSize sizeHint() const override { return {minimumWidth, 680}; }

    // The storage notice's text for a download address as typed.
    static QString storageNotice(const std::string& downloadURL);
    // The hashing percentage: truncated to a whole number.
    static QString hashPercent(double progress);

    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void renderApplications();
    void renderMetadata();
    void showExisting();

    std::shared_ptr<AddTestFileInfoViewModel> model_;
    Completion onCompleted_;
    std::function<void(const Uuid&)> onShowExisting_;
    bool shownOnce_ = false;
    bool lastSaveSucceeded_ = false;
    bool resetDone_ = false;
    std::vector<Uuid> renderedApplications_;

    QStackedWidget* applicationStack_;
    QComboBox* applicationPicker_;
    QButtonGroup* branchKinds_;
    QPushButton* fileButton_;
    QLabel* fileHint_;
    QWidget* facts_;
    QLabel* platformIcon_;
    QLabel* fileNameLabel_;
    QLabel* sizeLabel_;
    QLabel* platformLabel_;
    QWidget* hashingRow_;
    QLabel* percentLabel_;
    QProgressBar* hashBar_;
    QWidget* checksumRow_;
    QLabel* checksumLabel_;
    QGroupBox* metadataBox_;
    QVBoxLayout* metadataRows_;
    QLineEdit* urlField_;
    QPlainTextEdit* descriptionField_;
    QLabel* noticeText_;
    QWidget* deviceOnlyBox_;
    QLabel* deviceOnlyText_;
    QWidget* errorBox_;
    QLabel* errorText_;
    QWidget* duplicateRow_;
    QPushButton* cancelButton_;
    QProgressBar* spinner_;
    QPushButton* addButton_;
    Connection connection_;
};

} // namespace kelvora::ui
