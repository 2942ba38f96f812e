#include "ui/scripteditor/StepPanelTable.h"

#include <algorithm>
#include <array>

#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace panel_table {

using Kind = PanelControlKind;
using Row = PanelRow;

constexpr const char* kRootWarning =
    "Android only — not supported on the iOS Simulator. Requires an emulator image that allows adb root "
    "(AOSP / Google APIs, not Google Play).";
constexpr const char* kNoRootWarning =
    "Android only — not supported on the iOS Simulator. No adb root needed; works on any emulator image.";
constexpr const char* kNoParameters = "No additional parameters required";

PanelControl textField(std::string key, std::optional<std::string> BrickParameters::*member, std::string placeholder) {
    PanelControl c;
    c.kind = Kind::text;
    c.key = std::move(key);
    c.text = member;
    c.placeholder = std::move(placeholder);
    return c;
}

PanelControl overrideField(std::string key, std::optional<std::string> BrickParameters::*member, std::string placeholder) {
    PanelControl c = textField(std::move(key), member, std::move(placeholder));
    c.kind = Kind::overrideText;
    c.width = 160;
    c.widthIsMaximum = true;
    return c;
}

PanelControl integerField(std::string key, std::optional<std::int64_t> BrickParameters::*member, std::string placeholder,
                          int width, bool widthIsMaximum = false) {
    PanelControl c;
    c.kind = Kind::integer;
    c.key = std::move(key);
    c.integer = member;
    c.placeholder = std::move(placeholder);
    c.width = width;
    c.widthIsMaximum = widthIsMaximum;
    return c;
}

PanelControl decimalField(std::string key, std::optional<double> BrickParameters::*member, std::string placeholder,
                          int width = 0) {
    PanelControl c;
    c.kind = Kind::decimal;
    c.key = std::move(key);
    c.decimal = member;
    c.placeholder = std::move(placeholder);
    c.width = width;
    return c;
}

PanelControl plainControl(Kind kind, std::string key) {
    PanelControl c;
    c.kind = kind;
    c.key = std::move(key);
    return c;
}

Row group(std::string title, std::string symbol, std::string errorKey, PanelControl control) {
    Row r;
    r.kind = Row::Kind::group;
    r.title = std::move(title);
    r.symbol = std::move(symbol);
    r.errorKey = std::move(errorKey);
    r.control = std::move(control);
    return r;
}

Row textRow(Row::Kind kind, std::string text) {
    Row r;
    r.kind = kind;
    r.text = std::move(text);
    return r;
}

Row sideBySide(std::vector<Row> children, int spacing) {
    Row r;
    r.kind = Row::Kind::row;
    r.children = std::move(children);
    r.spacing = spacing;
    return r;
}

Row captioned(std::string caption, PanelControl control) {
    Row r;
    r.kind = Row::Kind::captioned;
    r.title = std::move(caption);
    r.control = std::move(control);
    return r;
}

Row partialMatchToggle() {
    PanelControl c = plainControl(Kind::toggle, "partialMatch");
    c.title = "Partial Match";
    c.flag = &BrickParameters::partialMatch;
    Row r;
    r.kind = Row::Kind::control;
    r.control = std::move(c);
    return r;
}

PanelControl matchIndexField() {
    PanelControl c = plainControl(Kind::matchIndex, "matchIndex");
    c.placeholder = "auto";
    c.width = 60;
    return c;
}

// The "Partial Match" toggle beside the never-flagged "Match Index" group.
Row matchOptions() { return sideBySide({partialMatchToggle(), group("Match Index", "number", "", matchIndexField())}, 16); }

PanelControl targetTextField() { return textField("targetText", &BrickParameters::targetText, "Text to find on screen"); }

std::vector<Row> emulatorRows(BrickType brick) {
    switch (brick) {
    case BrickType::cleanLaunch: return {textRow(Row::Kind::caption, "Stop → Wipe → Launch → Boot → Install → Launch App")};
    case BrickType::wipeEmulator:
    case BrickType::stopEmulator:
    case BrickType::launchEmulator: return {textRow(Row::Kind::caption, kNoParameters)};
    case BrickType::setTimezone:
        return {group("Timezone", "globe", "timeZoneId", plainControl(Kind::timeZone, "timeZoneId")),
                textRow(Row::Kind::warning, kRootWarning)};
    case BrickType::setDate:
        return {group("Date", "calendar", "dateString", plainControl(Kind::date, "dateString")),
                textRow(Row::Kind::help, "Keeps the current time of day; replaces the calendar date."),
                textRow(Row::Kind::warning, kRootWarning)};
    case BrickType::setTime:
        return {group("Time (24-hour)", "clock", "timeString", plainControl(Kind::time, "timeString")),
                textRow(Row::Kind::help, "Keeps the current date; replaces the wall-clock time."),
                textRow(Row::Kind::warning, kRootWarning)};
    case BrickType::timeTravel:
        return {group("Offset (minutes)", "clock.badge.questionmark", "minutesOffset",
                      integerField("minutesOffset", &BrickParameters::minutesOffset, "e.g. 60 or -90", 160, true)),
                textRow(Row::Kind::help, "Shifts the emulator clock relative to now. Positive = forward, negative = backward."),
                textRow(Row::Kind::warning, kRootWarning)};
    case BrickType::setDensity:
        return {group("Density (dpi)", "ruler", "densityDpi",
                      overrideField("densityDpi", &BrickParameters::densityDpi, "e.g. 213, or reset")),
                textRow(Row::Kind::help,
                        "Overrides the display density bucket (wm density) — an integer dpi, or 'reset' to restore the "
                        "device default. The override outlives the run: finish with a 'reset' step, or start the "
                        "scenario with Clean Launch."),
                textRow(Row::Kind::warning, kNoRootWarning)};
    case BrickType::setScreenSize:
        return {group("Width (px)", "aspectratio", "width",
                      overrideField("width", &BrickParameters::screenWidth, "e.g. 1280, or reset")),
                group("Height (px)", "aspectratio", "height",
                      overrideField("height", &BrickParameters::screenHeight, "e.g. 800, or reset")),
                textRow(Row::Kind::help,
                        "Overrides the screen resolution (wm size) — integers in both fields, or 'reset' in both to "
                        "restore the device default. The override outlives the run: finish with a 'reset' step, or "
                        "start the scenario with Clean Launch."),
                textRow(Row::Kind::warning, kNoRootWarning)};
    case BrickType::resetDeviceOverrides:
        return {textRow(Row::Kind::help,
                        "Restores the device defaults in one step: wm density reset + wm size reset + clears the "
                        "per-app locale override of the app under test (Android 13+). Use as the last step after Set "
                        "Density / Set Screen Size or language experiments — on a physical device these overrides "
                        "survive Clean Launch."),
                textRow(Row::Kind::warning, kNoRootWarning)};
    default: return {};
    }
}

std::vector<Row> timingRows(BrickType brick) {
    switch (brick) {
    case BrickType::wait:
        return {group("Duration (seconds)", "timer", "duration",
                      decimalField("duration", &BrickParameters::duration, "e.g. 2.0"))};
    case BrickType::waitForLabelToDisappear:
        return {group("Text expected to disappear", "text.magnifyingglass", "targetText",
                      textField("targetText", &BrickParameters::targetText, "e.g. Loading…")),
                partialMatchToggle()};
    case BrickType::waitForScreenChange:
        return {group("Min Changes", "number", "minChange", integerField("minChange", &BrickParameters::minChange, "3", 60)),
                group("Min Pixels %", "square.grid.3x3", "minPixelPercent",
                      integerField("minPixelPercent", &BrickParameters::minPixelPercent, "0", 60)),
                group("Stable Polls", "checkmark.circle", "stablePolls",
                      integerField("stablePolls", &BrickParameters::stablePolls, "1", 60)),
                textRow(Row::Kind::help,
                        "Snapshots the screen's LABELS at start and polls until this many of them differ (appeared + "
                        "disappeared). A row swapping one word counts as 2, so the default of 3 skips single-label "
                        "transitions — lower it to 1–2 for a toast or a badge; raise it on a screen with self-updating "
                        "labels (a clock, counters), or the wait ends on the ticking alone. Min Pixels % adds a SECOND "
                        "path for changes with no new words — a repaint, an image, a highlight (0 = off; 3 is a good "
                        "start). Stable Polls demands the threshold hold that many consecutive polls, which rides out "
                        "an animation's intermediate frames.")};
    case BrickType::assertLogcat: {
        PanelControl pattern = textField("targetText", &BrickParameters::targetText, "e.g. Locale changed to .* applied");
        pattern.monospaced = true;
        return {group("Logcat Pattern (regex)", "doc.text.magnifyingglass", "targetText", std::move(pattern)),
                textRow(Row::Kind::help,
                        "Waits until a line matching this regular expression appears in the device logcat — counting "
                        "only output produced after the step starts. Poll interval = Retry Delay, gives up after "
                        "Timeout. Unless the session uses verbose logcat, only the app's own log lines are captured."),
                textRow(Row::Kind::warning, kNoRootWarning)};
    }
    default: return {};
    }
}

PanelControl pairPicker() {
    PanelControl pair = plainControl(Kind::picker, "pairTargetIndex");
    pair.width = 100;
    pair.options = {Texts::shared().lookup("First"), Texts::shared().lookup("Second")};
    // Absent reads as the first button; a stored index of neither button selects nothing.
    pair.choice = [](const ScriptStep& s) -> std::optional<int> {
        const auto index = s.pairTargetIndex.value_or(0);
        if (index == 0 || index == 1) return static_cast<int>(index);
        return std::nullopt;
    };
    pair.choose = [](ScriptStep& s, std::optional<int> i) { s.pairTargetIndex = i; };
    return pair;
}

std::vector<Row> elementSearchRows(BrickType brick) {
    if (brick == BrickType::findButtonPair) {
        return {group("First Button Text", "1.circle", "targetText",
                      textField("targetText", &BrickParameters::targetText, "e.g. Cancel")),
                group("Second Button Text", "2.circle", "secondTargetText",
                      textField("secondTargetText", &BrickParameters::secondTargetText, "e.g. OK")),
                sideBySide({group("Store Coordinates Of", "scope", "", pairPicker()), partialMatchToggle()}, 16)};
    }
    if (brick == BrickType::assertLabelAbsent)
        return {group("Text expected to be ABSENT", "xmark.seal", "targetText",
                      textField("targetText", &BrickParameters::targetText, "e.g. Error")),
                partialMatchToggle()};
    if (brick == BrickType::findLabel)
        return {group("Target Text", "text.magnifyingglass", "targetText", targetTextField()), matchOptions()};
    return {};
}

void collectKeys(const std::vector<Row>& rows, std::vector<std::string>& out) {
    for (const Row& r : rows) {
        if (r.kind == Row::Kind::group && !r.errorKey.empty() &&
            std::find(out.begin(), out.end(), r.errorKey) == out.end())
            out.push_back(r.errorKey);
        collectKeys(r.children, out);
    }
}

} // namespace panel_table

std::vector<PanelRow> StepPanelTable::parameterRows(BrickType brick) {
    using namespace panel_table;
    switch (descriptor(brick).category) {
    case BrickCategory::emulatorControl: return emulatorRows(brick);
    case BrickCategory::appLifecycle: return {textRow(Row::Kind::caption, "Configure timeout below if needed")};
    case BrickCategory::timing: return timingRows(brick);
    case BrickCategory::capture: return {textRow(Row::Kind::caption, kNoParameters)};
    case BrickCategory::elementSearch: return elementSearchRows(brick);
    case BrickCategory::interaction:
    case BrickCategory::gesture: return {};
    }
    return {};
}

std::vector<PanelRow> StepPanelTable::commonRows(BrickType brick) {
    using namespace panel_table;
    PanelControl policy = plainControl(Kind::picker, "failurePolicy");
    policy.width = 140;
    for (auto p : {FailurePolicy::finishSession, FailurePolicy::pauseSession, FailurePolicy::ignore})
        policy.options.push_back(displayName(p));
    policy.choice = [](const ScriptStep& s) -> std::optional<int> { return static_cast<int>(s.failurePolicy); };
    policy.choose = [](ScriptStep& s, std::optional<int> i) {
        if (i) s.failurePolicy = static_cast<FailurePolicy>(*i);
    };

    std::vector<Row> rows{captioned("On Failure", std::move(policy))};
    if (hasParam(brick, BrickParam::timeout))
        rows.push_back(captioned("Timeout (s)", decimalField("timeout", &BrickParameters::timeout, "—", 70)));
    PanelControl retries = plainControl(Kind::count, "retryCount");
    retries.count = &BrickParameters::retryCount;
    retries.placeholder = "0";
    retries.width = 50;
    rows.push_back(captioned("Retries", std::move(retries)));
    Row delay = captioned("Retry Delay (s)", decimalField("retryDelay", &BrickParameters::retryDelay, "—", 70));
    delay.visibleWhen = [](const ScriptStep& s) { return s.retryCount >= 1; };
    rows.push_back(std::move(delay));
    return rows;
}

std::vector<std::string> StepPanelTable::errorKeys(const std::vector<PanelRow>& rows) {
    std::vector<std::string> out;
    panel_table::collectKeys(rows, out);
    return out;
}

} // namespace kelvora::ui
