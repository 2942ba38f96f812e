// Screen text recognition on two sets of phone screenshots, each beside one plain Tesseract
// pass (sparse text, the screen's languages) in the same run:
// - the development set, which may be examined label by label: the rendered screens of
//   tests/vision/fixtures ("tuned"), the screens the generator draws from ScreenLabels.inc
//   ("held-out"), screens in the test set's layouts with that wording ("layout") and in the
//   same layouts with a second wording of other apps, WordingLabels.inc ("wording"), a
//   third, ThirdWordingLabels.inc ("third"), a fourth, FourthWordingLabels.inc ("fourth"), a
//   fifth, FifthWordingLabels.inc ("fifth"), and a sixth, SixthWordingLabels.inc ("sixth");
// - the test set, which decides whether a change is kept and is never looked into: screens
//   drawn from other label lists, layouts and seed (TestScreenLabels.inc). Only its figures
//   per kind of label and language are printed, never a label, a reading or a screen.
// Per set: label recall, exact text (the label's own block, typographic punctuation kept), the
// share of junk blocks and time per screenshot; then one table per language and one per kind
// with both sets; then recall and time beside the plain pass on full-size screens (1080x2400,
// 1170x2532); then the timings of a cache hit.
//
//   bench_OcrBench                   quality report, then the timings
//   bench_OcrBench --report-only     the quality report alone, with every missed label of the
//                                    development set
//   bench_OcrBench --only=PATTERN    only the development screenshots whose name contains a
//                                    match of PATTERN (a regular expression, e.g. ar-SA, or
//                                    -(2[5-9]|3[0-6])- for screens 25 to 36 of each language)
//   bench_OcrBench --set=SET         one set alone (dev, tuned, held-out, layout, wording, third,
//                                    fourth, fifth, sixth, test, or sizes: the time on full-size
//                                    screens, 1080x2400 and 1170x2532)
//   bench_OcrBench --screens=N       generated screens per language and set (default 6)
//   bench_OcrBench --detector        also the learned text detector (TextLineDetector): the
//                                    labels its lines cover, its lines read one by one, and the
//                                    recognizer with the lines it left unread added
//   --line-height=N                  with --detector: the height lines are read at (48)
//   --detector-side=N                with --detector: the network input's longer side (960)
//   --labels-only                    with --report-only: one read of each screenshot, no plain pass
//                                    and no timing (the missed labels alone, for quick comparisons)
//   KELVORA_OCR_HELD_OUT_DIR=DIR     also write the generated development screens there as PNG
#include <benchmark/benchmark.h>
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/FileUtil.h"
#include "support/Text.h"
#include "vision/text/PixelRect.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScreenTextFinder.h"
#include "vision/text/TesseractTextRecognizer.h"
#include "vision/text/TextLineDetector.h"
#include "vision/text/PixPtr.h"
#include "vision/generated/GeneratedScreens.h"

namespace {

using namespace kelvora;

struct Label {
    std::string text;
    PixelRect box;
    std::string kind;
};

struct Fixture {
    std::string file;
    std::string set;
    std::string theme;
    std::vector<std::string> languages;
    std::vector<Label> labels;
    std::optional<ScreenImage> image;
};

struct Block {
    std::string text;
    PixelRect box;
};

std::filesystem::path fixtureDir() {
    if (const char* env = std::getenv("KELVORA_OCR_FIXTURES")) return env;
    return std::filesystem::path(KELVORA_TESTS_SOURCE_DIR) / "vision" / "fixtures";
}

// --only: development screens of other names are not decoded, which keeps a run over all sets small.
std::string onlyScreens;

bool nameMatches(const std::string& name, const std::string& pattern) {
    if (pattern.empty()) return true;
    static std::map<std::string, std::regex> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end()) it = compiled.emplace(pattern, std::regex(pattern)).first;
    return std::regex_search(name, it->second);
}

std::vector<Fixture>& fixtures() {
    static std::vector<Fixture> all = [] {
        std::vector<Fixture> list;
        const auto dir = fixtureDir();
        const auto json = nlohmann::json::parse(readFile(dir / "screens.json").value_or("{}"));
        for (const auto& s : json.value("screens", nlohmann::json::array())) {
            Fixture f;
            f.file = s.at("file").get<std::string>();
            f.set = s.value("set", "base");
            f.theme = s.value("theme", "light");
            f.languages = s.at("languages").get<std::vector<std::string>>();
            for (const auto& l : s.at("labels")) {
                const auto b = l.at("box");
                f.labels.push_back({l.at("text").get<std::string>(), {b[0], b[1], b[2], b[3]}, l.at("kind").get<std::string>()});
            }
            if (nameMatches(f.file, onlyScreens)) {
                f.image = ScreenImage::load(dir / f.file);
                if (!f.image) std::fprintf(stderr, "cannot load %s\n", f.file.c_str());
            }
            list.push_back(std::move(f));
        }
        return list;
    }();
    return all;
}

// Drawn anew each run from a fixed seed: the same screens every time.
constexpr std::uint64_t kHeldOutSeed = 0x4b656c766f7261ull;
int heldOutPerLanguage = 6;

// Generated screens as fixtures of `set`; the development ones also as PNG files when asked.
// A development screen that --only leaves out is not drawn, and each screen's pixels are let go
// once decoded, so a run over many screens stays small.
std::vector<Fixture> fixturesOf(const std::vector<testing::ScreenSpec>& specs, const char* set, bool writable) {
    std::vector<Fixture> list;
    for (const auto& spec : specs) {
        Fixture f;
        f.file = spec.name;
        f.set = set;
        f.languages = spec.languages;
        f.theme = spec.theme;
        if (writable && !nameMatches(spec.name, onlyScreens)) {
            list.push_back(std::move(f));
            continue;
        }
        const testing::GeneratedScreen screen = testing::generateScreen(spec);
        for (const auto& l : screen.labels)
            f.labels.push_back({l.text, {l.box.x, l.box.y, l.box.width, l.box.height}, l.kind});
        f.image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
        if (const char* dir = std::getenv("KELVORA_OCR_HELD_OUT_DIR"); writable && dir && f.image)
            f.image->writePng(std::filesystem::path(dir) / (screen.name + ".png"));
        list.push_back(std::move(f));
    }
    return list;
}

std::vector<Fixture>& heldOutFixtures() {
    static std::vector<Fixture> all = fixturesOf(testing::heldOutSpecs(kHeldOutSeed, heldOutPerLanguage), "held-out", true);
    return all;
}

std::vector<Fixture>& layoutFixtures() {
    static std::vector<Fixture> all =
        fixturesOf(testing::layoutDevelopmentSpecs(testing::kLayoutSeed, heldOutPerLanguage), "layout", true);
    return all;
}

// The test set's layouts with the second development wording, from a seed of its own.
std::vector<Fixture>& wordingFixtures() {
    static std::vector<Fixture> all =
        fixturesOf(testing::wordingDevelopmentSpecs(testing::kWordingSeed, heldOutPerLanguage), "wording", true);
    return all;
}

std::vector<Fixture>& thirdWordingFixtures() {
    static std::vector<Fixture> all = fixturesOf(
        testing::thirdWordingDevelopmentSpecs(testing::kThirdWordingSeed, heldOutPerLanguage), "third", true);
    return all;
}

std::vector<Fixture>& fourthWordingFixtures() {
    static std::vector<Fixture> all = fixturesOf(
        testing::fourthWordingDevelopmentSpecs(testing::kFourthWordingSeed, heldOutPerLanguage), "fourth", true);
    return all;
}

std::vector<Fixture>& fifthWordingFixtures() {
    static std::vector<Fixture> all = fixturesOf(
        testing::fifthWordingDevelopmentSpecs(testing::kFifthWordingSeed, heldOutPerLanguage), "fifth", true);
    return all;
}

std::vector<Fixture>& sixthWordingFixtures() {
    static std::vector<Fixture> all = fixturesOf(
        testing::sixthWordingDevelopmentSpecs(testing::kSixthWordingSeed, heldOutPerLanguage), "sixth", true);
    return all;
}

// Full-size phone screens: one layout development screen per language at each size.
std::vector<Fixture>& fullSizeFixtures(int width, int height) {
    static std::map<std::pair<int, int>, std::vector<Fixture>> all;
    auto [it, added] = all.try_emplace({width, height});
    if (added) {
        std::vector<testing::ScreenSpec> specs;
        for (const auto& spec : testing::layoutDevelopmentSpecs(testing::kLayoutSeed, 1))
            specs.push_back(testing::resized(spec, width, height));
        it->second = fixturesOf(specs, "full-size", false);
    }
    return it->second;
}

// The test set's own seed: drawn once, never changed to make a figure better.
constexpr std::uint64_t kTestSeed = 0x7465737420736574ull;

std::vector<Fixture>& testFixtures() {
    static std::vector<Fixture> all = fixturesOf(testing::testSpecs(kTestSeed, heldOutPerLanguage), "test", false);
    return all;
}

std::string comparable(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Typographic apostrophe as ASCII: the screens use both.
        if (s.compare(i, 3, "\u2019") == 0) {
            out += '\'';
            i += 2;
            continue;
        }
        out += s[i];
    }
    return text::nfc(out);
}

double coveredShare(const PixelRect& label, const PixelRect& block) {
    return label.area() > 0 ? static_cast<double>(label.intersected(block).area()) / static_cast<double>(label.area()) : 0;
}

bool holds(const Block& b, const Label& l) {
    return comparable(b.text).find(comparable(l.text)) != std::string::npos && coveredShare(l.box, b.box) >= 0.5;
}

bool ownBlock(const Block& b, const Label& l) {
    return comparable(b.text) == comparable(l.text) && coveredShare(l.box, b.box) >= 0.5 &&
           coveredShare(b.box, l.box) >= 0.5;
}

// The label's own block, read character for character as drawn.
bool exactBlock(const Block& b, const Label& l) { return ownBlock(b, l) && text::nfc(b.text) == text::nfc(l.text); }

std::vector<Block> blocksOf(const std::vector<TextObservation>& observations, int W, int H) {
    std::vector<Block> blocks;
    for (const auto& o : observations) {
        if (o.candidates.empty()) continue;
        const auto& r = o.boundingBox;
        blocks.push_back({o.candidates.front().string(),
                          {static_cast<int>(r.x * W), static_cast<int>((1 - r.y - r.height) * H),
                           static_cast<int>(r.width * W), static_cast<int>(r.height * H)}});
    }
    return blocks;
}

// One plain Tesseract pass: the whole screenshot, sparse text, the given Tesseract languages
// ("eng" by default), its words grouped into the engine's own lines.
class PlainTesseract {
public:
    std::vector<Block> read(const ScreenImage& image, const std::string& languages = "eng") {
        auto& slot = apis_[languages];
        if (!slot) {
            slot = std::make_unique<tesseract::TessBaseAPI>();
            slot->Init(nullptr, languages.c_str(), tesseract::OEM_LSTM_ONLY);
            slot->SetVariable("debug_file", "/dev/null");
            slot->SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
        }
        tesseract::TessBaseAPI& api = *slot;
        api.SetImage(image.pix());
        api.SetSourceResolution(300);
        api.Recognize(nullptr);
        std::vector<Block> blocks;
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (it) {
            it->Begin();
            do {
                if (it->Empty(tesseract::RIL_TEXTLINE)) continue;
                char* raw = it->GetUTF8Text(tesseract::RIL_TEXTLINE);
                std::string t = raw ? text::trimWhitespaceAndNewlines(raw) : "";
                delete[] raw;
                int l = 0, tp = 0, r = 0, b = 0;
                it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &tp, &r, &b);
                if (!t.empty()) blocks.push_back({t, {l, tp, r - l, b - tp}});
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
        api.Clear();
        return blocks;
    }

private:
    std::map<std::string, std::unique_ptr<tesseract::TessBaseAPI>> apis_;
};

struct Counts {
    int found = 0, exact = 0, total = 0;
    double seconds = 0;
    int nothing = 0;
};

struct Tally {
    int labels = 0, found = 0, own = 0, exact = 0, junk = 0, blocks = 0;
    std::map<std::string, Counts> byKind, bySet, byTheme, byLanguage;
    std::map<std::string, std::map<std::string, Counts>> byLanguageKind, byLanguageFace;
    double seconds = 0;
};

// The face in a generated screen's name ("<set>-<language>-<n>-<face>-<theme>-<layout>").
std::string faceOf(const Fixture& f) {
    const std::string lead = f.set + "-" + f.languages.front() + "-";
    if (f.file.rfind(lead, 0) != 0) return "-";
    const std::size_t start = f.file.find('-', lead.size());
    const std::size_t end = f.file.find("-" + f.theme + "-", start == std::string::npos ? 0 : start);
    return start == std::string::npos || end == std::string::npos ? "-" : f.file.substr(start + 1, end - start - 1);
}

void score(Tally& t, const Fixture& f, const std::vector<Block>& blocks, double seconds, bool verbose) {
    t.blocks += static_cast<int>(blocks.size());
    t.seconds += seconds;
    t.byLanguage[f.languages.front()].seconds += seconds;
    for (const auto& l : f.labels) {
        ++t.labels;
        const bool found = std::any_of(blocks.begin(), blocks.end(), [&](const Block& b) { return holds(b, l); });
        const bool own = std::any_of(blocks.begin(), blocks.end(), [&](const Block& b) { return ownBlock(b, l); });
        const bool exact = std::any_of(blocks.begin(), blocks.end(), [&](const Block& b) { return exactBlock(b, l); });
        const bool nothing = std::none_of(blocks.begin(), blocks.end(), [&](const Block& b) { return coveredShare(l.box, b.box) > 0; });
        for (Counts* c : {&t.byKind[l.kind], &t.bySet[f.set], &t.byTheme[f.theme], &t.byLanguage[f.languages.front()],
                          &t.byLanguageKind[f.languages.front()][l.kind], &t.byLanguageFace[f.languages.front()][faceOf(f)]}) {
            ++c->total;
            c->found += found;
            c->exact += exact;
            c->nothing += nothing;
        }
        t.found += found;
        t.own += own;
        t.exact += exact;
        if (verbose && !exact) {
            std::string near;
            for (const auto& b : blocks)
                if (coveredShare(l.box, b.box) > 0) near += " '" + b.text + "'";
            std::printf("  %-22s %-7s %-7s '%s' read as:%s\n", f.file.c_str(),
                        found ? (own ? "inexact" : "merged") : "MISSED", l.kind.c_str(),
                        l.text.c_str(), near.empty() ? " nothing" : near.c_str());
        }
    }
    for (const auto& b : blocks) {
        const bool onLabel = std::any_of(f.labels.begin(), f.labels.end(), [&](const Label& l) {
            return l.box.overlapOfSmaller(b.box) > 0.3;
        });
        if (!onLabel) {
            ++t.junk;
            if (verbose) std::printf("  %-22s junk          '%s' at (%d,%d %dx%d)\n", f.file.c_str(), b.text.c_str(), b.box.x, b.box.y, b.box.width, b.box.height);
        }
    }
}

double percent(int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0; }

// `figuresOnly`: per kind and language alone (the test set).
void printTally(const char* name, const Tally& t, int screens, const Tally* base = nullptr, bool figuresOnly = false) {
    std::printf("%-26s recall %5.1f%% (%d/%d)  own block %5.1f%%  exact %5.1f%%  junk %d/%d blocks (%.1f%%)  "
                "%.0f ms/screenshot\n",
                name, percent(t.found, t.labels), t.found, t.labels, percent(t.own, t.labels),
                percent(t.exact, t.labels), t.junk, t.blocks, percent(t.junk, t.blocks), 1000.0 * t.seconds / screens);
    std::vector<const std::map<std::string, Counts>*> groups = {&t.byKind, &t.bySet, &t.byTheme, &t.byLanguage};
    if (figuresOnly) groups = {&t.byKind, &t.byLanguage};
    for (const auto* group : groups) {
        for (const auto& [name, c] : *group) {
            std::printf("    %-8s recall %5.1f%% (%d/%d)  exact %5.1f%%", name.c_str(), percent(c.found, c.total),
                        c.found, c.total, percent(c.exact, c.total));
            // Per language: time beside the plain pass with the same languages.
            if (group == &t.byLanguage && base && base->byLanguage.count(name) && base->byLanguage.at(name).seconds > 0)
                std::printf("  time %.2fx the plain pass", c.seconds / base->byLanguage.at(name).seconds);
            std::printf("\n");
        }
        std::printf("\n");
    }
    if (!figuresOnly || !base) return;
    // Labels not read exactly (of them read as nothing at all), per language and kind, and per
    // language and face: where the misses lie, never which they are.
    std::printf("    %-8s", "missed");
    for (const auto& [kind, c] : t.byKind) std::printf(" %8s", kind.c_str());
    std::printf("\n");
    for (const auto& [language, kinds] : t.byLanguageKind) {
        std::printf("    %-8s", language.c_str());
        for (const auto& [kind, all] : t.byKind) {
            const auto it = kinds.find(kind);
            const Counts c = it == kinds.end() ? Counts{} : it->second;
            const std::string none = c.nothing > 0 ? "(" + std::to_string(c.nothing) + ")" : "";
            std::printf(" %8s", (std::to_string(c.total - c.exact) + none + "/" + std::to_string(c.total)).c_str());
        }
        std::printf("\n");
    }
    std::printf("\n");
    for (const auto& [language, faces] : t.byLanguageFace) {
        std::printf("    %-8s", language.c_str());
        for (const auto& [face, c] : faces) {
            const std::string none = c.nothing > 0 ? "(" + std::to_string(c.nothing) + ")" : "";
            std::printf("  %s %d%s/%d", face.c_str(), c.total - c.exact, none.c_str(), c.total);
        }
        std::printf("\n");
    }
    std::printf("\n");
}

struct SetResult {
    Tally ours, base;
    int screens = 0;
    std::map<std::string, int> screensPerLanguage;
    // With --detector: the learned detector's lines (labels a line covers), those lines read one
    // by one, and the recognizer's blocks with the lines it left unread added.
    Tally covered, lines, combined;
};

// The learned detector's pipeline as measured here: each detected line read by Tesseract LSTM
// as a single line, in the screen's languages, scaled to one line height.
class DetectorPipeline {
public:
    explicit DetectorPipeline(TextLineDetector::Options options) : detector_(TextLineDetector::defaultModel(), options) {}

    std::vector<DetectedLine> detect(const ScreenImage& image) { return detector_.detect(image.pix()); }

    Block read(Pix* gray, const PixelRect& box, const std::string& languages) {
        auto& slot = apis_[languages];
        if (!slot) {
            slot = std::make_unique<tesseract::TessBaseAPI>();
            slot->Init(nullptr, languages.c_str(), tesseract::OEM_LSTM_ONLY);
            slot->SetVariable("debug_file", "/dev/null");
            slot->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
        }
        BOX* b = boxCreate(box.x, box.y, box.width, box.height);
        Pix* crop = pixClipRectangle(gray, b, nullptr);
        boxDestroy(&b);
        if (!crop) return {"", box};
        l_float32 median = 0;
        pixGetRankValueMasked(crop, nullptr, 0, 0, 1, 0.5f, &median, nullptr);
        if (median < 128) pixInvert(crop, crop);
        const float scale = static_cast<float>(lineHeight) / static_cast<float>(std::max(1, box.height));
        Pix* scaled = pixScale(crop, scale, scale);
        pixDestroy(&crop);
        Pix* bordered = pixAddBorder(scaled, 10, 0xff);
        pixDestroy(&scaled);
        tesseract::TessBaseAPI& api = *slot;
        api.SetImage(bordered);
        api.SetSourceResolution(300);
        char* raw = api.GetUTF8Text();
        std::string t = raw ? text::trimWhitespaceAndNewlines(raw) : "";
        delete[] raw;
        api.Clear();
        pixDestroy(&bordered);
        return {t, box};
    }

    int lineHeight = 48;

private:
    TextLineDetector detector_;
    std::map<std::string, std::unique_ptr<tesseract::TessBaseAPI>> apis_;
};

DetectorPipeline* detectorPipeline = nullptr;  // --detector
bool labelsOnly = false;                      // --labels-only

// `verbose`: every label not read exactly, and every junk block (never for the test set);
// `summaryOnly`: the whole set's line and time ratio alone.
SetResult qualityReport(const char* title, const std::vector<const Fixture*>& set, bool verbose, const std::string& only,
                        bool figuresOnly = false, bool summaryOnly = false) {
    auto recognizer = std::make_shared<TesseractTextRecognizer>();
    PlainTesseract plain;
    SetResult result;
    Tally& ours = result.ours;
    Tally& base = result.base;
    int& screens = result.screens;
    for (const Fixture* each : set) {
        const Fixture& f = *each;
        if (!f.image || !nameMatches(f.file, only)) continue;
        ++screens;
        ++result.screensPerLanguage[f.languages.front()];
        TextRecognitionRequest request;
        request.recognitionLanguages = f.languages;
        const std::string languages = recognizer->languageString(f.languages);
        using Clock = std::chrono::steady_clock;
        std::vector<TextObservation> observations;
        std::vector<Block> blocks;
        double oursSeconds = 0, plainSeconds = 0;
        if (labelsOnly) {
            observations = recognizer->recognize(*f.image, request);
        } else {
            recognizer->recognize(*f.image, request);  // warm the engines of these languages
            plain.read(*f.image, languages);
            oursSeconds = plainSeconds = 1e9;
            // The quickest of three runs each: a shared machine's hiccups land on one run, not all.
            for (int run = 0; run < 3; ++run) {
                recognizer->cache().clear();
                const auto t0 = Clock::now();
                observations = recognizer->recognize(*f.image, request);
                const auto t1 = Clock::now();
                blocks = plain.read(*f.image, languages);
                const auto t2 = Clock::now();
                oursSeconds = std::min(oursSeconds, std::chrono::duration<double>(t1 - t0).count());
                plainSeconds = std::min(plainSeconds, std::chrono::duration<double>(t2 - t1).count());
            }
        }
        if (verbose) std::printf("%s\n", f.file.c_str());
        const auto oursBlocks = blocksOf(observations, f.image->width(), f.image->height());
        score(ours, f, oursBlocks, oursSeconds, verbose);
        score(base, f, blocks, plainSeconds, false);
        if (detectorPipeline) {
            const auto t0 = Clock::now();
            const auto lines = detectorPipeline->detect(*f.image);
            const double detectSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
            PixPtr gray(pixConvertTo8(f.image->pix(), 0));
            std::vector<Block> boxes, read, combined = oursBlocks;
            const auto t1 = Clock::now();
            for (const auto& line : lines) {
                boxes.push_back({"", line.box});
                read.push_back(detectorPipeline->read(gray.get(), line.box, languages));
                const bool unread = std::none_of(oursBlocks.begin(), oursBlocks.end(), [&](const Block& b) {
                    return b.box.overlapOfSmaller(line.box) > 0.3;
                });
                if (unread && !read.back().text.empty()) combined.push_back(read.back());
            }
            const double readSeconds = std::chrono::duration<double>(Clock::now() - t1).count();
            // Covered: a line box over half the label, whatever it reads.
            for (auto& b : boxes) b.text = "\x01";
            Fixture anyText = f;
            for (auto& l : anyText.labels) l.text = "";
            score(result.covered, anyText, boxes, detectSeconds, false);
            score(result.lines, f, read, detectSeconds + readSeconds, false);
            score(result.combined, f, combined, oursSeconds + detectSeconds, false);
        }
    }
    if (summaryOnly) {
        std::printf("%-26s recall %5.1f%% exact %5.1f%%  plain %5.1f%%  %4.0f ms/screenshot, plain %4.0f ms: time ratio %.2f\n",
                    title, percent(ours.found, ours.labels), percent(ours.exact, ours.labels), percent(base.found, base.labels),
                    1000.0 * ours.seconds / std::max(1, screens), 1000.0 * base.seconds / std::max(1, screens),
                    base.seconds > 0 ? ours.seconds / base.seconds : 0);
        return result;
    }
    std::printf("\n%s, over %d screenshots:\n", title, screens);
    printTally("TextRecognizer (accurate)", ours, screens, &base, figuresOnly);
    printTally("plain Tesseract pass", base, screens, nullptr, figuresOnly);
    std::printf("time ratio %.2f\n\n", base.seconds > 0 ? ours.seconds / base.seconds : 0);
    if (detectorPipeline) {
        printTally("detector lines (covered)", result.covered, screens, &base, true);
        printTally("detector lines, read", result.lines, screens, &base, true);
        printTally("recognizer + unread lines", result.combined, screens, &base, true);
    }
    return result;
}

// One line per language (or kind) and set: recall, exact text and plain Tesseract's recall,
// then time per screenshot and against the plain pass (per language).
void groupTable(const char* heading, const SetResult& dev, const SetResult& test, bool perLanguage) {
    auto groupOf = [&](const Tally& t) -> const std::map<std::string, Counts>& { return perLanguage ? t.byLanguage : t.byKind; };
    std::printf("%-8s | %-45s | %-45s\n", "", "development set", "test set");
    std::printf("%-8s | %7s %7s %7s %7s %6s %6s | %7s %7s %7s %7s %6s %6s\n", heading, "recall", "exact", "plain", "ms",
                "x plain", "labels", "recall", "exact", "plain", "ms", "x plain", "labels");
    std::map<std::string, bool> names;
    for (const auto* r : {&dev, &test})
        for (const auto& [name, c] : groupOf(r->ours)) names[name] = true;
    names["all"] = true;
    for (const auto& [name, unused] : names) {
        std::printf("%-8s", name.c_str());
        for (const auto* r : {&dev, &test}) {
            Counts c, p;
            if (name == "all") {
                c = {r->ours.found, r->ours.exact, r->ours.labels, r->ours.seconds};
                p = {r->base.found, r->base.exact, r->base.labels, r->base.seconds};
            } else {
                auto it = groupOf(r->ours).find(name);
                auto plain = groupOf(r->base).find(name);
                if (it != groupOf(r->ours).end()) c = it->second;
                if (plain != groupOf(r->base).end()) p = plain->second;
            }
            if (c.total == 0) {
                std::printf(" | %7s %7s %7s %7s %6s %6s", "-", "-", "-", "-", "-", "-");
                continue;
            }
            std::printf(" | %6.1f%% %6.1f%% %6.1f%%", percent(c.found, c.total), percent(c.exact, c.total),
                        percent(p.found, p.total));
            const bool timed = perLanguage || name == "all";
            const auto screens = r->screensPerLanguage.find(name);
            const int n = name == "all" ? r->screens : screens != r->screensPerLanguage.end() ? screens->second : 1;
            if (timed)
                std::printf(" %7.0f %6.2f", 1000.0 * c.seconds / std::max(1, n), p.seconds > 0 ? c.seconds / p.seconds : 0);
            else
                std::printf(" %7s %6s", "", "");
            std::printf(" %6d", c.total);
        }
        std::printf("\n");
    }
    std::printf("\n");
}

const Fixture& benchFixture() {
    for (const auto& f : fixtures())
        if (f.image && f.file == "settings_list.png") return f;
    return fixtures().front();
}

void BM_AccurateRecognition(benchmark::State& state) {
    TesseractTextRecognizer recognizer;
    const auto& f = benchFixture();
    TextRecognitionRequest request;
    request.recognitionLanguages = {"en-US"};
    recognizer.recognize(*f.image, request);
    for (auto _ : state) {
        recognizer.cache().clear();
        benchmark::DoNotOptimize(recognizer.recognize(*f.image, request));
    }
}
BENCHMARK(BM_AccurateRecognition)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainTesseractPass(benchmark::State& state) {
    PlainTesseract plain;
    const auto& f = benchFixture();
    plain.read(*f.image);
    for (auto _ : state) benchmark::DoNotOptimize(plain.read(*f.image));
}
BENCHMARK(BM_PlainTesseractPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CacheHit(benchmark::State& state) {
    TesseractTextRecognizer recognizer;
    const auto& f = benchFixture();
    TextRecognitionRequest request;
    request.recognitionLanguages = {"en-US"};
    recognizer.recognize(*f.image, request);
    for (auto _ : state) benchmark::DoNotOptimize(recognizer.recognize(*f.image, request));
}
BENCHMARK(BM_CacheHit)->Unit(benchmark::kMicrosecond);

// A repeated recognition of a screenshot file: decoding included, then answered from the cache.
void BM_CacheHitFromFile(benchmark::State& state) {
    TesseractTextRecognizer recognizer;
    const auto path = fixtureDir() / benchFixture().file;
    TextRecognitionRequest request;
    request.recognitionLanguages = {"en-US"};
    recognizer.recognize(*ScreenImage::load(path), request);
    for (auto _ : state) benchmark::DoNotOptimize(recognizer.recognize(*ScreenImage::load(path), request));
}
BENCHMARK(BM_CacheHitFromFile)->Unit(benchmark::kMicrosecond);

// The same through the finder the bricks call: file read, cache lookup, blocks and log lines.
void BM_FinderRepeatFromFile(benchmark::State& state) {
    auto recognizer = std::make_shared<TesseractTextRecognizer>();
    ScreenTextFinder finder(ScreenTextFinder::Accuracy::accurate, {"en-US"}, recognizer);
    const auto path = fixtureDir() / benchFixture().file;
    finder.recognizeText(path, false, std::nullopt);
    for (auto _ : state) benchmark::DoNotOptimize(finder.recognizeText(path, false, std::nullopt));
    state.counters["recognitions"] = static_cast<double>(recognizer->recognitionCount());
}
BENCHMARK(BM_FinderRepeatFromFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The finder's log lines go to a private folder, not the user's.
    TempDir home("kelvora-ocr-bench");
    setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path() / "cache").c_str(), 1);
    // The plain pass runs on this thread: keep Tesseract's OpenMP off it too, as the
    // recognizer's worker does, so both are measured alike.
    using SetInt = void (*)(int);
    if (auto set = reinterpret_cast<SetInt>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) set(0);
    bool reportOnly = false, detector = false;
    int lineHeight = 48;
    TextLineDetector::Options detectorOptions;
    std::string only, set;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report-only") == 0) reportOnly = true;
        else if (std::strncmp(argv[i], "--only=", 7) == 0) only = onlyScreens = argv[i] + 7;
        else if (std::strncmp(argv[i], "--set=", 6) == 0) set = argv[i] + 6;
        else if (std::strcmp(argv[i], "--labels-only") == 0) labelsOnly = true;
        else if (std::strcmp(argv[i], "--detector") == 0) detector = true;
        else if (std::strncmp(argv[i], "--line-height=", 14) == 0) lineHeight = std::atoi(argv[i] + 14);
        else if (std::strncmp(argv[i], "--detector-side=", 16) == 0) detectorOptions.longSide = std::atoi(argv[i] + 16);
        else if (std::strncmp(argv[i], "--screens=", 10) == 0) heldOutPerLanguage = std::max(1, std::atoi(argv[i] + 10));
        else args.push_back(argv[i]);
    }
    try {
        nameMatches("", only);
    } catch (const std::regex_error&) {
        std::fprintf(stderr, "--only=%s is not a regular expression\n", only.c_str());
        return 2;
    }
    std::unique_ptr<DetectorPipeline> pipeline;
    if (detector) {
        pipeline = std::make_unique<DetectorPipeline>(detectorOptions);
        pipeline->lineHeight = lineHeight;
        detectorPipeline = pipeline.get();
    }
    // The development set: the tuned fixtures and the generated development screens.
    std::vector<const Fixture*> development, testSet;
    if (set.empty() || set == "dev" || set == "tuned")
        for (const Fixture& f : fixtures()) development.push_back(&f);
    if (set.empty() || set == "dev" || set == "held-out")
        for (const Fixture& f : heldOutFixtures()) development.push_back(&f);
    if (set.empty() || set == "dev" || set == "layout")
        for (const Fixture& f : layoutFixtures()) development.push_back(&f);
    if (set.empty() || set == "dev" || set == "wording")
        for (const Fixture& f : wordingFixtures()) development.push_back(&f);
    if (set.empty() || set == "dev" || set == "third")
        for (const Fixture& f : thirdWordingFixtures()) development.push_back(&f);
    if (set.empty() || set == "dev" || set == "fourth")
        for (const Fixture& f : fourthWordingFixtures()) development.push_back(&f);
    if (set.empty() || set == "dev" || set == "fifth")
        for (const Fixture& f : fifthWordingFixtures()) development.push_back(&f);
    if (set.empty() || set == "dev" || set == "sixth")
        for (const Fixture& f : sixthWordingFixtures()) development.push_back(&f);
    if (set.empty() || set == "test")
        for (const Fixture& f : testFixtures()) testSet.push_back(&f);
    SetResult dev, test;
    if (!development.empty()) dev = qualityReport("Development set", development, reportOnly, only);
    if (set.empty() || set == "test") test = qualityReport("Test set", testSet, false, "", true);
    groupTable("language", dev, test, true);
    groupTable("kind", dev, test, false);
    if (set.empty() || set == "sizes") {
        std::printf("Full-size screens, one per language:\n");
        for (const auto& [width, height] : {std::pair{1080, 2400}, std::pair{1170, 2532}}) {
            std::vector<const Fixture*> screens;
            for (const Fixture& f : fullSizeFixtures(width, height)) screens.push_back(&f);
            const std::string title = std::to_string(width) + "x" + std::to_string(height);
            qualityReport(title.c_str(), screens, false, "", true, true);
        }
        std::printf("\n");
    }
    if (reportOnly) return 0;
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
