#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/base/FilePanels.h"

namespace kelvora::ui {

// Picks one file to register, with the given extensions (without the dot). Returns at once;
// `done` gets the chosen file, or nothing when the user cancels.
class FilePickerServiceProtocol {
public:
    virtual ~FilePickerServiceProtocol() = default;
    virtual void selectFile(const std::optional<std::filesystem::path>& startFolder,
                            const std::vector<std::string>& extensions, FilePanelCompletion done) = 0;
};

} // namespace kelvora::ui
