#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognitionCache.h"
#include "vision/text/TextRecognizer.h"

namespace kelvora {

class OcrWorker;

// Text recognition over Tesseract (LSTM) and Leptonica, shaped for phone screenshots.
//
// `accurate` finds text regions itself (TextRegionDetector), so each on-screen label becomes
// one observation, and reads each region on its own: dark regions inverted, contrast stretched
// between the region's background and its ink (scrims, grey hints, coloured buttons), small
// text upscaled, large type reduced, lone glyphs read in single-character mode. Blocks that
// stand in a keypad, a row of code boxes or a time picker are read again with only digits and
// the keys' signs allowed; readings keep the punctuation the screen draws (refineReadings).
// `fast` reads the whole page in
// sparse-text mode, as it is and inverted, and cuts its lines at wide gaps: a pass for text
// the region finder missed.
//
// All engine work runs on one OcrWorker thread, which owns one Tesseract instance per language
// set and correction flag. Results are cached per image content, level, languages, correction
// and custom words.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    struct Options {
        std::filesystem::path dataPath;  // Tesseract's default tessdata folder when empty
        std::size_t cacheCapacity = 32;
        std::size_t engineCapacity = 5;  // engines kept alive, least recently used dropped
    };

    TesseractTextRecognizer();
    explicit TesseractTextRecognizer(Options options);
    ~TesseractTextRecognizer() override;

    // The process-wide recognizer, created on first use.
    static std::shared_ptr<TesseractTextRecognizer> shared();

    std::vector<std::string> supportedRecognitionLanguages(RecognitionLevel level) override;
    std::map<std::string, std::vector<ComputeDevice>> supportedComputeStageDevices() override;
    std::vector<TextObservation> recognize(const ScreenImage& image, const TextRecognitionRequest& request,
                                           std::stop_token stop = {}) override;

    // The Tesseract language string a request's languages resolve to ("rus+eng").
    std::string languageString(const std::vector<std::string>& codes);
    // Recognitions run by the engine, cache hits not counted.
    std::size_t recognitionCount() const { return recognitions_.load(); }
    RecognitionCache& cache() { return cache_; }

private:
    struct Engines;
    const std::vector<std::string>& installedLanguages();

    Options options_;
    RecognitionCache cache_;
    std::atomic<std::size_t> recognitions_{0};
    std::mutex installedLock_;
    std::optional<std::vector<std::string>> installed_;
    std::unique_ptr<Engines> engines_;  // used on the worker thread only
    std::unique_ptr<OcrWorker> worker_;
};

} // namespace kelvora
