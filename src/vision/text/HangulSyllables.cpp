/*
 * Extends a Korean line model file so that it can spell more syllables, without touching the parts
 * that hold neither its characters nor their codes. The work runs in one pass: split the file into
 * parts, find which character set entries are syllables, learn from the code table which code
 * stands for each letter, then write entries for the missing syllables and lay out the file anew.
 * The character set and the code table are parallel lists, so both grow together and in the same
 * order. Anything unexpected on the way gives no result rather than a partly changed file. The
 * small functions at the end serve symbol texts.
 */
#include "vision/text/HangulSyllables.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/Text.h"

namespace kelvora {
namespace {

constexpr char32_t kFirstSyllable = 0xAC00;
constexpr int kSyllables = 11172;
// Their product is the 11172 above: a syllable's index is (lead * 21 + vowel) * 28 + tail, where
// tail 0 means none.
constexpr int kLeads = 19, kVowels = 21, kTails = 28;
// The parts of a model file that list the line model's characters and spell them as codes.
constexpr int kCharsetPart = 21, kCodesPart = 22;

std::string syllableText(char32_t c) { return text::fromCodePoints(std::u32string(1, c)); }

// The syllable a character set entry names, as its index from 가; -1 for anything else.
int syllableOf(std::string_view name) {
    if (name.size() != 3) return -1;  // every syllable is three bytes long
    // Three bytes may also be three ASCII letters or a sign of another script, so the text is
    // decoded and its range checked.
    const auto c = text::codePoints(name);
    return c.size() == 1 && c[0] >= kFirstSyllable && c[0] < kFirstSyllable + kSyllables
               ? static_cast<int>(c[0] - kFirstSyllable)
               : -1;
}

// The syllables of KS X 1001, the set everyday Korean is written in: those EUC-KR encodes.
const std::vector<bool>& everyday() {
    // Built on the first call and kept, since it takes a conversion for each of the 11172
    // syllables.
    static const std::vector<bool> set = [] {
        std::vector<bool> in(kSyllables, false);
        const iconv_t cd = iconv_open("EUC-KR", "UTF-8");
        // With no converter the set stays empty, so `completed` finds nothing to add and returns
        // none.
        if (cd == reinterpret_cast<iconv_t>(-1)) return in;
        for (int i = 0; i < kSyllables; ++i) {
            std::string from = syllableText(kFirstSyllable + static_cast<char32_t>(i));
            std::array<char, 8> to{};
            char* fromAt = from.data();
            char* toAt = to.data();
            std::size_t fromLeft = from.size(), toLeft = to.size();
            // Puts the converter back in its initial state, so that a syllable it refused cannot
            // affect the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // A syllable counts only if all its input was used and it came out as exactly two
            // bytes.
            in[i] = iconv(cd, &fromAt, &fromLeft, &toAt, &toLeft) != static_cast<std::size_t>(-1) && fromLeft == 0 &&
                    to.size() - toLeft == 2;
        }
        iconv_close(cd);
        return in;
    }();
    return set;
}

// A cursor over the file's bytes. Values are copied out, so they need no alignment, and a read
// that does not fit leaves both the cursor and the value as they were.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    template <typename T>
    bool read(T& value) {
        if (bytes_.size() - at_ < sizeof(T)) return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool atEnd() const { return at_ == bytes_.size(); }
    std::size_t at() const { return at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// The counterpart of `Reader::read`: the argument's type sets how many bytes are written, so
// callers must pass the exact width the layout has.
template <typename T>
void append(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

}  // namespace

std::optional<std::string> HangulSyllables::completed(std::string_view file) {
    if constexpr (std::endian::native != std::endian::little) return std::nullopt;

    // The file: a count of parts, each part's offset (-1 when absent), the parts in order.
    Reader header(file);
    std::int32_t partCount = 0;
    // Both parts used below must have a slot, so at least 23 are needed; the upper bound keeps a
    // garbage count from sizing the table.
    if (!header.read(partCount) || partCount <= kCodesPart || partCount > 64) return std::nullopt;
    std::vector<std::int64_t> offsets(static_cast<std::size_t>(partCount));
    for (auto& o : offsets)
        if (!header.read(o)) return std::nullopt;
    const auto headerSize = static_cast<std::int64_t>(header.at());
    std::vector<std::optional<std::string_view>> parts(offsets.size());
    // A part ends where the next present one starts, or at the file's end: offsets 600, -1, 900
    // give the first part 300 bytes.
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == -1) continue;
        std::int64_t end = static_cast<std::int64_t>(file.size());
        for (std::size_t j = i + 1; j < offsets.size(); ++j)
            if (offsets[j] != -1) {
                end = offsets[j];
                break;
            }
        // Also turns down offsets that run backwards or point into the header, so `substr` gets a
        // valid range.
        if (offsets[i] < headerSize || end < offsets[i] || end > static_cast<std::int64_t>(file.size()))
            return std::nullopt;
        parts[i] = file.substr(static_cast<std::size_t>(offsets[i]), static_cast<std::size_t>(end - offsets[i]));
    }
    if (!parts[kCharsetPart] || !parts[kCodesPart]) return std::nullopt;

    // The character set: a line with the count, then one line per character, its name first.
    const std::string_view charset = *parts[kCharsetPart];
    std::size_t lineEnd = charset.find('\n');
    // At most nine digits, so the sum below cannot overflow.
    if (lineEnd == std::string_view::npos || lineEnd == 0 || lineEnd > 9) return std::nullopt;
    std::size_t count = 0;
    for (const char c : charset.substr(0, lineEnd)) {
        if (c < '0' || c > '9') return std::nullopt;
        count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    const std::size_t entriesBegin = lineEnd + 1;
    std::vector<int> syllableAt;  // per entry
    std::size_t at = entriesBegin;
    for (std::size_t i = 0; i < count; ++i) {
        lineEnd = charset.find('\n', at);
        if (lineEnd == std::string_view::npos) return std::nullopt;
        const std::string_view line = charset.substr(at, lineEnd - at);
        syllableAt.push_back(syllableOf(line.substr(0, line.find(' '))));
        at = lineEnd + 1;
    }
    // Whatever follows the counted lines is kept, and goes after the new entries.
    const std::size_t entriesEnd = at;

    // The code table: per character, whether it is its own normal form, then its codes.
    Reader codes(*parts[kCodesPart]);
    std::uint32_t codeCount = 0;
    // Entry i of one part is matched with record i of the other, so the counts must agree.
    if (!codes.read(codeCount) || codeCount != count) return std::nullopt;
    std::array<std::int32_t, kLeads> lead;
    std::array<std::int32_t, kVowels> vowel;
    std::array<std::int32_t, kTails> tail;
    lead.fill(-1);
    vowel.fill(-1);
    tail.fill(-1);
    std::vector<bool> present(kSyllables, false);
    std::optional<std::int8_t> syllableNormalized;
    // Notes a letter's code the first time and afterwards demands the same one; -1 means not yet
    // seen.
    const auto learn = [](std::int32_t& known, std::int32_t code) {
        if (known != -1 && known != code) return false;
        known = code;
        return true;
    };
    for (std::size_t i = 0; i < count; ++i) {
        std::int8_t normalized = 0;
        std::int32_t length = 0;
        if (!codes.read(normalized) || !codes.read(length) || length < 1 || length > 9) return std::nullopt;
        std::array<std::int32_t, 9> code{};
        for (std::int32_t k = 0; k < length; ++k)
            if (!codes.read(code[static_cast<std::size_t>(k)])) return std::nullopt;
        // Other characters' records are still read in full, to bring the cursor to the next one.
        const int s = syllableAt[i];
        if (s < 0) continue;
        // A syllable spelled other than as three letters: not a table this knows how to extend.
        if (length != 3) return std::nullopt;
        // "앱" has index 6513: lead 6513 / 588 = 11, vowel 6513 / 28 % 21 = 1, tail 6513 % 28 = 17.
        if (!learn(lead[s / (kVowels * kTails)], code[0]) || !learn(vowel[(s / kTails) % kVowels], code[1]) ||
            !learn(tail[s % kTails], code[2]))
            return std::nullopt;
        present[s] = true;
        if (!syllableNormalized) syllableNormalized = normalized;
    }
    if (!codes.atEnd() || !syllableNormalized) return std::nullopt;

    std::string newEntries;
    std::string newCodes;
    std::size_t added = 0;
    for (int s = 0; s < kSyllables; ++s) {
        const auto l = lead[s / (kVowels * kTails)], v = vowel[(s / kTails) % kVowels], t = tail[s % kTails];
        // A letter that no listed syllable uses has no known code, so syllables with it are left
        // out.
        if (present[s] || !everyday()[s] || l < 0 || v < 0 || t < 0) continue;
        const std::string name = syllableText(kFirstSyllable + static_cast<char32_t>(s));
        // Ids count from 0, so the first new entry takes the old count as its id.
        const std::string id = std::to_string(count + added);
        // As the model's own syllables are listed: a letter, any size, Hangul, its own case
        // and mirror, left to right.
        newEntries += name + " 1 0,255,0,255,0,0,0,0,0,0 Hangul " + id + " 0 " + id + " " + name + "\n";
        // Same order and widths as the records read above: flag, length, three codes.
        append(newCodes, *syllableNormalized);
        append(newCodes, std::int32_t{3});
        for (const auto c : {l, v, t}) append(newCodes, c);
        ++added;
    }
    if (added == 0) return std::nullopt;

    std::string charsetOut = std::to_string(count + added) + "\n";
    charsetOut.append(charset.substr(entriesBegin, entriesEnd - entriesBegin));
    charsetOut += newEntries;
    charsetOut.append(charset.substr(entriesEnd));
    std::string codesOut;
    append(codesOut, static_cast<std::uint32_t>(count + added));
    // The old records follow the new count unchanged, without their own count.
    codesOut.append(parts[kCodesPart]->substr(sizeof(std::uint32_t)));
    codesOut += newCodes;

    std::string out;
    append(out, partCount);
    // The number of parts is unchanged, so the header keeps its size; later offsets move by what
    // the two parts gained.
    std::int64_t offset = headerSize;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t size = i == kCharsetPart ? charsetOut.size()
                                 : i == kCodesPart ? codesOut.size()
                                 : parts[i]        ? parts[i]->size()
                                                   : 0;
        append(out, parts[i] ? offset : std::int64_t{-1});
        if (parts[i]) offset += static_cast<std::int64_t>(size);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i == kCharsetPart)
            out += charsetOut;
        else if (i == kCodesPart)
            out += codesOut;
        else if (parts[i])
            out.append(*parts[i]);
    }
    return out;
}

// An empty text or one of several code points is no syllable; the count is tested before `front`.
bool HangulSyllables::isSyllableSymbol(const std::string& symbol) {
    const auto cps = text::codePoints(symbol);
    return cps.size() == 1 && isSyllable(cps.front());
}

// The letters must be within their ranges, as nothing checks them here.
std::string HangulSyllables::symbolOf(const Letters& l) { return syllableText(fromLetters(l)); }

}  // namespace kelvora
