#include "preparation/ios/SimPreparationContextFactory.h"

#include <fstream>
#include <iterator>

#include "devices/ios/IpaInfoPlistExtractor.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "platform/plist/PropertyList.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

const AppLogger& simPreparationContextFactoryLog() {
    static const AppLogger logger("SimPreparationContextFactory");
    return logger;
}

// The last component of a bundle path, also when it ends with "/".
std::string bundleName(const std::filesystem::path& path) {
    const auto name = path.filename();
    return name.empty() ? path.parent_path().filename().string() : name.string();
}

// The file's bytes when it is a regular file no larger than a property list may be.
std::optional<std::string> readPlistFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > PropertyListLimits{}.maxBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace

SimPreparationContext SimPreparationContextFactory::build(const Uuid& sessionId, const std::string& simulatorUDID,
                                                          const std::string& simulatorName, bool eraseBeforeRun,
                                                          TestSessionRepositoryProtocol& repository,
                                                          const InstallFileLookup& resolveInstallFile,
                                                          const std::function<void()>& onSessionsChanged,
                                                          const Clock& clock) {
    simPreparationContextFactoryLog().info("build() — session=" + sessionId.toString() + ", sim=" + simulatorName + " (" + simulatorUDID +
               "), erase=" + (eraseBeforeRun ? "true" : "false"));

    SimPreparationContext context;
    context.sessionId = sessionId;
    context.simulatorUDID = simulatorUDID;
    context.simulatorName = simulatorName;
    context.eraseBeforeRun = eraseBeforeRun;
    context.bootTimeout = 120.0;
    try {
        context.session = repository.fetch(sessionId);
    } catch (const std::exception&) {
        context.session.reset();
    }
    if (resolveInstallFile) {
        try {
            context.buildFilePath = resolveInstallFile(context.session);
        } catch (const std::exception& e) {
            simPreparationContextFactoryLog().error(std::string("Failed to resolve the build file: ") + e.what());
        }
    }

    std::optional<SessionLogService::SessionDetails> details;
    if (context.session) details = sessionDetails(*context.session);
    context.logSetup = SessionLogService::makeLogSetup(sessionId, details, eraseBeforeRun, clock);
    try {
        repository.updateLogPaths(sessionId, context.logSetup.folderURL.string(),
                                  context.logSetup.logFileURL.string());
        if (onSessionsChanged) onSessionsChanged();
    } catch (const std::exception& e) {
        simPreparationContextFactoryLog().error(std::string("Failed to update log paths: ") + e.what());
    }
    return context;
}

void SimPreparationContextFactory::prepareApp(SimPreparationContext& context, std::stop_token stop,
                                              const IpaPayloadExtractor::Limits& limits) {
    if (!context.buildFilePath) return;
    const std::filesystem::path file(*context.buildFilePath);
    if (lowercasedExtension(file) != "ipa") {
        context.appPath = file.string();
        context.bundleId = readBundleIdentifier(file);
        return;
    }
    auto extracted = extractAppFromIPA(file, std::move(stop), limits);
    if (!extracted) {
        simPreparationContextFactoryLog().error("Failed to extract .app from IPA: " + file.filename().string());
        context.appPath = file.string();
        context.bundleId.reset();
        return;
    }
    context.appPath = extracted->appURL.string();
    context.bundleId = readBundleIdentifier(extracted->appURL);
    context.extractionFolder = std::move(extracted->folder);
    simPreparationContextFactoryLog().info("IPA extracted — appPath=" + *context.appPath + ", bundleId=" + context.bundleId.value_or("nil"));
}

std::optional<SimPreparationContextFactory::ExtractedApp>
SimPreparationContextFactory::extractAppFromIPA(const std::filesystem::path& ipa, std::stop_token stop,
                                                const IpaPayloadExtractor::Limits& limits) {
    std::unique_ptr<TempDir> folder;
    try {
        folder = std::make_unique<TempDir>("ipa-extract");
    } catch (const std::exception& e) {
        simPreparationContextFactoryLog().error(std::string("Failed to create temp directory for IPA extraction: ") + e.what());
        return std::nullopt;
    }
    std::filesystem::path app;
    try {
        app = IpaPayloadExtractor::extract(ipa, folder->path(), limits, std::move(stop));
    } catch (const IpaExtractionError& e) {
        // The folder goes with `folder`, partial files included.
        if (e.kind() == IpaExtractionError::Kind::noAppBundle)
            simPreparationContextFactoryLog().error("No .app bundle found inside IPA Payload/");
        else
            simPreparationContextFactoryLog().error(std::string("Failed to unzip IPA: ") + e.what());
        return std::nullopt;
    }
    simPreparationContextFactoryLog().info("Extracted .app bundle from IPA: " + app.filename().string());
    return ExtractedApp{std::move(app), std::shared_ptr<const TempDir>(std::move(folder))};
}

std::optional<std::string> SimPreparationContextFactory::readBundleIdentifier(const std::filesystem::path& appURL) {
    std::optional<std::string> identifier;
    if (const auto bytes = readPlistFile(appURL / "Info.plist")) {
        if (const auto metadata = IpaInfoPlistExtractor::parsePlist(*bytes)) identifier = metadata->bundleIdentifier;
    }
    if (!identifier) simPreparationContextFactoryLog().debug("Could not extract bundle ID from " + bundleName(appURL));
    return identifier;
}

SessionLogService::SessionDetails SimPreparationContextFactory::sessionDetails(const TestSession& session) {
    SessionLogService::SessionDetails d;
    d.createdAt = session.createdAt;
    d.startedAt = session.startedAt;
    d.platformRaw = session.platformRaw;
    d.applicationName = session.applicationName;
    d.applicationId = session.applicationId;
    d.fileName = session.fileName;
    d.fileId = session.fileId;
    d.testCaseName = session.testCaseName;
    d.testCaseId = session.testCaseId;
    d.avdName = session.avdName;
    d.avdDisplayName = session.avdDisplayName;
    d.avdApiLevel = session.avdApiLevel;
    d.avdAndroidVersion = session.avdAndroidVersion;
    d.avdScreenWidth = session.avdScreenWidth;
    d.avdScreenHeight = session.avdScreenHeight;
    d.avdDensity = session.avdDensity;
    d.avdAbi = session.avdAbi;
    d.avdPath = session.avdPath;
    return d;
}

} // namespace kelvora
