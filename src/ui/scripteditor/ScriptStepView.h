#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QColor>
#include <QWidget>

#include "domain/script/ScriptStep.h"
#include "ui/scripteditor/StepPanelView.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace kelvora::ui {

class OcrLanguageCatalog;
class TestScriptEditorModel;

// The card of one script step: a header (number, icon, name, summary, language chip, error
// mark, buttons) and, once expanded, the brick's parameter panel, the recognition language
// and the common fields. Every control writes straight into the step; the card keeps no state
// but whether it is expanded. The parameter section is built the first time the card opens.
// UI thread only.
class ScriptStepView : public QWidget {
    Q_OBJECT

public:
    ScriptStepView(StepBinding step, int stepNumber, bool isPreflight, bool isReadOnly, std::function<void()> onDelete,
                   std::function<void()> onDuplicate, QWidget* parent = nullptr);
    // The step at `index` of the editor: reads `stepBinding`, writes `setStep`, and follows the
    // editor's changes of the steps.
    ScriptStepView(TestScriptEditorModel& model, int index, int stepNumber, bool isPreflight, bool isReadOnly,
                   std::function<void()> onDelete, std::function<void()> onDuplicate, QWidget* parent = nullptr);
    ~ScriptStepView() override;

    // The languages the section offers; the shared catalogue unless set before the section is built.
    void setLanguageCatalog(const OcrLanguageCatalog* catalog) { languages_ = catalog; }

    // Shows the bound step anew (header, border, panel values and flags).
    void refresh();
    // The same, unless the bound step is the one shown last: a list refreshes every card after
    // any change, and most of them show what they showed.
    void refreshIfChanged();

    // The step moved: its badge shows the new number.
    void setStepNumber(int stepNumber);

    bool isExpanded() const { return isExpanded_; }
    void setExpanded(bool expanded);
    // The parameter section exists (it is built on the first expansion).
    bool hasParameterSection() const { return section_ != nullptr; }
    bool showsParameterSection() const;

    int borderWidth() const { return invalid_ ? 2 : 1; }
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader();
    void buildSection();
    QWidget* buildLanguageSection(QWidget* parent);
    void syncLanguage(const ScriptStep& step);
    void write(ScriptStep step);
    void restyle();

    StepBinding binding_;
    int stepNumber_;
    bool isPreflight_;
    bool isReadOnly_;
    std::function<void()> onDelete_;
    std::function<void()> onDuplicate_;
    const OcrLanguageCatalog* languages_ = nullptr;

    bool isExpanded_ = false;
    bool shownOnce_ = false;
    bool invalid_ = false;

    QLabel* number_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* summary_ = nullptr;
    QWidget* languageChip_ = nullptr;
    QLabel* languageChipText_ = nullptr;
    QLabel* errorMark_ = nullptr;
    QToolButton* expandButton_ = nullptr;
    QWidget* section_ = nullptr;
    QWidget* divider_ = nullptr;
    StepPanelView* panel_ = nullptr;
    StepPanelView* common_ = nullptr;
    QComboBox* languagePicker_ = nullptr;
    QPushButton* languageHint_ = nullptr;
    std::string hintLanguage_;
    std::optional<ScriptStep> shown_;
};

} // namespace kelvora::ui
