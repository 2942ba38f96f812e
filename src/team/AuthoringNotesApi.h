#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "support/Uuid.h"
#include "team/records/AuthoringNotesRecords.h"

namespace kelvora {

// The six team API operations of the authoring notes. Calls block on the caller's worker
// thread and fail with TeamApiError (or the pipeline's other errors, see TeamApiClient).
class AuthoringNotesApi {
public:
    virtual ~AuthoringNotesApi() = default;

    virtual AuthoringNotesTopicDTO getAuthoringNotesTopic(const Uuid& appId, const std::string& topic,
                                                          std::stop_token stop = {}) = 0;
    // The reply's indexes, one per application the server answers for.
    virtual std::vector<AuthoringNotesIndexDTO> getAuthoringNotesIndexes(const std::vector<Uuid>& appIds,
                                                                         std::stop_token stop = {}) = 0;
    virtual AuthoringNotesTopicDTO updateAuthoringNotesTopic(const Uuid& appId, const std::string& topic,
                                                             const UpdateAuthoringNotesRequestDTO& body,
                                                             std::stop_token stop = {}) = 0;
    // A declined conditional delete is no error: the reply says deleted false.
    virtual DeleteNotesTopicResponseDTO deleteAuthoringNotesTopic(const Uuid& appId, const std::string& topic,
                                                                  const std::optional<Uuid>& ifMatchId,
                                                                  std::stop_token stop = {}) = 0;
    virtual ResetNotesResponseDTO resetAuthoringNotes(const Uuid& appId, std::stop_token stop = {}) = 0;
    virtual AuthoringNotesIndexDTO setAuthoringNotesLanguage(const Uuid& appId, const std::string& language,
                                                             std::stop_token stop = {}) = 0;
};

} // namespace kelvora
