/*
 * Chooses between the full list and a search by the trimmed text.
 */
#include "catalog/ListTestedApplicationsUseCase.h"

#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/Text.h"

namespace kelvora {

std::vector<TestedApplication> ListTestedApplicationsUseCase::execute(const std::string& searchText,
                                                                      bool includeHidden) const {
    const std::string query = text::trimWhitespaceAndNewlines(searchText);
    // Text of only blanks or newlines lists everything, and " shop " is searched as "shop".
    if (query.empty()) return repository_.fetchAll(includeHidden);
    return repository_.search(query, includeHidden);
}

} // namespace kelvora
