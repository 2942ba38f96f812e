#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QWidget>

#include "domain/script/ScriptStep.h"
#include "ui/scripteditor/StepPanelTable.h"

namespace kelvora::ui {

class StepFieldGroup;

// Reads and writes the step a card shows; the step lives with the card's host.
struct StepBinding {
    std::function<ScriptStep()> get;
    std::function<void(ScriptStep)> set;
};

// One panel built from rows of the panel table: every control writes straight through the
// binding; `sync` shows a step's values, flags and visible rows without rebuilding anything.
class StepPanelView : public QWidget {
    Q_OBJECT

public:
    // Rows stack top to bottom, or stand side by side (the common fields) followed by a spacer.
    StepPanelView(const std::vector<PanelRow>& rows, StepBinding binding, Qt::Orientation orientation = Qt::Vertical,
                  QWidget* parent = nullptr);

    void sync(const ScriptStep& step, const std::map<std::string, std::string>& errors);
    // The group whose control edits `key`, or null.
    StepFieldGroup* group(const std::string& key) const;

    // ICU's zone identifiers, as the time-zone menu lists them.
    static const QStringList& timeZoneIdentifiers();

private:
    using Sync = std::function<void(const ScriptStep&, const std::map<std::string, std::string>&)>;

    QWidget* buildRow(const PanelRow& row);
    QWidget* buildControl(const PanelControl& control);
    void edit(const std::function<void(ScriptStep&)>& change);

    StepBinding binding_;
    std::vector<Sync> syncs_;
    std::map<std::string, StepFieldGroup*> groups_;
};

} // namespace kelvora::ui
