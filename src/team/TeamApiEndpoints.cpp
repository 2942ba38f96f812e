// The endpoint operations of TeamApiClient: each forms its path (and query or body), runs it
// through a builder and decodes the reply under its label.
#include "team/TeamApiClient.h"

#include "platform/http/UrlBuilder.h"

namespace kelvora {

namespace {

// These paths have no leading slash and no trailing one: entityPath adds the slash before the id,
// and pathURL joins the result to the base URL. The same text serves as the request's label in put
// and post, so a changed constant also changes what the logs show.
constexpr const char* kApplications = "api/v1/applications";
constexpr const char* kTestCases = "api/v1/test-cases";
constexpr const char* kTestSuites = "api/v1/test-suites";
constexpr const char* kTestPlans = "api/v1/test-plans";
constexpr const char* kTestFileInfos = "api/v1/test-file-infos";
constexpr const char* kPresets = "api/v1/presets";
constexpr const char* kTestSessions = "api/v1/test-sessions";

// "<collection>/<ID in upper case><suffix>".
std::string entityPath(const char* collection, const Uuid& id, std::string_view suffix = {}) {
    // A suffix has to bring its own leading slash: kTestCases with "/publish" gives
    // "api/v1/test-cases/<ID>/publish", and the default empty suffix gives the path of the record
    // itself. The view is copied into a string because std::string has no operator+ for a
    // string_view before C++26.
    return std::string(collection) + "/" + id.toString() + std::string(suffix);
}

// The notes live below their application. Callers add "/topics" or "/language", or use the path
// bare to address all notes of the application.
std::string notesPath(const Uuid& appId) { return std::string(kApplications) + "/" + appId.toString() + "/authoring-notes"; }

} // namespace

// --- Tested applications ---

ApplicationDTO TeamApiClient::createApplication(const CreateApplicationRequestDTO& body, std::stop_token stop) {
    // Two labels are in play: post logs the request under its path, while a reply that does not
    // fit is reported under the operation name given to decode. decode views the temporary string
    // that post returns, which lives until the end of this full expression, so a record's decode
    // must not keep views into it.
    return decode<ApplicationDTO>(post(kApplications, body, std::move(stop)), "createApplication");
}

ApplicationDTO TeamApiClient::updateApplication(const Uuid& id, const UpdateApplicationRequestDTO& body,
                                                std::stop_token stop) {
    // PUT to the record's own path; the id travels in the path, separately from whatever the body
    // holds.
    return decode<ApplicationDTO>(put(entityPath(kApplications, id), body, std::move(stop)), "updateApplication");
}

ApplicationDTO TeamApiClient::archiveApplication(const Uuid& id, std::stop_token stop) {
    // Kept in a local because it is used twice, once to form the URL and once as the log label.
    const auto path = entityPath(kApplications, id);
    return decode<ApplicationDTO>(remove(pathURL(path), path, std::move(stop)), "archiveApplication");
}

ApplicationDTO TeamApiClient::restoreApplication(const Uuid& id, std::stop_token stop) {
    // With a stop token as second argument both post overloads match, since the template could
    // take the token as its Body. The non-template one wins the tie, so the request goes out
    // without a record as its body. Removing that overload would make the template try to call
    // encode() on a stop token.
    return decode<ApplicationDTO>(post(entityPath(kApplications, id, "/restore"), std::move(stop)), "restoreApplication");
}

// --- Test cases ---

TestCaseDTO TeamApiClient::createTestCase(const CreateTestCaseRequestDTO& body, std::stop_token stop) {
    return decode<TestCaseDTO>(post(kTestCases, body, std::move(stop)), "createTestCase");
}

TestCaseDTO TeamApiClient::updateTestCase(const Uuid& id, const UpdateTestCaseRequestDTO& body, std::stop_token stop) {
    return decode<TestCaseDTO>(put(entityPath(kTestCases, id), body, std::move(stop)), "updateTestCase");
}

TestCaseDTO TeamApiClient::publishTestCase(const Uuid& id, std::stop_token stop) {
    // Publishing has no request record; the "/publish" suffix on the case's path tells the backend
    // what to do.
    return decode<TestCaseDTO>(patch(entityPath(kTestCases, id, "/publish"), std::move(stop)), "publishTestCase");
}

void TeamApiClient::archiveTestCase(const Uuid& id, std::stop_token stop) {
    // The returned body is dropped, so a 2xx answer counts as success whatever it holds, even
    // nothing. A failed status still surfaces, because perform throws before remove can return.
    remove(entityPath(kTestCases, id), std::move(stop));
}

void TeamApiClient::restoreTestCase(const Uuid& id, std::stop_token stop) {
    // As in archiveTestCase, the reply is not decoded, so its shape cannot make the call fail.
    post(entityPath(kTestCases, id, "/restore"), std::move(stop));
}

// --- Test suites ---

TestSuiteDTO TeamApiClient::createTestSuite(const CreateTestSuiteRequestDTO& body, std::stop_token stop) {
    return decode<TestSuiteDTO>(post(kTestSuites, body, std::move(stop)), "createTestSuite");
}

TestSuiteDTO TeamApiClient::updateTestSuite(const Uuid& id, const UpdateTestSuiteRequestDTO& body, std::stop_token stop) {
    return decode<TestSuiteDTO>(put(entityPath(kTestSuites, id), body, std::move(stop)), "updateTestSuite");
}

TestSuiteDTO TeamApiClient::setTestSuiteCases(const Uuid& id, const SetSuiteCasesRequestDTO& body,
                                              std::stop_token stop) {
    // Addresses "<suite path>/cases", so this body and that of updateTestSuite reach different
    // endpoints although both are sent by PUT.
    return decode<TestSuiteDTO>(put(entityPath(kTestSuites, id, "/cases"), body, std::move(stop)), "setTestSuiteCases");
}

TestSuiteDTO TeamApiClient::promoteTestSuite(const Uuid& id, std::stop_token stop) {
    // Promotion is a POST to a sub-path, unlike the PATCH that publishes a test case.
    return decode<TestSuiteDTO>(post(entityPath(kTestSuites, id, "/promote"), std::move(stop)), "promoteTestSuite");
}

TestSuiteDTO TeamApiClient::archiveTestSuite(const Uuid& id, std::stop_token stop) {
    const auto path = entityPath(kTestSuites, id);
    // DELETE here means archiving: the reply is decoded as the suite, and restoreTestSuite is the
    // way back.
    return decode<TestSuiteDTO>(remove(pathURL(path), path, std::move(stop)), "archiveTestSuite");
}

TestSuiteDTO TeamApiClient::restoreTestSuite(const Uuid& id, std::stop_token stop) {
    return decode<TestSuiteDTO>(post(entityPath(kTestSuites, id, "/restore"), std::move(stop)), "restoreTestSuite");
}

// --- Test plans ---

TestPlanDTO TeamApiClient::createTestPlan(const CreateTestPlanRequestDTO& body, std::stop_token stop) {
    return decode<TestPlanDTO>(post(kTestPlans, body, std::move(stop)), "createTestPlan");
}

TestPlanDTO TeamApiClient::updateTestPlan(const Uuid& id, const UpdateTestPlanRequestDTO& body, std::stop_token stop) {
    return decode<TestPlanDTO>(put(entityPath(kTestPlans, id), body, std::move(stop)), "updateTestPlan");
}

TestPlanDTO TeamApiClient::setTestPlanSuites(const Uuid& id, const SetPlanSuitesRequestDTO& body, std::stop_token stop) {
    // For example, a plan's id gives "api/v1/test-plans/<ID>/suites", with the whole
    // SetPlanSuitesRequestDTO as the body.
    return decode<TestPlanDTO>(put(entityPath(kTestPlans, id, "/suites"), body, std::move(stop)), "setTestPlanSuites");
}

TestPlanDTO TeamApiClient::promoteTestPlan(const Uuid& id, std::stop_token stop) {
    return decode<TestPlanDTO>(post(entityPath(kTestPlans, id, "/promote"), std::move(stop)), "promoteTestPlan");
}

TestPlanDTO TeamApiClient::archiveTestPlan(const Uuid& id, std::stop_token stop) {
    const auto path = entityPath(kTestPlans, id);
    // The three-argument remove takes a finished URL first and the label second. Both are strings,
    // so swapping them would compile and send the request to a bare path.
    return decode<TestPlanDTO>(remove(pathURL(path), path, std::move(stop)), "archiveTestPlan");
}

TestPlanDTO TeamApiClient::restoreTestPlan(const Uuid& id, std::stop_token stop) {
    return decode<TestPlanDTO>(post(entityPath(kTestPlans, id, "/restore"), std::move(stop)), "restoreTestPlan");
}

// --- Test file infos ---

TestFileInfoDTO TeamApiClient::createTestFileInfo(const CreateTestFileInfoRequestDTO& body, std::stop_token stop) {
    return decode<TestFileInfoDTO>(post(kTestFileInfos, body, std::move(stop)), "createTestFileInfo");
}

void TeamApiClient::deleteTestFileInfo(const Uuid& id, std::stop_token stop) {
    // With a stop token in second place this can only be the two-argument remove, because a token
    // does not convert to the label string of the other overload.
    remove(entityPath(kTestFileInfos, id), std::move(stop));
}

void TeamApiClient::restoreTestFileInfo(const Uuid& id, std::stop_token stop) {
    post(entityPath(kTestFileInfos, id, "/restore"), std::move(stop));
}

// --- Script presets ---

PresetDTO TeamApiClient::createPreset(const CreatePresetRequestDTO& body, std::stop_token stop) {
    return decode<PresetDTO>(post(kPresets, body, std::move(stop)), "createPreset");
}

PresetDTO TeamApiClient::updatePreset(const Uuid& id, const UpdatePresetRequestDTO& body, std::stop_token stop) {
    return decode<PresetDTO>(put(entityPath(kPresets, id), body, std::move(stop)), "updatePreset");
}

PresetDTO TeamApiClient::copyPresetToTeam(const Uuid& id, std::stop_token stop) {
    // The source preset is addressed by id; the PresetDTO returned is whatever the reply
    // describes, so callers should take the id from it and not assume it equals `id`.
    return decode<PresetDTO>(post(entityPath(kPresets, id, "/copy-to-team"), std::move(stop)), "copyPresetToTeam");
}

void TeamApiClient::deletePreset(const Uuid& id, std::stop_token stop) { remove(entityPath(kPresets, id), std::move(stop)); }

void TeamApiClient::restorePreset(const Uuid& id, std::stop_token stop) {
    post(entityPath(kPresets, id, "/restore"), std::move(stop));
}

// --- Sync, change history, sessions ---

void TeamApiClient::appendQueryItemIfNotEmpty(const std::string& name, const std::optional<std::string>& value,
                                              QueryItems& items) {
    // The presence test has to come first, since reading an absent optional is undefined. An
    // absent value and "" both add nothing, while "x" under the name "platform" adds platform=x.
    if (value && !value->empty()) items.emplace_back(name, *value);
}

SyncResponseDTO TeamApiClient::fetchSyncPage(const std::optional<std::string>& since, std::int64_t limit,
                                             std::stop_token stop) {
    // The limit goes in first and without a range check; url keeps the order of the items, so it
    // also comes first in the query.
    QueryItems items{{"limit", std::to_string(limit)}};
    if (since) items.emplace_back("since", *since); // an empty since is sent empty
    // The decode label is "sync", not the method's name, which matters when searching the logs for
    // a failed reply.
    return decode<SyncResponseDTO>(get(url("api/v1/sync", items), std::move(stop)), "sync");
}

ChangeRecordListResponseDTO TeamApiClient::fetchChangeRecords(const std::string& entityType, const Uuid& entityId,
                                                              std::int64_t offset, std::int64_t limit,
                                                              std::stop_token stop) {
    // All four items are sent each time, an empty entityType included, because this list does not
    // go through appendQueryItemIfNotEmpty.
    const QueryItems items{{"entityType", entityType},
                           {"entityId", entityId.toString()},
                           {"offset", std::to_string(offset)},
                           {"limit", std::to_string(limit)}};
    return decode<ChangeRecordListResponseDTO>(get(url("api/v1/change-records", items), std::move(stop)),
                                               "fetchChangeRecords");
}

SearchTestSessionResponseDTO TeamApiClient::searchTestSessions(const SessionSearchRequest& request,
                                                               const std::optional<SessionSearchCursorDTO>& cursor,
                                                               const std::optional<std::string>& createdMax,
                                                               std::int64_t limit, std::stop_token stop) {
    // Filters are added one by one after the limit, so a search with no filters and no cursor
    // sends the limit alone.
    QueryItems items{{"limit", std::to_string(limit)}};
    // An empty query leaves out `q` altogether. The text is not trimmed, so a single space counts
    // as a query and is sent.
    if (!request.query.empty()) items.emplace_back("q", request.query);
    // The id has to become text before the helper can take it; when the request has none, the
    // optional stays empty and the helper skips it.
    std::optional<std::string> applicationId;
    if (request.applicationId) applicationId = request.applicationId->toString();
    appendQueryItemIfNotEmpty("applicationId", applicationId, items);
    appendQueryItemIfNotEmpty("platform", request.platform, items);
    appendQueryItemIfNotEmpty("outcome", request.outcome, items);
    appendQueryItemIfNotEmpty("createdFrom", request.createdFromISO, items);
    appendQueryItemIfNotEmpty("createdTo", request.createdToISO, items);
    // Comes from the caller's argument and not from the request, and is independent of createdTo:
    // both can stand in the same query.
    appendQueryItemIfNotEmpty("createdMax", createdMax, items);
    // The cursor's two parts go out together to mark one position in the results. Without a cursor
    // neither name appears in the query.
    if (cursor) {
        appendQueryItemIfNotEmpty("cursorCreatedAt", cursor->createdAt, items);
        appendQueryItemIfNotEmpty("cursorId", cursor->id.toString(), items);
    }
    return decode<SearchTestSessionResponseDTO>(get(url("api/v1/test-sessions/search", items), std::move(stop)),
                                                "searchTestSessions");
}

TestSessionDTO TeamApiClient::createTestSession(const CreateTestSessionRequestDTO& body, std::stop_token stop) {
    return decode<TestSessionDTO>(post(kTestSessions, body, std::move(stop)), "createTestSession");
}

void TeamApiClient::deleteTestSession(const Uuid& id, std::stop_token stop) {
    // Addresses the session itself, whereas deleteTestSessionPermanently adds a suffix;
    // restoreTestSession is the counterpart of this call.
    remove(entityPath(kTestSessions, id), std::move(stop));
}

void TeamApiClient::restoreTestSession(const Uuid& id, std::stop_token stop) {
    post(entityPath(kTestSessions, id, "/restore"), std::move(stop));
}

void TeamApiClient::deleteTestSessionPermanently(const Uuid& id, std::stop_token stop) {
    // The "/permanent" suffix alone sets this apart from deleteTestSession; dropping it would turn
    // the call into that one without any error here.
    remove(entityPath(kTestSessions, id, "/permanent"), std::move(stop));
}

TestSessionDTO TeamApiClient::archiveSessionForMe(const Uuid& id, std::stop_token stop) {
    // Neither the path nor a request record names a user, so whose archive is meant has to come
    // from the headers that makeRequest adds.
    return decode<TestSessionDTO>(post(entityPath(kTestSessions, id, "/archive-for-me"), std::move(stop)),
                                  "archiveSessionForMe");
}

TestSessionDTO TeamApiClient::restoreSessionForMe(const Uuid& id, std::stop_token stop) {
    // The same path as in archiveSessionForMe: POST sets the archive mark and DELETE takes it
    // away, so the two suffixes must stay equal.
    const auto path = entityPath(kTestSessions, id, "/archive-for-me");
    return decode<TestSessionDTO>(remove(pathURL(path), path, std::move(stop)), "restoreSessionForMe");
}

TestSessionDTO TeamApiClient::addTestSessionShare(const Uuid& id, const Uuid& recipientUserId, std::stop_token stop) {
    // The recipient is wrapped in a one-member record because the post template needs a body with
    // encode(). The temporary lives until the call is over.
    return decode<TestSessionDTO>(
        post(entityPath(kTestSessions, id, "/shares"), RecipientBody{recipientUserId}, std::move(stop)),
        "addTestSessionShare");
}

TestSessionDTO TeamApiClient::removeTestSessionShare(const Uuid& id, const Uuid& userId, std::stop_token stop) {
    // The joined suffix is a temporary string seen through a string_view; it outlives the
    // entityPath call, which copies it. The result has the form
    // "api/v1/test-sessions/<ID>/shares/<user ID>".
    const auto path = entityPath(kTestSessions, id, "/shares/" + userId.toString());
    return decode<TestSessionDTO>(remove(pathURL(path), path, std::move(stop)), "removeTestSessionShare");
}

TestSessionDTO TeamApiClient::addSessionTag(const Uuid& id, const Uuid& tagId, std::stop_token stop) {
    // Follows the pattern of shares: the tag id goes in the body when added and in the path when
    // removed.
    return decode<TestSessionDTO>(post(entityPath(kTestSessions, id, "/tags"), TagBody{tagId}, std::move(stop)),
                                  "addSessionTag");
}

TestSessionDTO TeamApiClient::removeSessionTag(const Uuid& id, const Uuid& tagId, std::stop_token stop) {
    const auto path = entityPath(kTestSessions, id, "/tags/" + tagId.toString());
    return decode<TestSessionDTO>(remove(pathURL(path), path, std::move(stop)), "removeSessionTag");
}

// --- Authoring notes ---

AuthoringNotesTopicDTO TeamApiClient::getAuthoringNotesTopic(const Uuid& appId, const std::string& topic,
                                                             std::stop_token stop) {
    // The topic is one path segment whatever it holds.
    const auto topicURL = UrlBuilder(baseURL_).appendingPath(notesPath(appId) + "/topics").appendingPathSegment(topic).url();
    // get takes a finished URL, not a path as put and post do, so the topic's segment reaches it
    // already built.
    return decode<AuthoringNotesTopicDTO>(get(topicURL, std::move(stop)), "getAuthoringNotesTopic");
}

std::vector<AuthoringNotesIndexDTO> TeamApiClient::getAuthoringNotesIndexes(const std::vector<Uuid>& appIds,
                                                                            std::stop_token stop) {
    // One request covers all the applications: two ids give "A,B". Testing for an empty string
    // before each comma works because an id's text is not empty. With no ids the text stays empty
    // and the request is still sent.
    std::string joined;
    for (const auto& id : appIds) {
        if (!joined.empty()) joined += ",";
        joined += id.toString();
    }
    // The reply wraps the list in an object, and its member is moved out of the temporary. Nothing
    // here matches the list to the order or number of `appIds`, so callers must pair the entries
    // themselves.
    return decode<AuthoringNotesIndexesResponseDTO>(
               get(url("api/v1/authoring-notes/indexes", {{"appIds", joined}}), std::move(stop)),
               "getAuthoringNotesIndexes")
        .indexes;
}

AuthoringNotesTopicDTO TeamApiClient::updateAuthoringNotesTopic(const Uuid& appId, const std::string& topic,
                                                                const UpdateAuthoringNotesRequestDTO& body,
                                                                std::stop_token stop) {
    // This text is just the log label and holds the topic as given. The request's address is built
    // separately below, where the topic is added as a single segment.
    const auto path = notesPath(appId) + "/topics/" + topic;
    auto encoded = body.encode();
    const auto topicURL = UrlBuilder(baseURL_).appendingPath(notesPath(appId) + "/topics").appendingPathSegment(topic).url();
    // Calls send directly because put would form the URL from the plain path through pathURL, and
    // the topic would no longer be treated as one segment. send expects a body that is already
    // encoded, hence the encode() above.
    return decode<AuthoringNotesTopicDTO>(send("PUT", topicURL, path, std::move(encoded), std::move(stop)),
                                          "updateAuthoringNotesTopic");
}

DeleteNotesTopicResponseDTO TeamApiClient::deleteAuthoringNotesTopic(const Uuid& appId, const std::string& topic,
                                                                     const std::optional<Uuid>& ifMatchId,
                                                                     std::stop_token stop) {
    const auto path = notesPath(appId) + "/topics/" + topic;
    // A named builder is needed because the query item is conditional. The result of the chained
    // calls is not kept, so this relies on them changing `builder` itself.
    UrlBuilder builder(baseURL_);
    builder.appendingPath(notesPath(appId) + "/topics").appendingPathSegment(topic);
    // The id travels as a query item; without one the parameter is absent, not empty.
    if (ifMatchId) builder.addingQueryItem("ifMatchId", ifMatchId->toString());
    // The label is the plain path, so it does not show whether an `ifMatchId` was sent.
    return decode<DeleteNotesTopicResponseDTO>(remove(builder.url(), path, std::move(stop)), "deleteAuthoringNotesTopic");
}

ResetNotesResponseDTO TeamApiClient::resetAuthoringNotes(const Uuid& appId, std::stop_token stop) {
    const auto path = notesPath(appId);
    // DELETE on the bare notes path covers the application's notes as a whole;
    // deleteAuthoringNotesTopic reaches one topic through "/topics/".
    return decode<ResetNotesResponseDTO>(remove(pathURL(path), path, std::move(stop)), "resetAuthoringNotes");
}

AuthoringNotesIndexDTO TeamApiClient::setAuthoringNotesLanguage(const Uuid& appId, const std::string& language,
                                                                std::stop_token stop) {
    // The reply is read as the notes index and not as a topic, so a caller can refresh its index
    // from the result.
    return decode<AuthoringNotesIndexDTO>(
        put(notesPath(appId) + "/language", UpdateNotesLanguageRequestDTO{language}, std::move(stop)),
        "setAuthoringNotesLanguage");
}

} // namespace kelvora
