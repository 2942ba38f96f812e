#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "domain/script/BrickType.h"
#include "domain/script/ModeSpan.h"
#include "domain/script/ScriptPreset.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

// The colour of a brick's category, as the step rows of presets and test cases draw it.
NamedColor categoryColor(BrickType brick);

// What kind of preset a value is, for its mark and badge: built in whatever its scope.
enum class PresetKind { builtIn, team, mine };
PresetKind presetKind(const ScriptPreset& preset);
// "Built-in", "Team", "My" (English keys).
std::string_view presetKindLabel(PresetKind kind);
NamedColor presetKindColor(PresetKind kind);
// "tray.full", "person.2", "person.crop.rectangle".
std::string_view presetKindSymbol(PresetKind kind);

// One preset shown read-only: its kind, description, numbered steps with their failure
// policy, time-out and retries (with the gutter of the device modes when any span exists),
// then version, owner and dates. Keeps no state: a new value is a new view.
class PresetDetailView : public QWidget {
public:
    explicit PresetDetailView(ScriptPreset preset, QWidget* parent = nullptr);

    const ScriptPreset& preset() const { return preset_; }

    // The step's summary, time-out and retries joined by " · "; none when it has none of them.
    static std::optional<std::string> stepDetailLine(const PresetStep& step);
    // A whole number of seconds without decimals, any other with one; a point in any locale.
    static std::string formattedSeconds(double seconds);
    // The device-mode spans of the preset's steps.
    static std::vector<ModeSpan> modeSpans(const ScriptPreset& preset);

private:
    ScriptPreset preset_;
};

} // namespace kelvora::ui
