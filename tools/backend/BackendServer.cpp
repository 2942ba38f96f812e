#include "BackendServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "AccountDirectory.h"
#include "ArtifactService.h"
#include "AuthService.h"
#include "FeedbackService.h"
#include "BackendStore.h"
#include "Jwt.h"
#include "NotesService.h"
#include "ObjectStore.h"
#include "OrganizationService.h"
#include "PublicService.h"
#include "Router.h"
#include "TeamService.h"
#include "support/Clock.h"
#include "support/FileUtil.h"
#include "support/KelvoraError.h"
#include "support/SecureRandom.h"
#include "support/Uuid.h"

namespace kelvora::backend {

using nlohmann::json;

namespace {

// The HMAC key of every token this backend signs: made once, kept in the data folder (0600).
std::string loadOrCreateSigningKey(const std::filesystem::path& file) {
    // An existing key is reused, so tokens signed before a restart still verify. A file that is
    // too short is refused rather than replaced, because a new key would invalidate every token
    // signed with the old one.
    if (auto text = readFile(file)) {
        if (text->size() >= 64) return *text;
        throw KelvoraError("The signing key " + file.string() + " is damaged.");
    }
    const std::string key = SecureRandom::hex(32);
    // O_EXCL makes the create fail if the file already exists, for example when another process
    // made it after the read above or when it could not be read. The mode is given at creation, so
    // the key is at no moment on disk with wider permissions.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw KelvoraError("Cannot create the signing key " + file.string() + ".");
    // A partial write counts as a failure, so a key cut off on disk is not returned to the caller.
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!written) throw KelvoraError("Cannot write the signing key " + file.string() + ".");
    return key;
}

// Decides which requests take part in idempotent replay. Anything but GET, HEAD and OPTIONS counts
// as a write, and the comparison expects upper case.
bool isWrite(const std::string& method) { return method != "GET" && method != "HEAD" && method != "OPTIONS"; }

std::string lowercase(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The refusal of a client whose version or channel the backend no longer serves, or nullopt.
std::optional<ApiReply> versionGate(const BackendOptions& options, const ApiRequest& request) {
    const std::string channel = request.header("x-app-channel");
    // The channel is tested before the version, so a client on the closed channel is refused
    // whatever version it sends, and also when no minimum version is set.
    if (options.closedChannel && channel == *options.closedChannel)
        return ApiReply::json(426, json{{"error", "channel_closed"},
                                        {"channel", channel},
                                        {"message", "This release channel is closed. Install the stable release."}}
                                       .dump());
    const std::string version = request.header("x-app-version");
    // A request without the version header passes. A header that is present but empty does not
    // leave here: it fails the numeric test below and gets the 426.
    if (!options.minVersion || !request.headers.count("x-app-version")) return std::nullopt;
    std::int64_t number = 0;
    // At most 17 digits are accepted, which keeps std::stoll within 64 bits, so it cannot throw.
    // With a minimum of 12, "12" passes, while "11", "1.2" and "v13" are all refused.
    const bool numeric = !version.empty() && version.size() < 18 &&
                         version.find_first_not_of("0123456789") == std::string::npos;
    if (numeric) number = std::stoll(version);
    if (numeric && number >= *options.minVersion) return std::nullopt;
    // The reply keeps latest_version from falling below min_version: with a minimum of 5 and the
    // default latest version of 1, the client is told 5 for both.
    return ApiReply::json(426, json{{"error", "upgrade_required"},
                                    {"min_version", *options.minVersion},
                                    {"latest_version", std::max(options.latestVersion, *options.minVersion)},
                                    {"channel", channel.empty() ? "stable" : channel},
                                    {"download_url", options.downloadUrl}}
                                   .dump());
}

} // namespace

// Holds the server's whole state. Members are destroyed in reverse order of declaration, so the
// services go before the store, options and clock they refer to; keep a new service below whatever
// it uses.
struct BackendServer::Impl {
    // The clock reference binds to the caller's clock or to the member systemClock, without a
    // copy. It relies on options and systemClock being declared before it, and a clock passed in
    // must outlive the server.
    explicit Impl(BackendOptions o) : options(std::move(o)), clock(options.clock ? *options.clock : systemClock) {}

    BackendOptions options;
    SystemClock systemClock;
    Clock& clock;
    // Atomic because setDatabaseAsleep() writes it from the test's thread while request threads
    // read it without the data mutex.
    std::atomic<bool> asleep{false};
    FaultPlan faults;

    std::mutex dataMutex; // every use of the database
    std::unique_ptr<BackendStore> store;
    std::unique_ptr<AccountDirectory> accounts;
    std::unique_ptr<Jwt> jwt;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<TeamService> team;
    std::unique_ptr<NotesService> notes;
    std::unique_ptr<OrganizationService> organizations;
    std::unique_ptr<PublicService> publicApi;
    std::unique_ptr<FeedbackService> feedback;
    // Object storage and the artifact API over it.
    std::unique_ptr<ObjectStore> objects;
    std::unique_ptr<ArtifactService> artifacts;
    Router router;

    httplib::Server http;
    std::thread listener;
    // Stays -1 until start() has bound the socket.
    int port = -1;

    // Separate from dataMutex, so reading or adding journal entries does not wait for a route that
    // holds the database.
    mutable std::mutex journalMutex;
    // Gains one entry per recorded request and is emptied by clearJournal().
    std::vector<JournalEntry> journal;

    void open();
    void openObjectStorage();
    void handle(const httplib::Request& req, httplib::Response& res);
    ApiReply dispatch(ApiRequest& request, bool& faulted);
    void record(const ApiRequest& request, int status, bool faulted, std::chrono::steady_clock::time_point start,
                const std::string& target = {});
};

void BackendServer::Impl::open() {
    if (options.dataFolder.empty()) throw KelvoraError("The backend needs a data folder.");
    // The folder may already exist. Its permissions are replaced on each open, so a folder that
    // was created with wider access is narrowed to its owner before the key and database are
    // opened in it.
    std::filesystem::create_directories(options.dataFolder);
    std::filesystem::permissions(options.dataFolder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    // The order matters from here on: each service receives references to objects made above it,
    // and dereferencing a unique_ptr that is still empty would be undefined.
    store = std::make_unique<BackendStore>(options.dataFolder / "backend.sqlite", clock);
    jwt = std::make_unique<Jwt>(loadOrCreateSigningKey(options.dataFolder / signingKeyFileName()));
    accounts = std::make_unique<AccountDirectory>(*store);
    auth = std::make_unique<AuthService>(*store, *accounts, options, *jwt);
    team = std::make_unique<TeamService>(*store, *accounts, *auth);
    notes = std::make_unique<NotesService>(*store, *team, options);
    organizations = std::make_unique<OrganizationService>(*store, *accounts, *auth);
    publicApi = std::make_unique<PublicService>(*store, *auth, options, asleep);
    publicApi->registerRoutes(router);
    auth->registerRoutes(router);
    team->registerRoutes(router);
    notes->registerRoutes(router);
    organizations->registerRoutes(router);
    feedback = std::make_unique<FeedbackService>(*store, *auth, options);
    feedback->registerRoutes(router);
    // Comes last because it reads the signing key file, which must exist by now, and uses the
    // store and the team service.
    openObjectStorage();
}

void BackendServer::Impl::openObjectStorage() {
    // Object URLs are signed with a key derived from the signing key, which stays in the data folder (0600).
    const std::string objectKey = Jwt::hmacSha256(readFile(options.dataFolder / signingKeyFileName()).value_or(""),
                                                  "kelvora-object-urls");
    // Object requests bypass handle(), so the store reports them through this callback to reach
    // the same journal. Such entries carry no idempotency key, query or body, and their logged
    // time is close to zero because the start time is taken at the call itself.
    objects = std::make_unique<ObjectStore>(
        options.dataFolder / "objects", objectKey, clock, faults,
        [this](const std::string& method, const std::string& path, int status, bool faulted) {
            ApiRequest request;
            request.method = method;
            request.path = path;
            record(request, status, faulted, std::chrono::steady_clock::now());
        });
    // The base URL is computed when asked for, not here: open() runs before start() binds the
    // port, so a string built now would contain -1.
    artifacts = std::make_unique<ArtifactService>(*store, *team, *objects, [this] {
        return "http://127.0.0.1:" + std::to_string(port);
    });
    artifacts->registerRoutes(router);
}

ApiReply BackendServer::Impl::dispatch(ApiRequest& request, bool& faulted) {
    // Faults come before routing, so one can answer for a path that has no route, and no handler
    // runs and no data changes when one is taken.
    if (auto fault = faults.take(request.method, request.path)) {
        faulted = true;
        // The delay uses the injected clock and runs before dataMutex is taken, so a slow fault
        // does not hold up other requests.
        if (fault->delay.count() > 0) clock.sleepFor(fault->delay);
        ApiReply reply = ApiReply::json(fault->status, fault->body);
        // With the content type cleared, handle() sets no content and the client receives a bare
        // status.
        if (fault->body.empty()) reply.contentType.clear();
        return reply;
    }
    const auto match = router.match(request);
    // A known path with the wrong method gets 405, an unknown path 404.
    if (!match.handler) {
        return match.pathKnown ? ApiReply::error(405, "METHOD_NOT_ALLOWED", "The method is not allowed here.")
                               : ApiReply::error(404, "NOT_FOUND", "No such endpoint.");
    }
    // The gate precedes the sleep check, so an outdated client is told to upgrade even while the
    // database is asleep. Routes that are not gated skip it.
    if (match.options.gated)
        if (auto refusal = versionGate(options, request)) return *refusal;
    if (match.options.needsDatabase && asleep)
        return ApiReply::error(503, "DB_UNAVAILABLE", "The database is asleep.");

    // Held to the end of the request, so routes run one at a time. It also makes the lookup of a
    // stored reply and the later store one step: two simultaneous requests with the same key
    // cannot both run the handler.
    std::lock_guard lock(dataMutex);
    // A key names one request of one caller: another caller's key never replays this answer.
    const std::string key = request.header("idempotency-key");
    // Stays empty for reads and for writes without a key, which turns off both replay and storing.
    // Otherwise user u1 sending POST to api/v1/items with key k7 gives "idem|u1|POST
    // api/v1/items|k7".
    std::string replyKey;
    if (isWrite(request.method) && !key.empty()) {
        auto who = auth->authenticate(request);
        const auto* caller = std::get_if<Caller>(&who);
        replyKey = "idem|" + (caller ? caller->userId : std::string("-")) + "|" + request.method + " " + request.path +
                   "|" + key;
    }
    // A hit returns before the transaction starts, so the route's effects are not repeated. Only
    // status and body come back; extra headers of the first reply are not kept.
    if (!replyKey.empty())
        if (auto stored = store->storedReply(replyKey)) return ApiReply::json(stored->status, stored->body);
    try {
        // The route's changes and its stored reply commit together. If the handler throws, the
        // transaction is destroyed uncommitted and rolls back both, so a retry with the same key
        // runs the route afresh.
        SQLite::Transaction tx(store->db());
        ApiReply reply = (*match.handler)(request);
        // Only 2xx replies are kept: after a 409 or a 422, the same key may be tried again and
        // reaches the handler. A handler that returns an error status instead of throwing still
        // has its changes committed.
        if (!replyKey.empty() && reply.status >= 200 && reply.status < 300)
            store->storeReply(replyKey, reply.status, reply.body);
        tx.commit();
        return reply;
    } catch (const std::exception& e) {
        // The exception text goes to the log alone; the client gets a fixed message.
        if (!options.quiet) std::fprintf(stderr, "kelvora-backend: %s %s failed: %s\n", request.method.c_str(),
                                         request.path.c_str(), e.what());
        return ApiReply::error(500, "INTERNAL_ERROR", "The request failed on the server.");
    }
}

void BackendServer::Impl::record(const ApiRequest& request, int status, bool faulted,
                                 std::chrono::steady_clock::time_point start, const std::string& target) {
    {
        JournalEntry entry{request.method, request.path, status, request.header("idempotency-key"), faulted, {}, {}};
        if (options.journalContent) {
            // The query is cut from the raw target, so it stays exactly as sent: "/a?x=1%202" is
            // kept as "x=1%202". Without a question mark, or without a target, it remains empty.
            if (const auto mark = target.find('?'); mark != std::string::npos) entry.query = target.substr(mark + 1);
            entry.body = request.body;
        }
        // The entry is built before the lock and the log line is printed after it, so the mutex
        // covers just the append.
        std::lock_guard lock(journalMutex);
        journal.push_back(std::move(entry));
    }
    // Quiet silences the log line only; the entry is already in the journal.
    if (options.quiet) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::fprintf(stderr, "kelvora-backend: %s /%s %d %lld ms\n", request.method.c_str(), request.path.c_str(), status,
                 static_cast<long long>(ms.count()));
}

void BackendServer::Impl::handle(const httplib::Request& req, httplib::Response& res) {
    const auto start = std::chrono::steady_clock::now();
    ApiRequest request;
    request.method = req.method;
    // Routes, faults and the journal use paths without the leading slash: "/api/v1/x" becomes
    // "api/v1/x", and "/" becomes an empty string.
    request.path = req.path.size() > 1 ? req.path.substr(1) : std::string();
    for (const auto& [name, value] : req.params) request.query.emplace(name, value);
    // Names are lowercased because HTTP header names ignore case while the lookups here, such as
    // "idempotency-key", are written in lower case.
    for (const auto& [name, value] : req.headers) request.headers.emplace(lowercase(name), value);
    request.body = req.body;
    request.remoteAddress = req.remote_addr;

    bool faulted = false;
    const ApiReply reply = dispatch(request, faulted);
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    if (!reply.contentType.empty()) res.set_content(reply.body, reply.contentType.c_str());
    // The reply is recorded when the handler finishes, before the HTTP library sends it, so a
    // client that has its answer can already find the entry in the journal.
    record(request, reply.status, faulted, start, req.target);
}

BackendServer::BackendServer(BackendOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// Joins the listener before the members are destroyed; destroying a thread that is still joinable
// would end the process.
BackendServer::~BackendServer() { stop(); }

void BackendServer::start() {
    impl_->open();
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
    // The object handlers must be registered before the catch-all ones, since the library takes
    // the first pattern that matches. The upload handler gets a reader and consumes the body
    // itself instead of receiving it in the request.
    impl_->http.Put("/objects/.*", [this](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
        impl_->objects->handlePut(req, res, reader);
    });
    impl_->http.Get("/objects/.*",
                    [this](const httplib::Request& req, httplib::Response& res) { impl_->objects->handleGet(req, res); });
    impl_->http.Get(".*", handler);
    impl_->http.Post(".*", handler);
    impl_->http.Put(".*", handler);
    impl_->http.Patch(".*", handler);
    impl_->http.Delete(".*", handler);
    impl_->http.set_keep_alive_timeout(2);
    // Bodies over 64 MiB are rejected by the HTTP library, without a call to handle().
    impl_->http.set_payload_max_length(64 * 1024 * 1024);
    if (impl_->options.port == 0) {
        // Both branches leave -1 on failure, which the test below turns into an exception. With
        // port 0 the actual number is known only now, so callers read it through port() or url().
        impl_->port = impl_->http.bind_to_any_port("127.0.0.1");
    } else {
        impl_->port = impl_->http.bind_to_port("127.0.0.1", impl_->options.port) ? impl_->options.port : -1;
    }
    if (impl_->port <= 0) throw KelvoraError("Cannot listen on 127.0.0.1:" + std::to_string(impl_->options.port) + ".");
    impl_->listener = std::thread([this] { impl_->http.listen_after_bind(); });
    // A stop before the loop runs would be lost and its join would hang; the loop starts at once.
    while (!impl_->http.is_running()) std::this_thread::yield();
}

void BackendServer::stop() {
    // Nothing happens if the server was not started or is already stopped, so an explicit stop()
    // followed by the destructor is fine.
    if (!impl_ || !impl_->listener.joinable()) return;
    impl_->http.stop();
    impl_->listener.join();
}

// Meaningful once start() has returned, as is url(); before that the field holds -1.
std::uint16_t BackendServer::port() const { return static_cast<std::uint16_t>(impl_->port); }

std::string BackendServer::url() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

// Needs start() first, because open() creates the services used here. The whole fixture goes in
// under one lock and one transaction, so requests see all of it or nothing, and an exception part
// way leaves the database unchanged.
BackendServer::SeedResult BackendServer::seed(std::string_view fixtureJson) {
    const json fixture = json::parse(fixtureJson);
    if (!fixture.is_object()) throw KelvoraError("A fixture is a JSON object.");
    std::lock_guard lock(impl_->dataMutex);
    SQLite::Transaction tx(impl_->store->db());
    auto& accounts = *impl_->accounts;
    SeedResult result;

    json users = fixture.value("users", json::array());
    // At least one user is needed, because the first one creates the organization and is passed
    // along with each seeded record.
    if (users.empty()) users.push_back({{"email", "owner@kelvora.local"}, {"displayName", "Team Owner"}});
    for (const auto& u : users) {
        const std::string email = u.value("email", "");
        const std::string subject = u.value("subject", "google:seed:" + email);
        auto user = accounts.userBySubject(subject);
        if (!user) user = accounts.createUser(subject, email, u.value("displayName", ""), u.value("id", ""));
        // One id is added per fixture entry, even for a repeated user, which keeps this list
        // aligned with users for the loop over memberships.
        result.userIds.push_back(user->id);
    }

    const json orgSpec = fixture.value("organization", json::object());
    std::optional<BackendOrganization> org;
    // An existing organization is found only by id. A fixture without an id therefore makes a new
    // organization on each call.
    if (orgSpec.contains("id")) org = accounts.organization(orgSpec["id"].get<std::string>());
    const bool newOrg = !org;
    if (!org)
        org = accounts.createOrganization(orgSpec.value("name", "Seeded team"), orgSpec.value("type", "BUSINESS"),
                                          result.userIds.front(), orgSpec.value("id", ""));
    if (orgSpec.contains("teamPresetEditPolicy"))
        accounts.setPresetPolicy(org->id, orgSpec["teamPresetEditPolicy"].get<std::string>());
    result.orgId = org->id;
    for (std::size_t i = 0; i < users.size(); ++i) {
        if (users[i].value("noTeam", false)) continue;
        bool member = false;
        // Memberships are read again for each entry, so a user listed twice, or one who already
        // belongs to the organization, is not added again. The existing role then stays as it is.
        for (const auto& m : accounts.membershipsOf(result.userIds[i])) member = member || m.orgId == org->id;
        if (!member)
            accounts.addMember(org->id, result.userIds[i],
                               users[i].value("role", newOrg && i == 0 ? std::string("OWNER") : std::string("MEMBER")));
    }

    // Maps each fixture list to the kind its records are stored under. Lists are seeded in this
    // order, whatever their order in the JSON.
    static const std::pair<const char*, const char*> kLists[] = {
        {"applications", "application"}, {"testCases", "testCase"},   {"testFileInfos", "testFileInfo"},
        {"presets", "preset"},           {"testSuites", "testSuite"}, {"testPlans", "testPlan"},
        {"testSessions", "testSession"}, {"sessionTags", "sessionTag"},   {"changeRecords", "changeRecord"}};
    for (const auto& [key, kind] : kLists)
        for (const auto& doc : fixture.value(key, json::array()))
            impl_->team->seedRecord(kind, doc, org->id, result.userIds.front());
    for (const auto& inv : fixture.value("invitations", json::array()))
        impl_->organizations->addInvitation(org->id, inv.value("email", ""),
                                            inv.value("expiresAt", "2100-01-01T00:00:00.000Z"));
    tx.commit();
    return result;
}

std::string BackendServer::signIn(const std::string& userId, const std::string& deviceName) {
    std::lock_guard lock(impl_->dataMutex);
    return impl_->auth->signIn(userId, deviceName);
}

FaultPlan& BackendServer::faults() { return impl_->faults; }

ObjectStore& BackendServer::objects() { return *impl_->objects; }

void BackendServer::expireAccessTokens() {
    std::lock_guard lock(impl_->dataMutex);
    impl_->auth->expireAccessTokens();
}

void BackendServer::expireRefreshTokens() {
    std::lock_guard lock(impl_->dataMutex);
    impl_->auth->expireRefreshTokens();
}

int BackendServer::revokeSessions(const std::string& userId) {
    std::lock_guard lock(impl_->dataMutex);
    return impl_->auth->revokeSessions(userId);
}

bool BackendServer::removeMembership(const std::string& orgId, const std::string& userId) {
    // Waits for a running request to finish, so the membership does not vanish in the middle of a
    // route.
    std::lock_guard lock(impl_->dataMutex);
    return impl_->accounts->removeMember(orgId, userId);
}

// Takes no lock: a request that has already passed the check in dispatch() completes normally, and
// later ones see the new value.
void BackendServer::setDatabaseAsleep(bool asleep) { impl_->asleep = asleep; }

void BackendServer::setDevIdentity(const std::string& subject, const std::string& email, const std::string& name) {
    std::lock_guard lock(impl_->dataMutex);
    impl_->auth->setDevIdentity(subject, email, name);
}

std::vector<JournalEntry> BackendServer::journal() const {
    std::lock_guard lock(impl_->journalMutex);
    // Returns a copy, so the caller can walk it while request threads keep adding entries.
    return impl_->journal;
}

void BackendServer::clearJournal() {
    std::lock_guard lock(impl_->journalMutex);
    impl_->journal.clear();
}

// --- Notes test control ---

namespace {
// Runs one notes route as `userId`, past the fault plan and the journal.
std::string notesRouteAs(std::mutex& dataMutex, AuthService& auth, BackendStore& store, const Router& router,
                         const std::string& userId, ApiRequest request) {
    // The lock lives only inside this lambda. It has to be released before the second lock below,
    // because locking a std::mutex twice on one thread is undefined.
    const std::string session = [&] {
        std::lock_guard lock(dataMutex);
        return auth.signIn(userId, "Teammate Device");
    }();
    // Written in lower case by hand, since this request does not pass through handle(), which
    // normally lowercases the names.
    request.headers["authorization"] = "Bearer " + json::parse(session).at("accessToken").get<std::string>();
    const auto match = router.match(request);
    if (!match.handler) throw KelvoraError("No notes route for " + request.method + " " + request.path);
    // From here it mirrors dispatch(), without version gate, sleep check or stored replies. An
    // exception rolls back and reaches the test instead of becoming a 500, while an error reply is
    // returned as its JSON body, so the caller has to inspect it.
    std::lock_guard lock(dataMutex);
    SQLite::Transaction tx(store.db());
    const ApiReply reply = (*match.handler)(request);
    tx.commit();
    return reply.body;
}
} // namespace

std::string BackendServer::writeNotesTopicAs(const std::string& userId, const std::string& appId,
                                             const std::string& topic, const std::string& notes) {
    ApiRequest request;
    request.method = "PUT";
    // No leading slash, the form that handle() would produce.
    request.path = "api/v1/applications/" + appId + "/authoring-notes/topics/" + topic;
    // Each write carries a fresh UUID, so two writes with the same notes still send different ids.
    request.body = json{{"notes", notes}, {"id", Uuid::generate().toString()}}.dump();
    return notesRouteAs(impl_->dataMutex, *impl_->auth, *impl_->store, impl_->router, userId, std::move(request));
}

std::string BackendServer::deleteNotesTopicAs(const std::string& userId, const std::string& appId,
                                              const std::string& topic) {
    ApiRequest request;
    request.method = "DELETE";
    request.path = "api/v1/applications/" + appId + "/authoring-notes/topics/" + topic;
    return notesRouteAs(impl_->dataMutex, *impl_->auth, *impl_->store, impl_->router, userId, std::move(request));
}

} // namespace kelvora::backend
