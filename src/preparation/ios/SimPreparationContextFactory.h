#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "domain/InstallFileLookup.h"
#include "preparation/ios/IpaPayloadExtractor.h"
#include "preparation/ios/SimPreparationContext.h"
#include "support/Clock.h"

namespace kelvora {

class TestSessionRepositoryProtocol;

// Builds the context of one simulator run. Nothing here throws: each failure is logged under
// "SimPreparationContextFactory" and leaves its field absent.
//
// Two steps: build() (fast: the record, the build file's path, the log folder) on the thread
// that launches the run, then prepareApp() (an .ipa is unpacked, which takes a while) on the
// preparation thread, before anything is installed.
class SimPreparationContextFactory {
public:
    // An unpacked bundle and the folder that holds it.
    struct ExtractedApp {
        std::filesystem::path appURL;
        std::shared_ptr<const TempDir> folder;
    };

    SimPreparationContextFactory() = delete;

    // Fetches the session, resolves its build file into `buildFilePath`, creates the session's
    // log folder and stores its paths on the session (then calls onSessionsChanged). The
    // context has bootTimeout 120.0 and no app yet.
    static SimPreparationContext build(const Uuid& sessionId, const std::string& simulatorUDID,
                                       const std::string& simulatorName, bool eraseBeforeRun,
                                       TestSessionRepositoryProtocol& repository,
                                       const InstallFileLookup& resolveInstallFile,
                                       const std::function<void()>& onSessionsChanged,
                                       const Clock& clock = Clock::system());

    // Sets appPath and bundleId from buildFilePath: an .ipa (any letter case) is unpacked and
    // the context keeps the folder; on failure appPath is the .ipa itself. Any other file is
    // taken as an .app bundle.
    static void prepareApp(SimPreparationContext& context, std::stop_token stop = {},
                           const IpaPayloadExtractor::Limits& limits = {});

    // Unpacks the bundle into a new private "ipa-extract-XXXXXX" folder under the temporary
    // directory; none (and no folder left) when that fails.
    static std::optional<ExtractedApp> extractAppFromIPA(const std::filesystem::path& ipa, std::stop_token stop = {},
                                                         const IpaPayloadExtractor::Limits& limits = {});

    // CFBundleIdentifier of the bundle's Info.plist (XML or binary), or none.
    static std::optional<std::string> readBundleIdentifier(const std::filesystem::path& appURL);

    // What the session log's header shows of a stored session.
    static SessionLogService::SessionDetails sessionDetails(const TestSession& session);
};

} // namespace kelvora
