#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ApiTypes.h"

namespace kelvora::backend {

// Maps a method and a path such as "api/v1/test-cases/{id}/publish" to a handler.
class Router {
public:
    using Handler = std::function<ApiReply(ApiRequest&)>;

    struct Options {
        bool needsDatabase = true; // answered 503 while the database sleeps
        bool gated = true;         // passes the client version and channel gate
    };

    void add(std::string method, std::string_view pattern, Handler handler, Options options);
    void add(std::string method, std::string_view pattern, Handler handler) {
        add(std::move(method), pattern, std::move(handler), Options{});
    }

    struct Match {
        const Handler* handler = nullptr;
        Options options;
        bool pathKnown = false; // some route has this path under another method
    };
    // Fills request.params on a match.
    Match match(ApiRequest& request) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> segments; // "{name}" marks a parameter
        Handler handler;
        Options options;
    };
    std::vector<Route> routes_;
};

std::vector<std::string> splitPath(std::string_view path);

} // namespace kelvora::backend
