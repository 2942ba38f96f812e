#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::backend {

// One request as the route handlers see it; header names are lower-cased.
struct ApiRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;
    std::map<std::string, std::string> params; // the {name} pieces of the matched route
    std::string body;
    std::string remoteAddress;

    std::string header(std::string_view name) const;
    bool hasQuery(std::string_view name) const { return query.count(std::string(name)) != 0; }
    std::string queryValue(std::string_view name) const;
    std::string param(std::string_view name) const;
};

struct ApiReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;

    static ApiReply json(int status, std::string body);
    // {"errorCode": code, "message": message}
    static ApiReply error(int status, std::string_view code, std::string_view message);
    static ApiReply empty(int status);
};

} // namespace kelvora::backend

namespace kelvora::backend {
// application/x-www-form-urlencoded and query text: "a=1&b=x%20y" ("+" is a space).
std::map<std::string, std::string> parseFormText(std::string_view text);
std::string percentEncode(std::string_view text);
} // namespace kelvora::backend
