#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "domain/script/BrickType.h"
#include "domain/script/ScriptPreset.h"
#include "support/Signal.h"
#include "ui/base/UiPoster.h"

class QMimeData;

namespace kelvora {
class LocalPresetStore;
}

namespace kelvora::ui {

// The brick palette without its widgets: the searched sections of bricks, the presets group
// and the palette's drag item. UI thread only.
class BrickPaletteModel : public QObject {
    Q_OBJECT

public:
    struct BrickRow {
        BrickType type;
        QString title;
        QString tooltip;
        bool isPreflight = false;
    };
    struct Section {
        BrickCategory category;
        // Upper case.
        QString title;
        std::vector<BrickRow> rows;
    };
    struct PresetRow {
        ScriptPreset preset;
        bool isBuiltIn = false;
        QString stepCount; // "3 steps"
    };

    // `store` null: no user presets. The callbacks may be empty (a click then does nothing).
    BrickPaletteModel(LocalPresetStore* store, std::function<void(const ScriptPreset&)> onApplyPreset,
                      std::function<void()> onCreatePreset, QObject* parent = nullptr);
    ~BrickPaletteModel() override;

    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    // Active when the text is not blank; the clear button shows for any text.
    bool isSearchActive() const;
    bool showsClearButton() const { return !searchText_.isEmpty(); }

    std::vector<BrickCategory> visibleCategories() const;
    std::vector<BrickType> filteredBricks(BrickCategory category) const;
    std::vector<Section> sections() const;

    // The presets group: only while no search is active.
    bool showsPresets() const { return !isSearchActive(); }
    bool presetsExpanded() const { return presetsExpanded_; }
    void togglePresets();
    std::vector<PresetRow> builtInRows() const;
    std::vector<PresetRow> userRows() const;
    bool showsCustomCaption() const { return !userPresets_.empty(); }

    // Reads the user's presets again (the palette is shown, or the store told of a change).
    void reloadUserPresets();
    void applyPreset(const ScriptPreset& preset) const;
    void createPreset() const;
    // The row's "+" and a double click: the brick goes to the end of the script. Never the
    // preflight brick, which the editor places itself.
    void setOnAddBrick(std::function<void(BrickType)> onAddBrick) { onAddBrick_ = std::move(onAddBrick); }
    void addBrick(BrickType brick) const;

    // The drag item of a brick row: one "text/plain" item with the raw name; none for preflight.
    static std::unique_ptr<QMimeData> dragData(BrickType brick);
    // The brick a dropped plain text names, if any.
    static std::optional<BrickType> droppedBrick(const QMimeData& data);

Q_SIGNALS:
    void changed();

private:
    bool matches(BrickType brick) const;

    LocalPresetStore* store_;
    std::function<void(const ScriptPreset&)> onApplyPreset_;
    std::function<void()> onCreatePreset_;
    std::function<void(BrickType)> onAddBrick_;
    QString searchText_;
    std::vector<ScriptPreset> builtInPresets_;
    std::vector<ScriptPreset> userPresets_;
    bool presetsExpanded_ = true;
    UiPoster poster_;
    Connection storeConnection_;
};

} // namespace kelvora::ui
