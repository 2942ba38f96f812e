#pragma once

#include <optional>
#include <string>

namespace kelvora {

// Names the writes that the calling thread sends while it lives: the team API client puts the
// key into the "Idempotency-Key" header of every request that is not a GET, so the backend
// answers a repeat of the same change with the answer it stored instead of applying it twice.
// Scopes nest; the innermost wins.
class IdempotencyKeyScope {
public:
    explicit IdempotencyKeyScope(std::string key);
    ~IdempotencyKeyScope();
    IdempotencyKeyScope(const IdempotencyKeyScope&) = delete;
    IdempotencyKeyScope& operator=(const IdempotencyKeyScope&) = delete;

    static constexpr const char* headerName = "Idempotency-Key";
    // The key of the innermost scope on this thread, none outside every scope.
    static std::optional<std::string> current();

private:
    std::optional<std::string> previous_;
};

} // namespace kelvora
