/*
 * Plain value records that carry JSON replies into the program and request bodies out of it. The
 * reply types offer decode, the two update requests offer only encode, and the topic summary has
 * neither because it travels as an element of an index, which can itself arrive alone or inside
 * the indexes response. Equality is defaulted throughout, so two records match when all their
 * members do.
 */
#pragma once

// The authoring-notes records of the team API: replies decoded (decode throws DecodingError),
// bodies encoded (encode throws RecordEncodingError for a text that is not UTF-8).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "support/Uuid.h"

namespace kelvora {

// One topic of an index, without its text.
struct AuthoringNotesTopicSummaryDTO {
    std::string topic;
    std::string kind;
    std::string description;
    std::int64_t size = 0;
    std::optional<std::string> updatedAt;
    std::optional<std::string> updatedBy;
    std::optional<Uuid> id;

    // An optional without a value and one holding an empty string are unequal here, so a missing
    // value and a blank one stay distinct in comparisons.
    friend bool operator==(const AuthoringNotesTopicSummaryDTO&, const AuthoringNotesTopicSummaryDTO&) = default;
};

// The notes index of one application.
struct AuthoringNotesIndexDTO {
    Uuid appId;
    std::string language;
    // Order counts in the defaulted comparison: the same topics in another sequence make two
    // indexes unequal.
    std::vector<AuthoringNotesTopicSummaryDTO> topics;
    // The struct enforces neither this limit nor maxTopics; filling topics with more entries than
    // maxTopics is accepted by the type.
    std::int64_t maxBytesPerTopic = 0;
    std::int64_t maxTopics = 0;
    // None is distinct from revision 0, so test for presence before using the number.
    std::optional<std::int64_t> notesRevision;

    static AuthoringNotesIndexDTO decode(std::string_view json);
    friend bool operator==(const AuthoringNotesIndexDTO&, const AuthoringNotesIndexDTO&) = default;
};

struct AuthoringNotesIndexesResponseDTO {
    std::vector<AuthoringNotesIndexDTO> indexes;

    static AuthoringNotesIndexesResponseDTO decode(std::string_view json);
    friend bool operator==(const AuthoringNotesIndexesResponseDTO&, const AuthoringNotesIndexesResponseDTO&) = default;
};

// One topic with its text.
struct AuthoringNotesTopicDTO {
    Uuid appId;
    std::string topic;
    std::string kind;
    std::string description;
    std::string notes;
    std::string language;
    // A number of its own, not computed from notes: changing notes in memory leaves size as it
    // was.
    std::int64_t size = 0;
    std::int64_t limit = 0;
    std::optional<std::string> updatedAt;
    std::optional<std::string> updatedBy;
    std::optional<Uuid> id;

    static AuthoringNotesTopicDTO decode(std::string_view json);
    friend bool operator==(const AuthoringNotesTopicDTO&, const AuthoringNotesTopicDTO&) = default;
};

// The struct holds neither an appId nor a topic name, so encode cannot put them into the body.
struct UpdateAuthoringNotesRequestDTO {
    std::string notes;
    std::optional<std::string> kind;
    std::optional<std::string> description;
    // Not optional, unlike the id in the reply records, so the caller must set it before encode.
    Uuid id;

    std::string encode() const;
    friend bool operator==(const UpdateAuthoringNotesRequestDTO&, const UpdateAuthoringNotesRequestDTO&) = default;
};

struct UpdateNotesLanguageRequestDTO {
    std::string language;

    std::string encode() const;
    friend bool operator==(const UpdateNotesLanguageRequestDTO&, const UpdateNotesLanguageRequestDTO&) = default;
};

// A refusal arrives as an ordinary record, not as an exception. Test deleted, because a successful
// decode does not mean the topic is gone.
struct DeleteNotesTopicResponseDTO {
    Uuid appId;
    std::string topic;
    bool deleted = false;
    std::optional<std::string> reason; // why not, when not deleted

    static DeleteNotesTopicResponseDTO decode(std::string_view json);
    friend bool operator==(const DeleteNotesTopicResponseDTO&, const DeleteNotesTopicResponseDTO&) = default;
};

struct ResetNotesResponseDTO {
    Uuid appId;
    std::int64_t deletedCount = 0;

    static ResetNotesResponseDTO decode(std::string_view json);
    friend bool operator==(const ResetNotesResponseDTO&, const ResetNotesResponseDTO&) = default;
};

// These stand in the namespace of the records because nlohmann::json finds from_json by
// argument-dependent lookup. json_fwd.hpp only declares the json type, so a source file that
// defines these needs the full library header.
void from_json(const nlohmann::json& j, AuthoringNotesTopicSummaryDTO& d);
void from_json(const nlohmann::json& j, AuthoringNotesIndexDTO& d);
void from_json(const nlohmann::json& j, AuthoringNotesIndexesResponseDTO& d);
void from_json(const nlohmann::json& j, AuthoringNotesTopicDTO& d);
void from_json(const nlohmann::json& j, DeleteNotesTopicResponseDTO& d);
void from_json(const nlohmann::json& j, ResetNotesResponseDTO& d);

} // namespace kelvora
