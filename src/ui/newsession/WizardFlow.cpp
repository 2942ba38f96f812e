/*
 * Decides how the wizard moves between its steps, reading and setting choices on the view model
 * and keeping the position in a WizardState. A step counts as complete once it has a summary, and
 * moving on passes over complete steps and fills in those that leave no real choice, stopping at
 * the first one that needs the user. A prefilled target is applied before the initial step is
 * chosen, because that choice reads the flag the prefill sets. The last functions tell whether a
 * run can start and which choice is still missing.
 */
#include "ui/newsession/WizardFlow.h"

#include "ui/newsession/AddTestSessionViewModel.h"

namespace kelvora::ui {

// Doubles as the completeness test through isStepComplete, so nullopt has to mean "not chosen
// yet". A chosen item with an empty name still counts as complete.
std::optional<std::string> stepSummary(const AddTestSessionViewModel& model, WizardStep step) {
    switch (step) {
    case WizardStep::application:
        if (model.selectedApplication()) return model.selectedApplication()->appName;
        return std::nullopt;
    case WizardStep::target:
        if (model.selectedTarget()) return titleOf(*model.selectedTarget());
        return std::nullopt;
    // The platform has a value from the start, so this step is complete at any time and
    // firstOpenStep never stops on it.
    case WizardStep::platform:
        return std::string(model.selectedPlatform() == Platform::iOS ? "iOS" : "Android");
    case WizardStep::testFile:
        if (model.selectedFile()) return model.selectedFile()->fileName;
        return std::nullopt;
    case WizardStep::emulator:
        // Only the device of the current platform counts: with iOS selected and just an AVD
        // chosen, the step is still open.
        if (model.selectedPlatform() == Platform::iOS) {
            if (model.selectedSimulator()) return model.selectedSimulator()->name;
        } else if (model.selectedAvd()) {
            return model.selectedAvd()->displayName;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool isStepComplete(const AddTestSessionViewModel& model, WizardStep step) { return stepSummary(model, step).has_value(); }

// Returns true only when it has set a choice itself; an existing choice is left alone and gives
// false. Callers therefore test isStepComplete first.
bool autoPick(AddTestSessionViewModel& model, WizardStep step, const DefaultDevices& defaults) {
    switch (step) {
    case WizardStep::application:
        if (model.selectedApplication() || model.applications().size() != 1) return false;
        model.setSelectedApplication(model.applications().front());
        // The setter only stores the value and signals the change, so the model's reaction to a
        // new application has to be called separately.
        model.onApplicationChanged();
        return true;
    case WizardStep::target: {
        if (model.selectedTarget()) return false;
        if (model.targetKind() == TargetKind::suite) {
            const auto suites = model.filteredSuites();
            if (suites.size() != 1) return false;
            model.setSelectedTarget(RunTarget(suites.front()));
            return true;
        }
        const auto cases = model.filteredTestCases();
        if (cases.size() != 1) return false;
        model.setSelectedTarget(RunTarget(cases.front()));
        return true;
    }
    case WizardStep::platform:
        return false;
    case WizardStep::testFile:
        if (model.selectedFile() || model.files().size() != 1) return false;
        // A sole file is picked only if its local copy is ready; otherwise the step stays open for
        // the user.
        if (model.localFileState(model.files().front()).kind != LocalFileIntegrity::Case::ready) return false;
        model.setSelectedFile(model.files().front());
        return true;
    case WizardStep::emulator: {
        if (isStepComplete(model, step)) return false;
        const bool ios = model.selectedPlatform() == Platform::iOS;
        if (model.selectedApplication()) {
            // Defaults are kept per platform and application, under keys such as "android|" plus
            // the application id. The value is matched against a simulator's udid or an AVD's
            // name.
            const auto key = std::string(ios ? "iOS|" : "android|") + model.selectedApplication()->id.toString();
            if (const auto it = defaults.find(key); it != defaults.end()) {
                if (ios) {
                    for (const auto& s : model.availableSimulators()) {
                        if (s.udid == it->second) {
                            model.setSelectedSimulator(s);
                            return true;
                        }
                    }
                } else {
                    for (const auto& a : model.availableAvds()) {
                        if (a.name == it->second) {
                            model.setSelectedAvd(a);
                            return true;
                        }
                    }
                }
            }
        }
        // Reached also when a default exists but its device is not in the list, so a single
        // available device is still picked. The unfiltered lists are used, which keeps search
        // texts and category chips out of the decision.
        if (ios && model.availableSimulators().size() == 1) {
            model.setSelectedSimulator(model.availableSimulators().front());
            return true;
        }
        if (!ios && model.availableAvds().size() == 1) {
            model.setSelectedAvd(model.availableAvds().front());
            return true;
        }
        return false;
    }
    }
    return false;
}

// Clears only the steps after the given one, whose own choice stays. The platform is kept, as it
// has no empty state.
void clearSelections(AddTestSessionViewModel& model, WizardStep step) {
    for (const auto later : wizardSteps) {
        if (static_cast<int>(later) <= static_cast<int>(step)) continue;
        switch (later) {
        case WizardStep::application:
            if (model.selectedApplication()) model.setSelectedApplication(std::nullopt);
            break;
        case WizardStep::target:
            model.setSelectedTarget(std::nullopt);
            break;
        case WizardStep::platform:
            break;
        case WizardStep::testFile:
            if (model.selectedFile()) model.setSelectedFile(std::nullopt);
            break;
        case WizardStep::emulator:
            if (model.selectedAvd()) model.setSelectedAvd(std::nullopt);
            if (model.selectedSimulator()) model.setSelectedSimulator(std::nullopt);
            break;
        }
    }
}

namespace {

// The first step from `from` on that is neither complete nor picked; none when all pass.
std::optional<WizardStep> firstOpenStep(AddTestSessionViewModel& model, int from, const DefaultDevices& defaults) {
    for (const auto step : wizardSteps) {
        if (static_cast<int>(step) < from) continue;
        // The order matters: autoPick runs only for an incomplete step, and the return stops the
        // loop, so steps beyond the open one are not filled in early.
        if (!isStepComplete(model, step) && !autoPick(model, step, defaults)) return step;
    }
    return std::nullopt;
}

} // namespace

// When nothing further is open, the wizard lands on the emulator step, which is also where
// advancing ends. Steps passed on the way may have been picked as a side effect.
void advance(AddTestSessionViewModel& model, WizardState& state, const DefaultDevices& defaults) {
    if (state.activeStep == WizardStep::emulator) return;
    state.activeStep =
        firstOpenStep(model, static_cast<int>(state.activeStep) + 1, defaults).value_or(WizardStep::emulator);
}

void chooseInitialStep(AddTestSessionViewModel& model, WizardState& state, const DefaultDevices& defaults) {
    // After a prefill the application and target are already set, so the wizard opens on the
    // platform, which the search below would pass over.
    if (state.didApplyPrefill) {
        state.activeStep = WizardStep::platform;
        return;
    }
    state.activeStep = firstOpenStep(model, 0, defaults).value_or(WizardStep::emulator);
}

// Needs the applications to be loaded, since the target's application is looked up among them. If
// there is no prefill, no application id or no match, model and state stay untouched and nothing
// is locked.
void applyPrefill(AddTestSessionViewModel& model, WizardState& state, const std::optional<RunTarget>& prefill,
                  bool lock) {
    if (!prefill) return;
    const auto applicationId = applicationIdOf(*prefill);
    if (!applicationId) return;
    const TestedApplication* app = nullptr;
    for (const auto& a : model.applications())
        if (a.id == *applicationId) {
            app = &a;
            break;
        }
    if (!app) return;
    model.setSelectedApplication(*app);
    model.onApplicationChanged();
    // Set after onApplicationChanged, so the prefilled target has the last word over whatever that
    // call does to the selection.
    model.setSelectedTarget(*prefill);
    const auto kind = std::holds_alternative<TestSuite>(*prefill) ? TargetKind::suite : TargetKind::testCase;
    if (model.targetKind() != kind) model.setTargetKind(kind);
    state.didApplyPrefill = true;
    if (lock) state.lockedSteps = {WizardStep::application, WizardStep::target};
}

// Tests the same choices as missingChoice, so the two must change together: this returns true
// exactly when that one has something to report.
bool isRunDisabled(const AddTestSessionViewModel& model) {
    if (!model.selectedApplication() || !model.selectedFile() || !model.selectedTarget()) return true;
    return model.selectedPlatform() == Platform::iOS ? !model.selectedSimulator() : !model.selectedAvd();
}

// Reports one gap at a time, in the order of the checks: with both target and file missing, the
// answer is the target step.
std::optional<MissingChoice> missingChoice(const AddTestSessionViewModel& model) {
    // The texts are those of the run's own checks.
    if (!model.selectedApplication()) return MissingChoice{WizardStep::application, "Please select an application."};
    if (!model.selectedTarget()) return MissingChoice{WizardStep::target, "Please pick a Test Case or Test Suite."};
    if (!model.selectedFile()) return MissingChoice{WizardStep::testFile, "Please select a test file."};
    if (model.selectedPlatform() == Platform::iOS) {
        if (!model.selectedSimulator()) return MissingChoice{WizardStep::emulator, "Please select a simulator."};
    } else if (!model.selectedAvd()) {
        return MissingChoice{WizardStep::emulator, "Please select an AVD."};
    }
    return std::nullopt;
}

} // namespace kelvora::ui
