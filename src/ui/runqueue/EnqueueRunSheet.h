#pragma once

#include <memory>
#include <vector>

#include <QDialog>
#include <QIcon>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace kelvora::ui {

class EnqueueRunViewModel;

// The sheet in which the platform, test file and device of a run plan are chosen. Both loads
// start each time it is shown; closing it drops the loads still running. Submit (the default
// button, so Return, only while enabled) calls the model's submit, then closes; Cancel and
// Escape close without submitting. It owns its model.
class EnqueueRunSheet final : public QDialog {
public:
    static constexpr int minimumWidth = 480;
    static constexpr int minimumHeight = 320;
    static constexpr int pickerMaximumWidth = 320;

    explicit EnqueueRunSheet(std::unique_ptr<EnqueueRunViewModel> model, QWidget* parent = nullptr);
    ~EnqueueRunSheet() override;

    EnqueueRunViewModel& model() const { return *model_; }

private:
    struct CandidateRow {
        QStackedWidget* state = nullptr; // loading, picker, empty
        QComboBox* picker = nullptr;
        QToolButton* refresh = nullptr;
    };

    struct PickerEntry {
        QIcon icon;
        QString text;
        QString id;
    };

    void showEvent(QShowEvent* event) override;
    void fillRow(CandidateRow& row, const QString& placeholder, const std::vector<PickerEntry>& entries, int current,
                 bool loading, bool nothingLoaded);
    QWidget* makePlatformRow();
    QWidget* makeCandidateRow(CandidateRow& row, const char* objectPrefix, const char* symbol, const QString& label,
                              const QString& loading, const QString& empty, const QString& refreshHelp);
    void refreshPlatforms();
    void refreshTestFiles();
    void refreshDevices();
    void refreshSubmit();

    std::unique_ptr<EnqueueRunViewModel> model_;
    QWidget* platformRow_ = nullptr;
    QPushButton* androidSegment_ = nullptr;
    QPushButton* iosSegment_ = nullptr;
    CandidateRow testFiles_;
    CandidateRow devices_;
    QPushButton* submit_ = nullptr;
    bool filling_ = false; // a picker is being refilled from the model
};

} // namespace kelvora::ui
