// Screen settle and the takeScreenshot brick.
#include <chrono>
#include <exception>
#include <fstream>

#include <fmt/format.h>

#include "domain/ScreenshotAnalysis.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "support/AppLogger.h"
#include "support/FileUtil.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

// Waits for the screen to stop changing and takes the screenshot a script step asks for. Settling
// compares the raw bytes of consecutive captures and ends on the first equal pair, on a failed
// capture or when the polls run out; none of these fails the step. The screenshot step does fail
// when its capture fails, but a problem with storing its record is just logged. Both write into
// the log folder under names that start with the step index.
std::string stepFileName(const BrickExecutionContext& context, std::string_view suffix) {
    return std::to_string(context.stepIndex) + "_" + std::string(suffix) + ".png";
}

// Closing before the state is read lets an error in the final flush count as a failed write. A
// file that could not be opened also ends up as false.
bool writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

// Returns the path of the first frame, not of the settled one. It is empty when there was no poll,
// the first capture failed or the copy could not be written.
std::optional<std::filesystem::path> BrickExecutor::settleScreen(const BrickExecutionContext& context,
                                                                 const std::string& tag, int maxPolls,
                                                                 Duration interval) const {
    const auto captureFile = context.logFolderURL / stepFileName(context, tag + "_settle");
    // The first frame needs its own file because each poll captures into the same settle file.
    const auto firstFile = context.logFolderURL / stepFileName(context, tag + "_settle_first");
    const auto line = [&](const std::string& text) { logInfo(context, "SETTLE [" + tag + "] — " + text); };
    const auto notStable = [&] { line(fmt::format("not byte-stable after {} polls, proceeding anyway", maxPolls)); };
    if (maxPolls <= 0) {
        notStable();
        return std::nullopt;
    }
    auto driver = deviceDriver(context);
    std::optional<std::string> previous;
    std::optional<std::filesystem::path> baseline;
    for (int i = 0;; ++i) {
        checkStop(context);
        std::optional<std::string> bytes;
        if (driver->captureScreenshot(captureFile)) bytes = readFile(captureFile);
        if (!bytes) {
            line(fmt::format("capture failed at poll {}, proceeding", i));
            return baseline;
        }
        if (!previous) {
            if (writeBytes(firstFile, *bytes)) baseline = firstFile;
            line(fmt::format("poll {}: {} bytes (baseline)", i, bytes->size()));
        } else if (*previous == *bytes) {
            // Stability takes at least two captures, so maxPolls of 1 cannot reach this branch.
            line(fmt::format("stable after {} poll(s) ({} bytes)", i, bytes->size()));
            return baseline;
        } else {
            line(fmt::format("poll {}: {} bytes (changed)", i, bytes->size()));
        }
        // The pause also follows the last poll: three polls that all differ mean three captures
        // and three pauses.
        sleep(context, interval);
        if (i + 1 == maxPolls) {
            notStable();
            return baseline;
        }
        // The next capture is compared with this one, not with the baseline, so a screen that
        // changed and then came to rest counts as stable.
        previous = std::move(bytes);
    }
}

BrickExecutionResult BrickExecutor::takeScreenshot(const ScriptStep&, BrickExecutionContext& context) {
    sleep(context, 1s);
    const auto name = stepFileName(context, "screenshot");
    const auto file = context.logFolderURL / name;
    if (!deviceDriver(context)->captureScreenshot(file)) {
        logInfo(context, "SCREENSHOT FAILED");
        return failure("Screenshot failed");
    }
    logInfo(context, "SCREENSHOT TAKEN — file=" + name);
    // The screenshot is on disk either way; a record that cannot be stored does not fail the step.
    std::string problem;
    if (!context.screenshotAnalysisRepository) {
        problem = "no screenshot store in this context";
    } else {
        try {
            context.screenshotAnalysisRepository->insert(
                ScreenshotAnalysis::captured(context.sessionId, file.string(), name, clock()));
        } catch (const std::exception& error) {
            problem = error.what();
        }
    }
    if (!problem.empty()) {
        AppLogger("BrickExecutor")
            .warning(fmt::format("[{}] SCREENSHOT RECORD NOT SAVED — file={}: {}",
                                 static_cast<std::int64_t>(context.stepIndex) + 1, name, problem));
    }
    return success("Screenshot saved: %@", {name});
}

} // namespace kelvora
