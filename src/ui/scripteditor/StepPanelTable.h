#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "domain/script/ScriptStep.h"

namespace kelvora::ui {

// What a control of a parameter panel edits and how.
enum class PanelControlKind {
    text,          // optional text: as typed, none when emptied
    overrideText,  // density, width, height: as typed, the empty text when emptied
    integer,       // optional integer in the locale's integer format
    decimal,       // optional decimal in the locale's decimal format
    count,         // a plain integer (retries): an emptied field changes nothing
    matchIndex,    // the effective match index; writes matchIndexV2 and clears the legacy one
    toggle,        // a flag
    optionalToggle,// an optional flag shown on when absent; a click stores it explicitly
    picker,        // a pop-up list of options, optionally led by "— Select —" for none
    segmented,     // two or more exclusive buttons
    timeZone,      // an editable list of ICU's zone identifiers
    date,          // "yyyy-MM-dd" through the step's date format
    time,          // "HH:mm" through the step's time format
};

struct PanelControl {
    PanelControlKind kind = PanelControlKind::text;
    // The parameter key, the control's object name.
    std::string key;
    // English keys, localized when built.
    std::string placeholder;
    std::string title; // toggles
    std::string help;  // hover help
    // Fixed width in points; with `widthIsMaximum` only an upper bound; 0 spans the card.
    int width = 0;
    bool widthIsMaximum = false;
    bool monospaced = false;

    std::optional<std::string> BrickParameters::*text = nullptr;
    std::optional<std::int64_t> BrickParameters::*integer = nullptr;
    std::optional<double> BrickParameters::*decimal = nullptr;
    std::int64_t BrickParameters::*count = nullptr;
    bool BrickParameters::*flag = nullptr;
    std::optional<bool> BrickParameters::*optionalFlag = nullptr;

    // Pickers and segments: the shown titles (already localized), the chosen position (none:
    // nothing chosen), and the write of a position (none: "— Select —").
    std::vector<std::string> options;
    bool hasNoneOption = false;
    std::function<std::optional<int>(const ScriptStep&)> choice;
    std::function<void(ScriptStep&, std::optional<int>)> choose;
};

// One row of a panel, top to bottom.
struct PanelRow {
    enum class Kind {
        group,     // field label (symbol, verbatim title, error mark) over an outlined control
        captioned, // a plain caption over a control (the common fields)
        control,   // a control on its own (a toggle)
        help,      // caption font, secondary, wrapping
        warning,   // orange, with a triangle
        caption,   // one line, caption font, secondary
        row,       // the children side by side
    };

    Kind kind = Kind::group;
    std::string title;
    std::string symbol;
    // The validationErrors key that flags the group; empty: never flagged.
    std::string errorKey;
    std::optional<PanelControl> control;
    // help, warning, caption: an English key.
    std::string text;
    std::vector<PanelRow> children;
    int spacing = 16;
    // Shown only while this holds; absent: always.
    std::function<bool(const ScriptStep&)> visibleWhen;
};

// The panels as data: the rows of each brick's parameter panel, and the common fields row.
class StepPanelTable {
public:
    // The category panel of the brick; empty for a brick whose panel shows nothing.
    static std::vector<PanelRow> parameterRows(BrickType brick);
    // Failure policy, time-out (when the brick takes one), retries and retry delay.
    static std::vector<PanelRow> commonRows(BrickType brick);
    // Every error key a group of these rows looks up, children included.
    static std::vector<std::string> errorKeys(const std::vector<PanelRow>& rows);
};

} // namespace kelvora::ui
