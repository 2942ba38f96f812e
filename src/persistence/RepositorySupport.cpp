/*
 * Builds the not-found error and the insert log text once, outside the templates that use them for
 * each entity type.
 */
#include "persistence/RepositorySupport.h"

namespace kelvora::repository {

AppError notFound(std::string_view entityWords, const Uuid& id) {
    return AppError::database(std::string(entityWords) + id.toString());
}

void logInsert(const AppLogger& logger, const Uuid& id, std::string_view name) {
    logger.info("insert() — id=" + id.toString() + " name=" + std::string(name));
}

} // namespace kelvora::repository
