#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/TestCase.h"

namespace kelvora {

class TestCaseRepositoryProtocol {
public:
    virtual ~TestCaseRepositoryProtocol() = default;
    // Newest first by createdAt; archived cases only when asked for.
    virtual std::vector<TestCase> fetchAll(bool includeArchived) const = 0;
    virtual std::optional<TestCase> fetch(const Uuid& id) const = 0;
    virtual void insert(const TestCase& testCase) = 0;
    // Writes a changed test case over the stored one of its id.
    virtual void save(const TestCase& testCase) = 0;
    // Sets the archive fields and mirrors them onto visibility: hidden while archived, hidden
    // at the archive date, shown again on restore.
    virtual void setArchived(const Uuid& id, bool isArchived, std::optional<TimePoint> archivedAt,
                             std::optional<std::string> archivedBy) = 0;
    virtual void remove(const Uuid& id) = 0;
};

} // namespace kelvora
