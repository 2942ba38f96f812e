#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "domain/script/ScriptPreset.h"
#include "support/Uuid.h"
#include "ui/base/SheetPresenter.h"
#include "ui/presets/PresetDetailView.h"
#include "ui/presets/PresetEditorLauncher.h"
#include "ui/shared/ItemConfirmationAlert.h"

class QCheckBox;
class QMessageBox;
class QScrollArea;
class QVBoxLayout;

namespace kelvora::ui {

class ChangeHistoryViewModel;
class PresetSaveAsDraftSheet;
class TeamErrorBanner;
class TeamPresetListViewModel;
class UiContext;

// The presets page of the main window: header actions, the error banner, then the preset
// groups ("Built-in", "My Presets", "Team Presets") beside the selected preset's detail or the
// help page. It presents the change history, the help sheet, the rescue sheet and the archive
// and copy-again confirmations. The lists and their operations are the model's; the page holds
// only its view state, which starts afresh every time it is shown again.
class TeamPresetListView : public QWidget {
public:
    static constexpr int listMinimumWidth = 320;
    static constexpr int listIdealWidth = 380;
    static constexpr int listMaximumWidth = 520;

    struct Hooks {
        // The change history's model of (entity type, id); empty: the button does nothing.
        std::function<std::unique_ptr<ChangeHistoryViewModel>(const std::string&, const Uuid&)>
            changeHistoryViewModelFactory;
        PresetEditorLauncher editor;
        std::string contactEmail;
    };

    TeamPresetListView(TeamPresetListViewModel& model, Hooks hooks, UiContext& context, QWidget* parent = nullptr);
    ~TeamPresetListView() override;

    const std::optional<Uuid>& selectedPresetID() const { return selectedPresetID_; }
    // A row's click.
    void selectPreset(const Uuid& id);
    bool showBuiltInPresets() const { return showBuiltInPresets_; }
    void setShowBuiltInPresets(bool expanded);
    // The preset the detail pane shows: the selection looked up in the built-in, own and team
    // lists in that order; none shows the help page.
    std::optional<ScriptPreset> resolvedSelection() const;
    QWidget* detailContent() const { return detail_; }

    QDialog* historySheet() const { return historySheet_.sheet(); }
    QDialog* infoSheet() const { return infoSheet_.sheet(); }
    PresetSaveAsDraftSheet* rescueSheet() const;
    QMessageBox* archiveConfirmation() const { return archiveAlert_.box(); }
    QMessageBox* copyConfirmation() const { return copyAlert_.box(); }
    const std::optional<ScriptPreset>& archiveCandidate() const { return archiveAlert_.candidate(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void renderList();
    void renderDetail();
    QWidget* sectionHeader(const QString& title, std::size_t count, const char* name, QWidget* parent);
    QWidget* row(const ScriptPreset& preset, PresetKind kind, QWidget* parent);
    // The group's body, under its header, in a section added to `box`.
    QVBoxLayout* addSection(QVBoxLayout& box, const char* name, const QString& title, std::size_t count);
    void addActions(QLayout& actions, const ScriptPreset& preset, PresetKind kind, QWidget* parent);
    void edit(const ScriptPreset& preset);
    void createNew();
    void copyToTeam(const ScriptPreset& preset);
    void showHistory(const Uuid& id);
    void resetViewState();

    TeamPresetListViewModel& model_;
    Hooks hooks_;
    UiContext& context_;

    QCheckBox* archived_ = nullptr;
    TeamErrorBanner* banner_ = nullptr;
    QScrollArea* listScroll_ = nullptr;
    QWidget* list_ = nullptr;
    QWidget* detailPane_ = nullptr;
    QWidget* detail_ = nullptr;
    std::optional<std::optional<ScriptPreset>> shownDetail_;

    bool showBuiltInPresets_ = true;
    std::optional<Uuid> selectedPresetID_;
    bool showInfoSheet_ = false;
    ItemConfirmationAlert<ScriptPreset> archiveAlert_;
    ItemConfirmationAlert<ScriptPreset> copyAlert_;
    SheetPresenter<bool> infoSheet_;
    SheetPresenter<std::shared_ptr<ChangeHistoryViewModel>> historySheet_;
    SheetPresenter<Uuid> rescueSheet_;
};

} // namespace kelvora::ui
