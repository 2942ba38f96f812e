#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/script/BrickType.h"
#include "domain/script/ScriptStep.h"
#include "engine/DeviceDriver.h"
#include "engine/bricks/BrickExecuting.h"
#include "engine/bricks/BrickExecutionContext.h"
#include "engine/bricks/BrickExecutionResult.h"
#include "logs/SessionLogService.h"
#include "support/Clock.h"
#include "vision/analysis/ScreenFrameSignature.h"
#include "vision/text/ScreenRect.h"
#include "vision/text/ScreenTextCandidateInfo.h"
#include "vision/text/ScreenTextMatch.h"

namespace kelvora {

class AppSettings;
class LogcatHandover;
class RememberedScreenSizes;
class RunText;
class ScreenImage;
class ScreenTextFinding;
class SessionControlRegistry;

// The single entry through which every script step runs, and the primitives the bricks share.
//
// One executor serves every run: it keeps no state of a run, all of it travels in the context.
// Each call works on the caller's context copy, on the caller's thread; an attempt the engine
// abandoned may still be inside a call while the next attempt starts on another copy. The
// context's stop token reaches every process run, driver command, recognition and wait: once it
// is requested a helper throws CancellationError instead of reaching the device, and `execute`
// turns that into a failed result.
class BrickExecutor final : public BrickExecuting {
public:
    // What the bricks reach beyond the context. Absent members take the process-wide ones.
    struct Services {
        Clock* clock = nullptr;
        // The text finder of every brick; the shared one (languages "en" and the interface
        // language) when null.
        std::shared_ptr<ScreenTextFinding> textFinder;
        AppSettings* settings = nullptr;
        SessionControlRegistry* controlRegistry = nullptr;
        // The sessions' logcat captures; none when null.
        std::shared_ptr<LogcatHandover> logcat;
        RememberedScreenSizes* screenSizes = nullptr;
    };

    // A search's outcome. `found` carries the match, `notFound` every text read (empty when
    // the capture failed), `ambiguous` the count and every matching block.
    struct ElementFindOutcome {
        enum class Kind { found, notFound, ambiguous };
        Kind kind = Kind::notFound;
        std::optional<ScreenTextMatch> match;
        std::vector<std::string> recognized;
        std::int64_t count = 0;
        std::vector<ScreenTextCandidateInfo> candidates;
        // The screenshot the search read ("<stepIndex>_find.png").
        std::filesystem::path screenshot;
        // Its pixel size: the driver's measurement, else the decoded image's. Producers store it
        // as the reference size of later taps.
        std::optional<DeviceDriver::PixelSize> screenSize;
        // The frame signature of the same decoded image, made only for a found element; none when
        // the image did not decode.
        std::optional<ScreenFrameSignature> frame;
        // The reading a smart-case query matched only with case ignored.
        std::optional<std::string> caseInsensitiveRecovery;

        bool isFound() const { return kind == Kind::found; }
    };

    struct AdbRootResult {
        bool ok = false;
        std::string detail;
    };
    enum class AdbRootAnswer { denied, restarting, other };

    BrickExecutor();
    explicit BrickExecutor(Services services);
    ~BrickExecutor() override;
    BrickExecutor(const BrickExecutor&) = delete;
    BrickExecutor& operator=(const BrickExecutor&) = delete;

    // MARK: BrickExecuting

    std::pair<BrickExecutionResult, BrickExecutionContext> execute(const ScriptStep& step,
                                                                  BrickExecutionContext context,
                                                                  std::stop_token stop) override;
    bool probeRootCompatibility(BrickExecutionContext& context) override { return isRootCompatible(context); }
    std::optional<ShellProcessRunner::ProcessResult> runAdbCommand(BrickExecutionContext& context,
                                                                  const std::vector<std::string>& arguments,
                                                                  Duration budget) override;
    void autoHandlePermissionPreStep(const ScriptStep& step, BrickExecutionContext& context,
                                     std::stop_token stop) override;

    // Runs the step's brick on the context in place: sets `stepIndex`, moves the logcat window
    // on Android, calls the brick and returns its result unchanged. The context's own stop
    // token applies.
    BrickExecutionResult execute(const ScriptStep& step, BrickExecutionContext& context);

    // MARK: Services

    Clock& clock() const { return *clock_; }
    ScreenTextFinding& textFinder() const { return *textFinder_; }
    AppSettings& settings() const;
    SessionControlRegistry& controlRegistry() const;
    LogcatHandover& logcat() const { return *logcat_; }
    RememberedScreenSizes& screenSizes() const { return *screenSizes_; }

    // The one finder of the process: accuracy accurate, languages from "en" and the interface
    // language (the settings' appLanguage, or the current locale's language for system). Made
    // at first use.
    static std::shared_ptr<ScreenTextFinding> sharedTextFinder();
    // The list the shared finder is made from: "en", then the language's code when it has one.
    static std::vector<std::string> finderLanguageWishes(std::string_view appLanguageCode,
                                                         std::string_view localeLanguage);

    // MARK: Logging

    // "[" + (stepIndex + 1) + separator + message, level INFO, category "BrickExecutor".
    static void log(const BrickExecutionContext& context, std::string_view message, std::string_view separator);
    static void logInfo(const BrickExecutionContext& context, std::string_view message);
    static void logRunText(const BrickExecutionContext& context, const RunText& text);
    // A run-log line of this step (origin script, no prefix), echoed to the application log.
    void appendRunLog(const BrickExecutionContext& context, SessionLogService::LogLevel level,
                      const RunText& text) const;
    // A run text of the table "LogStrings".
    static RunText logText(std::string key, std::vector<RunTextArg> args = {});
    // A failure result with a "LogStrings" message.
    static BrickExecutionResult failure(std::string key, std::vector<RunTextArg> args = {},
                                        std::optional<std::string> errorDetail = std::nullopt);
    static BrickExecutionResult success(std::string key, std::vector<RunTextArg> args = {});

    // MARK: Waiting

    // Waits on the clock; throws CancellationError when the attempt is asked to stop.
    void sleep(const BrickExecutionContext& context, Duration duration) const;
    // Throws CancellationError when the attempt is asked to stop.
    static void checkStop(const BrickExecutionContext& context);

    // MARK: Logcat window

    // Size in bytes of the file, 0 when it is missing or unreadable.
    static std::uint64_t captureFileSize(const std::filesystem::path& file);
    static void moveLogcatWindow(BrickExecutionContext& context);

    // MARK: Screen settle and screenshots

    // Captures until two captures in a row are byte-identical, at most `maxPolls` times,
    // `interval` apart. The copy of the first capture ("<i>_<tag>_settle_first.png"), or none.
    std::optional<std::filesystem::path> settleScreen(const BrickExecutionContext& context, const std::string& tag,
                                                      int maxPolls, Duration interval) const;

    // MARK: adb

    // The words joined as the device's sh reads them back: plain words bare, others in single
    // quotes (a quote inside written '\'').
    static std::string quoteForDeviceShell(std::string_view word);
    // ["-s", serial] + "shell" + the words quoted for the device's sh.
    static std::vector<std::string> adbShellArguments(const BrickExecutionContext& context,
                                                      const std::vector<std::string>& words);
    // ["-s", serial] + the arguments.
    static std::vector<std::string> adbArguments(const BrickExecutionContext& context,
                                                 std::vector<std::string> arguments);
    void logTransportDropped(const BrickExecutionContext& context, std::string_view standardError) const;
    void logTransportBack(const BrickExecutionContext& context, Duration waited) const;
    void logTransportLost(const BrickExecutionContext& context, Duration waited) const;

    bool isRootCompatible(BrickExecutionContext& context);
    AdbRootResult ensureAdbRoot(BrickExecutionContext& context);
    static AdbRootAnswer classifyAdbRootAnswer(std::string_view text);

    // MARK: Element search

    ElementFindOutcome findElement(const BrickExecutionContext& context, const std::string& query, bool partialMatch,
                                   std::optional<std::int64_t> matchIndex,
                                   const std::optional<std::vector<std::string>>& languages,
                                   const std::optional<ScreenRect>& searchRegion) const;
    static std::optional<std::vector<std::string>> ocrLanguages(const ScriptStep& step);
    // Stores the frame the search made from the screenshot in `foundElementFrame`; none (logged)
    // when the screenshot did not decode.
    static void stampFoundFrame(BrickExecutionContext& context, const ElementFindOutcome& outcome);
    // The same from a screenshot file, for searches of their own.
    static void stampFoundFrame(BrickExecutionContext& context, const std::filesystem::path& screenshot);
    // Writes the case-insensitive warning when `recovery` is set; true when it was written.
    bool logCaseInsensitiveMatch(const BrickExecutionContext& context, const std::string& query,
                                 const std::optional<std::string>& recovery) const;
    static std::optional<RunText> notFoundDiagnosis(const std::string& query, const std::vector<std::string>& recognized,
                                                    bool partialMatch);
    static std::optional<std::string> closestScreenText(const std::string& query, const std::vector<std::string>& texts);
    static std::int64_t editDistance(std::string_view a, std::string_view b);
    // The reference size of taps on the context's device when the context stores none.
    std::optional<DeviceDriver::PixelSize> rememberedScreenPixelSize(const BrickExecutionContext& context) const;

    // MARK: Freshness

    std::optional<BrickExecutionResult> checkCoordinateFreshness(const BrickExecutionContext& context,
                                                                 const std::string& label, int x, int y) const;

    // MARK: Keyboard and text entry

    std::optional<bool> queryKeyboardShown(BrickExecutionContext& context);
    static std::optional<bool> dumpBooleanValue(std::string_view key, std::string_view dump);
    void sendKeyEvent(const BrickExecutionContext& context, int keyCode) const;
    void dismissKeyboard(BrickExecutionContext& context, const std::string& label);
    // Types the text into the focused field. A text holding a control character (below U+0020,
    // or U+007F) is refused before anything is typed: false, logged with its code.
    bool typeText(const BrickExecutionContext& context, const std::string& text, const std::string& label) const;
    static std::string escapeForAdbInput(std::string_view character);
    static std::vector<std::string> unicodeScalarCodes(std::string_view text);
    // The first control character of the text as "U+%04X", or none.
    static std::optional<std::string> firstControlCharacter(std::string_view text);
    bool isHintStillInPlace(const BrickExecutionContext& context, const std::string& hint, bool partialMatch,
                            const std::optional<std::vector<std::string>>& languages, double x, double y,
                            double radius) const;
    static std::optional<RunText> caseSensitivityNote(const std::string& query,
                                                      const std::vector<std::string>& recognized, bool partialMatch);

    // MARK: Bricks, in the order of BrickType

    BrickExecutionResult preflight(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult wipeEmulator(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult stopEmulator(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult launchEmulator(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult setTimezone(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult setDate(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult setTime(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult timeTravel(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult setDensity(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult setScreenSize(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult resetDeviceOverrides(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult installApp(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult launchApp(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult wait(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult takeScreenshot(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult findLabel(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult findButtonPair(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult tapAtPoint(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult backPress(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult swipeElement(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult swipeScreen(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult pinchElement(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult pinchScreen(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult tapButton(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult fillField(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult handlePopup(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult cleanLaunch(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult handlePermission(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult setPermissionAutoHandle(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult tapPinpadDigit(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult tapAndPickFromPopup(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult pickFromList(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult filterAndTap(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult toggleRowControl(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult waitForLabelToDisappear(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult waitForScreenChange(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult assertLabelAbsent(const ScriptStep& step, BrickExecutionContext& context);
    BrickExecutionResult assertLogcat(const ScriptStep& step, BrickExecutionContext& context);

    // The answer of a brick that is not available in this build.
    static BrickExecutionResult notAvailable(BrickType type);

private:
    // The brick of the step's type (one member per case, in declaration order).
    BrickExecutionResult dispatch(const ScriptStep& step, BrickExecutionContext& context);

    Clock* clock_;
    std::shared_ptr<ScreenTextFinding> textFinder_;
    AppSettings* settings_;
    SessionControlRegistry* controlRegistry_;
    std::shared_ptr<LogcatHandover> logcat_;
    RememberedScreenSizes* screenSizes_;
};

} // namespace kelvora
