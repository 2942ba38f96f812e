#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/StepParameterEnums.h"
#include "vision/text/ScreenRect.h"
#include "vision/text/ScreenTextCandidateInfo.h"

namespace kelvora {

class BrickExecutor;
struct BrickExecutionContext;
struct ScreenFrameSignature;

// How one attempt at a system permission dialog ended.
struct PermissionDialogOutcome {
    enum class Kind { notFound, stillMoving, appOwnUI, noEffect, tapNotDispatched, tapped, screenshotFailed };

    Kind kind = Kind::notFound;
    // notFound: the number of text blocks read.
    std::int64_t blocksRead = 0;
    // The button's text; for appOwnUI the package of the app under test.
    std::string detail;

    bool operator==(const PermissionDialogOutcome&) const = default;
};

// Answering the operating system's runtime permission dialogs, shared by the permission bricks
// and the automatic pre-step.
namespace PermissionDialog {

// Finds a permission dialog on a fresh screenshot and taps the answer for `action`: only on a
// system dialog (the app under test must not hold the focus), never while it still moves (three
// tries), and checks that the tap changed the screen. Screenshots "<stepIndex>_<tag>…png" go to
// the session folder; diagnostic lines start with `label`.
PermissionDialogOutcome answerPermissionDialog(BrickExecutor& executor, BrickExecutionContext& context,
                                               PermissionAction action,
                                               const std::optional<std::vector<std::string>>& languages,
                                               const std::string& tag, const std::string& label);

// The packages of the focused window on Android (empty on iOS, or when it cannot be read).
std::vector<std::string> focusedWindowPackages(BrickExecutor& executor, BrickExecutionContext& context);

// The lines of a window dump that tell the focus.
std::string focusLines(std::string_view dump);

// The package of each dump line holding `needle`: the part before "/" of its last token that
// holds a "/", when that part holds a ".".
std::vector<std::string> packagesFromFocusDump(std::string_view needle, std::string_view dump);

// The neighbourhood of a block that the moving test watches.
ScreenRect paddedBlockRect(const ScreenTextCandidateInfo& block);

// Whether the screen moved between the two frames, over the whole or around `block`.
bool isMoving(const ScreenFrameSignature& before, const ScreenFrameSignature& now, const ScreenRect& block);

// A screen's texts in a canonical form that ignores clock readings, for before/after comparison.
std::string comparableScreenText(const std::vector<std::string>& texts);

std::string actionWord(PermissionAction action);

} // namespace PermissionDialog
} // namespace kelvora
