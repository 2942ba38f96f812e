// Soft keyboard state and text entry.
#include <array>
#include <chrono>
#include <exception>

#include <fmt/format.h>
#include <unicode/utf8.h>

#include "devices/ios/SimctlClient.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "logs/RunText.h"
#include "support/GraphemeText.h"
#include "support/KelvoraError.h"
#include "support/Text.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

// Reads and closes the Android soft keyboard, types text on both platforms and checks whether a
// tapped field took focus. The keyboard state has three values, shown, hidden and unknown, and
// keys are sent just when it is known to be shown. Typing pastes the whole text on iOS; elsewhere
// it sends one adb command per character, after refusing texts with control characters. Stop
// requests are checked between these steps and leave as exceptions, while ordinary command
// failures are logged, counted or ignored.
constexpr auto keyboardQueryBudget = 10s;
constexpr auto keyEventTimeout = 5s;
constexpr auto pollAfterEscape = 300ms;
// Together with the pause above, ESCAPE gets at least 1.5 seconds to work, plus the time of the
// five queries, before BACK is considered.
constexpr int pollsAfterEscape = 5;
constexpr auto characterTimeout = 30s;
constexpr auto pauseAfterCharacter = 50ms;
constexpr auto pasteTimeout = 10s;
constexpr int keyEscape = 111;
constexpr int keyBack = 4;

// Characters the device's sh would read as syntax; `input text` gets them behind a backslash.
constexpr std::array<char, 22> shellSpecials{'\\', '\'', '"', '&', ';', '(', ')', '|', '<', '>', '`',
                                              '~',  '!',  '$', '#', '*', '?', '{', '}', '[', ']', '^'};

std::string outputText(std::string_view output) {
    const auto trimmed = text::trimWhitespaceAndNewlines(output);
    return trimmed.empty() ? "<empty>" : "\"" + trimmed + "\"";
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

} // namespace

// An empty result means unknown and must not be read as hidden. It covers a command that gave no
// result, a non-zero exit code and a dump without a readable value.
std::optional<bool> BrickExecutor::queryKeyboardShown(BrickExecutionContext& context) {
    const auto result = runAdbCommand(context, {"dumpsys", "input_method"}, keyboardQueryBudget);
    if (!result || result->exitCode != 0) {
        logInfo(context, "IME STATE — 'dumpsys input_method' unavailable; keyboard state UNKNOWN");
        return std::nullopt;
    }
    const auto shown = dumpBooleanValue("mInputShown", result->stdout);
    if (!shown) {
        logInfo(context, fmt::format("IME STATE — no 'mInputShown' in the dump ({} bytes); keyboard state UNKNOWN",
                                     result->stdout.size()));
        return std::nullopt;
    }
    logInfo(context, std::string("IME STATE — mInputShown=") + (*shown ? "true" : "false"));
    return shown;
}

// Reads key=true or key=false from a dump. The last readable occurrence wins: 'mInputShown=true'
// followed later by 'mInputShown=false' gives false. An occurrence with any other value leaves the
// earlier result in place.
std::optional<bool> BrickExecutor::dumpBooleanValue(std::string_view key, std::string_view dump) {
    const std::string needle = std::string(key) + "=";
    std::optional<bool> value;
    for (auto at = dump.find(needle); at != std::string_view::npos; at = dump.find(needle, at + needle.size())) {
        // Six characters hold 'false' with one leading space. At the end of the dump the window is
        // just shorter or empty, and then matches nothing.
        auto window = dump.substr(at + needle.size(), 6);
        while (!window.empty() && window.front() == ' ') window.remove_prefix(1);
        if (window.starts_with("true")) {
            value = true;
        } else if (window.starts_with("false")) {
            value = false;
        }
    }
    return value;
}

void BrickExecutor::sendKeyEvent(const BrickExecutionContext& context, int keyCode) const {
    checkStop(context);
    try {
        context.run(context.adbPath, adbArguments(context, {"shell", "input", "keyevent", std::to_string(keyCode)}),
                    std::nullopt, keyEventTimeout);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
        // A key that did not arrive shows in the next keyboard read.
    }
}

// Tries ESCAPE first and BACK as the last resort, because BACK leaves the current screen when no
// keyboard is there to take it.
void BrickExecutor::dismissKeyboard(BrickExecutionContext& context, const std::string& label) {
    const auto state = queryKeyboardShown(context);
    if (!state) {
        logInfo(context, label + " — keyboard state unknown; sending nothing (a blind BACK is navigation)");
        return;
    }
    if (!*state) {
        logInfo(context, label + " — no keyboard on screen; nothing to dismiss");
        return;
    }
    sendKeyEvent(context, keyEscape);
    logInfo(context, label + " — sent KEYCODE_ESCAPE to close the IME");
    for (int n = 1; n <= pollsAfterEscape; ++n) {
        sleep(context, pollAfterEscape);
        const auto now = queryKeyboardShown(context);
        // Comparing the optional with true makes unknown end the wait as well as hidden. BACK is
        // therefore sent only after every poll has confirmed that the keyboard is still up.
        if (now != true) {
            logInfo(context, fmt::format("{} — IME {} after ESCAPE (poll {}/{}); no BACK needed", label,
                                         now ? "confirmed down" : "state unknown", n, pollsAfterEscape));
            return;
        }
    }
    sendKeyEvent(context, keyBack);
    logInfo(context, fmt::format("{} — IME still up after {} polls; sent KEYCODE_BACK (the keyboard is demonstrably on "
                                 "screen to swallow it)",
                                 label, pollsAfterEscape));
    sleep(context, pollAfterEscape);
    // Just a confirmed keyboard is reported here; an unknown state passes without this message.
    if (queryKeyboardShown(context) == true) {
        logInfo(context, label + " — IME STILL up after BACK; giving up (no further keys — repeating BACK would risk "
                                 "navigation)");
    }
}

// Takes one character at a time. 'input text' turns %s into a space, so a space is sent in that
// form, '&' becomes '\&', and characters of more than one byte go through unchanged.
std::string BrickExecutor::escapeForAdbInput(std::string_view character) {
    if (character == " ") return "%s";
    if (character.size() == 1) {
        for (const char special : shellSpecials) {
            if (character.front() == special) return std::string("\\") + special;
        }
    }
    return std::string(character);
}

// Lists the code points behind a character for the log, where look-alikes can be told apart: a
// precomposed é gives U+00E9, while e with a combining accent gives U+0065 and U+0301.
std::vector<std::string> BrickExecutor::unicodeScalarCodes(std::string_view input) {
    std::vector<std::string> codes;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
    const auto length = static_cast<std::int32_t>(input.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT reports malformed bytes as a negative value but still moves the index on, so the
        // loop ends and the bad spot shows as U+FFFD.
        if (c < 0) c = 0xFFFD;
        codes.push_back(fmt::format("U+{:04X}", static_cast<std::uint32_t>(c)));
    }
    return codes;
}

std::optional<std::string> BrickExecutor::firstControlCharacter(std::string_view input) {
    // In UTF-8 these bytes stand only for themselves, never inside another character.
    for (const char c : input) {
        const auto byte = static_cast<unsigned char>(c);
        // Covers tab, line feed and the other codes below 0x20, plus DEL. A line feed is reported
        // as U+000A.
        if (byte < 0x20 || byte == 0x7F) return fmt::format("U+{:04X}", static_cast<unsigned>(byte));
    }
    return std::nullopt;
}

// Returns true when the whole text was dispatched, which says nothing about what the field now
// shows. Outside iOS a false result can leave part of the text in the field, because a failed
// character does not end the loop. Empty text succeeds without sending anything.
bool BrickExecutor::typeText(const BrickExecutionContext& context, const std::string& input,
                             const std::string& label) const {
    if (input.empty()) return true;
    checkStop(context);
    if (context.platform == Platform::iOS) {
        const bool pasted =
            SimctlClient::inputText(context.simulatorUDID.value_or("booted"), input, pasteTimeout, context.stop);
        // Checked before the result is looked at, so a paste cut short by a stop ends as a
        // cancellation and not as a logged failure.
        checkStop(context);
        if (!pasted) logInfo(context, label + " FAILED — iOS inputText paste failed for \"" + input + "\"");
        return pasted;
    }
    // A line break or other control character would end the device's command line: refuse the
    // whole text before anything reaches the field.
    if (const auto control = firstControlCharacter(input)) {
        logInfo(context, label + " REFUSED — the text holds the control character " + *control + "; nothing typed");
        return false;
    }
    // Splitting by grapheme keeps a base letter and its combining marks in one command. It also
    // means a literal % followed by s goes out in two commands and is not taken for a space.
    const auto characters = text::graphemes(input);
    const auto total = characters.size();
    logInfo(context, fmt::format("{} ▶ typing — serial={}, adb={}, chars={}, text=\"{}\"", label,
                                 context.serial.value_or("<no-serial>"), context.adbPath, total, input));
    std::size_t failed = 0;
    for (std::size_t i = 0; i < total; ++i) {
        checkStop(context);
        const auto& c = characters[i];
        const auto escaped = escapeForAdbInput(c);
        const auto codes = joined(unicodeScalarCodes(c), ",");
        const auto start = clock().steadyNow();
        const auto tookMs = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(clock().elapsedSince(start)).count();
        };
        try {
            const auto result = context.run(context.adbPath, adbArguments(context, {"shell", "input", "text", escaped}),
                                            std::nullopt, characterTimeout);
            if (result.exitCode != 0) ++failed;
            logInfo(context, fmt::format("{} [{}/{}] {} — char='{}' ({}), escaped='{}', exit={}, stdout={}, "
                                         "stderr={}, took={}ms",
                                         label, i + 1, total, result.exitCode == 0 ? "ok" : "FAIL", c, codes, escaped,
                                         result.exitCode, outputText(result.stdout), outputText(result.stderr),
                                         tookMs()));
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception&) {
            // A throw counts just like a non-zero exit code: the character is marked as failed and
            // typing goes on with the next one.
            ++failed;
            logInfo(context, fmt::format("{} [{}/{}] TIMEOUT/THROW — char='{}' ({}), took={}ms", label, i + 1, total, c,
                                         codes, tookMs()));
        }
        // The pause follows failed characters and the last one too, so 20 characters take at least
        // one second in pauses alone.
        sleep(context, pauseAfterCharacter);
    }
    if (failed == 0) {
        logInfo(context, fmt::format("{} ◀ typing done — all {} char(s) dispatched (exit=0)", label, total));
        return true;
    }
    logInfo(context, fmt::format("{} ◀ typing done with errors — {}/{} ok, {} failed", label, total - failed, total,
                                 failed));
    return false;
}

// A hint text still readable near its old position suggests that the tap did not open the field.
// True therefore means the field did not react, and false means it accepted focus or could not be
// checked.
bool BrickExecutor::isHintStillInPlace(const BrickExecutionContext& context, const std::string& hint,
                                       bool partialMatch, const std::optional<std::vector<std::string>>& languages,
                                       double x, double y, double radius) const {
    const auto file = context.logFolderURL / (std::to_string(context.stepIndex) + "_fill_verify.png");
    if (!deviceDriver(context)->captureScreenshot(file)) {
        logInfo(context, "FILL FIELD VERIFY — screenshot failed; skipping verification (treating as accepted)");
        return false;
    }
    // Index 0 matters little here, since the loop below goes through all candidates and not just
    // the chosen match. The same hint may appear elsewhere on the screen.
    const auto result = textFinder().findAndAnalyze(hint, file, partialMatch, 0, std::nullopt, languages, context.stop);
    const auto ix = static_cast<std::int64_t>(x);
    const auto iy = static_cast<std::int64_t>(y);
    for (const auto& candidate : result.allCandidates) {
        const double dx = static_cast<double>(candidate.centerX) - x;
        const double dy = static_cast<double>(candidate.centerY) - y;
        // Squared values are compared, which saves the square root, and the edge counts as inside:
        // with a radius of 40, a candidate 24 px across and 32 px down gives 1600 against 1600 and
        // is still in place.
        if (dx * dx + dy * dy <= radius * radius) {
            logInfo(context, fmt::format("FILL FIELD VERIFY — hint '{}' STILL AT ({},{}); original=({},{}) — widget "
                                         "appears disabled",
                                         hint, candidate.centerX, candidate.centerY, ix, iy));
            return true;
        }
    }
    logInfo(context, fmt::format("FILL FIELD VERIFY — hint '{}' moved or disappeared from ({},{}); field accepted focus",
                                 hint, ix, iy));
    return false;
}

// Adds a warning to a check that passed because a text was not found: the text may be there in
// another case. One such block is enough for the note.
std::optional<RunText> BrickExecutor::caseSensitivityNote(const std::string& query,
                                                          const std::vector<std::string>& recognized,
                                                          bool partialMatch) {
    // An all-lowercase query already matches any case, so its absence cannot be down to case and
    // needs no note.
    if (!ScreenTextFinder::isSmartCaseSensitive(query)) return std::nullopt;
    for (const auto& t : recognized) {
        const auto trimmed = text::trimWhitespaceAndNewlines(t);
        const bool hit =
            partialMatch ? text::containsIgnoringCase(trimmed, query) : text::equalsIgnoringCase(trimmed, query);
        if (hit) {
            return logText("(and it IS on screen in another case — this passed only because the query has an "
                           "uppercase letter, which makes the search case-sensitive)");
        }
    }
    return std::nullopt;
}

} // namespace kelvora
