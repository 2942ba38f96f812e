#pragma once

#include <string>
#include <string_view>

namespace SQLite {
class Database;
}

namespace kelvora {

// ICU-backed text matching and ordering for SQL, registered on every connection of the store:
//   localized_contains(text, needle)  1 when `text` contains `needle` ignoring case and
//                                     diacritics (an empty needle matches), NULL when either is NULL
//   search_fold(text)                 the case- and diacritic-folded form of `text`
//   folded_contains(folded, needle)   1 when the folded `needle` is a part of the folded text
//                                     (bytes compared; an empty needle matches)
//   COLLATE LOCALIZED                 the localized standard order (case-insensitive, digit-aware)
// Queries pass user text as bound values to these; it is never spliced into a pattern.
class SqlTextFunctions {
public:
    static void registerOn(SQLite::Database& db);
    // The folding of search_fold and localized_contains (text::foldForSearch, quicker on ASCII).
    static std::string fold(std::string_view s);
    // The byte search of folded_contains.
    static bool containsFolded(std::string_view folded, std::string_view needle);
};

} // namespace kelvora
