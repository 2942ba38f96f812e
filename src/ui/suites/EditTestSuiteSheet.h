#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "domain/TestSuite.h"
#include "ui/suites/EditTestSuiteForm.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelvora::ui {

// The sheet that renames a suite and changes its description. Save (or Return while it is
// enabled) hands the trimmed values to `onSave`, then closes; Cancel or Escape only closes.
class EditTestSuiteSheet : public QDialog {
public:
    using OnSave = std::function<void(const std::string& name, const std::string& description)>;

    EditTestSuiteSheet(const TestSuite& suite, OnSave onSave, QWidget* parent = nullptr);

    const EditTestSuiteForm& form() const { return form_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void save();

    EditTestSuiteForm form_;
    OnSave onSave_;
    QLineEdit* name_;
    QPlainTextEdit* description_;
    QPushButton* save_;
};

} // namespace kelvora::ui
