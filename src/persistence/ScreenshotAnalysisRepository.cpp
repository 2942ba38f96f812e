/*
 * Serves screenshot analyses by handing an SQL tail or a whole value to the shared repository
 * helpers, which work on the store given at construction.
 */
#include "persistence/ScreenshotAnalysisRepository.h"

#include "persistence/RepositorySupport.h"

namespace kelvora {

std::vector<ScreenshotAnalysis> ScreenshotAnalysisRepository::fetchForSession(const Uuid& sessionId) const {
    return repository::fetchList<ScreenshotAnalysis>(store_, "WHERE sessionId = ? ORDER BY screenshotTakenAt ASC",
                                                     sessionId);
}

void ScreenshotAnalysisRepository::insert(const ScreenshotAnalysis& analysis) {
    repository::insert(store_, analysis);
}

} // namespace kelvora
