#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDialog>

#include "ui/suites/AttachCasesModel.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace kelvora::ui {

class DetailMoveList;

// The sheet that chooses a suite's cases and their order: the numbered selection (drag to
// reorder, remove) above the searchable pool (click a row or its add button). Save hands the
// suite id and every selected id, unresolved ones included, to `onSave`, then closes.
class AttachTestCasesToSuiteSheet : public QDialog {
public:
    using OnSave = std::function<void(const Uuid& suiteId, const std::vector<Uuid>& caseIds)>;

    AttachTestCasesToSuiteSheet(const TestSuite& suite, std::vector<TestCase> allCases, OnSave onSave,
                                QWidget* parent = nullptr);

    AttachCasesModel& model() { return model_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void save();

    AttachCasesModel model_;
    OnSave onSave_;
    QLineEdit* search_;
    QToolButton* clear_;
    QLabel* selectedHeader_;
    DetailMoveList* selected_;
    QLabel* availableHeader_;
    QListWidget* available_;
    QLabel* total_;
    QPushButton* save_;
};

} // namespace kelvora::ui
