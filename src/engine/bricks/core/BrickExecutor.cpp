/*
 * Runs one script step at a time and turns its outcome into a result. The public execute puts the
 * stop token into its own copy of the context, the in-place overload sets the step index and the
 * logcat window, and dispatch picks the brick by the step's type. Standard exceptions thrown by a
 * brick end there as failed results. The executor itself holds only services, so what a step
 * learns travels back to the engine in the returned context. The remaining helpers give the bricks
 * one way to log, build results, wait and notice a stop.
 */
#include "engine/bricks/core/BrickExecutor.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <system_error>

#include <fmt/format.h>
#include <unicode/locid.h>

#include "config/AppSettings.h"
#include "control/LogcatHandover.h"
#include "control/SessionControlRegistry.h"
#include "engine/bricks/core/RememberedScreenSizes.h"
#include "logs/RunLogEvent.h"
#include "logs/RunText.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

namespace {

// Built on the first call, so it does not depend on the order in which static objects of different
// files are initialised.
const AppLogger& brickLog() {
    static const AppLogger logger("BrickExecutor");
    return logger;
}

// Joined to the context's log folder. If no file has this name there, the size reads as 0 and no
// error is raised.
constexpr const char* logcatFileName = "avd_logcat.log";

} // namespace

BrickExecutor::BrickExecutor() : BrickExecutor(Services{}) {}

// The raw pointers are borrowed and must outlive the executor. Settings and control registry may
// stay null here, because their accessors choose the process-wide object at each call. Leaving out
// the text finder fetches the shared one now, and that one reads its language from
// AppSettings::shared().
BrickExecutor::BrickExecutor(Services services)
    : clock_(services.clock ? services.clock : &Clock::system()),
      textFinder_(services.textFinder ? std::move(services.textFinder) : sharedTextFinder()),
      settings_(services.settings),
      controlRegistry_(services.controlRegistry),
      logcat_(services.logcat ? std::move(services.logcat) : LogcatHandover::none()),
      screenSizes_(services.screenSizes ? services.screenSizes : &RememberedScreenSizes::shared()) {}

BrickExecutor::~BrickExecutor() = default;

AppSettings& BrickExecutor::settings() const { return settings_ ? *settings_ : AppSettings::shared(); }

SessionControlRegistry& BrickExecutor::controlRegistry() const {
    return controlRegistry_ ? *controlRegistry_ : SessionControlRegistry::shared();
}

// An explicit app language wins over the locale: code "de" with locale "fr" gives en, de. With the
// system setting the locale decides, so "fr" gives en, fr, and an empty locale language leaves
// just en. Duplicates are kept: an app code of "en" gives en, en.
std::vector<std::string> BrickExecutor::finderLanguageWishes(std::string_view appLanguageCode,
                                                             std::string_view localeLanguage) {
    std::vector<std::string> wishes{"en"};
    if (appLanguageCode != toRaw(SupportedLanguage::system)) {
        wishes.emplace_back(appLanguageCode);
    } else if (!localeLanguage.empty()) {
        wishes.emplace_back(localeLanguage);
    }
    return wishes;
}

std::shared_ptr<ScreenTextFinding> BrickExecutor::sharedTextFinder() {
    // Made once, thread-safely; a later change of the interface language applies at the next start.
    static const std::shared_ptr<ScreenTextFinding> finder = [] {
        const auto language = AppSettings::shared().appLanguage.get();
        // getLanguage returns the language part alone, so a default locale of fr_CA passes "fr".
        // It is handed over in any case but counts only when the setting is system.
        const auto wishes = finderLanguageWishes(toRaw(language), icu::Locale::getDefault().getLanguage());
        return std::make_shared<ScreenTextFinder>(ScreenTextFinder::Accuracy::accurate,
                                                  ScreenTextFinder::recognitionLanguages(wishes));
    }();
    return finder;
}

// MARK: - Entry

std::pair<BrickExecutionResult, BrickExecutionContext> BrickExecutor::execute(const ScriptStep& step,
                                                                             BrickExecutionContext context,
                                                                             std::stop_token stop) {
    // Must be set before the brick runs: checkStop and sleep look for a stop request in the
    // context and nowhere else.
    context.stop = std::move(stop);
    auto result = execute(step, context);
    // The token belongs to this attempt only; the engine keeps the context for later steps.
    context.stop = {};
    // The context goes back after a failure too, since a brick may have cached facts in it, such
    // as the root state, before it failed.
    return {std::move(result), std::move(context)};
}

BrickExecutionResult BrickExecutor::execute(const ScriptStep& step, BrickExecutionContext& context) {
    // Clamped before the narrowing to int, so an order index of 3000000000 becomes 2147483647
    // instead of a wrapped, possibly negative number.
    context.stepIndex = static_cast<int>(std::clamp<std::int64_t>(step.orderIndex, INT_MIN, INT_MAX));
    if (context.platform == Platform::android) moveLogcatWindow(context);
    try {
        return dispatch(step, context);
    } catch (const CancellationError&) {
        // Handled ahead of the general catch so that a stop gets its own message and no error
        // detail.
        logInfo(context, "STOPPED — the attempt was asked to stop; nothing more goes to the device");
        return failure("Stopped before the brick finished");
    } catch (const std::exception& error) {
        // Bricks report failures as results; this keeps an unexpected error from ending the run.
        logInfo(context, std::string("BRICK ERROR — ") + error.what());
        // The error text is passed twice: once to fill the %@ of the message, once as the separate
        // error detail.
        return failure("Brick failed: %@", {std::string(error.what())}, std::string(error.what()));
    }
}

std::uint64_t BrickExecutor::captureFileSize(const std::filesystem::path& file) {
    std::error_code error;
    // The error_code overload reports a missing file without throwing. Its return value on failure
    // is the largest unsigned number, so the error has to be tested before the size is used.
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

// The window opens where the previous attempt began, so it spans that attempt and the current one.
// With file sizes 500, 800 and 1200 at three successive calls, the window starts at 500, 500 and
// 800. The first call has no earlier offset and opens at the current size, which leaves older log
// lines out. A repeated attempt of the same step moves the window as well.
void BrickExecutor::moveLogcatWindow(BrickExecutionContext& context) {
    const auto size = captureFileSize(context.logFolderURL / logcatFileName);
    context.logcatWindowStart = context.logcatAnchorSeeded ? context.logcatStepStartOffset : size;
    // Overwritten only after the line above has read the previous offset; swapped, the window
    // would shrink to the current attempt.
    context.logcatStepStartOffset = size;
    context.logcatAnchorSeeded = true;
}

BrickExecutionResult BrickExecutor::dispatch(const ScriptStep& step, BrickExecutionContext& context) {
    // There is no default label, so a compiler with switch warnings on can point out a new
    // BrickType that has no case.
    switch (step.brickType) {
    case BrickType::preflight: return preflight(step, context);
    case BrickType::wipeEmulator: return wipeEmulator(step, context);
    case BrickType::stopEmulator: return stopEmulator(step, context);
    case BrickType::launchEmulator: return launchEmulator(step, context);
    case BrickType::setTimezone: return setTimezone(step, context);
    case BrickType::setDate: return setDate(step, context);
    case BrickType::setTime: return setTime(step, context);
    case BrickType::timeTravel: return timeTravel(step, context);
    case BrickType::setDensity: return setDensity(step, context);
    case BrickType::setScreenSize: return setScreenSize(step, context);
    case BrickType::resetDeviceOverrides: return resetDeviceOverrides(step, context);
    case BrickType::installApp: return installApp(step, context);
    case BrickType::launchApp: return launchApp(step, context);
    case BrickType::wait: return wait(step, context);
    case BrickType::takeScreenshot: return takeScreenshot(step, context);
    case BrickType::findLabel: return findLabel(step, context);
    case BrickType::findButtonPair: return findButtonPair(step, context);
    case BrickType::tapAtPoint: return tapAtPoint(step, context);
    case BrickType::backPress: return backPress(step, context);
    case BrickType::swipeElement: return swipeElement(step, context);
    case BrickType::swipeScreen: return swipeScreen(step, context);
    case BrickType::pinchElement: return pinchElement(step, context);
    case BrickType::pinchScreen: return pinchScreen(step, context);
    case BrickType::tapButton: return tapButton(step, context);
    case BrickType::fillField: return fillField(step, context);
    case BrickType::handlePopup: return handlePopup(step, context);
    case BrickType::cleanLaunch: return cleanLaunch(step, context);
    case BrickType::handlePermission: return handlePermission(step, context);
    case BrickType::setPermissionAutoHandle: return setPermissionAutoHandle(step, context);
    case BrickType::tapPinpadDigit: return tapPinpadDigit(step, context);
    case BrickType::tapAndPickFromPopup: return tapAndPickFromPopup(step, context);
    case BrickType::pickFromList: return pickFromList(step, context);
    case BrickType::filterAndTap: return filterAndTap(step, context);
    case BrickType::toggleRowControl: return toggleRowControl(step, context);
    case BrickType::waitForLabelToDisappear: return waitForLabelToDisappear(step, context);
    case BrickType::waitForScreenChange: return waitForScreenChange(step, context);
    case BrickType::assertLabelAbsent: return assertLabelAbsent(step, context);
    case BrickType::assertLogcat: return assertLogcat(step, context);
    }
    // Reached when the value matches none of the cases; the step then fails with a message instead
    // of running off the end of the function.
    return notAvailable(step.brickType);
}

BrickExecutionResult BrickExecutor::notAvailable(BrickType type) {
    return failure("%@ is not available in this build", {std::string(toRaw(type))});
}

// MARK: - Logging

void BrickExecutor::log(const BrickExecutionContext& context, std::string_view message, std::string_view separator) {
    // Step numbers are shown from 1. The index is widened first because it can be INT_MAX after
    // the clamp, where adding 1 in int would overflow. The separator supplies the closing bracket:
    // index 0 with "] " and "done" gives "[1] done".
    brickLog().info(fmt::format("[{}{}{}", static_cast<std::int64_t>(context.stepIndex) + 1, separator, message));
}

void BrickExecutor::logInfo(const BrickExecutionContext& context, std::string_view message) {
    log(context, message, "] ");
}

void BrickExecutor::logRunText(const BrickExecutionContext& context, const RunText& text) {
    logInfo(context, text.en());
}

void BrickExecutor::appendRunLog(const BrickExecutionContext& context, SessionLogService::LogLevel level,
                                 const RunText& text) const {
    // Echoed first, so the application log has the line before the run's own file is written.
    logRunText(context, text);
    RunLogEvent event;
    event.ts = clock_->now();
    event.origin = SessionLogService::LogOrigin::script;
    event.level = level;
    event.step = static_cast<std::int64_t>(context.stepIndex) + 1;
    event.text = text;
    // The event and the readable line are built from the same text, so both forms of the entry
    // must be changed together.
    SessionLogService::appendToLog(event, event.linePrefix() + text.en(), context.logFileURL);
}

RunText BrickExecutor::logText(std::string key, std::vector<RunTextArg> args) {
    return RunText(std::move(key), std::string(RunText::logStrings), std::move(args));
}

BrickExecutionResult BrickExecutor::failure(std::string key, std::vector<RunTextArg> args,
                                            std::optional<std::string> errorDetail) {
    return BrickExecutionResult{false, logText(std::move(key), std::move(args)), std::move(errorDetail)};
}

BrickExecutionResult BrickExecutor::success(std::string key, std::vector<RunTextArg> args) {
    return BrickExecutionResult{true, logText(std::move(key), std::move(args)), std::nullopt};
}

// MARK: - Waiting

void BrickExecutor::checkStop(const BrickExecutionContext& context) {
    // Stopping is cooperative: a loop in a brick has to call this or sleep regularly, or it runs
    // on after the request.
    if (context.stopRequested()) throw CancellationError();
}

void BrickExecutor::sleep(const BrickExecutionContext& context, Duration duration) const {
    // A stop requested before the wait throws here, before the clock is asked to sleep. The clock
    // gets the token too, for a request that arrives during the wait.
    checkStop(context);
    clock_->sleepFor(duration, context.stop);
}

std::optional<DeviceDriver::PixelSize> BrickExecutor::rememberedScreenPixelSize(
    const BrickExecutionContext& context) const {
    // The lookup goes by device key, not by run, so contexts with the same key share an entry;
    // none means no size is known.
    return screenSizes_->get(context.deviceKey());
}

} // namespace kelvora
