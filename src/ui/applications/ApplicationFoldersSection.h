#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <utility>

#include <QString>
#include <QWidget>

#include "config/PanelDirectoryStore.h"
#include "support/Uuid.h"

class QVBoxLayout;

namespace kelvora::ui {

class UiContext;

// The folders four kinds of file panels use for one tested application on this computer:
// each row shows the stored folder (or automatic), a button to choose one and, when one is
// stored, a reset. Reads the store each time it is drawn; a change redraws it.
class ApplicationFoldersSection : public QWidget {
public:
    static constexpr std::array<std::pair<PanelPurpose, std::string_view>, 4> folderRows{{
        {PanelPurpose::reportExport, "appFolders.reportExport"},
        {PanelPurpose::scriptExport, "appFolders.scriptExport"},
        {PanelPurpose::scriptImport, "appFolders.scriptImport"},
        {PanelPurpose::buildFilePick, "appFolders.buildFilePick"},
    }};

    ApplicationFoldersSection(const Uuid& appId, UiContext& context, QWidget* parent = nullptr);

    void chooseFolder(PanelPurpose purpose);
    void resetFolder(PanelPurpose purpose);
    int revision() const { return revision_; }

    // The path with the home folder written "~".
    static QString abbreviatedPath(const std::filesystem::path& folder, const std::filesystem::path& home);

private:
    void rebuild();

    Uuid appId_;
    UiContext& context_;
    QVBoxLayout* rows_;
    int revision_ = 0;
};

} // namespace kelvora::ui
