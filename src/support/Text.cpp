/*
 * Provides Unicode-aware text operations on UTF-8 strings. Work that depends on character
 * properties or case mappings converts to ICU's UTF-16 strings through toU and returns through
 * fromU, while splitting, replacing and line handling work directly on bytes. Search and equality
 * share foldForSearch, so they agree on what counts as the same text. The functions that return
 * string views point into their argument, which must outlive the result. Only the collator is kept
 * between calls, and a mutex guards its use.
 */
#include "support/Text.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "support/IcuText.h"

namespace kelvora::text {

namespace {

using icu_text::fromU;
using icu_text::normalize;
using icu_text::toU;

// A mark can be dropped only where it stands as its own code point, so the text is first
// normalised with false and, once filtered, with true, as in nfc. "é" becomes "e" plus U+0301, of
// which "e" remains.
icu::UnicodeString stripMarks(const icu::UnicodeString& u) {
    const icu::UnicodeString d = normalize(u, false);
    icu::UnicodeString out;
    for (int32_t i = 0; i < d.length();) {
        const UChar32 c = d.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
        // Code points above U+FFFF take two UTF-16 units, so a step of one would land inside a
        // pair.
        i += U16_LENGTH(c);
    }
    return normalize(out, true);
}

// The space separator category includes the no-break space U+00A0; line breaks are left to
// isNewline.
bool isWhitespace(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }
// Covers LF, VT, FF, CR, U+0085, U+2028 and U+2029, the same set that lineBreakAt recognises in
// UTF-8.
bool isNewline(UChar32 c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

template <class Pred>
std::string trim(std::string_view s, Pred drop) {
    const icu::UnicodeString u = toU(s);
    int32_t start = 0, end = u.length();
    while (start < end) {
        const UChar32 c = u.char32At(start);
        if (!drop(c)) break;
        start += U16_LENGTH(c);
    }
    while (end > start) {
        // At the second half of a surrogate pair char32At still returns the whole code point, so
        // end can then go back by two units.
        const UChar32 c = u.char32At(end - 1);
        if (!drop(c)) break;
        end -= U16_LENGTH(c);
    }
    return fromU(u.tempSubStringBetween(start, end));
}

} // namespace

std::string nfc(std::string_view s) { return fromU(normalize(toU(s), true)); }

std::string lowercased(std::string_view s) {
    icu::UnicodeString u = toU(s);
    // The root locale keeps the result independent of the user's language; under Turkish rules "I"
    // would become a dotless i.
    u.toLower(icu::Locale::getRoot());
    return fromU(u);
}

std::string uppercased(std::string_view s) {
    icu::UnicodeString u = toU(s);
    u.toUpper(icu::Locale::getRoot());
    return fromU(u);
}

std::string foldCase(std::string_view s) {
    icu::UnicodeString u = toU(s);
    u.foldCase();
    return fromU(u);
}

std::string foldDiacritics(std::string_view s) { return fromU(stripMarks(toU(s))); }

// Marks go first, then case, and a last normalisation is needed because folding can leave text
// that is not normalised. "É" becomes "e" and "Straße" becomes "strasse".
std::string foldForSearch(std::string_view s) {
    icu::UnicodeString u = stripMarks(toU(s));
    u.foldCase();
    return fromU(normalize(u, true));
}

bool containsInsensitive(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    // Both sides must be folded alike, as folding can change the length and spelling of the text.
    return foldForSearch(haystack).find(foldForSearch(needle)) != std::string::npos;
}

bool equalsInsensitive(std::string_view a, std::string_view b) { return foldForSearch(a) == foldForSearch(b); }

std::string trimWhitespace(std::string_view s) { return trim(s, isWhitespace); }

std::string trimWhitespaceAndNewlines(std::string_view s) {
    return trim(s, [](UChar32 c) { return isWhitespace(c) || isNewline(c); });
}

std::string replacingAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty pattern matches everywhere without moving start forward, so the loop would never
    // end.
    if (from.empty()) return std::string(s);
    // Built by appending: the in-place form is what GCC 12's optimiser misreads as an overflow.
    std::string out;
    out.reserve(s.size());
    std::size_t start = 0;
    for (auto at = s.find(from); at != std::string_view::npos; at = s.find(from, start)) {
        out.append(s.substr(start, at - start)).append(to);
        // The search resumes after the match, so matches do not overlap and inserted text is not
        // searched again. Replacing "aa" by "b" in "aaa" gives "ba".
        start = at + from.size();
    }
    out.append(s.substr(start));
    return out;
}

std::size_t graphemeCount(std::string_view s) {
    const icu::UnicodeString u = toU(s);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator the count falls back to code points, where "e" plus U+0301 counts
    // as two instead of one.
    if (U_FAILURE(status)) return static_cast<std::size_t>(u.countChar32());
    it->setText(u);
    std::size_t count = 0;
    // first() moves to the boundary at 0, which is not counted; each later boundary closes one
    // grapheme, so empty text gives 0.
    it->first();
    while (it->next() != icu::BreakIterator::DONE) ++count;
    return count;
}

std::string graphemePrefix(std::string_view s, std::size_t n) {
    const icu::UnicodeString u = toU(s);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return std::string(s);
    it->setText(u);
    int32_t end = it->first();
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t next = it->next();
        if (next == icu::BreakIterator::DONE) break;
        // end stays on the last boundary reached, so the cut never splits a grapheme. With n of 0
        // the result is empty, and a larger n than the text has returns it whole.
        end = next;
    }
    return fromU(u.tempSubStringBetween(0, end));
}

bool hasLetterOrDigit(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto len = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < len;) {
        UChar32 c = 0;
        U8_NEXT(p, i, len, c);
        // U8_NEXT gives a negative value for ill-formed bytes and still moves on, so they are
        // skipped.
        if (c >= 0 && u_isalnum(c)) return true;
    }
    return false;
}

bool isOneCurrencySign(std::string_view s) {
    const auto cps = codePoints(s);
    // Counting code points rather than bytes lets "€", three bytes long, pass, while "€€" does
    // not.
    return cps.size() == 1 && u_charType(static_cast<UChar32>(cps[0])) == U_CURRENCY_SYMBOL;
}

std::u32string codePoints(std::string_view s) {
    std::u32string out;
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto len = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < len;) {
        UChar32 c = 0;
        U8_NEXT(p, i, len, c);
        // Ill-formed sequences are left out, so the result can be shorter than the input suggests.
        if (c >= 0) out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

std::string fromCodePoints(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        char buffer[U8_MAX_LENGTH];
        int32_t n = 0;
        UBool error = false;
        U8_APPEND(buffer, n, U8_MAX_LENGTH, static_cast<UChar32>(c), error);
        // Surrogates and values above U+10FFFF have no UTF-8 form; they set error and are dropped.
        if (!error) out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

bool isValidUtf8(std::string_view s) {
    int32_t i = 0;
    const auto len = static_cast<int32_t>(s.size());
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    while (i < len) {
        UChar32 c;
        U8_NEXT(p, i, len, c);
        // Only negative values mean ill-formed input; a NUL character decodes to 0 and is valid.
        if (c < 0) return false;
    }
    return true;
}

std::string sanitizeUtf8(std::string_view s) {
    // Well-formed text is returned byte for byte; only other input takes the trip through UTF-16.
    if (isValidUtf8(s)) return std::string(s);
    return fromU(toU(s));
}

int localizedStandardCompare(std::string_view a, std::string_view b) {
    static std::once_flag once;
    static std::unique_ptr<icu::Collator> collator;
    static std::mutex mutex;
    // The collator is built on the first call and kept, so a later change of the default locale
    // has no effect on the order.
    std::call_once(once, [] {
        UErrorCode status = U_ZERO_ERROR;
        // The POSIX locale's tailoring orders all capitals before small letters; the
        // localized order ignores case, so fall back to the root order there.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getName()) == "en_US_POSIX") locale = icu::Locale::getRoot();
        collator.reset(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status)) {
            collator.reset();
            return;
        }
        // Secondary strength tells accents apart but not case, so "a" and "A" compare as 0; a
        // result of 0 does not mean identical text.
        collator->setStrength(icu::Collator::SECONDARY);
        // Digit runs compare by their numeric value, which puts "file2" before "file10".
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    });
    // If no collator could be made, the order is by bytes and only the sign of the result has
    // meaning.
    if (!collator) return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    std::lock_guard lock(mutex);
    const auto r = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                         icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

namespace {

// Length in bytes of the line break starting at `i`, or 0.
std::size_t lineBreakAt(std::string_view t, std::size_t i) {
    const auto c = static_cast<unsigned char>(t[i]);
    // CR and LF each count as a break of their own, so splitLines turns "a\r\nb" into "a", an
    // empty line and "b".
    if (c >= 0x0A && c <= 0x0D) return 1;
    // U+0085 is C2 85 in UTF-8, and U+2028 and U+2029 are E2 80 A8 and E2 80 A9. The size checks
    // keep a sequence cut off at the end from being read past.
    if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0x85) return 2;
    if (c == 0xE2 && i + 2 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0x80) {
        const auto c2 = static_cast<unsigned char>(t[i + 2]);
        if (c2 == 0xA8 || c2 == 0xA9) return 3;
    }
    return 0;
}

} // namespace

std::string_view trimSpacesAndTabs(std::string_view s) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> splitLines(std::string_view s) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (const auto n = lineBreakAt(s, i)) {
            lines.push_back(s.substr(start, i - start));
            i += n;
            start = i;
        } else {
            ++i;
        }
    }
    // The rest is added even when empty, so there is at least one line and a closing break yields
    // an empty last one.
    lines.push_back(s.substr(start));
    return lines;
}

void appendEscapingLineBreaks(std::string& out, std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        const auto rest = line.substr(i);
        if (rest[0] == '\n') out += "\\n";
        else if (rest[0] == '\r') out += "\\r";
        else if (rest.starts_with("\u2028")) out += "\\u2028";
        else if (rest.starts_with("\u2029")) out += "\\u2029";
        else {
            // Copying single bytes keeps longer characters intact, because the sequences tested
            // above cannot begin inside another well-formed character.
            out.push_back(rest[0]);
            ++i;
            continue;
        }
        // LF and CR are one byte each, the two Unicode separators three.
        i += rest[0] == '\n' || rest[0] == '\r' ? 1 : 3;
    }
}

std::string_view firstLine(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (lineBreakAt(s, i)) return s.substr(0, i);
    return s;
}

std::vector<std::string_view> split(std::string_view s, char separator, bool omitEmpty) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        // A failed search gives npos, which min turns into the end of the text, so the last piece
        // needs no separate handling.
        const auto end = std::min(s.find(separator, start), s.size());
        // "a,,b" gives three pieces, or two with omitEmpty. Empty text gives one empty piece, or
        // none with omitEmpty.
        if (end > start || !omitEmpty) pieces.push_back(s.substr(start, end - start));
        if (end == s.size()) break;
        start = end + 1;
    }
    return pieces;
}

} // namespace kelvora::text
