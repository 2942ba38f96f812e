// scenario.validate, scenario.create, scenario.update and scenario.publish.
#include <exception>
#include <stdexcept>

#include "catalog/TestCaseJSONImport.h"
#include "connector/methods/AppConnectorBackend.h"
#include "connector/methods/ConnectorMethodServices.h"
#include "connector/methods/ConnectorMethodSupport.h"
#include "connector/methods/ConnectorParams.h"
#include "connector/methods/ScenarioDocument.h"
#include "domain/script/ScenarioLint.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"

namespace kelvora {

namespace {

using Params = std::optional<JSONValue>;

constexpr std::string_view offlineNote =
    "the backend is unreachable \u2014 the scenario was saved LOCALLY and will be registered on the server "
    "automatically after the next successful sync. It is usable for runs right now; it is not visible to the team "
    "yet.";
constexpr std::string_view offlineUpdate =
    "backend unreachable \u2014 scenario.update was not attempted. Editing an already-registered scenario only "
    "locally would be overwritten by the next sync, so nothing was changed. Retry when the backend is back; "
    "klvr_get_scenario still works offline.";

// The accepted document, or -32015 with the import's description.
ImportedTestCase importDocument(const std::string& bytes) {
    // Only the importer's own error becomes an invalidScenario reply; any other exception passes
    // through to the caller. Create and update share this path, while validate catches the error
    // itself because there a rejected document is a normal answer.
    try {
        return importTestCaseJSON(bytes);
    } catch (const TestCaseImportError& e) {
        failRequest(ConnectorErrorCode::invalidScenario, e.errorDescription());
    }
}

// Without a hook the backend counts as reachable, so the offline wording appears only when a hook
// exists and answers false.
bool reachable(const AppConnectorBackend& b) { return !b.hooks.isBackendReachable || b.hooks.isBackendReachable(); }

} // namespace

// Installs the scenario handlers on the backend. Those that touch stored data copy the services
// pointer into their closure, so they can run after this function has returned; validate captures
// nothing because it works on the request alone. Create and update use the server callback in
// services when it is set, and otherwise the local repository.
void registerScenarioMethods(AppConnectorBackend& backend, const ConnectorServicesPtr& services) {
    backend.registerHandler("scenario.validate", [](AppConnectorBackend&, const Params& params, std::stop_token) {
        // Stays outside the try: a request without a document fails as invalidParams, whereas a
        // document the importer rejects gets a normal reply with "valid" set to false.
        const std::string bytes = scenarioDocumentData(params);
        ImportedTestCase imported;
        try {
            imported = importTestCaseJSON(bytes);
        } catch (const TestCaseImportError& e) {
            return JSONValue::object({{"valid", false}, {"issue", importIssueJSON(e)}});
        }
        // Lint findings do not make a document invalid: "valid" stays true and the warnings are
        // listed beside it.
        return JSONValue::object({
            {"valid", true},
            {"title", imported.title},
            {"stepCount", imported.steps.size()},
            {"warnings", lintWarningsJSON(lintScenario(imported.steps))},
        });
    });

    backend.registerHandler("scenario.create",
                            [services](AppConnectorBackend& b, const Params& params, std::stop_token stop) {
        // The order of the checks decides which error a client sees: missing document, then bad
        // appId, then unknown application, and the document's content last.
        const std::string bytes = scenarioDocumentData(params);
        const ConnectorParams p(params);
        const Uuid appId = p.requireUuid("appId", "scenario.create", "from apps.list");
        std::optional<TestedApplication> app;
        try {
            app = services->applications.fetch(appId);
        } catch (const std::exception&) {
            // An unreadable store answers like a missing application.
        }
        if (!app) failRequest(ConnectorErrorCode::notFound, "application " + *p.string("appId") + " not found");
        const auto imported = importDocument(bytes);
        const auto script = ScriptStep::encodeSteps(imported.steps);
        // The warnings are computed for the reply alone; none of them stops the scenario from
        // being stored.
        const auto warnings = lintWarningsJSON(lintScenario(imported.steps));

        if (services->registerScenario) {
            // Registration is local first with its outbox row, so an unreachable backend only
            // changes what the reply says: the row goes out with the next sync.
            const bool online = reachable(b);
            // Declared outside the try because the reply takes its id and title from the stored
            // record, not from the imported document.
            TestCase stored;
            try {
                stored = services->registerScenario(std::nullopt, imported.title, imported.description, script, *app,
                                                    "MCP", stop);
            } catch (const std::exception& e) {
                failRequest(ConnectorErrorCode::internalError, std::string("could not create scenario on server: ") + e.what());
            }
            auto reply = JSONValue::object({{"scenarioId", stored.id.toString()},
                                            {"title", stored.title},
                                            {"appId", app->id.toString()},
                                            {"warnings", warnings}});
            // "serverRegistered" appears only with the value false; an online reply leaves the key
            // out.
            if (!online) {
                reply.set("serverRegistered", false);
                reply.set("note", std::string(offlineNote));
            }
            return reply;
        }

        // With no server callback, the id is generated here and the record goes straight into the
        // local repository.
        TestCase created(Uuid::generate(), imported.title, imported.description, script, app->id, app->appName,
                         services->clock.now());
        created.createdVia = "MCP";
        try {
            services->testCases.insert(created);
        } catch (const std::exception&) {
            failRequest(ConnectorErrorCode::internalError, "could not save scenario");
        }
        return JSONValue::object({{"scenarioId", created.id.toString()},
                                  {"title", created.title},
                                  {"appId", app->id.toString()},
                                  {"warnings", warnings}});
    });

    backend.registerHandler("scenario.update",
                            [services](AppConnectorBackend& b, const Params& params, std::stop_token stop) {
        const ConnectorParams p(params);
        const Uuid id = p.requireUuid("scenarioId", "scenario.update");
        // Kept as the client wrote it, for the error text and the reply.
        const std::string sentId = *p.string("scenarioId");
        // Existence is checked before the document is read, so an unknown id is reported even when
        // the scenario member is missing or invalid.
        if (!services->testCases.fetch(id)) failRequest(ConnectorErrorCode::notFound, "scenario " + sentId + " not found");
        const auto imported = importDocument(scenarioDocumentData(params));
        const auto script = ScriptStep::encodeSteps(imported.steps);

        if (services->updateScenarioRemote) {
            // Unlike create, an update has no offline form: it stops here, before the callback,
            // with nothing changed.
            if (b.hooks.isBackendReachable && !b.hooks.isBackendReachable())
                failRequest(ConnectorErrorCode::internalError, std::string(offlineUpdate));
            try {
                services->updateScenarioRemote(id, imported.title, imported.description, script, stop);
            } catch (const std::exception& e) {
                failRequest(ConnectorErrorCode::internalError, std::string("could not update scenario on server: ") + e.what());
            }
        } else {
            try {
                // Fetched afresh and then edited, so the fields not assigned below keep their
                // stored values. The record may have gone since the check above; that exception is
                // caught just below and its text does not reach the client.
                auto current = services->testCases.fetch(id);
                if (!current) throw std::runtime_error("vanished");
                current->title = imported.title;
                current->testDescription = imported.description;
                current->testScript = script;
                services->testCases.save(*current);
            } catch (const std::exception&) {
                failRequest(ConnectorErrorCode::internalError, "could not update scenario");
            }
        }
        return JSONValue::object({{"scenarioId", sentId},
                                  {"title", imported.title},
                                  {"stepCount", imported.steps.size()},
                                  {"warnings", lintWarningsJSON(lintScenario(imported.steps))}});
    });

    backend.registerHandler("scenario.publish", [services](AppConnectorBackend& b, const Params& params, std::stop_token) {
        const ConnectorParams p(params);
        const Uuid id = p.requireUuid("scenarioId", "scenario.publish");
        std::optional<TestCase> found;
        try {
            found = services->testCases.fetch(id);
        } catch (const std::exception&) {
            // Answered as not found.
        }
        // Checked before the hook, so an unknown id gets notFound even where publishing is not
        // available.
        if (!found) failRequest(ConnectorErrorCode::notFound, "scenario " + *p.string("scenarioId") + " not found");
        const auto& hook = requireHook(b.hooks.publishScenario, "publish is not available in this build");
        try {
            hook(id);
        } catch (const RPCErrorBody&) {
            // Must come before the general clause: an error the hook already raised as an
            // RPCErrorBody keeps its own code and message instead of being reworded as
            // internalError.
            throw;
        } catch (const std::exception& e) {
            failRequest(ConnectorErrorCode::internalError, std::string("could not publish scenario: ") + e.what());
        }
        // The status is a fixed text, sent once the hook returns without throwing; the scenario is
        // not read again.
        return JSONValue::object({{"scenarioId", id.toString()}, {"status", "ready"}});
    });
}

} // namespace kelvora
