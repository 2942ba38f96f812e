/*
 * Splits text into grapheme clusters with ICU and compares them through normalized keys. A search
 * turns both texts into lists of clusters, maps each cluster to its canonical or caseless key, and
 * slides the needle over the haystack one cluster at a time. Equality tests apply the same key
 * functions to the whole text without splitting it. Splitting relies on a break iterator kept per
 * thread, which is pointed at a new text on each use.
 */
#include "support/GraphemeText.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "support/IcuText.h"

namespace kelvora::text {
namespace {

using icu_text::fromU;
using icu_text::toU;

// Creating a break iterator costs far more than using one; matching splits many short texts.
icu::BreakIterator* characterBreaks() {
    // An iterator holds its current text and position, so threads cannot share one. A failed
    // creation is stored as null, and the thread then keeps using the fallback in split.
    thread_local const std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) created.reset();
        return created;
    }();
    return it.get();
}

std::vector<icu::UnicodeString> split(const icu::UnicodeString& u) {
    std::vector<icu::UnicodeString> out;
    icu::BreakIterator* it = characterBreaks();
    if (!it) {  // no break rules: one character per scalar
        // A scalar above U+FFFF takes two UTF-16 units, so the step is 1 or 2 and surrogate pairs
        // stay whole.
        for (int32_t i = 0; i < u.length(); i += U16_LENGTH(u.char32At(i)))
            out.emplace_back(u, i, U16_LENGTH(u.char32At(i)));
        return out;
    }
    it->setText(u);
    int32_t start = it->first();
    // Each boundary ends one piece and starts the next: "ab" has boundaries 0, 1 and 2, giving
    // [0,1) and [1,2).
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        out.emplace_back(u, start, end - start);  // a copy: `u` may be a temporary
    return out;
}

icu::UnicodeString canonicalKey(const icu::UnicodeString& u) { return icu_text::normalize(u, true); }

// Canonical caseless form: NFC(fold(NFD(s))).
icu::UnicodeString caselessKey(const icu::UnicodeString& u) {
    icu::UnicodeString d = icu_text::normalize(u, false);
    d.foldCase();
    // Folding can leave text out of normal form; composing again makes equal texts identical unit
    // by unit.
    return icu_text::normalize(d, true);
}

using Key = icu::UnicodeString (*)(const icu::UnicodeString&);

std::vector<icu::UnicodeString> keys(std::string_view s, Key key) {
    auto parts = split(toU(s));
    // Keys are made after splitting, so a cluster whose key grows still counts as one: "ß" folds
    // to "ss" but remains a single element.
    for (auto& p : parts) p = key(p);
    return parts;
}

std::optional<GraphemeRange> find(std::string_view haystack, std::string_view needle, std::size_t from, Key key) {
    const auto n = keys(needle, key);
    if (n.empty()) return std::nullopt;
    const auto h = keys(haystack, key);
    if (n.size() > h.size()) return std::nullopt;
    // With 5 clusters in the haystack and 2 in the needle, `at` runs from 0 to 3; a `from` of 4
    // finds nothing.
    for (std::size_t at = from; at + n.size() <= h.size(); ++at) {
        std::size_t k = 0;
        while (k < n.size() && h[at + k] == n[k]) ++k;
        if (k == n.size()) return GraphemeRange{at, n.size()};
    }
    return std::nullopt;
}

// The one scalar of a character, or none when it has several (or none).
std::optional<UChar32> singleScalar(const icu::UnicodeString& u) {
    // An "e" followed by a combining accent is one character but two scalars, so it gives none and
    // the callers fall back to case mapping.
    if (u.isEmpty() || u.countChar32() != 1) return std::nullopt;
    return u.char32At(0);
}

icu::UnicodeString lower(icu::UnicodeString u) { return u.toLower(icu::Locale::getRoot()); }
icu::UnicodeString upper(icu::UnicodeString u) { return u.toUpper(icu::Locale::getRoot()); }

bool cased(const icu::UnicodeString& u) {
    if (const auto c = singleScalar(u)) return u_hasBinaryProperty(*c, UCHAR_CASED);
    return lower(u) != u;
}

} // namespace

std::vector<std::string> graphemes(std::string_view s) {
    std::vector<std::string> out;
    for (const auto& g : split(toU(s))) out.push_back(fromU(g));
    return out;
}

bool canonicallyEquals(std::string_view a, std::string_view b) { return canonicalKey(toU(a)) == canonicalKey(toU(b)); }

std::optional<GraphemeRange> findCanonical(std::string_view haystack, std::string_view needle, std::size_t from) {
    return find(haystack, needle, from, canonicalKey);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return caselessKey(toU(a)) == caselessKey(toU(b)); }

std::optional<GraphemeRange> findIgnoringCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    return find(haystack, needle, from, caselessKey);
}

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
    return findIgnoringCase(haystack, needle).has_value();
}

bool isLetter(std::string_view character) {
    const icu::UnicodeString u = toU(character);
    return !u.isEmpty() && u_hasBinaryProperty(u.char32At(0), UCHAR_ALPHABETIC);
}

bool isNumber(std::string_view character) {
    const icu::UnicodeString u = toU(character);
    // Tests for any numeric type, so "½" and "Ⅷ" count as well as decimal digits.
    return !u.isEmpty() && u_getIntPropertyValue(u.char32At(0), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isCased(std::string_view character) { return cased(toU(character)); }

bool isUppercase(std::string_view character) {
    const icu::UnicodeString u = toU(character);
    if (const auto c = singleScalar(u); c && u_hasBinaryProperty(*c, UCHAR_UPPERCASE)) return true;
    // Upper-casing leaves "1" unchanged too; the cased test keeps such characters out.
    return upper(u) == u && cased(u);
}

} // namespace kelvora::text
