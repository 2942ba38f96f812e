#include "persistence/SqlTextFunctions.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "support/Text.h"

namespace kelvora {

namespace {
std::string_view textOf(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string_view{};
}

bool isAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

void deleteString(void* p) { delete static_cast<std::string*>(p); }

void localizedContains(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        // The needle is usually one bound value for the whole query: fold it once.
        std::string local;
        const auto* needle = static_cast<const std::string*>(sqlite3_get_auxdata(ctx, 1));
        if (!needle) {
            local = SqlTextFunctions::fold(textOf(argv[1]));
            sqlite3_set_auxdata(ctx, 1, new std::string(local), deleteString);
            needle = &local;
        }
        if (needle->empty()) {
            sqlite3_result_int(ctx, 1);
            return;
        }
        const std::string haystack = SqlTextFunctions::fold(textOf(argv[0]));
        sqlite3_result_int(ctx, haystack.find(*needle) != std::string::npos ? 1 : 0);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace

// Lines are short and searched a million at a time, where memmem's per-call set-up costs more
// than the search: sixteen positions at a time are tested for the needle's first and last
// bytes, and only those candidates compared.
bool SqlTextFunctions::containsFolded(std::string_view haystack, std::string_view needle) {
    const std::size_t n = needle.size();
    if (n == 0) return true;
    if (n > haystack.size()) return false;
    const char* h = haystack.data();
    const std::size_t positions = haystack.size() - n + 1;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    for (; i + 16 <= positions; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + n - 1));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
            if (std::memcmp(h + i + bit, needle.data(), n) == 0) return true;
            mask &= mask - 1;
        }
    }
#endif
    for (; i < positions; ++i)
        if (h[i] == needle.front() && std::memcmp(h + i, needle.data(), n) == 0) return true;
    return false;
}

namespace {

// folded_contains(folded, needle): a plain byte search of an already folded needle in an
// already folded text, many times faster than instr's byte-by-byte compare.
void foldedContains(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string_view haystack = textOf(argv[0]);
    const std::string_view needle = textOf(argv[1]);
    sqlite3_result_int(ctx, SqlTextFunctions::containsFolded(haystack, needle) ? 1 : 0);
}

void searchFold(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        const std::string folded = SqlTextFunctions::fold(textOf(argv[0]));
        sqlite3_result_text(ctx, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

int localizedCollation(void*, int n1, const void* s1, int n2, const void* s2) {
    try {
        return text::localizedStandardCompare(std::string_view(static_cast<const char*>(s1), static_cast<std::size_t>(n1)),
                                              std::string_view(static_cast<const char*>(s2), static_cast<std::size_t>(n2)));
    } catch (...) {
        // A collation cannot fail; fall back to the byte order.
        const std::string_view a(static_cast<const char*>(s1), static_cast<std::size_t>(n1));
        const std::string_view b(static_cast<const char*>(s2), static_cast<std::size_t>(n2));
        return a.compare(b);
    }
}

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK) throw SQLite::Exception(db, rc);
}
} // namespace

std::string SqlTextFunctions::fold(std::string_view s) {
    // ASCII folds to its lower case (nothing to decompose, no marks): most log text takes
    // this path, which is many times faster than the ICU round trip.
    if (isAscii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    return text::foldForSearch(s);
}

void SqlTextFunctions::registerOn(SQLite::Database& database) {
    sqlite3* db = database.getHandle();
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    check(db, sqlite3_create_function_v2(db, "localized_contains", 2, flags, nullptr, localizedContains, nullptr,
                                         nullptr, nullptr));
    check(db, sqlite3_create_function_v2(db, "folded_contains", 2, flags, nullptr, foldedContains, nullptr, nullptr,
                                         nullptr));
    check(db, sqlite3_create_function_v2(db, "search_fold", 1, flags, nullptr, searchFold, nullptr, nullptr, nullptr));
    check(db, sqlite3_create_collation_v2(db, "LOCALIZED", SQLITE_UTF8, nullptr, localizedCollation, nullptr));
}

} // namespace kelvora
