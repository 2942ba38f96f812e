#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "vision/text/PixelRect.h"

struct Pix;

namespace kelvora {

// A line of text found by the learned detector: its box and the runs of ink in it that a
// word space or more keeps apart, left to right.
struct DetectedLine {
    PixelRect box;
    std::vector<PixelRect> words;
};

// Finds the text lines of a screenshot with a learned detector (the PP-OCRv4 detection
// network, run by OpenCV's DNN module on one thread): the screenshot scaled to the network's
// input, the probability map it answers thresholded, each region's box grown by
// area × unclipRatio / perimeter on every side, as the network was trained to expect, then
// mapped back to the screenshot. A region whose ink leaves a gap of `lineGap` times its ink's
// height is cut there (labels sharing a row); the rest of its gaps of `wordGap` or more part
// its words.
//
// A network answers wrong maps once its input size changes, so one is kept per input size.
class TextLineDetector {
public:
    struct Options {
        double threshold = 0.3;     // probability that makes a map pixel text
        double boxThreshold = 0.6;  // mean probability a region needs to count
        double unclipRatio = 1.5;
        int longSide = 960;         // the input's longer side, before rounding to 32
        double wordGap = 0.25;      // in heights of the line's ink
        double lineGap = 1.5;
    };

    // The model shipped with the project.
    static std::filesystem::path defaultModel();

    // Throws KelvoraError when the model cannot be read.
    explicit TextLineDetector(std::filesystem::path model);
    TextLineDetector(std::filesystem::path model, Options options);
    ~TextLineDetector();
    TextLineDetector(const TextLineDetector&) = delete;
    TextLineDetector& operator=(const TextLineDetector&) = delete;

    // `image`: 32 bits per pixel (RGB). Top to bottom, then in reading order of their boxes'
    // left edges.
    std::vector<DetectedLine> detect(Pix* image);

private:
    struct Networks;
    Options options_;
    std::unique_ptr<Networks> networks_;
};

} // namespace kelvora
