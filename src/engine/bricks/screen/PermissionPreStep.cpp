// The automatic permission pre-step: clears the system permission dialogs standing in front of a
// screen brick while the run has armed an answer for them.
#include "engine/bricks/screen/PermissionPreStep.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include <fmt/format.h>

#include "domain/script/BrickCategory.h"
#include "domain/script/BrickDescriptor.h"
#include "domain/script/BrickType.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/screen/PermissionDialog.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

constexpr int passGuard = 5;
constexpr auto preStepPassPause = 400ms;

} // namespace

const std::set<BrickCategory>& PermissionPreStep::screenBrickCategories() {
    static const std::set<BrickCategory> categories{BrickCategory::elementSearch, BrickCategory::interaction,
                                                    BrickCategory::gesture};
    return categories;
}

bool PermissionPreStep::applies(const ScriptStep& step, const BrickExecutionContext& context) {
    if (!context.permissionAutoHandle) return false;
    if (!PermissionPreStep::screenBrickCategories().contains(descriptor(step.brickType).category)) return false;
    if (step.brickType == BrickType::handlePermission || step.brickType == BrickType::setPermissionAutoHandle) {
        return false;
    }
    return context.serial || context.simulatorUDID;
}

void BrickExecutor::autoHandlePermissionPreStep(const ScriptStep& step, BrickExecutionContext& context,
                                                std::stop_token stop) {
    if (!PermissionPreStep::applies(step, context)) return;
    // The passes work on a copy: the pre-step leaves the run's context as it found it.
    auto work = context;
    work.stepIndex = static_cast<int>(std::clamp<std::int64_t>(step.orderIndex, INT_MIN, INT_MAX));
    work.stop = std::move(stop);
    const auto brick = std::string(toRaw(step.brickType));
    const auto action = *work.permissionAutoHandle;
    const auto languages = work.permissionAutoLanguages;
    using Kind = PermissionDialogOutcome::Kind;
    int cleared = 0;
    try {
        for (int passes = 0;; ++passes) {
            const auto outcome =
                PermissionDialog::answerPermissionDialog(*this, work, action, languages, "autoperm", "AUTO-PERMISSION");
            const auto& b = outcome.detail;
            switch (outcome.kind) {
            case Kind::tapped: ++cleared; break;
            case Kind::stillMoving:
                logInfo(work, "AUTO-PERMISSION — '" + b + "' still animating, waiting one more window");
                break;
            case Kind::appOwnUI:
                logInfo(work, "AUTO-PERMISSION — verdict words on " + b + "'s own UI, not a dialog; nothing tapped "
                              "before " + brick);
                return;
            case Kind::noEffect:
                logInfo(work, "AUTO-PERMISSION — tapped '" + b + "' with no effect; stopping the drain before " + brick);
                return;
            case Kind::tapNotDispatched:
                logInfo(work, "AUTO-PERMISSION — tap on '" + b + "' never dispatched (transport refusal); stopping the "
                              "drain before " + brick);
                return;
            case Kind::screenshotFailed:
            case Kind::notFound:
                if (cleared >= 1) logInfo(work, fmt::format("AUTO-PERMISSION — cleared {} dialog(s) before {}", cleared, brick));
                return;
            }
            if (passes + 1 == passGuard) {
                logInfo(work, fmt::format("AUTO-PERMISSION — stopped after {} dialogs (guard); continuing to {}",
                                          passGuard, brick));
                return;
            }
            // A stop of the run ends the drain here, between two passes.
            sleep(work, preStepPassPause);
        }
    } catch (const CancellationError&) {
        // The run is stopping: leave the screen as it is.
    } catch (const std::exception& error) {
        // The pre-step never fails a step; the step finds the screen as the error left it.
        logInfo(work, std::string("AUTO-PERMISSION — drain ended by an error: ") + error.what());
    }
}

} // namespace kelvora
