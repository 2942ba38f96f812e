/*
 * Carries one export through alternating worker and main-thread steps: get the folder, write or
 * defer the manifest, settle the destination, pack or copy, then reveal the result. The session
 * and the temporary root, if there is one, are passed along by value, and the step that ends the
 * export deletes the root. Until the destination is settled the jobs need the handler alive and
 * stop when it is gone; the last job holds its own copies and pointers and finishes without it.
 */
#include "artifacts/export/SessionExportImportHandler.h"

#include "artifacts/export/ExportSessionUseCase.h"
#include "artifacts/export/MaterializeSessionFolderUseCase.h"
#include "artifacts/export/SessionFileNames.h"
#include "artifacts/export/SessionManifest.h"
#include "config/AppSignals.h"
#include "config/PanelDirectoryStore.h"
#include "logs/RunText.h"
#include "support/BackgroundTasks.h"
#include "support/DateFormatter.h"
#include "support/FileUtil.h"
#include "telemetry/EventTracker.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view namePrefix = "TestSession_";
constexpr std::string_view timestampPattern = "yyyy-MM-dd_HH-mm-ss";
constexpr std::string_view archiveExtension = ".zip";
constexpr std::string_view logPrefix = "📦 exportReport() — ";
const std::string prepareFailed = "Failed to prepare archive";
const std::string createFailed = "Failed to create archive";

// English texts of the folder panel's catalog keys.
const std::map<std::string, std::string, std::less<>>& folderPanelTexts() {
    static const std::map<std::string, std::string, std::less<>> texts{
        {"export.folder.panel.title", "Export Session Folder"},
        {"export.folder.panel.message", "Choose the folder to export the session into."},
        {"export.folder.panel.prompt", "Export"},
    };
    return texts;
}

std::string exportText(std::string_view key) {
    const auto& texts = folderPanelTexts();
    // The map's std::less<> lets find take the string_view directly. An unknown key is shown as
    // its own text.
    const auto it = texts.find(key);
    return it == texts.end() ? std::string(key) : it->second;
}

void replaceAll(std::string& s, char from, char to) {
    for (auto& c : s)
        if (c == from) c = to;
}

} // namespace

// The constructor is private, so std::make_shared cannot reach it. Without an owning shared_ptr,
// weak_from_this() would be empty and the posted jobs would find no handler.
std::shared_ptr<SessionExportImportHandler> SessionExportImportHandler::create(Dependencies dependencies) {
    return std::shared_ptr<SessionExportImportHandler>(new SessionExportImportHandler(std::move(dependencies)));
}

std::string SessionExportImportHandler::exportName(const TestSession& session, std::string_view timeZoneId,
                                                   std::string_view localeId) {
    const std::string locale = localeId.empty() ? RunText::currentLocale() : std::string(localeId);
    const DateFormatter formatter(timestampPattern, timeZoneId, locale);
    // A test case name that is present but empty still wins over the application name. The "/" has
    // to go because the result is joined to a folder path: "Login / basic" becomes
    // "Login___basic".
    std::string label = session.testCaseName ? *session.testCaseName : session.applicationName;
    replaceAll(label, ' ', '_');
    replaceAll(label, '/', '_');
    return std::string(namePrefix) + label + "_" + formatter.format(session.createdAt);
}

// For failures met on a worker. onError is looked up only when the main thread runs the function,
// so a handler destroyed in between drops the message.
void SessionExportImportHandler::reportError(const std::string& message) {
    deps_.postToMain([weak = weak_from_this(), message] {
        if (const auto self = weak.lock(); self && self->onError) self->onError(message);
    });
}

void SessionExportImportHandler::exportReport(const TestSession& session, SessionExportFormat format) {
    const auto& log = deps_.logger;
    log.info(std::string(logPrefix) + "session=" + session.id.toString() + " format=" + std::string(toRaw(format)));

    if (auto* materializer = deps_.materializeSessionFolderUseCase) {
        // The session is captured by value because the job outlives this call. The materializer is
        // a raw pointer and must outlive the job; the logger copy still works after the handler is
        // gone.
        deps_.workers.post([weak = weak_from_this(), materializer, session, format,
                            logger = log](std::stop_token stop) {
            MaterializedFolder folder;
            try {
                folder = materializer->materialize(session, stop);
            } catch (const MaterializeSessionFolderUseCase::MaterializeError& e) {
                // This error's text goes out as it is, while the handler below puts "Failed to
                // prepare archive: " before the cause.
                logger.warning(std::string(logPrefix) + "materialize failed: " + e.what());
                if (const auto self = weak.lock()) self->reportError(e.what());
                return;
            } catch (const std::exception& e) {
                logger.error(std::string(logPrefix) + "materialize failed: " + e.what());
                if (const auto self = weak.lock()) self->reportError(prepareFailed + ": " + e.what());
                return;
            }
            const auto self = weak.lock();
            // The folder was already built, so its root must be deleted here. For the session's
            // own folder the root is empty and nothing is removed.
            if (!self) {
                removeTemporaryRoot(folder.cleanupRootURL);
                return;
            }
            self->writeManifestThenChoose(session, format, folder.folderURL, folder.analyses, folder.cleanupRootURL);
        });
        return;
    }

    // Without a materializer only the recorded folder can serve. These checks run on the caller's
    // main thread, so onError is called directly and not posted.
    if (!session.logFolderPath || session.logFolderPath->empty()) {
        log.warning(std::string(logPrefix) + "no log folder for session " + session.id.toString());
        if (onError) onError("No log folder available for this session.");
        return;
    }
    std::error_code ec;
    if (!fs::exists(*session.logFolderPath, ec)) {
        log.warning(std::string(logPrefix) + "folder does not exist: " + *session.logFolderPath);
        if (onError) onError("Session folder not found on disk.");
        return;
    }
    // The two empty values mean no analyses to pass on and no temporary root, so the recorded
    // folder is never deleted.
    deps_.workers.post([weak = weak_from_this(), session, format](std::stop_token) {
        if (const auto self = weak.lock())
            self->writeManifestThenChoose(session, format, fs::path(*session.logFolderPath), std::nullopt, std::nullopt);
    });
}

// On a worker: the manifest hashes every file of the folder, which must not hold up the
// main thread; the destination is chosen afterwards, so a cancelled panel still leaves it.
// An archive bound for a remembered folder asks nothing: its manifest is taken from the
// archive's own read of the files, written into the folder as the archive is made.
void SessionExportImportHandler::writeManifestThenChoose(const TestSession& session, SessionExportFormat format,
                                                         fs::path source,
                                                         std::optional<std::vector<ScreenshotAnalysis>> analyses,
                                                         std::optional<fs::path> cleanupRoot) {
    // The outer optional says whether the manifest is deferred, the inner one holds the analyses,
    // if any. Assigning empty analyses below still sets the outer one, so "deferred without
    // analyses" stays distinct from "already written".
    std::optional<std::optional<std::vector<ScreenshotAnalysis>>> manifestLater;
    if (format == SessionExportFormat::zipArchive && rememberedFolder(session))
        manifestLater = std::move(analyses);
    else
        deps_.exportSessionUseCase.execute(session, source, analyses);
    deps_.postToMain([weak = weak_from_this(), session, format, source = std::move(source), cleanupRoot,
                      manifestLater = std::move(manifestLater)] {
        if (const auto self = weak.lock())
            self->chooseAndExport(session, format, source, cleanupRoot, manifestLater);
        else
            removeTemporaryRoot(cleanupRoot);
    });
}

// The key joins purpose and application, so the lookup is per application. A stored path that is
// no longer a directory counts as not remembered, which leads to a panel. It is asked twice per
// pass, before the manifest and again before the destination, and the answers may differ.
std::optional<fs::path> SessionExportImportHandler::rememberedFolder(const TestSession& session) const {
    const auto stored = deps_.panelDirectories.storedDirectories();
    const auto it = stored.find(PanelDirectoryStore::key(PanelPurpose::reportExport, session.applicationId));
    if (it == stored.end()) return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(it->second, ec)) return std::nullopt;
    return fs::path(it->second);
}

void SessionExportImportHandler::chooseAndExport(
    const TestSession& session, SessionExportFormat format, const fs::path& source, std::optional<fs::path> cleanupRoot,
    std::optional<std::optional<std::vector<ScreenshotAnalysis>>> manifestLater) {
    const auto& log = deps_.logger;
    const std::string name = exportName(session, deps_.timeZoneId, deps_.localeId);
    const auto remembered = rememberedFolder(session);
    // On the second pass the lookup normally finds no folder, so the manifest is written at once,
    // manifestLater stays unset and the panel follows. The root travels along, since the source is
    // still needed.
    if (manifestLater && !remembered) {
        // The remembered folder went away meanwhile: the manifest comes first again, before a panel.
        deps_.workers.post([weak = weak_from_this(), session, format, source, cleanupRoot,
                            analyses = *manifestLater](std::stop_token) {
            if (const auto self = weak.lock())
                self->writeManifestThenChoose(session, format, source, analyses, cleanupRoot);
            else
                removeTemporaryRoot(cleanupRoot);
        });
        return;
    }
    const bool isArchive = format == SessionExportFormat::zipArchive;
    fs::path destination;
    if (remembered) {
        // No panel asks about overwriting here, so a free name is searched: with "X.zip" taken the
        // archive becomes "X (2).zip". A folder name is numbered at its end, because a dot in it,
        // as in "App_1.2", starts no extension.
        destination = isArchive ? firstFreeName(*remembered, name + std::string(archiveExtension), true)
                                : firstFreeName(*remembered, name, false);
        log.info(std::string(logPrefix) + "configured folder, no panel → " +
                 (isArchive ? destination : *remembered).string());
    } else {
        const fs::path start = deps_.panelDirectories.directory(PanelPurpose::reportExport, session.applicationId);
        std::optional<fs::path> chosen;
        if (isArchive)
            chosen = deps_.panels.chooseArchiveDestination({"Export Report Archive", name + std::string(archiveExtension), start});
        else
            chosen = deps_.panels.chooseParentFolder({exportText("export.folder.panel.title"), exportText("export.folder.panel.message"),
                                                      exportText("export.folder.panel.prompt"), start});
        // Cancelling is not an error: onError stays silent and only the temporary root is removed.
        if (!chosen) {
            log.debug(std::string(logPrefix) + (isArchive ? "user cancelled save panel" : "user cancelled folder panel"));
            removeTemporaryRoot(cleanupRoot);
            return;
        }
        // An archive choice is a file path, so its parent is the folder to record; the folder
        // panel already returns a folder.
        deps_.panelDirectories.recordFirstChoice(isArchive ? chosen->parent_path() : *chosen, PanelPurpose::reportExport,
                                                 session.applicationId);
        // The archive path is used just as the panel returned it, whereas the exported folder
        // still gets a free name inside the chosen parent.
        destination = isArchive ? *chosen : firstFreeName(*chosen, name, false);
    }

    const bool withoutPanel = remembered.has_value();
    // The job captures what it needs instead of the handler, so closing the handler loses only
    // error messages. The services behind the captured pointers must outlive both this job and the
    // completion it posts.
    deps_.workers.post([weak = weak_from_this(), session, isArchive, source, destination, name, cleanupRoot, withoutPanel,
                        manifestLater, manifests = &deps_.exportSessionUseCase,
                        archiver = deps_.archiver, postToMain = deps_.postToMain, revealer = &deps_.revealer,
                        pasteboard = &deps_.pasteboard, signals = &deps_.signals, track = deps_.track,
                        logger = log](std::stop_token) {
        // Takes over the root that the earlier steps removed by hand. The source may be gone once
        // the job returns, so the completion uses only the destination.
        TemporaryRootGuard cleanup(cleanupRoot);
        // The outer lambda may capture by reference because it runs within this job. The posted
        // one runs later and so copies the message and the weak pointer.
        const auto fail = [&](const std::string& message) {
            postToMain([weak, message] {
                if (const auto self = weak.lock(); self && self->onError) self->onError(message);
            });
        };
        if (isArchive) {
            // The callback refers to locals of this job, so it is valid only while the archiver
            // call below runs. It stays unset when the manifest already lies in the source folder.
            std::optional<ZipArchiveWriter::LateEntry> manifest;
            if (manifestLater)
                manifest = ZipArchiveWriter::LateEntry{
                    std::string(SessionManifest::documentName),
                    [&](const std::map<std::string, std::string>& checksums) -> std::optional<std::string> {
                        // Passes on the checksums gathered while archiving, then reads the written
                        // manifest back as the text of the late entry. If no manifest was written,
                        // the callback returns nothing.
                        const auto written = manifests->execute(session, source, *manifestLater, &checksums);
                        return written ? readFile(*written) : std::nullopt;
                    }};
            const ArchiverResult result = archiver(source, destination, name, manifest ? &*manifest : nullptr);
            // Both failure branches show the tester the same text; only the log tells a start
            // failure from an error status.
            if (result.status == -1) {
                logger.error(std::string(logPrefix) + "failed to run archiver: " + result.message);
                return fail(createFailed + ": " + result.message);
            }
            if (result.status != 0) {
                logger.error(std::string(logPrefix) + "archiver failed (status=" + std::to_string(result.status) +
                             "): " + result.message);
                return fail(createFailed + ": " + result.message);
            }
            logger.info(std::string(logPrefix) + "archive created at " + destination.string());
        } else {
            std::error_code ec;
            // Links are recreated as links and not followed, so files outside the session folder
            // are not pulled into the export.
            fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
            if (ec) {
                logger.error(std::string(logPrefix) + "folder copy failed: " + ec.message());
                return fail(prepareFailed + ": " + ec.message());
            }
            logger.info(std::string(logPrefix) + "folder exported to " + destination.string());
        }
        postToMain([=] {
            // The tester picked no path in this case, so it is handed over through the clipboard
            // and the signal.
            if (withoutPanel) {
                pasteboard->copyText(destination.string());
                signals->sessionReportPathCopied.emit(destination.string());
            }
            if (isArchive)
                revealer->revealArchive(destination);
            else
                revealer->revealFolder(destination);
            // An empty std::function would throw when called, so tracking can be left unset.
            if (track)
                track(UsageEventType::featureUsed, {{"feature_name", isArchive ? "export_report" : "export_report_folder"}});
        });
    });
}

} // namespace kelvora
