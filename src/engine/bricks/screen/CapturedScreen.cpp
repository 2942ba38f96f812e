/*
 * Takes a screenshot through the device driver and answers size, search and read requests from
 * that one capture. The capture step saves the file, measures it, then tries to decode it; later
 * calls use the decoded image when there is one and the file otherwise. The object holds plain
 * pointers to the executor and the context, so both must outlive it.
 */
#include "engine/bricks/screen/CapturedScreen.h"

#include "engine/bricks/BrickExecutionContext.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/RememberedScreenSizes.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

CapturedScreen::CapturedScreen(const BrickExecutor& executor, const BrickExecutionContext& context,
                               std::filesystem::path file)
    : executor_(&executor), context_(&context), file_(std::move(file)) {}

std::optional<CapturedScreen> CapturedScreen::capture(const BrickExecutor& executor,
                                                      const BrickExecutionContext& context, DeviceDriver& driver,
                                                      std::filesystem::path file) {
    if (!driver.captureScreenshot(file)) return std::nullopt;
    CapturedScreen screen(executor, context, std::move(file));
    // The path has been moved into the object by now, so the member is used from here on.
    screen.measured_ = driver.screenPixelSize(screen.file_);
    // Only the driver's own measurement is remembered for the device, not the decoded size that
    // pixelSize() can fall back to.
    if (screen.measured_) executor.screenSizes().remember(context.deviceKey(), *screen.measured_);
    // A failed decode does not fail the capture: the image stays empty and searches go through the
    // file.
    screen.image_ = ScreenImage::load(screen.file_);
    return screen;
}

std::optional<DeviceDriver::PixelSize> CapturedScreen::pixelSize() const {
    if (measured_) return measured_;
    if (image_) return DeviceDriver::PixelSize{image_->width(), image_->height()};
    return std::nullopt;
}

ScreenTextFindResult CapturedScreen::find(std::string_view query, bool partialMatch, std::int64_t matchIndex,
                                          const std::optional<std::vector<std::string>>& languages) const {
    auto& finder = executor_->textFinder();
    if (image_) {
        return finder.findAndAnalyze(query, *image_, partialMatch, matchIndex, std::nullopt, languages,
                                     context_->stop);
    }
    // Logs why the file could not be loaded.
    return finder.findAndAnalyze(query, file_, partialMatch, matchIndex, std::nullopt, languages, context_->stop);
}

std::optional<std::vector<ScreenTextCandidateInfo>> CapturedScreen::read(
    bool correctionOff, const std::optional<std::vector<std::string>>& languages) const {
    auto& finder = executor_->textFinder();
    if (image_) return finder.recognizeTextIfReadable(*image_, correctionOff, languages, context_->stop);
    return finder.recognizeTextIfReadable(file_, correctionOff, languages, context_->stop);
}

} // namespace kelvora
