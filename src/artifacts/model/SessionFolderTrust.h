#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "domain/TestSession.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

// Whether a session's recorded folder is its own on this machine. A synced record may name
// any path, so a folder is trusted only when the session is not shared with us and the
// folder's real path lies strictly inside the session logs root.
struct SessionFolderTrust {
    // The folder holding every session's folder; SessionLogService::sessionLogsRoot() when empty.
    std::filesystem::path sessionLogsRoot;
    // The signed-in user; a session whose owner is someone else (or anyone, without a user)
    // is shared.
    std::function<std::optional<Uuid>()> currentUserId;

    bool isShared(const TestSession& session) const;
    // The real path of the session's own folder; none when it names no folder, nothing is
    // there, or it is not trusted (then one WARN line through `logger`, naming `context`; no
    // line without a logger, for a caller whose fallback checks again and says it).
    std::optional<std::filesystem::path> ownFolder(const TestSession& session, const AppLogger* logger,
                                                   std::string_view context) const;
    std::filesystem::path root() const;

    // Whether the real path `realPath` lies strictly below the real path of `folder`.
    static bool liesStrictlyInside(const std::filesystem::path& realPath, const std::filesystem::path& folder);
};

} // namespace kelvora
