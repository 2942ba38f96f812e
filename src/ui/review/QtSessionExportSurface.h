#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "artifacts/export/SessionExportImportHandler.h"

namespace kelvora::ui {

class ClipboardService;
class FileRevealer;

// What the session export handler asks of the desktop, in Qt: its save and folder panels
// (answered at once, as the handler needs the choice before it goes on), the file manager and
// the clipboard. UI thread only.
class QtSessionExportSurface final : public SessionExportPanels, public ExportResultRevealer, public TextPasteboard {
public:
    QtSessionExportSurface(FileRevealer& revealer, ClipboardService& clipboard)
        : revealer_(revealer), clipboard_(clipboard) {}

    std::optional<std::filesystem::path> chooseArchiveDestination(const ArchiveRequest& request) override;
    std::optional<std::filesystem::path> chooseParentFolder(const FolderRequest& request) override;
    void revealArchive(const std::filesystem::path& archive) override;
    void revealFolder(const std::filesystem::path& folder) override;
    void copyText(const std::string& text) override;

private:
    FileRevealer& revealer_;
    ClipboardService& clipboard_;
};

} // namespace kelvora::ui
