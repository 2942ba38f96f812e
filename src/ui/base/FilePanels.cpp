/*
 * Shows save, open and folder panels as window-modal dialogs that return to the caller at once and
 * pass the result to a completion later. Each panel is a heap object that deletes itself once
 * closed, so the completion is the only way a choice leaves it. The remembered variant goes
 * through the abstract panel interface: it sets the start folder first, then wraps the caller's
 * completion so that the folder is recorded before the caller hears of the choice.
 */
#include "ui/base/FilePanels.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kelvora::ui {

namespace {

// Accepts a folder named *.app as the chosen item instead of opening it.
class BundleAwareFileDialog : public QFileDialog {
public:
    BundleAwareFileDialog(QWidget* parent, bool bundles) : QFileDialog(parent), bundles_(bundles) {}

    // With bundles on, a single selected folder such as Demo.app or Demo.APP ends the dialog; any
    // other selection takes the normal path, where QFileDialog enters a folder in ExistingFile
    // mode.
    void accept() override {
        if (bundles_) {
            const QStringList chosen = selectedFiles();
            if (chosen.size() == 1) {
                const QFileInfo info(chosen.front());
                if (info.isDir() && info.suffix().compare(QStringLiteral("app"), Qt::CaseInsensitive) == 0) {
                    bundle_ = info.absoluteFilePath();
                    // Calling QDialog directly skips QFileDialog's own handling. QDialog still
                    // emits finished, which the completion hangs on; fileSelected is not emitted
                    // on this path.
                    QDialog::accept();
                    return;
                }
            }
        }
        QFileDialog::accept();
    }

    // The stored bundle wins over the selection; an empty selection counts as no choice.
    std::optional<std::filesystem::path> choice() const {
        if (!bundle_.isEmpty()) return std::filesystem::path(bundle_.toStdString());
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty()) return std::nullopt;
        return std::filesystem::path(chosen.front().toStdString());
    }

private:
    bool bundles_;
    QString bundle_;
};

} // namespace

void QtFilePanels::present(QWidget* parent, const FilePanelRequest& request, FilePanelCompletion done) {
    auto* dialog = new BundleAwareFileDialog(parent, request.bundleFolders);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(request.title);
    // Qt's own panel knows to stop at a bundle folder; a desktop portal's would enter it.
    dialog->setOption(QFileDialog::DontUseNativeDialog, request.bundleFolders);
    if (!request.startFolder.empty()) dialog->setDirectory(QString::fromStdString(request.startFolder.string()));
    switch (request.kind) {
    case FilePanelKind::save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!request.suggestedName.isEmpty()) dialog->selectFile(request.suggestedName);
        break;
    case FilePanelKind::openFile:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FilePanelKind::folder:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    // Name filters are left out for folder panels, which list no files.
    if (request.kind != FilePanelKind::folder && !request.nameFilters.isEmpty()) dialog->setNameFilters(request.nameFilters);
    if (!request.acceptLabel.isEmpty()) dialog->setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (request.showHidden) dialog->setFilter(dialog->filter() | QDir::Hidden);
    // The result is read here, while the dialog still exists, since its deletion on close is
    // deferred. With the dialog as context, the connection ends with it.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        if (done) done(result == QDialog::Accepted ? dialog->choice() : std::nullopt);
    });
    dialog->open();
}

void presentRememberedPanel(FilePanels& panels, PanelDirectoryStore& folders, QWidget* parent, PanelPurpose purpose,
                            const std::optional<Uuid>& applicationId, FilePanelRequest request,
                            FilePanelCompletion done) {
    // Replaces any start folder the caller put into the request.
    request.startFolder = folders.directory(purpose, applicationId);
    const bool choosesFolder = request.kind == FilePanelKind::folder;
    panels.present(parent, request,
                   [&folders, purpose, applicationId, choosesFolder, done = std::move(done)](
                       std::optional<std::filesystem::path> chosen) {
                       // For /logs/run.log this records /logs. It comes before the move below,
                       // which hands the path away. The store is captured by reference, so it must
                       // outlive the panel.
                       if (chosen)
                           folders.recordFirstChoice(choosesFolder ? *chosen : chosen->parent_path(), purpose,
                                                     applicationId);
                       if (done) done(std::move(chosen));
                   });
}

} // namespace kelvora::ui
