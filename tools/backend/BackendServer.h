#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BackendOptions.h"
#include "FaultPlan.h"

namespace kelvora::backend {

class ObjectStore;

// One request as the journal keeps it (never a token or code; query and body only when the
// options ask for them).
struct JournalEntry {
    std::string method;
    std::string path;
    int status = 0;
    std::string idempotencyKey;
    bool faulted = false; // answered by a fault, the route did not run
    std::string query;    // the query text as sent, with journalContent
    std::string body;     // the request body as sent, with journalContent
};

// The local backend: serves the REST API on 127.0.0.1 over the data folder, and offers the
// controls that tests use to shape what it does.
class BackendServer {
public:
    explicit BackendServer(BackendOptions options);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Opens the data folder and binds the port; the server answers once this returns.
    void start();
    void stop();
    std::uint16_t port() const;
    std::string url() const; // "http://127.0.0.1:<port>"

    // --- Test control ---
    struct SeedResult {
        std::string orgId;
        std::vector<std::string> userIds;
    };
    // Stores a fixture (JSON text: "organization", "users", the record lists of the sync page,
    // "invitations"); the records go into the fixture's organization, which is made when absent.
    SeedResult seed(std::string_view fixtureJson);
    // A signed-in session for a user, as the exchange answers it (JSON text).
    std::string signIn(const std::string& userId, const std::string& deviceName = "Test Device");
    FaultPlan& faults();
    // The object storage behind the presigned URLs (valid after start).
    ObjectStore& objects();
    void expireAccessTokens();
    void expireRefreshTokens();
    int revokeSessions(const std::string& userId);
    bool removeMembership(const std::string& orgId, const std::string& userId);
    void setDatabaseAsleep(bool asleep);
    void setDevIdentity(const std::string& subject, const std::string& email, const std::string& name);
    std::vector<JournalEntry> journal() const;
    void clearJournal();

    // --- Notes test control: a teammate's change, made as `userId` through the notes routes ---
    // The route's reply (JSON text); a written topic's new version is its "id".
    std::string writeNotesTopicAs(const std::string& userId, const std::string& appId, const std::string& topic,
                                  const std::string& notes);
    std::string deleteNotesTopicAs(const std::string& userId, const std::string& appId, const std::string& topic);

    static std::string signingKeyFileName() { return "signing.key"; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kelvora::backend
