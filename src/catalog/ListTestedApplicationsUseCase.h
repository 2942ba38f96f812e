#pragma once

#include <string>
#include <vector>

#include "domain/TestedApplication.h"

namespace kelvora {

class TestedApplicationRepositoryProtocol;

// The local tested applications, newest first: a search by name or tag when the trimmed
// search text is not empty, else the whole list. The flag admits hidden and archived ones.
class ListTestedApplicationsUseCase {
public:
    explicit ListTestedApplicationsUseCase(TestedApplicationRepositoryProtocol& repository)
        : repository_(repository) {}
    std::vector<TestedApplication> execute(const std::string& searchText, bool includeHidden) const;

private:
    TestedApplicationRepositoryProtocol& repository_;
};

} // namespace kelvora
