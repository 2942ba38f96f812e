/*
 * Holds the slug rule for topics, the errors for refused writes, the timestamp conversions and
 * some log formatting. Each error factory puts its numbers or slug into the message and also keeps
 * them as fields, so callers can read them without parsing text.
 */
#include "notes/AuthoringNotesModel.h"

#include "support/DateTime.h"

namespace kelvora {

bool AuthoringNotesTopic::isValidTopicSlug(std::string_view slug) {
    // The empty test comes first because front() needs a character. Hyphens may end a slug or
    // repeat, so "a--b-" passes.
    if (slug.empty() || slug.size() > 128 || slug.front() == '-') return false;
    for (const char c : slug) {
        // Explicit ranges keep the test independent of the locale and reject every byte of a
        // non-ASCII character.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed) return false;
    }
    return true;
}

AuthoringNotesError AuthoringNotesError::topicTooLarge(std::int64_t size, std::int64_t limit) {
    return AuthoringNotesError(Case::topicTooLarge,
                               "This topic is " + std::to_string(size) + " bytes — over the " + std::to_string(limit) +
                                   "-byte limit. Condense it or split it into narrower topics.",
                               size, limit, {});
}

AuthoringNotesError AuthoringNotesError::tooManyTopics(std::int64_t limit) {
    // No topic size applies here, so size() is 0.
    return AuthoringNotesError(Case::tooManyTopics,
                               "This application already has " + std::to_string(limit) +
                                   " notes topics — the maximum. Delete a stale topic before adding a new one.",
                               0, limit, {});
}

AuthoringNotesError AuthoringNotesError::invalidTopicSlug(std::string slug) {
    // The message is built in its own statement because the slug is moved into the error below,
    // and arguments have no fixed order of evaluation.
    std::string text = "'" + slug +
                       "' is not a valid topic name. Use lowercase letters, digits and hyphens, for example "
                       "'checkout-flow'.";
    return AuthoringNotesError(Case::invalidTopicSlug, std::move(text), 0, 0, std::move(slug));
}

void requireValidTopicSlug(const std::string& slug) {
    if (!AuthoringNotesTopic::isValidTopicSlug(slug)) throw AuthoringNotesError::invalidTopicSlug(slug);
}

std::optional<std::string> formatNotesTimestamp(const std::optional<TimePoint>& date) {
    if (!date) return std::nullopt;
    return formatIso8601(*date, true);
}

std::optional<TimePoint> parseNotesTimestamp(const std::optional<std::string>& text) {
    // Empty text counts as absent and never reaches the parser.
    if (!text || text->empty()) return std::nullopt;
    return parseIso8601(*text);
}

std::string notesIdText(const Uuid& id) { return id.toString(); }

std::string shortNotesId(const std::optional<Uuid>& id) { return id ? id->toString().substr(0, 8) : "nil"; }

std::string notesLogList(const std::vector<std::string>& entries) {
    constexpr std::size_t shown = 12;
    std::string text = "[";
    // With 15 entries the first 12 are joined by commas and ",+3 more" follows. An empty list
    // gives "[]".
    for (std::size_t i = 0; i < entries.size() && i < shown; ++i) text += (i ? "," : "") + entries[i];
    if (entries.size() > shown) text += ",+" + std::to_string(entries.size() - shown) + " more";
    return text + "]";
}

} // namespace kelvora
