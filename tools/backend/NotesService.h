#pragma once

#include <string>
#include <variant>

#include "ApiTypes.h"
#include "TeamService.h"

namespace kelvora::backend {

class BackendStore;
class Router;
struct BackendOptions;

// Authoring notes per tested application: topics, indexes, language and revisions.
class NotesService {
public:
    NotesService(BackendStore& store, TeamService& team, const BackendOptions& options);
    void registerRoutes(Router& router);

private:
    struct AppScope {
        TeamContext ctx;
        std::string appId;
    };
    // The caller and the application of the path, or the reply when either fails.
    std::variant<AppScope, ApiReply> scope(const ApiRequest& request);

    ApiReply getTopic(ApiRequest& request);
    ApiReply putTopic(ApiRequest& request);
    ApiReply deleteTopic(ApiRequest& request);
    ApiReply reset(ApiRequest& request);
    ApiReply setLanguage(ApiRequest& request);
    ApiReply indexes(ApiRequest& request);

    BackendStore& store_;
    TeamService& team_;
    const BackendOptions& options_;
};

} // namespace kelvora::backend
