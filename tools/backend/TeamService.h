#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "ApiTypes.h"
#include "AuthService.h"

namespace kelvora::backend {

class AccountDirectory;
class BackendStore;
class RecordSchema;
class Router;
struct StoredRecord;

// The caller of a team request and the organization whose records it works on.
struct TeamContext {
    Caller caller;
    std::string orgId;
    std::string role;
};

// The team API: catalogue entities, test sessions, change records and the sync feed.
class TeamService {
public:
    TeamService(BackendStore& store, AccountDirectory& accounts, AuthService& auth);

    void registerRoutes(Router& router);

    // The caller with its organization, or the 401/403 to answer.
    std::variant<TeamContext, ApiReply> context(const ApiRequest& request);
    // The record of this kind and id in the caller's organization, or the 404/403 to answer.
    std::variant<StoredRecord, ApiReply> load(const TeamContext& ctx, const std::string& kind, const std::string& id);
    // Stores `doc` under a new change stamp with a change record of `changeType` (none when empty).
    void write(const TeamContext& ctx, const std::string& kind, nlohmann::json& doc, std::int64_t version,
               const std::string& changeType);

    // Seeding: stores a record of a kind in an organization, filling the usual defaults.
    void seedRecord(const std::string& kind, nlohmann::json doc, const std::string& orgId, const std::string& ownerId);

    static std::string nowText(BackendStore& store);

private:
    using Build = std::function<std::variant<nlohmann::json, ApiReply>(const TeamContext&, const nlohmann::json& body)>;
    // Returns the change type, "" for no change, or the refusal.
    using Mutate = std::function<std::variant<std::string, ApiReply>(const TeamContext&, nlohmann::json& doc,
                                                                     const nlohmann::json& body)>;

    ApiReply create(ApiRequest& request, const std::string& kind, const RecordSchema& schema, const Build& build);
    ApiReply modify(ApiRequest& request, const std::string& kind, const RecordSchema* schema, const Mutate& mutate);
    void addCatalogueRoutes(Router& router);
    void addSessionRoutes(Router& router);

    ApiReply syncPage(const ApiRequest& request);
    ApiReply changeRecords(const ApiRequest& request);
    ApiReply searchSessions(const ApiRequest& request);

    BackendStore& store_;
    AccountDirectory& accounts_;
    AuthService& auth_;
};

} // namespace kelvora::backend
