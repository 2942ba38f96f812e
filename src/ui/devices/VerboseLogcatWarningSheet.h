#pragma once

#include <functional>
#include <string_view>

#include <QDialog>

namespace kelvora::ui {

// Warns of what verbose logcat costs, before the option is switched on (`enable`) and before a
// run with it starts (`preRun`). Confirm calls `onConfirm`, Cancel and Escape call `onCancel`;
// either then closes the sheet. No button answers Return. Changes nothing itself.
class VerboseLogcatWarningSheet : public QDialog {
public:
    enum class Variant { enable, preRun };

    VerboseLogcatWarningSheet(Variant variant, std::function<void()> onConfirm, std::function<void()> onCancel,
                              QWidget* parent = nullptr);

    // Shows it window-modal over `parent`; it deletes itself when closed.
    static VerboseLogcatWarningSheet* present(QWidget* parent, Variant variant, std::function<void()> onConfirm,
                                              std::function<void()> onCancel = {});

    Variant variant() const { return variant_; }

    // The catalogue keys of a variant's own texts.
    struct Keys {
        std::string_view title;
        std::string_view subtitle;
        std::string_view confirm;
        std::string_view cancel;
    };
    static Keys keys(Variant variant);

private:
    Variant variant_;
    std::function<void()> onConfirm_;
    std::function<void()> onCancel_;
    bool confirmed_ = false;
};

} // namespace kelvora::ui
