#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "devices/android/avd/AvdInfo.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "ui/base/UiPoster.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace kelvora {
class AppSettings;
class SessionRerunHandler;
} // namespace kelvora

namespace kelvora::ui {

// The "Run Again" sheet over the session rerun handler, which holds every value it edits; the
// sheet keeps only whether its Google Play warning shows. Window-modal, 420 by 480. It closes
// itself when the handler lowers `showRerunSheet`; closing it otherwise is "Cancel". The
// handler's fields may change on other threads (the fallback AVD discovery): every change is
// relayed to the UI thread.
class RerunConfigSheet : public QDialog {
public:
    static constexpr std::int64_t minTimeout = 1;
    static constexpr std::int64_t maxTimeout = 86'400;

    RerunConfigSheet(SessionRerunHandler& handler, AppSettings& settings, QWidget* parent = nullptr);
    ~RerunConfigSheet() override;

    // A time-out typed in the user's locale, when it is a whole number of 1 to 86,400 seconds.
    static std::optional<std::int64_t> parseTimeout(const QString& text);
    // Whether choosing `avd` must warn for a script that needs adb root: a Google Play image.
    static bool isGooglePlayImage(const AvdInfo& avd);

    void cancel();
    void run();
    // What the handler refused (its error banner lies behind this sheet); hidden again by "Run".
    void showError(const QString& text);
    bool showsRootWarning() const { return rootWarning_ != nullptr; }
    QMessageBox* rootWarning() const { return rootWarning_; }
    QComboBox* avdPicker() const { return picker_; }
    QLineEdit* timeoutField() const { return timeout_; }

    void reject() override;  // Escape and the window's close: "Cancel"
    QSize sizeHint() const override { return {420, 480}; }

private:
    void renderSession();
    void renderAvds();
    void renderOptions();
    void renderTimeout();
    void avdChanged(const std::optional<AvdInfo>& avd);
    void pickerChosen(int index);
    void timeoutEdited(const QString& text);
    void showRootWarning();
    void closeRootWarning(bool clearAvd);

    SessionRerunHandler& handler_;
    AppSettings& settings_;
    AppLogger logger_{"RerunConfigSheet"};
    UiPoster poster_{this};
    std::vector<Connection> connections_;
    bool closing_ = false;

    QWidget* sessionBox_;
    QLabel* application_;
    QLabel* file_;
    QLabel* caseCaption_;
    QLabel* testCase_;
    QStackedWidget* avdStack_;
    QComboBox* picker_;
    QCheckBox* wipe_;
    QCheckBox* keepAlive_;
    QLineEdit* timeout_;
    QLabel* error_;
    QMessageBox* rootWarning_ = nullptr;
};

} // namespace kelvora::ui
