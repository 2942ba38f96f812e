#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "config/PanelDirectoryStore.h"
#include "support/Uuid.h"

class QWidget;

namespace kelvora::ui {

enum class FilePanelKind { save, openFile, folder };

// What a save, open or folder panel shows.
struct FilePanelRequest {
    FilePanelKind kind = FilePanelKind::save;
    QString title;
    std::filesystem::path startFolder; // empty: the panel's own default
    QString suggestedName;             // save: the file name offered
    QStringList nameFilters;           // save and open: "Logs (*.log)"…; empty: any file
    bool bundleFolders = false;        // open: a folder named *.app is one item, not entered
    QString acceptLabel;               // the confirming button's text; empty: the panel's own
    bool showHidden = false;           // hidden files and folders listed too
};

// The chosen path, or nothing when the user cancelled.
using FilePanelCompletion = std::function<void(std::optional<std::filesystem::path>)>;

// The desktop's file panels, never blocking: a panel opens window-modal over its parent and
// the call returns at once, with no nested event loop; `done` runs once, later, on the UI
// thread (not at all when the parent window is destroyed first). Fakes in tests.
class FilePanels {
public:
    virtual ~FilePanels() = default;
    virtual void present(QWidget* parent, const FilePanelRequest& request, FilePanelCompletion done) = 0;
};

// QFileDialog opened with open().
class QtFilePanels final : public FilePanels {
public:
    void present(QWidget* parent, const FilePanelRequest& request, FilePanelCompletion done) override;
};

// Opens `request` in the folder remembered for `purpose` (and the tested application, where
// one is involved) and, when the user confirms, records the folder of the choice as its first
// choice: the chosen file's folder, or the chosen folder itself.
void presentRememberedPanel(FilePanels& panels, PanelDirectoryStore& folders, QWidget* parent, PanelPurpose purpose,
                            const std::optional<Uuid>& applicationId, FilePanelRequest request,
                            FilePanelCompletion done);

} // namespace kelvora::ui
