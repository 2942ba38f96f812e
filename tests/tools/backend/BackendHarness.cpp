#include "BackendHarness.h"

#include <httplib.h>

#include "ApiTypes.h"
#include "Jwt.h"
#include "support/SecureRandom.h"
#include "support/Sha256.h"

namespace kelvora::backend::testing {

using nlohmann::json;

std::string HttpReply::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

BackendHarness::BackendHarness(std::function<void(BackendOptions&)> configure) : data_("kelvora-backend-test") {
    options_.dataFolder = data_.path() / "data";
    options_.clock = &clock_;
    options_.quiet = true;
    if (configure) configure(options_);
    server_ = std::make_unique<BackendServer>(options_);
    server_->start();
}

BackendHarness::~BackendHarness() { server_->stop(); }

void BackendHarness::restart() {
    server_->stop();
    server_.reset();
    server_ = std::make_unique<BackendServer>(options_);
    server_->start();
}

HttpReply BackendHarness::call(const HttpCall& c) {
    httplib::Client client("127.0.0.1", c.port ? c.port : server_->port());
    client.set_connection_timeout(5);
    client.set_read_timeout(c.readTimeoutMs / 1000, (c.readTimeoutMs % 1000) * 1000);
    httplib::Headers headers;
    for (const auto& [name, value] : c.headers) headers.emplace(name, value);
    httplib::Result result{nullptr, httplib::Error::Unknown};
    if (c.method == "GET") result = client.Get(c.path, headers);
    else if (c.method == "POST") result = client.Post(c.path, headers, c.body, c.contentType);
    else if (c.method == "PUT") result = client.Put(c.path, headers, c.body, c.contentType);
    else if (c.method == "PATCH") result = client.Patch(c.path, headers, c.body, c.contentType);
    else if (c.method == "DELETE") result = client.Delete(c.path, headers, c.body, c.contentType);
    HttpReply reply;
    if (!result) return reply;
    reply.status = result->status;
    reply.body = result->body;
    for (const auto& [name, value] : result->headers) reply.headers.emplace(name, value);
    return reply;
}

HttpReply BackendHarness::get(const std::string& path, const std::string& token) {
    HttpCall c;
    c.path = path;
    if (!token.empty()) c.headers["Authorization"] = "Bearer " + token;
    return call(c);
}

HttpReply BackendHarness::send(const std::string& method, const std::string& path, const json& body,
                               const std::string& token) {
    HttpCall c;
    c.method = method;
    c.path = path;
    c.body = body.is_null() ? std::string() : body.dump();
    if (!token.empty()) c.headers["Authorization"] = "Bearer " + token;
    return call(c);
}

BackendHarness::Member BackendHarness::seedMember(const std::string& email) {
    const auto seeded = server_->seed(json{{"users", {{{"email", email}, {"displayName", "Member " + email}}}}}.dump());
    return signIn(seeded.userIds.front(), seeded.orgId);
}

BackendHarness::Member BackendHarness::signIn(const std::string& userId, const std::string& orgId) {
    const json session = json::parse(server_->signIn(userId));
    return Member{userId, orgId, session["accessToken"], session["refreshToken"]};
}

std::pair<std::string, std::string> pkcePair() {
    const auto bytes = SecureRandom::bytes(48);
    const std::string verifier = base64UrlEncode(std::string_view(reinterpret_cast<const char*>(bytes.data()), 48));
    const auto digest = Sha256::digest(verifier);
    return {verifier, base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()))};
}

std::string devIdToken(BackendHarness& backend, const std::string& loginHint, int port) {
    const auto [verifier, challenge] = pkcePair();
    const std::string redirect = "http://127.0.0.1:53682/oauthredirect";
    std::string path = "/dev/oauth/authorize?client_id=kelvora-local.apps.googleusercontent.com&redirect_uri=" +
                       percentEncode(redirect) + "&response_type=code&scope=openid%20email%20profile" +
                       "&state=st4te&code_challenge=" + challenge + "&code_challenge_method=S256";
    if (!loginHint.empty()) path += "&login_hint=" + percentEncode(loginHint);
    HttpCall authorize;
    authorize.path = path;
    authorize.port = port;
    const auto authorized = backend.call(authorize);
    const std::string location = authorized.header("Location");
    const auto codeAt = location.find("code=");
    const std::string code = location.substr(codeAt + 5, location.find('&', codeAt) - codeAt - 5);
    HttpCall token;
    token.method = "POST";
    token.port = port;
    token.path = "/dev/oauth/token";
    token.contentType = "application/x-www-form-urlencoded";
    token.body = "client_id=kelvora-local.apps.googleusercontent.com&code=" + code + "&code_verifier=" + verifier +
                 "&grant_type=authorization_code&redirect_uri=" + percentEncode(redirect);
    return backend.call(token).json().value("id_token", "");
}

} // namespace kelvora::backend::testing
