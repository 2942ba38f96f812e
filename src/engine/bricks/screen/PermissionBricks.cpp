// The permission dialog bricks: answer one dialog now, or arm the answer for the steps to come.
#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/screen/PermissionDialog.h"
#include "logs/RunText.h"

namespace kelvora {

// Makes one call to answerPermissionDialog and turns its outcome into the step's result. Only the
// tapped kind is a success, and that includes a tap whose effect could not be checked. Without an
// action in the step the dialog is allowed.
BrickExecutionResult BrickExecutor::handlePermission(const ScriptStep& step, BrickExecutionContext& context) {
    const auto action = step.permissionAction.value_or(PermissionAction::allow);
    const auto word = PermissionDialog::actionWord(action);
    logInfo(context, "PERMISSION — looking for dialog (action=" + word + ")");
    const auto outcome =
        PermissionDialog::answerPermissionDialog(*this, context, action, ocrLanguages(step), "permission", "PERMISSION");
    // What this holds depends on the kind: the app's package name for appOwnUI, the button text
    // for the kinds that concern a tap or a moving dialog, and nothing for the rest.
    const auto& b = outcome.detail;
    using Kind = PermissionDialogOutcome::Kind;
    switch (outcome.kind) {
    case Kind::notFound:
        logInfo(context, fmt::format("PERMISSION NOT FOUND — no dialog detected (action={}, {} block(s) read)", word,
                                     outcome.blocksRead));
        return failure("Permission dialog not detected");
    case Kind::stillMoving:
        logInfo(context, "PERMISSION FAILED — '" + b + "' kept moving through the settle budget; nothing tapped (F-34)");
        return failure("Permission dialog still moving — refused to tap a spent coordinate");
    case Kind::appOwnUI:
        logInfo(context, "PERMISSION FAILED — verdict words found, but " + b +
                             " (the app under test) holds the focus: this is app UI, not a system dialog");
        return failure("No system permission dialog — the verdict words belong to the app's own UI (focused window: %@)",
                       {b});
    case Kind::noEffect:
        logInfo(context, "PERMISSION FAILED — tapped '" + b + "' and the dialog did not react (F-34)");
        return failure("Permission %@: tapped '%@' with no effect — the dialog did not react", {word, b});
    case Kind::tapNotDispatched:
        logInfo(context, "PERMISSION FAILED — tap on '" + b + "' never dispatched (#B22)");
        return failure("Button tap failed '%@'", {b});
    case Kind::tapped:
        return success("Permission %@: tapped '%@'", {word, b});
    // Leaves the switch for the shared failure below, which also catches a kind without a case.
    case Kind::screenshotFailed:
        break;
    }
    logInfo(context, "PERMISSION FAILED — screenshot capture failed");
    return failure("Screenshot failed");
}

// Touches no screen: it only stores the answer in the context for later steps. The action and its
// OCR languages are set together and cleared together, so no languages are left behind once the
// handling is off. Arming again replaces the earlier answer.
BrickExecutionResult BrickExecutor::setPermissionAutoHandle(const ScriptStep& step, BrickExecutionContext& context) {
    const auto mode = step.permissionAutoMode.value_or(PermissionAutoMode::allow);
    if (mode == PermissionAutoMode::off) {
        context.permissionAutoHandle.reset();
        context.permissionAutoLanguages.reset();
        logInfo(context, "AUTO-PERMISSIONS OFF — background handling disarmed");
        return success("Auto-handle permissions: %@", {"off"});
    }
    // Off has already returned, so any mode other than deny means allow here.
    const auto action = mode == PermissionAutoMode::deny ? PermissionAction::deny : PermissionAction::allow;
    context.permissionAutoHandle = action;
    // The languages come from the arming step and are kept with the action.
    context.permissionAutoLanguages = ocrLanguages(step);
    const auto word = PermissionDialog::actionWord(action);
    logInfo(context, "AUTO-PERMISSIONS ARMED — action=" + word + " (applies before every UI step until 'off')");
    return success("Auto-handle permissions: %@", {word});
}

} // namespace kelvora
