#include "auth/BackendRequestAuthorizer.h"

#include <array>
#include <cctype>
#include <exception>

#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "backend/HTTPRequestDecorator.h"
#include "support/Clock.h"
#include "support/Text.h"

namespace kelvora {

std::optional<std::string> BackendRequestAuthorizer::accessToken() const {
    std::optional<AuthSession> session;
    try {
        session = sessionStore_.load();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!session) return std::nullopt;
    if (session->remainingLifetime(clock_.now()) > minimumLifetimeSeconds) return session->accessToken;
    return interceptor_.refreshAfterUnauthorized(*session).accessToken;
}

namespace {

bool isLocalPartByte(unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-' || c == '\'';
}
bool isDomainByte(unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; }

constexpr std::array<std::string_view, 1> authorizerPersonalBodyKeys{"email"};

} // namespace

std::string maskEmailAddresses(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
        std::size_t begin = at;
        while (begin > copied && isLocalPartByte(static_cast<unsigned char>(text[begin - 1]))) --begin;
        std::size_t end = at + 1;
        while (end < text.size() && isDomainByte(static_cast<unsigned char>(text[end]))) ++end;
        const std::string_view domain = text.substr(at + 1, end - at - 1);
        if (begin == at || domain.find('.') == std::string_view::npos) continue;
        out.append(text.substr(copied, begin - copied));
        out.append("***@");
        out.append(domain);
        copied = end;
        at = end - 1;
    }
    out.append(text.substr(copied));
    return out;
}

std::string loggedResponseBody(std::string_view body, std::string_view notText) {
    if (!text::isValidUtf8(body)) return std::string(notText);
    std::string shown = maskEmailAddresses(HTTPRequestDecorator::redactBody(body, authorizerPersonalBodyKeys));
    if (shown.size() <= loggedBodyMaximumBytes) return shown;
    static constexpr std::string_view ellipsis = "…";
    std::size_t cut = loggedBodyMaximumBytes - ellipsis.size();
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown.resize(cut);
    shown.append(ellipsis);
    return shown;
}

} // namespace kelvora
