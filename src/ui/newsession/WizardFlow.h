#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "runqueue/RunPlan.h"

namespace kelvora::ui {

class AddTestSessionViewModel;

// The wizard's five steps, in walking order.
enum class WizardStep { application = 0, target = 1, platform = 2, testFile = 3, emulator = 4 };
inline constexpr WizardStep wizardSteps[] = {WizardStep::application, WizardStep::target, WizardStep::platform,
                                             WizardStep::testFile, WizardStep::emulator};

// Where the walk stands: the step shown, the steps a prefill locked, and whether one was applied.
struct WizardState {
    WizardStep activeStep = WizardStep::application;
    std::set<WizardStep> lockedSteps;
    bool didApplyPrefill = false;
};

// The per-application default devices ("iOS|<uuid>" → UDID, "android|<uuid>" → AVD name).
using DefaultDevices = std::map<std::string, std::string>;

// The text under a step's title in the step list; none while nothing is chosen.
std::optional<std::string> stepSummary(const AddTestSessionViewModel& model, WizardStep step);
// A step is complete exactly when it has a summary.
bool isStepComplete(const AddTestSessionViewModel& model, WizardStep step);
// Fills the step in when it has one sensible choice; true when it chose something.
bool autoPick(AddTestSessionViewModel& model, WizardStep step, const DefaultDevices& defaults);
// Empties the choices of every step after `step`.
void clearSelections(AddTestSessionViewModel& model, WizardStep step);
// Moves to the first later step that is neither complete nor filled in by autoPick.
void advance(AddTestSessionViewModel& model, WizardState& state, const DefaultDevices& defaults);
// The step the wizard opens on.
void chooseInitialStep(AddTestSessionViewModel& model, WizardState& state, const DefaultDevices& defaults);
// Selects the prefilled target and its application (locking both when `lock`); nothing when the
// application is not among the loaded ones.
void applyPrefill(AddTestSessionViewModel& model, WizardState& state, const std::optional<RunTarget>& prefill,
                  bool lock);
// Run stays disabled until application, test file, target and the platform's device are chosen.
bool isRunDisabled(const AddTestSessionViewModel& model);
// The first step, in walking order, whose choice a run still needs, and what to choose there.
struct MissingChoice {
    WizardStep step;
    std::string message;
};
std::optional<MissingChoice> missingChoice(const AddTestSessionViewModel& model);

} // namespace kelvora::ui
