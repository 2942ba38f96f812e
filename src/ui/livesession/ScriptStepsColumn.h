#pragma once

#include <optional>

#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;
class QVariantAnimation;

namespace kelvora::ui {

class SessionDriverViewModel;

// The live session's steps column: the "Script" header with the step count, then one row per
// step (the mode-span gutter when the script has lanes, the number, the state icon or a busy
// indicator while the step runs, the brick's icon, the title and its summary), or the empty
// state. A new current step is scrolled to the centre over 0.3 s; the first show does not.
class ScriptStepsColumn final : public QWidget {
    Q_OBJECT

public:
    explicit ScriptStepsColumn(SessionDriverViewModel& model, QWidget* parent = nullptr);

    QListView& list() const { return *list_; }
    // The busy indicator turns only while a row runs.
    bool isBusyIndicatorAnimating() const;
    // The row of the last centring scroll, if any.
    std::optional<int> lastCentredRow() const { return lastCentred_; }

private:
    void refresh();
    void followCurrentStep();

    SessionDriverViewModel& model_;
    QStackedWidget* body_;
    QListView* list_;
    QLabel* count_;
    QVariantAnimation* busy_;
    QVariantAnimation* scroll_;
    std::optional<std::int64_t> shownCurrent_;
    std::optional<int> lastCentred_;
};

} // namespace kelvora::ui
