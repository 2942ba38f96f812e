/*
 * Loads or takes a screenshot, runs recognition passes over it and turns the observations into
 * positioned blocks or hands them to ScreenTextMatcher for a query. Both paths start in
 * readWithFastRetry and reach the recognizer through read, which pins compute devices on the
 * request and turns exceptions other than cancellation into a flag on the reading. The second half
 * maps wished language codes, or the script of a text, onto the codes that the recognizer
 * supports. State shared by all finders is limited to function-local statics and one atomic flag
 * that keeps the device inventory from being logged on each request.
 */
#include "vision/text/ScreenTextFinder.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "support/AppLogger.h"
#include "support/Text.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/TesseractTextRecognizer.h"

namespace kelvora {
namespace {

// Built on the first call, so its construction does not depend on the order in which static
// objects of other files are initialized.
const AppLogger& screenTextFinderLog() {
    static const AppLogger log("ScreenTextFinder");
    return log;
}

// Atomic because finders on several threads can reach pinComputeDevices at once, and one of them
// must win the logging.
std::atomic<bool> computeDeviceLogDone{false};

// Works byte by byte and is used here for language codes. The lambda takes an unsigned char
// because std::tolower is undefined for negative values other than EOF.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The first non-empty piece between dashes, in lower case: "zh-Hant" gives "zh", and "-en" gives
// "en" because the empty piece before the dash is skipped. A code with no such piece, such as "-",
// comes back as it is.
std::string baseOf(std::string_view code) {
    const std::string c = lower(code);
    std::size_t start = 0;
    // The test is <= because start may equal the size after a trailing dash; substr then yields an
    // empty piece and the loop breaks.
    while (start <= c.size()) {
        const std::size_t dash = c.find('-', start);
        const std::string piece = c.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
        if (!piece.empty()) return piece;
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    return c;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

const char* deviceName(ComputeDevice d) {
    switch (d) {
    case ComputeDevice::cpu: return "CPU";
    case ComputeDevice::gpu: return "GPU";
    case ComputeDevice::neuralEngine: return "ANE";
    }
    // Reached for a value that none of the cases names.
    return "unknown";
}

// Quotes each code for the log: en and ja give ["en", "ja"], and an empty list gives [].
std::string languageList(const std::vector<std::string>& codes) {
    std::string out = "[";
    for (std::size_t i = 0; i < codes.size(); ++i) out += (i ? ", \"" : "\"") + codes[i] + "\"";
    return out + "]";
}

// Decodes UTF-8 into code points by way of UTF-16, so that callers compare whole characters and
// not bytes. ICU puts U+FFFD in place of malformed input, which then falls in none of the ranges
// tested below.
std::vector<char32_t> scalars(std::string_view text) {
    std::vector<char32_t> out;
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        out.push_back(static_cast<char32_t>(c));
        // A code point above U+FFFF takes two UTF-16 units, so the index moves by 2 there; a step
        // of 1 would read its second half as another character.
        i += U16_LENGTH(c);
    }
    return out;
}

// Both ends are inclusive.
struct Range {
    char32_t first;
    char32_t last;
};

bool inRanges(char32_t c, std::initializer_list<Range> ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const Range& r) { return c >= r.first && c <= r.last; });
}

} // namespace

// The observations of one recognition, and whether the recognition behind them failed.
struct ScreenTextFinder::Reading {
    std::vector<TextObservation> observations;
    // Tells an empty screen (false, no observations) from a recognition that threw (true, no
    // observations).
    bool failed = false;
};

// Inside the initializers the bare names are the parameters, which are moved from. The null test
// on the recognizer comes before its move, so recognizer_ holds either the given object or the
// shared one.
ScreenTextFinder::ScreenTextFinder(Accuracy accuracy, std::vector<std::string> languages,
                                   std::shared_ptr<TextRecognizer> recognizer)
    : accuracy(accuracy),
      languages(std::move(languages)),
      recognizer_(recognizer ? std::move(recognizer) : TesseractTextRecognizer::shared()) {}

// Folds "unreadable" into an empty list; callers that need the difference use
// recognizeTextIfReadable.
std::vector<ScreenTextFinder::CandidateInfo> ScreenTextFinder::recognizeText(
    const std::filesystem::path& imageURL, bool correctionOff,
    const std::optional<std::vector<std::string>>& languagesOverride, std::stop_token stop) {
    return recognizeTextIfReadable(imageURL, correctionOff, languagesOverride, stop).value_or(std::vector<CandidateInfo>{});
}

std::optional<std::vector<ScreenTextFinder::CandidateInfo>> ScreenTextFinder::recognizeTextIfReadable(
    const std::filesystem::path& imageURL, bool correctionOff,
    const std::optional<std::vector<std::string>>& languagesOverride, std::stop_token stop) {
    const auto image = ScreenImage::load(imageURL);
    if (!image) {
        screenTextFinderLog().error("Failed to load image from " + imageURL.string());
        return std::nullopt;
    }
    return recognizeTextIfReadable(*image, correctionOff, languagesOverride, stop);
}

// An override replaces the finder's own languages and is not merged with them, even when it is an
// empty list. A successful reading without text gives an empty vector, and only a failed one gives
// nullopt.
std::optional<std::vector<ScreenTextFinder::CandidateInfo>> ScreenTextFinder::recognizeTextIfReadable(
    const ScreenImage& image, bool correctionOff, const std::optional<std::vector<std::string>>& languagesOverride,
    std::stop_token stop) {
    const auto reading = readWithFastRetry(image, !correctionOff, languagesOverride.value_or(languages), stop, false);
    if (reading.failed) return std::nullopt;
    return extractCandidates(reading.observations, image.width(), image.height());
}

// Drops the failed flag, so a failure looks like a screen without text here.
std::vector<TextObservation> ScreenTextFinder::recognizeText(const ScreenImage& image, RecognitionLevel level,
                                                             bool languageCorrection,
                                                             const std::optional<std::vector<std::string>>& languagesOverride,
                                                             const std::vector<std::string>& customWords,
                                                             std::stop_token stop) {
    return read(image, level, languageCorrection, languagesOverride.value_or(languages), customWords, stop).observations;
}

ScreenTextFinder::Reading ScreenTextFinder::read(const ScreenImage& image, RecognitionLevel level,
                                                 bool languageCorrection, const std::vector<std::string>& langs,
                                                 const std::vector<std::string>& customWords, std::stop_token stop) {
    screenTextFinderLog().info("recognizeText — image " + std::to_string(image.width()) + "\u00D7" + std::to_string(image.height()) +
                  ", level=" + toRaw(level) + ", langs=" + languageList(langs) +
                  ", correction=" + (languageCorrection ? "true" : "false") +
                  ", customWords=" + std::to_string(customWords.size()));
    TextRecognitionRequest request;
    request.level = level;
    request.recognitionLanguages = langs;
    request.usesLanguageCorrection = languageCorrection;
    request.customWords = customWords;
    Reading reading;
    try {
        // Pinning edits the request, so it has to come before recognize.
        pinComputeDevices(*recognizer_, request);
        reading.observations = recognizer_->recognize(image, request, stop);
        screenTextFinderLog().info("Vision OCR completed — " + std::to_string(reading.observations.size()) + " observations");
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& e) {
        screenTextFinderLog().error(std::string("Vision handler error: ") + e.what());
        reading.failed = true;
    }
    return reading;
}

// Accurate, and fast when accurate saw no text at all. What a failure leaves unreadable is the
// pass whose observations are used.
ScreenTextFinder::Reading ScreenTextFinder::readWithFastRetry(const ScreenImage& image, bool languageCorrection,
                                                              const std::vector<std::string>& langs,
                                                              std::stop_token stop, bool announceRetry) {
    Reading reading = read(image, RecognitionLevel::accurate, languageCorrection, langs, {}, stop);
    // An accurate pass that threw also has no observations, so it too leads to the fast pass. If
    // accurate throws and fast then finds three blocks, the returned reading has three
    // observations and failed is false.
    if (!reading.observations.empty()) return reading;
    if (announceRetry) screenTextFinderLog().info("accurate found 0, retrying with fast");
    return read(image, RecognitionLevel::fast, languageCorrection, langs, {}, stop);
}

ScreenTextFinder::FindResult ScreenTextFinder::findAndAnalyze(
    std::string_view query, const std::filesystem::path& imageURL, bool partialMatch, std::int64_t matchIndex,
    const std::optional<ScreenRect>& region, const std::optional<std::vector<std::string>>& languagesOverride,
    std::stop_token stop) {
    const auto image = ScreenImage::load(imageURL);
    if (!image) {
        screenTextFinderLog().error("Failed to load image from " + imageURL.string());
        FindResult unreadable;
        unreadable.unreadable = true;
        return unreadable;
    }
    return findAndAnalyze(query, *image, partialMatch, matchIndex, region, languagesOverride, stop);
}

ScreenTextFinder::FindResult ScreenTextFinder::findAndAnalyze(
    std::string_view query, const ScreenImage& image, bool partialMatch, std::int64_t matchIndex,
    const std::optional<ScreenRect>& region, const std::optional<std::vector<std::string>>& languagesOverride,
    std::stop_token stop) {
    // Settled once, so that the literal pass reads with the same languages as the first ones.
    const std::vector<std::string> langs = languagesOverride.value_or(languages);
    const Reading primaryReading = readWithFastRetry(image, true, langs, stop, true);
    FindResult primary =
        ScreenTextMatcher::matchWithRetry(primaryReading.observations, image, query, partialMatch, matchIndex, region);
    // Set after matching because matchWithRetry returns a new result that knows only the
    // observations, not whether the pass behind them failed.
    primary.unreadable = primaryReading.failed;
    if (primary.match) return primary;

    // The dictionaries may have "corrected" the wanted text into a word: read it literally.
    const Reading literalReading = read(image, RecognitionLevel::accurate, false, langs, {}, stop);
    if (!literalReading.observations.empty()) {
        FindResult literal = ScreenTextMatcher::matchWithRetry(literalReading.observations, image, query, partialMatch,
                                                               matchIndex, region);
        if (literal.match) {
            screenTextFinderLog().info("findAndAnalyze — literal fallback (correction off) matched '" + std::string(query) + "'");
            return literal;
        }
    }
    // Without a literal match the first result is returned, so its unreadable flag speaks for the
    // first reading and not for the literal pass.
    return primary;
}

void ScreenTextFinder::pinComputeDevices(TextRecognizer& recognizer, TextRecognitionRequest& request) {
    // The exchange sets the flag and reads its old value in one step, so of several concurrent
    // callers exactly one sees false and writes the log lines; a separate load and store could let
    // two through.
    const bool first = !computeDeviceLogDone.exchange(true);
    std::map<std::string, std::vector<ComputeDevice>> stages;
    try {
        stages = recognizer.supportedComputeStageDevices();
    } catch (const std::exception& e) {
        if (first)
            screenTextFinderLog().error(std::string("compute-device pinning UNAVAILABLE — supportedComputeStageDevices threw: ") +
                           e.what() + ". Recognition stays on Vision's default device (ANE), and the thread leak stays with it.");
        // The request goes on without a pin; a recognizer that cannot list its devices does not
        // make the recognition fail.
        return;
    }
    if (first) {
        std::vector<std::string> entries;
        for (const auto& [stage, devices] : stages) {
            std::string entry = stage + ": [";
            for (std::size_t i = 0; i < devices.size(); ++i) entry += (i ? ", " : "") + std::string(deviceName(devices[i]));
            entries.push_back(entry + "]");
        }
        std::sort(entries.begin(), entries.end());
        std::string inventory;
        for (const auto& e : entries) inventory += (inventory.empty() ? "" : "; ") + e;
        screenTextFinderLog().info("compute-device inventory — " + (inventory.empty() ? std::string("EMPTY (no stage offered any device)") : inventory));
    }
    for (const auto& [stage, devices] : stages) {
        // The order of preference is fixed here and does not follow the order of the list:
        // {neuralEngine, cpu} gives the CPU, {cpu, gpu} the GPU. A stage that offers only the
        // neural engine is left unpinned, and the loop goes on with the next stage.
        auto chosen = std::find(devices.begin(), devices.end(), ComputeDevice::gpu);
        if (chosen == devices.end()) chosen = std::find(devices.begin(), devices.end(), ComputeDevice::cpu);
        if (chosen == devices.end()) {
            if (first) screenTextFinderLog().error("compute-device pinning SKIPPED for stage " + stage + " — neither GPU nor CPU offered");
            continue;
        }
        request.setComputeDevice(*chosen, stage);
        if (first) screenTextFinderLog().info("compute-device pinned — stage " + stage + " \u2192 " + deviceName(*chosen));
    }
}

void ScreenTextFinder::resetComputeDeviceLog() { computeDeviceLogDone = false; }

// An observation without a candidate is skipped, so the result can be shorter than the input and
// its indices need not line up with it. The others keep their order.
std::vector<ScreenTextFinder::CandidateInfo> ScreenTextFinder::extractCandidates(
    const std::vector<TextObservation>& observations, int W, int H) {
    std::vector<CandidateInfo> out;
    for (const auto& o : observations) {
        const auto top = o.topCandidates(1);
        if (top.empty()) continue;
        const ScreenRect box = ScreenRect::fromNormalized(o.boundingBox, W, H);
        out.push_back({top.front().string(), top.front().confidence(), box.centerX(), box.centerY(), box});
    }
    return out;
}

// Recognition languages ------------------------------------------------------------------------

const std::vector<std::string>& ScreenTextFinder::supportedLanguages() {
    // Computed once and kept for the life of the process, including the "en-US" fallback when the
    // first query throws. The overload below handles TextRecognitionError itself; the handler here
    // also covers shared() and other exceptions.
    static const std::vector<std::string> list = [] {
        try {
            return supportedLanguages(*TesseractTextRecognizer::shared());
        } catch (const std::exception&) {
            return std::vector<std::string>{"en-US"};
        }
    }();
    return list;
}

std::vector<std::string> ScreenTextFinder::supportedLanguages(TextRecognizer& recognizer) {
    try {
        auto list = recognizer.supportedRecognitionLanguages(RecognitionLevel::accurate);
        if (!list.empty()) return list;
    } catch (const TextRecognitionError&) {
    }
    return {"en-US"};
}

// Returns the spelling of the supported list, not that of the caller. The whole list is searched
// for an exact code before a sibling is accepted: with only "en-US" supported, "EN-gb" has no
// exact match and its base "en" leads to "en-US".
std::optional<std::string> ScreenTextFinder::resolveLanguage(std::string_view code,
                                                             const std::vector<std::string>& supported) {
    const std::string c = lower(code);
    for (const auto& s : supported)
        if (lower(s) == c) return s;
    const std::string base = baseOf(code);
    for (const auto& s : supported) {
        const std::string ls = lower(s);
        // The dash keeps a base from matching a longer code that starts with the same letters:
        // "fi" must not select "fil-PH".
        if (ls == base || startsWith(ls, base + "-")) return s;
    }
    return std::nullopt;
}

std::vector<std::string> ScreenTextFinder::recognitionLanguages(const std::vector<std::string>& wished) {
    return recognitionLanguages(wished, supportedLanguages());
}

// Keeps the wished order, drops unsupported codes and makes sure that English is in the list, so
// the result is not empty. With "en-US" and "de-DE" supported, {"de", "de-DE"} resolves to "de-DE"
// twice, is kept once, and becomes {"de-DE", "en-US"}.
std::vector<std::string> ScreenTextFinder::recognitionLanguages(const std::vector<std::string>& wished,
                                                                const std::vector<std::string>& supported) {
    std::vector<std::string> result;
    for (const auto& code : wished) {
        if (code.empty()) continue;
        const auto resolved = resolveLanguage(code, supported);
        if (resolved && std::find(result.begin(), result.end(), *resolved) == result.end()) result.push_back(*resolved);
    }
    if (std::any_of(result.begin(), result.end(), [](const std::string& r) { return startsWith(lower(r), "en"); }))
        return result;
    // English goes last, so the wished languages stay ahead of it.
    result.push_back(resolveLanguage("en", supported).value_or("en-US"));
    return result;
}

std::optional<std::string> ScreenTextFinder::firstSupportedLanguage(const std::vector<std::string>& codes) {
    return firstSupportedLanguage(codes, supportedLanguages());
}

// Each code is tried in full, exact and then by base, before the next one, so the order of the
// codes outranks the order of the supported list.
std::optional<std::string> ScreenTextFinder::firstSupportedLanguage(const std::vector<std::string>& codes,
                                                                    const std::vector<std::string>& supported) {
    // An exact code wins over a sibling of the same base: "zh-Hant" must not give "zh-Hans"
    // because the latter comes first in the supported list.
    for (const auto& code : codes) {
        const std::string c = lower(code), b = baseOf(code);
        for (const auto& s : supported)
            if (lower(s) == c) return s;
        for (const auto& s : supported) {
            const std::string ls = lower(s);
            if (ls == b || startsWith(ls, b + "-")) return s;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ScreenTextFinder::suggestedLanguage(std::string_view text) {
    return suggestedLanguage(text, supportedLanguages());
}

// Guesses from the script alone, so text in Latin letters gives nullopt: no counter moves. Nullopt
// also results when the recognizer supports none of the languages of the script found.
std::optional<std::string> ScreenTextFinder::suggestedLanguage(std::string_view text,
                                                               const std::vector<std::string>& supported) {
    const std::string trimmed = text::trimWhitespaceAndNewlines(text);
    if (trimmed.empty()) return std::nullopt;
    int kana = 0, hangul = 0, han = 0;
    std::array<int, 5> others{};  // Cyrillic, Arabic, Hebrew, Thai, Greek
    for (char32_t c : scalars(trimmed)) {
        if (inRanges(c, {{0x3040, 0x30FF}})) ++kana;
        else if (inRanges(c, {{0xAC00, 0xD7AF}, {0x1100, 0x11FF}, {0x3130, 0x318F}})) ++hangul;
        else if (inRanges(c, {{0xF900, 0xFAFF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}})) ++han;
        else if (inRanges(c, {{0x0400, 0x04FF}})) ++others[0];
        else if (inRanges(c, {{0x0600, 0x06FF}, {0x0750, 0x077F}})) ++others[1];
        else if (inRanges(c, {{0x0590, 0x05FF}})) ++others[2];
        else if (inRanges(c, {{0x0E00, 0x0E7F}})) ++others[3];
        else if (inRanges(c, {{0x0370, 0x03FF}})) ++others[4];
    }
    std::vector<std::string> list;
    // Presence decides here, not the majority. Japanese mixes kana with Han characters, so a text
    // with two Han characters and one kana is still Japanese; testing han first would call it
    // Chinese.
    if (kana > 0) list = {"ja"};
    else if (hangul > 0) list = {"ko"};
    else if (han > 0)
        list = prefersSimplifiedChinese(trimmed) ? std::vector<std::string>{"zh-Hans", "zh-Hant", "zh", "yue"}
                                                 : std::vector<std::string>{"zh-Hant", "zh-Hans", "zh", "yue"};
    else {
        // Indexed like the counters in others, so the two orders must change together.
        static const std::array<std::vector<std::string>, 5> lists = {
            std::vector<std::string>{"ru", "uk"}, {"ar"}, {"he"}, {"th"}, {"el"}};
        int best = -1;
        // Picks the largest count; the strict comparison leaves a tie with the lower index, so two
        // Cyrillic and two Greek letters give Cyrillic.
        for (int i = 0; i < 5; ++i)
            if (others[static_cast<std::size_t>(i)] > 0 &&
                (best < 0 || others[static_cast<std::size_t>(i)] > others[static_cast<std::size_t>(best)]))
                best = i;
        if (best < 0) return std::nullopt;
        list = lists[static_cast<std::size_t>(best)];
    }
    return firstSupportedLanguage(list, supported);
}

// Counts characters that differ between the two scripts; those in neither list do not count. "开门"
// scores 2 to 0 and is simplified, while "中文" scores 0 to 0, and a tie counts as traditional.
bool ScreenTextFinder::prefersSimplifiedChinese(std::string_view text) {
    // Held as UTF-32 so that find compares one whole character at a time.
    static const std::u32string simplified = U"们这个为东国说对时现开关买卖见长门车马页问";
    static const std::u32string traditional = U"們這個為東國說對時現開關買賣見長門車馬頁問";
    int s = 0, t = 0;
    for (char32_t c : scalars(text)) {
        if (simplified.find(c) != std::u32string::npos) ++s;
        if (traditional.find(c) != std::u32string::npos) ++t;
    }
    return s > t;
}

} // namespace kelvora
