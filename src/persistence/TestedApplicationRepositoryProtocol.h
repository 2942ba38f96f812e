#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/TestedApplication.h"

namespace kelvora {

// The one include-hidden flag governs both hidden and archived applications.
class TestedApplicationRepositoryProtocol {
public:
    virtual ~TestedApplicationRepositoryProtocol() = default;
    // Newest first by registrationDate.
    virtual std::vector<TestedApplication> fetchAll(bool includeHidden) const = 0;
    virtual std::optional<TestedApplication> fetch(const Uuid& id) const = 0;
    // Applications whose name or tag contains the query, ignoring case and diacritics; newest first.
    virtual std::vector<TestedApplication> search(const std::string& query, bool includeHidden) const = 0;
    virtual void insert(const TestedApplication& application) = 0;
    // Writes a changed application over the stored one of its id.
    virtual void save(const TestedApplication& application) = 0;
    virtual void remove(const Uuid& id) = 0;
};

} // namespace kelvora
