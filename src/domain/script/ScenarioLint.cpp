/*
 * Checks a script of steps against authoring rules and gathers one warning per finding, without
 * running anything. Each step first goes through a table of small checks that see that step alone
 * and return a message or nothing. Whole-script passes then walk the list, mostly backwards from a
 * step of interest, to judge what came before or after it. All of them append to one shared vector
 * and none reads what another has added, so a single step can collect several warnings. Warnings
 * carry zero-based positions, while step numbers inside the message texts are one-based.
 */
#include "domain/script/ScenarioLint.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "domain/script/ScriptStep.h"
#include "support/Text.h"

namespace kelvora {

namespace {

using BT = BrickType;
using Warnings = std::vector<ScenarioLintWarning>;

// Counted in graphemes like the length beside it, so a cut never splits a composed character or
// emoji. The "…" comes on top, which makes a shortened quote 41 characters long.
constexpr std::size_t kQuoteLength = 40;

bool isOneOf(BrickType t, std::initializer_list<BrickType> set) { return std::find(set.begin(), set.end(), t) != set.end(); }

// These bricks end the backward scan in changeWaitAtLaunch: whatever happened before a launch says
// nothing about the screen after it.
bool isLaunchBrick(BrickType t) { return isOneOf(t, {BT::cleanLaunch, BT::launchApp, BT::installApp}); }
// Bricks that the backward scans step over as changing nothing on screen. isTrailingNeutral keeps
// a different list for the end of a script, so a new brick may have to be considered for both.
bool isNeutralBrick(BrickType t) { return isOneOf(t, {BT::preflight, BT::wait, BT::takeScreenshot, BT::setPermissionAutoHandle}); }
// Decided by the descriptor's category, so a new interaction or gesture brick is picked up by the
// whole-script rules without an edit here.
bool isAction(BrickType t) {
    const auto c = descriptor(t).category;
    return c == BrickCategory::interaction || c == BrickCategory::gesture;
}

std::string brickName(BrickType t) { return std::string(toRaw(t)); }

std::string trimmed(const std::string& s) { return text::trimWhitespaceAndNewlines(s); }

std::size_t length(const std::string& s) { return text::graphemeCount(s); }

// Up to 40 characters whole, a longer text cut to its first 40 and "…".
std::string quote(const std::string& s) {
    if (length(s) <= kQuoteLength) return s;
    return text::graphemePrefix(s, kQuoteLength) + "…";
}

// Whole values as integers ("300"), others in their shortest form ("0.25").
std::string number(double v) {
    // The bound sits just below the largest 64-bit integer (about 9.22e18), which keeps the cast
    // defined. NaN and the infinities fail isfinite first and are printed by fmt instead.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2e18) return std::to_string(static_cast<std::int64_t>(v));
    return fmt::format("{}", v);
}

// Calls f for each Unicode code point until f returns true, so a callback that must see the whole
// text has to return false throughout. Malformed UTF-8 yields a negative value from U8_NEXT and is
// skipped without ending the scan.
template <class F>
void forEachScalar(const std::string& s, F f) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
    const auto size = static_cast<std::int32_t>(s.size());
    for (std::int32_t i = 0; i < size;) {
        UChar32 c;
        // U8_NEXT moves i past the bytes it has read, which is why the loop header has no
        // increment.
        U8_NEXT(bytes, i, size, c);
        if (c >= 0 && f(c)) return;
    }
}

// A letter beyond Latin Extended-B; digits, punctuation and accented Latin never count.
bool isNonLatin(const std::string& s) {
    bool found = false;
    // The assignment takes the whole condition, and its result also stops the scan at the first
    // hit, so found keeps that true. "é" (U+00E9) lies below the limit, while "д" (U+0434) passes
    // it and is alphabetic.
    forEachScalar(s, [&](UChar32 c) { return found = c > 0x24F && u_hasBinaryProperty(c, UCHAR_ALPHABETIC); });
    return found;
}

// The text search matches a query case-sensitively when it has more than two characters
// and an uppercase one (smart case).
bool isSmartCaseSensitive(const std::string& s) {
    // Two characters or fewer are matched in any case, so "OK" gives false while "Save" goes on to
    // the uppercase test and gives true.
    if (length(s) <= 2) return false;
    bool upper = false;
    forEachScalar(s, [&](UChar32 c) { return upper = u_hasBinaryProperty(c, UCHAR_UPPERCASE); });
    return upper;
}

// Counts the changes from space to non-space, so runs of blanks and blanks at the ends add
// nothing: "Sign in  now" gives 3 and an empty text gives 0.
std::size_t wordCount(const std::string& s) {
    std::size_t words = 0;
    bool inWord = false;
    forEachScalar(s, [&](UChar32 c) {
        const bool space = u_isUWhiteSpace(c);
        if (!space && !inWord) ++words;
        inWord = !space;
        return false;
    });
    return words;
}

// True only for a value that parses and means reset. A value that does not parse is no reset, so
// modeNotClosed treats such a step as leaving its override open.
bool isReset(const std::optional<std::string>& value) {
    const auto parsed = ScriptStep::parseDeviceOverride(value);
    return parsed && parsed->isReset();
}

// Fills the placeholders in one pass, so that a value holding a placeholder stays as it is.
std::string fill(std::string_view message, std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string out;
    out.reserve(message.size());
    for (std::size_t i = 0; i < message.size();) {
        bool replaced = false;
        if (message[i] == '{') {
            for (const auto& [placeholder, value] : values) {
                // The placeholders are tried in list order and include their braces. A "{" that
                // starts none of them is copied like any other character, so a misspelt
                // placeholder shows up literally in the message.
                if (message.substr(i, placeholder.size()) == placeholder) {
                    out += value;
                    i += placeholder.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += message[i++];
    }
    return out;
}

// Call it only for a brick that hasVerdictCaveat accepts, as experimentalBrick does: the last
// branch takes whatever is left and would also claim a two-way error for a brick with no caveat.
// The descriptor's caveatNote follows the sentence as its explanation.
std::string experimentalMessage(BrickType t) {
    const BrickDescriptor& d = descriptor(t);
    std::string text;
    if (d.experimental) {
        if (!d.verdictCaveat) text = "`{brick}` is EXPERIMENTAL — its mechanism may change between builds";
        else if (*d.verdictCaveat == BrickVerdictCaveat::both)
            text = "`{brick}` is EXPERIMENTAL and its verdict can be wrong in BOTH directions";
        else if (*d.verdictCaveat == BrickVerdictCaveat::falsePositive)
            text = "`{brick}` is EXPERIMENTAL (can report SUCCESS when the work did not happen)";
        else text = "`{brick}` is EXPERIMENTAL (can FAIL, or name the wrong reason, when the work did happen)";
    } else if (d.verdictCaveat == BrickVerdictCaveat::falsePositive) {
        text = "`{brick}` can report SUCCESS when the work did not happen";
    } else if (d.verdictCaveat == BrickVerdictCaveat::falseNegative) {
        text = "`{brick}` can FAIL, or name the wrong reason, when the work did happen";
    } else {
        text = "`{brick}` can be wrong in BOTH directions";
    }
    return fill(text, {{"{brick}", brickName(t)}}) + ". " + std::string(d.caveatNote);
}

// What a step rule looks at.
struct StepView {
    // The rules unpack this struct by position as [s, t, d], so reordering the fields would
    // silently rebind those names or break the build. The references are borrowed, and the view
    // must not outlive the step it was made from.
    const ScriptStep& s;
    BrickType t;
    const BrickDescriptor& d;
};

// The rules over one step, each a small function: its warning's message, or none.
std::optional<std::string> retryBudget(const StepView& step) {
    // The first try counts as an attempt, but there is a delay only between attempts. With
    // retryCount 9, timeout 30 and no delay given, the budget is 10×30 + 9×1 = 309, which is
    // reported; exactly 300 is not. A step without retries or without a positive timeout is left
    // alone.
    const auto& [s, t, d] = step;
    if (s.retryCount >= 1 && s.timeout && *s.timeout > 0) {
        const double delay = s.retryDelay.value_or(1.0);
        const double rc = static_cast<double>(s.retryCount);
        const double budget = (rc + 1) * *s.timeout + rc * delay;
        if (budget > 300)
            return fill(
                "Worst-case step budget is {B}s: timeout applies PER ATTEMPT, so (retryCount+1)×timeout + "
                "retryCount×retryDelay = {attempts}×{timeout}s + {retryCount}×{D}s. For adaptive sync use a SMALL "
                "per-attempt timeout with quick retries (e.g. the findLabel default: timeout 3, retryCount 20, "
                "retryDelay 0.25).",
                {{"{B}", number(budget)},
                 {"{attempts}", std::to_string(s.retryCount + 1)},
                 {"{timeout}", number(*s.timeout)},
                 {"{retryCount}", std::to_string(s.retryCount)},
                 {"{D}", number(delay)}});
    }
    return std::nullopt;
}

// A wait of exactly 1 second is still accepted; 1.5 is reported and printed as "1.5s".
std::optional<std::string> blindWait(const StepView& step) {
    const auto& [s, t, d] = step;
    if (t == BT::wait && s.duration && *s.duration > 1)
        return fill(
            "Fixed wait of {duration}s — a blind sleep is flaky when short and slow when long. Prefer "
            "adaptive sync: retryCount on the next find, waitForLabelToDisappear, or "
            "waitForScreenChange (guide rule 14). Keep it only for genuinely time-based behaviour.",
            {{"{duration}", number(*s.duration)}});
    return std::nullopt;
}

std::optional<std::string> nonlatinNoLanguage(const StepView& step) {
    const auto& [s, t, d] = step;
    // A language made up of blanks counts as missing. Bricks that do not take the parameter are
    // left out, since the advice to set it could not be followed there.
    if (d.params.contains(BrickParam::targetLanguage) && trimmed(s.targetLanguage.value_or("")).empty()) {
        const std::optional<std::string>* qualifying = nullptr;
        if (s.targetText && isNonLatin(*s.targetText))
            qualifying = &s.targetText;
        else if (s.secondTargetText && isNonLatin(*s.secondTargetText))
            qualifying = &s.secondTargetText;
        // The pointer refers to the optional inside the step, hence the double dereference. The
        // first target wins, so a step with two non-Latin targets still yields one warning,
        // quoting targetText.
        if (qualifying)
            return fill(
                "Non-Latin target '{text}' without targetLanguage — the Auto OCR model is Latin-led and may not "
                "recognize it at all. Set targetLanguage (e.g. \"zh-Hans\", \"ru\") on this step.",
                {{"{text}", quote(**qualifying)}});
    }
    return std::nullopt;
}

std::optional<std::string> longTarget(const StepView& step) {
    const auto& [s, t, d] = step;
    // The advice concerns labels read by OCR, whereas assertLogcat looks for a line in a log,
    // where a long text does no harm.
    if (t != BT::assertLogcat) {
        for (auto [param, value] : {std::pair{BrickParam::targetText, &s.targetText},
                                    std::pair{BrickParam::secondTargetText, &s.secondTargetText}}) {
            // value points to an optional, so *value tests whether a text is set and **value is
            // the text. A target the brick does not take is ignored even when the step carries
            // one.
            if (!d.params.contains(param) || !*value) continue;
            const std::string text = trimmed(**value);
            const std::size_t chars = length(text);
            // A text of 24 characters passes and 25 is reported. Blanks at the ends do not count,
            // and the length in the message is the full one even where the quote is shortened. The
            // return below means that a long second target is named only when the first is short
            // enough.
            if (chars <= 24) continue;
            return fill(
                "Target '{text}' is {length} chars — long labels wrap or get clipped by OCR. Anchor on "
                "a short unique prefix of the label instead (guide §5).",
                {{"{text}", quote(text)}, {"{length}", std::to_string(chars)}});
        }
    }
    return std::nullopt;
}

std::optional<std::string> exactLongPhrase(const StepView& step) {
    const auto& [s, t, d] = step;
    // Only bricks that offer partialMatch are judged, because elsewhere a false value is not
    // something the author could change.
    if (d.params.contains(BrickParam::partialMatch) && !s.partialMatch && s.targetText) {
        const std::string text = trimmed(*s.targetText);
        // Either limit is enough: "Log in now" has just 10 characters but three words and is
        // reported, while "Settings" passes both tests.
        if (!text.empty() && (length(text) > 20 || wordCount(text) >= 3))
            return fill(
                "partialMatch:false on the phrase '{text}' — exact matching is case-sensitive and fails on any OCR "
                "misread. Use exact match for short disambiguation labels; use partial match (or a short prefix) "
                "for phrases (recipe 6.22).",
                {{"{text}", quote(text)}});
    }
    return std::nullopt;
}

std::optional<std::string> retryOnPollingBrick(const StepView& step) {
    const auto& [s, t, d] = step;
    if (s.retryCount <= 0 || !d.pollsInternally) return std::nullopt;
    if (t == BT::filterAndTap)
        return "filterAndTap polls internally — an engine retry re-types the query into the filter and corrupts it. "
               "Keep retryCount at 0 (the brick's own polling covers slow lists).";
    if (t == BT::assertLogcat)
        return "assertLogcat polls internally until its timeout — an engine retry restarts the search from a NEW "
               "end-of-file offset and can skip the very line you wait for. Keep retryCount at 0 and raise timeout "
               "instead.";
    // Reached by elimination: the text names toggleRowControl, yet any other brick whose
    // descriptor says pollsInternally would land here too. A new polling brick therefore needs its
    // own branch above.
    return "toggleRowControl runs its own bounded probe search — an engine retry re-clicks and toggles the control "
           "back. Keep retryCount at 0.";
}

std::optional<std::string> pausePolicyUnattended(const StepView& step) {
    const auto& [s, t, d] = step;
    if (s.failurePolicy == FailurePolicy::pauseSession) {
        // The screenshot ending recommends "ignore", since a failed capture says nothing about the
        // app; for other bricks the run should end with a verdict. It is appended after fill, so
        // no placeholder may be used in it.
        const char* ending =
            t == BT::takeScreenshot
                ? " A failed screenshot is a device hiccup, not a verdict about the app — and the engine already "
                  "captures the final on-screen state of every run, so an intermediate capture is never worth halting "
                  "for. Use \"ignore\" here."
                : " Use \"finishSession\" so the run ends with a verdict you can read, or \"ignore\" if the step is "
                  "genuinely optional.";
        return fill(
                   "failurePolicy \"pauseSession\" on {brick} — the run halts until a person resumes it in the Test "
                   "Driver. A run started over the connector has no operator watching, so this does not fail the run, "
                   "it strands it.",
                   {{"{brick}", brickName(t)}}) +
               ending;
    }
    return std::nullopt;
}

// A negative check succeeds by not finding its text, so a search that is too strict looks like a
// pass. "Loading" is reported, while "loading" and the two-letter "OK" are not. The message
// carries the whole trimmed text, not a shortened quote.
std::optional<std::string> caseSensitiveNegativeAssert(const StepView& step) {
    const auto& [s, t, d] = step;
    if ((t == BT::assertLabelAbsent || t == BT::waitForLabelToDisappear) && s.targetText) {
        const std::string text = trimmed(*s.targetText);
        if (!text.empty() && isSmartCaseSensitive(text))
            return fill(
                "{brick} on '{text}' is a case-SENSITIVE check: a query of 3+ characters containing an uppercase "
                "letter is matched exactly (smart-case — `partialMatch` does not control this). The step therefore "
                "PASSES if the same text is on screen in another case, and a negative assertion that passes for "
                "the wrong reason never goes red to tell you. Lowercase the query to match any case, or keep the "
                "capitals if the exact rendering is what you mean to assert.",
                {{"{brick}", brickName(t)}, {"{text}", text}});
    }
    return std::nullopt;
}

std::optional<std::string> inertParameter(const StepView& step) {
    const auto& [s, t, d] = step;
    // A missing or zero timeout is nothing the author could be misled by. A takeScreenshot step
    // with exactly 5 is let through as well, while any other positive value on it is reported.
    if (!d.params.contains(BrickParam::timeout) && s.timeout && *s.timeout > 0 &&
        !(t == BT::takeScreenshot && *s.timeout == 5)) {
        const char* reason = t == BT::wait             ? "`duration` is what this brick sleeps for"
                             : t == BT::takeScreenshot ? "the capture runs against a fixed 15s ceiling in the engine"
                                                       : "this brick has no timeout of its own";
        return fill(
            "timeout={timeout}s has no effect on {brick} — {reason}. Remove it, or you will read "
            "the run's timing as something you set.",
            {{"{timeout}", number(*s.timeout)}, {"{brick}", brickName(t)}, {"{reason}", reason}});
    }
    return std::nullopt;
}

// The choice is made by hasVerdictCaveat, and experimentalMessage relies on it having been made.
std::optional<std::string> experimentalBrick(const StepView& step) {
    const auto& [s, t, d] = step;
    if (hasVerdictCaveat(t)) return experimentalMessage(t);
    return std::nullopt;
}

std::optional<std::string> explicitFirstMatchIndex(const StepView& step) {
    const auto& [s, t, d] = step;
    if (s.matchIndexV2 == 0)
        return "`matchIndex: 0` now explicitly selects the FIRST match — on an ambiguous screen this step will act "
               "instead of refusing. Exports made before protocol 1.28 stamped 0 on every step without anyone choosing "
               "it; delete the parameter unless the first match is what you mean.";
    return std::nullopt;
}

// The id ends up in the warning's rule field, and the function pointer keeps the table a
// compile-time constant. A new step rule needs its function and a row in the table, nothing more.
struct StepRule {
    const char* id;
    std::optional<std::string> (*check)(const StepView&);
};

// In the order their warnings are listed.
constexpr StepRule kStepRules[] = {
    {"retry-budget", retryBudget},
    {"blind-wait", blindWait},
    {"nonlatin-no-language", nonlatinNoLanguage},
    {"long-target", longTarget},
    {"exact-long-phrase", exactLongPhrase},
    {"retry-on-polling-brick", retryOnPollingBrick},
    {"pause-policy-unattended", pausePolicyUnattended},
    {"case-sensitive-negative-assert", caseSensitiveNegativeAssert},
    {"inert-parameter", inertParameter},
    {"experimental-brick", experimentalBrick},
    {"explicit-first-match-index", explicitFirstMatchIndex},
};

// Each rule adds at most one warning per step, in table order. The descriptor is looked up once
// here and shared by all the rules through the view.
void lintStep(const ScriptStep& s, std::int64_t index, Warnings& out) {
    const StepView step{s, s.brickType, descriptor(s.brickType)};
    for (const auto& rule : kStepRules)
        if (auto message = rule.check(step)) out.push_back({index, rule.id, std::move(*message)});
}

void changeWaitAtLaunch(const std::vector<ScriptStep>& steps, Warnings& out) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // With policy "ignore" a timeout does not fail the run, which is the use the message
        // itself allows for letting a splash finish.
        if (steps[i].brickType != BT::waitForScreenChange || steps[i].failurePolicy == FailurePolicy::ignore) continue;
        bool fires = true; // also when the scan passes the first step
        // The decrement in the condition visits i-1 down to 0 without the unsigned counter going
        // below zero inside the body. For i = 0 the body never runs and fires stays true.
        for (std::size_t k = i; k-- > 0;) {
            const ScriptStep& before = steps[k];
            // Tested before the policy, so a launch ends the scan even when its own failures are
            // ignored. For example, cleanLaunch, wait, waitForScreenChange is reported at index 2.
            if (isLaunchBrick(before.brickType)) break;
            // A step whose failure is ignored may not have done its work, so it is no proof that
            // the screen changed. Steps that are neither launch, neutral nor action, such as a
            // search for a label, fall through and the scan goes on past them.
            if (before.failurePolicy == FailurePolicy::ignore || isNeutralBrick(before.brickType)) continue;
            if (isAction(before.brickType)) {
                fires = false;
                break;
            }
        }
        if (fires)
            out.push_back({static_cast<std::int64_t>(i), "change-wait-at-launch",
                           "waitForScreenChange with nothing before it that could have changed the screen — it has no "
                           "previous state to differ from, so it burns its full timeout on every run and tells you "
                           "nothing when the app comes up wrong. Gate on findLabel for a label the expected first screen "
                           "carries (it returns the instant the screen is ready and fails fast with a diagnostic), or set "
                           "failurePolicy \"ignore\" if you only meant to let a splash finish (guide 6.9)."});
    }
}

void permissionBrickConflict(const std::vector<ScriptStep>& steps, Warnings& out) {
    // The largest size_t cannot be a position in a vector, so it serves as the "no responder"
    // mark.
    constexpr std::size_t notArmed = std::numeric_limits<std::size_t>::max();
    std::size_t armedAt = notArmed;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const ScriptStep& s = steps[i];
        if (s.brickType == BT::setPermissionAutoHandle) {
            // Any mode other than off arms the responder, and arming again moves the mark to the
            // later step. The message then names the latest one, and each handlePermission met
            // while it is armed gets its own warning.
            armedAt = s.permissionAutoMode == PermissionAutoMode::off ? notArmed : i;
        } else if (s.brickType == BT::handlePermission && armedAt != notArmed) {
            out.push_back({static_cast<std::int64_t>(i), "permission-brick-conflict",
                           fill("handlePermission duplicates the auto-responder armed at step {armedStep} — while the "
                                "mode is on, the responder clears the dialog before this brick ever looks, so it can "
                                "only ever spend (retryCount+1) screen captures finding nothing. Pick one strategy: the "
                                "armed mode for prompts that can appear anywhere, explicit bricks for prompts you can "
                                "pin to a step (guide 6.28).",
                                {{"{armedStep}", std::to_string(armedAt + 1)}})});
        }
    }
}

void redundantCleanLaunch(const std::vector<ScriptStep>& steps, Warnings& out) {
    bool seen = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].brickType != BT::cleanLaunch) continue;
        if (!seen) {
            seen = true;
            continue;
        }
        out.push_back({static_cast<std::int64_t>(i), "redundant-clean-launch",
                       "Second cleanLaunch in one script — each one wipes the device and cold-boots it (20–40s), more "
                       "than every OCR pass in the scenario combined. Keep it only when the test genuinely needs a second "
                       "pristine install (say so in the step); if you are re-launching to observe a screen, drive the "
                       "still-alive device with execute_brick instead."});
        // Stops after the second cleanLaunch, so a script with three or more still gets one
        // warning.
        return;
    }
}

// For each step that needs a found element, walks back to the nearest step that produces one and
// collects the screen-changing actions in between. No producer gives one warning, a producer with
// actions after it gives another, and a producer with none passes.
void staleCoordinateHandoff(const std::vector<ScriptStep>& steps, Warnings& out) {
    for (std::size_t j = 0; j < steps.size(); ++j) {
        const BrickType consumer = steps[j].brickType;
        if (!descriptor(consumer).requiresFoundElement) continue;
        std::optional<std::size_t> producer;
        std::vector<std::size_t> redrawing; // found backwards
        for (std::size_t k = j; k-- > 0;) {
            const ScriptStep& s = steps[k];
            // Tested before the action check, so a brick that both acts and finds an element
            // counts as a fresh source and not as a redraw. Its failure policy plays no part here.
            if (descriptor(s.brickType).producesFoundElement) {
                producer = k;
                break;
            }
            // Earlier consumers count too if they are actions: when two such steps follow one
            // search, the second is reported because the first has already changed the screen.
            if (s.failurePolicy != FailurePolicy::ignore && !isNeutralBrick(s.brickType) && isAction(s.brickType))
                redrawing.push_back(k);
        }
        if (!producer) {
            out.push_back({static_cast<std::int64_t>(j), "stale-coordinate-handoff",
                           fill("{brick} acts on the coordinates of the last found element, and nothing before it "
                                "produces any — the step can only fail with \"no element coordinates\". Put findLabel / "
                                "findButtonPair / toggleRowControl immediately before it.",
                                {{"{brick}", brickName(consumer)}})});
            continue;
        }
        if (redrawing.empty()) continue;
        std::string intervening;
        // Read in reverse to restore script order. With the producer at index 1, actions at 2 and
        // 4 and the consumer at 5, the vector holds 4, 2 and the message names step 3, then step
        // 5, with step 2 as producer.
        for (auto it = redrawing.rbegin(); it != redrawing.rend(); ++it) {
            if (!intervening.empty()) intervening += ", ";
            intervening += brickName(steps[*it].brickType) + " (step " + std::to_string(*it + 1) + ")";
        }
        out.push_back({static_cast<std::int64_t>(j), "stale-coordinate-handoff",
                       fill("{brick} acts on coordinates found back at step {producerStep} by {producer}, but "
                            "{intervening} redraws the screen in between — the point describes a frame that is gone. The "
                            "engine checks this at runtime and will refuse the step; repeat the search immediately before "
                            "the action so it acts on a live coordinate.",
                            {{"{brick}", brickName(consumer)},
                             {"{producerStep}", std::to_string(*producer + 1)},
                             {"{producer}", brickName(steps[*producer].brickType)},
                             {"{intervening}", intervening}})});
    }
}

// Steps that may follow the last check without counting as the script's ending: clean-up and
// passive bricks. Setting an override or arming the responder does not qualify, only undoing it,
// and a screen size counts as reset only when both width and height do.
bool isTrailingNeutral(const ScriptStep& s) {
    switch (s.brickType) {
    case BT::resetDeviceOverrides:
    case BT::wait:
    case BT::takeScreenshot: return true;
    case BT::setDensity: return isReset(s.densityDpi);
    case BT::setScreenSize: return isReset(s.screenWidth) && isReset(s.screenHeight);
    case BT::setPermissionAutoHandle: return s.permissionAutoMode == PermissionAutoMode::off;
    default: return false;
    }
}

void endsWithAction(const std::vector<ScriptStep>& steps, Warnings& out) {
    // Skips the trailing clean-up and judges the last step that remains, so an action followed by
    // wait and takeScreenshot is reported at the action's position. An empty script, or one with
    // nothing but neutral steps, gives no warning.
    for (std::size_t i = steps.size(); i-- > 0;) {
        if (isTrailingNeutral(steps[i])) continue;
        if (isAction(steps[i].brickType))
            out.push_back({static_cast<std::int64_t>(i), "ends-with-action",
                           fill("The script ends with an action ({brick}) and no verification — a run can pass even if "
                                "the action silently did nothing. Add findLabel / assertLabelAbsent / waitForScreenChange "
                                "/ assertLogcat after it so the verdict reflects the outcome.",
                                {{"{brick}", brickName(steps[i].brickType)}})});
        // Leaves after the first step that is not neutral, whether or not it was reported; going
        // on would blame actions that a later step already verifies.
        return;
    }
}

void modeNotClosed(const std::vector<ScriptStep>& steps, Warnings& out) {
    // Each holds the position of the latest override still open. resetDeviceOverrides closes both,
    // while a reset value closes just its own kind.
    std::optional<std::size_t> density, size;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const ScriptStep& s = steps[i];
        if (s.brickType == BT::resetDeviceOverrides) {
            density.reset();
            size.reset();
        } else if (s.brickType == BT::setDensity) {
            density = isReset(s.densityDpi) ? std::nullopt : std::optional(i);
        } else if (s.brickType == BT::setScreenSize) {
            // Resetting one dimension alone leaves the marker set. A second override replaces the
            // first, so with setDensity at 0 and 3 and no reset, the single warning points at 3.
            size = isReset(s.screenWidth) && isReset(s.screenHeight) ? std::nullopt : std::optional(i);
        }
    }
    // Runs after the walk, because only then is it known that no later step closes the override.
    // Density is listed before size whatever their order in the script.
    for (auto [marker, name] : {std::pair{density, "setDensity"}, std::pair{size, "setScreenSize"}}) {
        if (!marker) continue;
        out.push_back({static_cast<std::int64_t>(*marker), "mode-not-closed",
                       fill("{override} is never reset — display overrides persist beyond the run (and survive "
                            "cleanLaunch on physical devices), leaking into later runs. End the script with \"reset\" or "
                            "resetDeviceOverrides (guide 6.26/6.27).",
                            {{"{override}", name}})});
    }
}

} // namespace

std::vector<ScenarioLintWarning> lintScenario(const std::vector<ScriptStep>& steps) {
    Warnings out;
    // Warnings are appended rule by rule and never sorted, so positions can go back down once the
    // whole-script rules start. An empty script passes through every loop and returns an empty
    // list.
    for (std::size_t i = 0; i < steps.size(); ++i) lintStep(steps[i], static_cast<std::int64_t>(i), out);
    changeWaitAtLaunch(steps, out);
    permissionBrickConflict(steps, out);
    redundantCleanLaunch(steps, out);
    staleCoordinateHandoff(steps, out);
    endsWithAction(steps, out);
    modeNotClosed(steps, out);
    return out;
}

} // namespace kelvora
