#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// Engines that read several scripts at once turn some words into look-alikes of another script
// ("Copy" read as Cyrillic "Сору"). A word written only with letters that have look-alikes is
// ambiguous; this puts it into the script its surroundings use.
class ScriptPreference {
public:
    enum class Script { latin, cyrillic, greek };

    // Letters of unambiguous words per script: the evidence a block or a screen gives.
    using Evidence = std::map<Script, int>;

    static Evidence evidence(const std::vector<std::string>& words);
    // The script with the most evidence, none for no evidence (a tie goes to Latin).
    static std::optional<Script> preferred(const Evidence& evidence);
    // The script of a Tesseract language ("rus" -> Cyrillic), none for the others.
    static std::optional<Script> scriptOfLanguage(std::string_view tesseractName);

    // Rewrites the ambiguous words into `script` where all their letters have a look-alike
    // there. Words with any other letter stay as read.
    static std::string convertWord(const std::string& word, Script script);

    // The block's words, each ambiguous word put into the script the block's other words use;
    // when they give no evidence, `fallback` (the screen's or the first language's script).
    // Capitals run together with digits ("14C") are a code and become Latin, and so do the
    // letters after a degree sign ("°C").
    static std::vector<std::string> harmonize(const std::vector<std::string>& words, std::optional<Script> fallback);

    // A word of a Cyrillic or Greek line whose script the engine may have guessed wrong: a short
    // run of capitals mostly drawn alike in Latin ("LTE" as "ГТЕ"), a short code of mixed case
    // ("VoLTE" as "ΝοΙΤΕ"), the line's letters beside digits ("5G" as "5α"), or Latin it doubts
    // ("χλμ." as "XAU."). Gives the script to bar in
    // a second reading, none when the word's script is plain.
    static std::optional<Script> scriptInDoubt(const std::string& word, Script lineScript, float confidence);
    // A short word of a Cyrillic or Greek line opening with a capital, every letter drawn alike in
    // Latin ("ВК", "ΗΡ"): the line model reads a Latin code's letters that its script lacks as
    // the nearest of its own ("RR" as "ВК", "HD" as "ΗΡ"). Only a reading with the line's script
    // barred that spells other letters than the look-alikes tells such a code.
    static bool mayBeLatinCode(const std::string& word, Script lineScript);
    // A word of a Cyrillic or Greek line of digits and a letter or two of the line's script, one
    // of them set before a digit ("Ί4ς" for "14C"): an ordinal's ending only follows its figures
    // ("1η", "2-й"), so such letters are a code's Latin capitals read as the nearest of the line's.
    // Letters stand on both sides of the digits: a letter before digits alone ("В2") the line's
    // data reads right more often than not.
    static bool mayBeDigitCode(const std::string& word, Script lineScript);
    // Whether `reading` spells the same letters as `word` put into `script` (punctuation aside).
    static bool spellsLookAlikes(const std::string& word, const std::string& reading, Script script);
    // The letters of `script` as one UTF-8 string, for an engine's list of barred characters.
    static std::string lettersOf(Script script);
};

} // namespace kelvora
