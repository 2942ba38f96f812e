#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvora::ui {

// Picks one file to register, with the given extensions (without the dot).
class FilePickerServiceProtocol {
public:
    virtual ~FilePickerServiceProtocol() = default;
    // The chosen file, or nothing when the user cancels.
    virtual std::optional<std::filesystem::path> selectFile(const std::optional<std::filesystem::path>& startFolder,
                                                            const std::vector<std::string>& extensions) = 0;
};

} // namespace kelvora::ui
