/*
 * Answers the export handler's requests with Qt's modal file dialogs and passes reveal and copy
 * calls on to the two desktop services it refers to, which must outlive it.
 */
#include "ui/review/QtSessionExportSurface.h"

#include <QApplication>
#include <QFileDialog>

#include "ui/base/DesktopServices.h"

namespace kelvora::ui {

std::optional<std::filesystem::path> QtSessionExportSurface::chooseArchiveDestination(const ArchiveRequest& request) {
    // Folder and name joined make the dialog open in that folder with the name filled in: "/tmp"
    // and "run.zip" give "/tmp/run.zip".
    const auto start = request.startFolder / request.proposedName;
    const QString chosen =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(request.title),
                                     QString::fromStdString(start.string()), QStringLiteral("ZIP archive (*.zip)"));
    // Qt returns an empty string when the user cancels, which callers see as nullopt rather than
    // as an empty path.
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

std::optional<std::filesystem::path> QtSessionExportSurface::chooseParentFolder(const FolderRequest& request) {
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                             QString::fromStdString(request.title),
                                                             QString::fromStdString(request.startFolder.string()));
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

void QtSessionExportSurface::revealArchive(const std::filesystem::path& archive) { revealer_.reveal({archive}); }

void QtSessionExportSurface::revealFolder(const std::filesystem::path& folder) { revealer_.reveal({folder}); }

void QtSessionExportSurface::copyText(const std::string& text) { clipboard_.copyText(text); }

} // namespace kelvora::ui
