#pragma once

#include <functional>

#include "domain/script/ScriptPreset.h"
#include "ui/scripteditor/TestScriptEditorModel.h"

namespace kelvora::ui {

// How the presets screen opens the preset editor window. Each call opens the window, or only
// raises one already visible (the new request is then dropped: false). A save in the window
// calls `save` with the preset the editor built and a reply that closes the window on
// success. An empty function opens nothing.
struct PresetEditorLauncher {
    using Save = std::function<void(const ScriptPreset& edited, PresetSaveReply reply)>;

    std::function<bool(Save save)> openNew;
    std::function<bool(const ScriptPreset& stored, Save save)> openEdit;
};

} // namespace kelvora::ui
