#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DeviceDriver.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScreenTextCandidateInfo.h"
#include "vision/text/ScreenTextMatch.h"

namespace kelvora {

class BrickExecutor;
struct BrickExecutionContext;

// One screenshot a brick captured: measured by the driver (the size remembered for the device),
// decoded once, then searched and read as often as the brick needs.
class CapturedScreen {
public:
    // Captures into `file`; none when the driver reports a failed capture.
    static std::optional<CapturedScreen> capture(const BrickExecutor& executor, const BrickExecutionContext& context,
                                                 DeviceDriver& driver, std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }
    // The driver's measurement.
    const std::optional<DeviceDriver::PixelSize>& measured() const { return measured_; }
    // The driver's measurement, else the decoded image's size.
    std::optional<DeviceDriver::PixelSize> pixelSize() const;
    const std::optional<ScreenImage>& image() const { return image_; }

    ScreenTextFindResult find(std::string_view query, bool partialMatch, std::int64_t matchIndex,
                              const std::optional<std::vector<std::string>>& languages) const;
    // Every block read; none when the screenshot could not be read.
    std::optional<std::vector<ScreenTextCandidateInfo>> read(bool correctionOff,
                                                             const std::optional<std::vector<std::string>>& languages) const;

private:
    CapturedScreen(const BrickExecutor& executor, const BrickExecutionContext& context, std::filesystem::path file);

    const BrickExecutor* executor_;
    const BrickExecutionContext* context_;
    std::filesystem::path file_;
    std::optional<DeviceDriver::PixelSize> measured_;
    std::optional<ScreenImage> image_;
};

} // namespace kelvora
