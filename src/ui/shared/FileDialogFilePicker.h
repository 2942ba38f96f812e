#pragma once

#include <functional>

#include <QFileDialog>
#include <QStringList>

#include "ui/shared/FilePickerServiceProtocol.h"

namespace kelvora::ui {

// The application's file picker: a modal open dialog for one file.
class FileDialogFilePicker final : public FilePickerServiceProtocol {
public:
    // How the dialog is set up for a request.
    struct Setup {
        QString title;
        bool allowsBundleFolders = false; // "app" given: a folder named *.app is an item
        QStringList nameFilters;          // empty: unrestricted
        QString startFolder;              // empty: the dialog's own default
    };
    // Runs the prepared dialog; replaceable so tests answer without a user.
    using Runner = std::function<std::optional<std::filesystem::path>(QFileDialog&, const Setup&)>;

    explicit FileDialogFilePicker(QWidget* parent = nullptr, Runner runner = {});

    std::optional<std::filesystem::path> selectFile(const std::optional<std::filesystem::path>& startFolder,
                                                    const std::vector<std::string>& extensions) override;

    // Extensions the shared MIME database does not know are skipped; "app" (any case) stands
    // for application bundles, which are folders.
    static Setup setup(const std::optional<std::filesystem::path>& startFolder, const std::vector<std::string>& extensions);

private:
    QWidget* parent_;
    Runner runner_;
};

} // namespace kelvora::ui
