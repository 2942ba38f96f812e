#pragma once

#include <optional>

#include "domain/TestSession.h"
#include "support/Uuid.h"

namespace kelvora {

class ModelStore;
class TestSessionRepositoryProtocol;
struct TestSessionDTO;

// The local side of the session use cases: the lookup that every one of them starts with, and
// the write of a backend answer onto the stored record.
class SessionAnswerWrite {
public:
    SessionAnswerWrite(ModelStore& store, TestSessionRepositoryProtocol& repository)
        : store_(store), repository_(repository) {}

    // The stored session; AppError.validation "Test session not found." when there is none.
    // A failure of the store reaches the caller unchanged.
    TestSession fetchOrFail(const Uuid& sessionId) const;

    // Applies the answer's sharing, tag, owner and archive fields to the record as stored now,
    // read again inside the write and committed at once, so that what a run wrote meanwhile
    // (status, paths, report) stays. Nothing when the session is no longer stored.
    std::optional<TestSession> apply(const Uuid& sessionId, const TestSessionDTO& answer) const;

    ModelStore& store() const { return store_; }
    TestSessionRepositoryProtocol& repository() const { return repository_; }

private:
    ModelStore& store_;
    TestSessionRepositoryProtocol& repository_;
};

} // namespace kelvora
