#pragma once

#include <functional>
#include <string>

#include "ApiTypes.h"

namespace kelvora::backend {

class BackendStore;
class ObjectStore;
class Router;
class TeamService;

// The artifact API of a test session: presign (upload URLs, or the artifact already held with
// the same kind and content), register (only for objects the store holds with the declared
// content), and download links. Artifact records live in a table of their own; registered
// ones are also listed in the session record's "artifacts".
class ArtifactService {
public:
    // `serverURL` gives the server's own address, used when a request names no loopback host.
    ArtifactService(BackendStore& store, TeamService& team, ObjectStore& objects, std::function<std::string()> serverURL);

    void registerRoutes(Router& router);

    static constexpr int urlLifetimeSeconds = 900;

private:
    ApiReply presign(ApiRequest& request);
    ApiReply registerArtifacts(ApiRequest& request);
    ApiReply download(ApiRequest& request);
    std::string baseURL(const ApiRequest& request) const;

    BackendStore& store_;
    TeamService& team_;
    ObjectStore& objects_;
    std::function<std::string()> serverURL_;
};

} // namespace kelvora::backend
