/*
 * Finds the handler for a request by comparing path segments with the routes in their order of
 * registration. Patterns and request paths go through the same splitPath, so leading, trailing or
 * doubled slashes make no difference. The first route that fits both path and method wins.
 */
#include "Router.h"

namespace kelvora::backend {

std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        // Empty pieces are dropped: "/a//b/" gives "a" and "b".
        if (j > i) out.emplace_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

void Router::add(std::string method, std::string_view pattern, Handler handler, Options options) {
    routes_.push_back(Route{std::move(method), splitPath(pattern), std::move(handler), options});
}

Router::Match Router::match(ApiRequest& request) const {
    Match result;
    const auto parts = splitPath(request.path);
    for (const auto& route : routes_) {
        if (route.segments.size() != parts.size()) continue;
        std::map<std::string, std::string> params;
        bool ok = true;
        for (std::size_t i = 0; i < parts.size() && ok; ++i) {
            const auto& seg = route.segments[i];
            if (seg.size() > 2 && seg.front() == '{' && seg.back() == '}') {
                params[seg.substr(1, seg.size() - 2)] = parts[i];
            } else {
                ok = seg == parts[i];
            }
        }
        if (!ok) continue;
        // The search goes on, since a later route may take the same path under this method.
        if (route.method != request.method) {
            result.pathKnown = true;
            continue;
        }
        request.params = std::move(params);
        // Points into routes_, so a later add can leave it dangling.
        result.handler = &route.handler;
        result.options = route.options;
        result.pathKnown = true;
        return result;
    }
    return result;
}

} // namespace kelvora::backend
