#include "ui/shared/FileDialogFilePicker.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace kelvora::ui {

namespace {

// Accepts a folder named *.app as the chosen item instead of opening it.
class BuildFileDialog : public QFileDialog {
public:
    BuildFileDialog(QWidget* parent, bool bundles) : QFileDialog(parent), bundles_(bundles) {}

    void accept() override {
        if (bundles_) {
            const QStringList chosen = selectedFiles();
            if (chosen.size() == 1) {
                const QFileInfo info(chosen.front());
                if (info.isDir() && info.suffix().compare(QStringLiteral("app"), Qt::CaseInsensitive) == 0) {
                    bundle_ = info.absoluteFilePath();
                    QDialog::accept();
                    return;
                }
            }
        }
        QFileDialog::accept();
    }
    const QString& bundle() const { return bundle_; }

private:
    bool bundles_;
    QString bundle_;
};

std::optional<std::filesystem::path> runModal(QFileDialog& dialog, const FileDialogFilePicker::Setup&) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (const auto* build = dynamic_cast<BuildFileDialog*>(&dialog); build && !build->bundle().isEmpty())
        return std::filesystem::path(build->bundle().toStdString());
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.front().toStdString());
}

} // namespace

FileDialogFilePicker::FileDialogFilePicker(QWidget* parent, Runner runner)
    : parent_(parent), runner_(runner ? std::move(runner) : Runner(&runModal)) {}

FileDialogFilePicker::Setup FileDialogFilePicker::setup(const std::optional<std::filesystem::path>& startFolder,
                                                        const std::vector<std::string>& extensions) {
    Setup out;
    out.title = QStringLiteral("Select a File to Register");
    const QMimeDatabase mime;
    QStringList patterns;
    for (const auto& raw : extensions) {
        const QString ext = QString::fromStdString(raw);
        if (ext.compare(QStringLiteral("app"), Qt::CaseInsensitive) == 0) {
            out.allowsBundleFolders = true;
            patterns << QStringLiteral("*.") + ext;
            continue;
        }
        // Only a registered type restricts the dialog. The iOS build archive is a type of ours:
        // the shared MIME database does not list it.
        const bool ownType = ext.compare(QStringLiteral("ipa"), Qt::CaseInsensitive) == 0;
        if (!ownType && mime.mimeTypesForFileName(QStringLiteral("file.") + ext).isEmpty()) continue;
        patterns << QStringLiteral("*.") + ext;
    }
    if (!patterns.isEmpty()) out.nameFilters << QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
    if (startFolder) {
        out.startFolder = QString::fromStdString(startFolder->string());
    } else {
        const QStringList downloads = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
        if (!downloads.isEmpty()) out.startFolder = downloads.front();
    }
    return out;
}

std::optional<std::filesystem::path> FileDialogFilePicker::selectFile(const std::optional<std::filesystem::path>& startFolder,
                                                                      const std::vector<std::string>& extensions) {
    const Setup s = setup(startFolder, extensions);
    BuildFileDialog dialog(parent_, s.allowsBundleFolders);
    dialog.setWindowTitle(s.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, s.allowsBundleFolders);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!s.nameFilters.isEmpty()) dialog.setNameFilters(s.nameFilters);
    if (!s.startFolder.isEmpty()) dialog.setDirectory(s.startFolder);
    return runner_(dialog, s);
}

} // namespace kelvora::ui
