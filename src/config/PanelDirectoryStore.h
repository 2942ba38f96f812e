#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "support/AppLogger.h"
#include "support/RawEnum.h"
#include "support/Uuid.h"

namespace kelvora {

class UserDefaults;

// Why an open or save panel is shown; each purpose remembers its own starting folder.
enum class PanelPurpose {
    scriptImport,
    scriptExport,
    reportExport,
    archiveExport,
    buildFilePick,
    logExport,
    specExport,
    sessionImport,
};

template <>
struct RawEnumTraits<PanelPurpose> {
    static constexpr std::array<std::pair<PanelPurpose, std::string_view>, 8> values{{
        {PanelPurpose::scriptImport, "scriptImport"},
        {PanelPurpose::scriptExport, "scriptExport"},
        {PanelPurpose::reportExport, "reportExport"},
        {PanelPurpose::archiveExport, "archiveExport"},
        {PanelPurpose::buildFilePick, "buildFilePick"},
        {PanelPurpose::logExport, "logExport"},
        {PanelPurpose::specExport, "specExport"},
        {PanelPurpose::sessionImport, "sessionImport"},
    }};
};

// The folders panels start in, per purpose and tested application, kept in the user defaults
// under "panelDirectories" ("<purpose>|<APP UUID>" or "<purpose>|*" -> folder path). The first
// folder picked for a key is captured; only an explicit choice replaces or resets it.
// Keeps no copy: every call reads the defaults afresh and every change writes the whole map.
class PanelDirectoryStore {
public:
    static constexpr std::string_view defaultsKey = "panelDirectories";

    // `downloads` answers the user's Downloads folder (empty when there is none); the
    // default reads the XDG user folders.
    explicit PanelDirectoryStore(UserDefaults& defaults,
                                 std::function<std::filesystem::path()> downloads = {});

    // The process-wide store over the standard user defaults.
    static PanelDirectoryStore& shared();

    static std::string key(PanelPurpose purpose, const std::optional<Uuid>& applicationId);
    // The stored map; empty when absent or not a map of strings.
    std::map<std::string, std::string> storedDirectories() const;
    // The remembered folder when it still exists as a directory, else the fallback.
    std::filesystem::path directory(PanelPurpose purpose, const std::optional<Uuid>& applicationId) const;
    // The Downloads folder, or the home folder when there is none.
    std::filesystem::path fallbackDirectory() const;
    // Captures `folder` unless something is already stored for the key.
    void recordFirstChoice(const std::filesystem::path& folder, PanelPurpose purpose,
                           const std::optional<Uuid>& applicationId);
    // Stores an explicit folder, or removes the entry when none is given.
    void remember(const std::optional<std::filesystem::path>& folder, PanelPurpose purpose,
                  const std::optional<Uuid>& applicationId);

    // $XDG_DOWNLOAD_DIR from the user-dirs file, else ~/Downloads when it exists; empty otherwise.
    static std::filesystem::path xdgDownloadsDirectory();

private:
    void write(const std::map<std::string, std::string>& map);

    UserDefaults& defaults_;
    std::function<std::filesystem::path()> downloads_;
    AppLogger logger_{"PanelDirectoryStore"};
};

} // namespace kelvora
