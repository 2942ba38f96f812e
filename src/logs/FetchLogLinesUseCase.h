#pragma once

namespace kelvora {

class LogLineRepositoryProtocol;

// The log viewer's way to the stored lines of a session: it reads counts and pages (by offset,
// or by key after a line number) through the repository.
class FetchLogLinesUseCase {
public:
    explicit FetchLogLinesUseCase(LogLineRepositoryProtocol& repository) : repository_(repository) {}

    LogLineRepositoryProtocol& repository() const { return repository_; }

private:
    LogLineRepositoryProtocol& repository_;
};

} // namespace kelvora
