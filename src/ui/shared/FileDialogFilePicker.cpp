/*
 * Turns a start folder and a list of extensions into a panel request and hands it to the shared
 * panels object. The static request step shows nothing, so its result can be examined without
 * opening a dialog; selectFile adds the parent and the completion.
 */
#include "ui/shared/FileDialogFilePicker.h"

#include <QMimeDatabase>
#include <QStandardPaths>

namespace kelvora::ui {

FilePanelRequest FileDialogFilePicker::request(const std::optional<std::filesystem::path>& startFolder,
                                               const std::vector<std::string>& extensions) {
    FilePanelRequest out;
    out.kind = FilePanelKind::openFile;
    out.title = QStringLiteral("Select a File to Register");
    const QMimeDatabase mime;
    QStringList patterns;
    for (const auto& raw : extensions) {
        const QString ext = QString::fromStdString(raw);
        // "app" skips the MIME lookup and sets bundleFolders, since a bundle is a folder and not a
        // plain file.
        if (ext.compare(QStringLiteral("app"), Qt::CaseInsensitive) == 0) {
            out.bundleFolders = true;
            patterns << QStringLiteral("*.") + ext;
            continue;
        }
        // Only a registered type restricts the dialog. The iOS build archive is a type of ours:
        // the shared MIME database does not list it.
        const bool ownType = ext.compare(QStringLiteral("ipa"), Qt::CaseInsensitive) == 0;
        // The lookup goes by file name, so a made-up name such as "file.txt" stands in for the
        // extension.
        if (!ownType && mime.mimeTypesForFileName(QStringLiteral("file.") + ext).isEmpty()) continue;
        patterns << QStringLiteral("*.") + ext;
    }
    // For "app" and "ipa" the filter is "(*.app *.ipa)". When no extension survives, nameFilters
    // is left untouched instead of getting an empty "()".
    if (!patterns.isEmpty()) out.nameFilters << QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
    if (startFolder) {
        out.startFolder = *startFolder;
    } else {
        const QStringList downloads = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
        if (!downloads.isEmpty()) out.startFolder = downloads.front().toStdString();
    }
    return out;
}

void FileDialogFilePicker::selectFile(const std::optional<std::filesystem::path>& startFolder,
                                      const std::vector<std::string>& extensions, FilePanelCompletion done) {
    panels_.present(parent_, request(startFolder, extensions), std::move(done));
}

} // namespace kelvora::ui
