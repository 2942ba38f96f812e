#include "artifacts/model/SessionFolderTrust.h"

#include "logs/SessionLogService.h"

namespace kelvora {

namespace fs = std::filesystem;

bool SessionFolderTrust::isShared(const TestSession& session) const {
    // An owner id that is not a UUID counts as no owner id.
    if (!session.ownerID) return false;
    const auto owner = Uuid::parse(*session.ownerID);
    if (!owner) return false;
    return owner != (currentUserId ? currentUserId() : std::nullopt);
}

fs::path SessionFolderTrust::root() const {
    return sessionLogsRoot.empty() ? SessionLogService::sessionLogsRoot() : sessionLogsRoot;
}

bool SessionFolderTrust::liesStrictlyInside(const fs::path& realPath, const fs::path& folder) {
    std::error_code ec;
    const fs::path realFolder = fs::canonical(folder, ec);
    if (ec) return false;
    auto f = realPath.begin();
    for (auto part = realFolder.begin(); part != realFolder.end(); ++part, ++f) {
        if (part->empty()) continue; // the trailing separator of a folder path
        if (f == realPath.end() || *f != *part) return false;
    }
    return f != realPath.end();
}

std::optional<fs::path> SessionFolderTrust::ownFolder(const TestSession& session, const AppLogger* logger,
                                                      std::string_view context) const {
    if (!session.logFolderPath || session.logFolderPath->empty()) return std::nullopt;
    std::error_code ec;
    const fs::path named(*session.logFolderPath);
    if (!fs::exists(fs::symlink_status(named, ec))) return std::nullopt;
    const char* why = nullptr;
    fs::path real;
    if (isShared(session)) {
        why = "the session is shared";
    } else {
        real = fs::canonical(named, ec);
        if (ec || !fs::is_directory(real, ec) || !liesStrictlyInside(real, root()))
            why = "it lies outside the session logs folder";
    }
    if (why) {
        if (logger)
            logger->warning(std::string(context) + " — folder of session " + session.id.toString() + " not used (" +
                            why + "): " + named.string());
        return std::nullopt;
    }
    return real;
}

} // namespace kelvora
