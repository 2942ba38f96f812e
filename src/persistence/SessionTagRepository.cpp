/*
 * Lists the tags; the query fails on a connection where the LOCALIZED collation is not registered.
 */
#include "persistence/SessionTagRepository.h"

#include "persistence/RepositorySupport.h"

namespace kelvora {

std::vector<SessionTag> SessionTagRepository::fetchAll() const {
    return repository::fetchList<SessionTag>(store_, "ORDER BY name COLLATE LOCALIZED ASC");
}

} // namespace kelvora
