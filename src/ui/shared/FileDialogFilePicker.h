#pragma once

#include "ui/base/FilePanels.h"
#include "ui/shared/FilePickerServiceProtocol.h"

namespace kelvora::ui {

// The application's file picker: an open panel for one file, window-modal over `parent`.
class FileDialogFilePicker final : public FilePickerServiceProtocol {
public:
    FileDialogFilePicker(FilePanels& panels, QWidget* parent) : panels_(panels), parent_(parent) {}

    void selectFile(const std::optional<std::filesystem::path>& startFolder, const std::vector<std::string>& extensions,
                    FilePanelCompletion done) override;

    // The panel for a request. Extensions the shared MIME database does not know are skipped;
    // "app" (any case) stands for application bundles, which are folders.
    static FilePanelRequest request(const std::optional<std::filesystem::path>& startFolder,
                                    const std::vector<std::string>& extensions);

private:
    FilePanels& panels_;
    QWidget* parent_;
};

} // namespace kelvora::ui
