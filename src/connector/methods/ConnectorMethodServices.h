#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "domain/TestCase.h"
#include "domain/TestSession.h"
#include "domain/TestedApplication.h"
#include "support/Clock.h"
#include "support/KelvoraError.h"
#include "support/Uuid.h"
#include "team/records/AuthoringNotesRecords.h"

namespace kelvora {

class AppConnectorBackend;
class ConnectorDeviceCatalog;
class ConnectorLogReader;
class ConnectorRootChecker;
class TestCaseRepositoryProtocol;
class TestFileInfoRepositoryProtocol;
class TestSessionRepositoryProtocol;
class TestedApplicationRepositoryProtocol;

// Where a notes answer came from.
struct ConnectorNotesProvenance {
    bool fromServer = false;
    std::optional<TimePoint> syncedAt;
};

struct ConnectorNotesIndex {
    AuthoringNotesIndexDTO dto;
    ConnectorNotesProvenance provenance;
};

struct ConnectorNotesTopic {
    AuthoringNotesTopicDTO dto;
    ConnectorNotesProvenance provenance;
};

// The notes store's refusal of a write (a topic name that is not a slug, a body over the
// limit, one topic too many); its text goes to the client as an invalid-parameter answer.
class ConnectorNotesRefusal : public KelvoraError {
public:
    explicit ConnectorNotesRefusal(std::string description) : KelvoraError(std::move(description)) {}
};

// What the catalog, log, session, scenario and notes methods read and call. The composition
// root fills it once before the connector starts; an unset hook makes its method answer
// "... not available". Hooks may block and should honour `stop`.
struct ConnectorMethodServices {
    ConnectorMethodServices(TestFileInfoRepositoryProtocol& testFiles, TestedApplicationRepositoryProtocol& applications,
                            TestCaseRepositoryProtocol& testCases, TestSessionRepositoryProtocol& testSessions,
                            ConnectorDeviceCatalog& deviceCatalog, ConnectorLogReader& logReader,
                            ConnectorRootChecker& rootChecker, const Clock& clock = Clock::system())
        : testFiles(testFiles), applications(applications), testCases(testCases), testSessions(testSessions),
          deviceCatalog(deviceCatalog), logReader(logReader), rootChecker(rootChecker), clock(clock) {}

    TestFileInfoRepositoryProtocol& testFiles;
    TestedApplicationRepositoryProtocol& applications;
    TestCaseRepositoryProtocol& testCases;
    TestSessionRepositoryProtocol& testSessions;
    ConnectorDeviceCatalog& deviceCatalog;
    ConnectorLogReader& logReader;
    ConnectorRootChecker& rootChecker;
    const Clock& clock;

    // The user's home folder; AppPaths::home() when unset.
    std::function<std::filesystem::path()> homeFolder;

    std::function<std::filesystem::path(const TestSession& session,
                                        const std::optional<std::filesystem::path>& destination,
                                        const std::optional<std::string>& locale, std::stop_token stop)>
        exportSession;
    // Creates a test case (local first, with its outbox row) and returns it as stored.
    std::function<TestCase(const std::optional<Uuid>& id, const std::string& title, const std::string& description,
                           const std::optional<std::string>& script, const TestedApplication& application,
                           const std::optional<std::string>& createdVia, std::stop_token stop)>
        registerScenario;
    std::function<TestCase(const Uuid& id, const std::string& title, const std::string& description,
                           const std::optional<std::string>& script, std::stop_token stop)>
        updateScenarioRemote;

    std::function<ConnectorNotesIndex(const Uuid& appId, std::stop_token stop)> getAppNotesIndexRemote;
    std::function<ConnectorNotesTopic(const Uuid& appId, const std::string& topic, std::stop_token stop)>
        getAppNotesTopicRemote;
    // Throws ConnectorNotesRefusal when the store refuses the topic.
    std::function<ConnectorNotesTopic(const Uuid& appId, const std::string& topic, const std::string& notes,
                                      const std::optional<std::string>& kind,
                                      const std::optional<std::string>& description, std::stop_token stop)>
        updateAppNotesTopicRemote;
    std::function<DeleteNotesTopicResponseDTO(const Uuid& appId, const std::string& topic, std::stop_token stop)>
        deleteAppNotesTopicRemote;
};

// Registers the catalog, device, guide, log, session, scenario and notes methods on `backend`.
// The services must outlive the backend's use of them.
void registerReadAndAuthoringMethods(AppConnectorBackend& backend, std::shared_ptr<ConnectorMethodServices> services);

} // namespace kelvora
