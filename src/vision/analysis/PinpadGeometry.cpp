#include "vision/analysis/PinpadGeometry.h"

#include <algorithm>
#include <cmath>

#include "support/Text.h"

namespace kelvora::PinpadDetector {

const std::array<PinpadSlot, 10> canonicalSlots{{
    {"1", 0, 0}, {"2", 1, 0}, {"3", 2, 0},
    {"4", 0, 1}, {"5", 1, 1}, {"6", 2, 1},
    {"7", 0, 2}, {"8", 1, 2}, {"9", 2, 2},
    {"0", 1, 3},
}};

const std::array<std::string_view, 10> digitKeys{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

const std::map<std::string, std::set<std::string>>& lookalikeDigits() {
    static const std::map<std::string, std::set<std::string>> table{
        {"0", {"O", "o", "Q", "D", "\u041E", "\u043E"}},
        {"1", {"I", "l", "|", "i", "\u0131", "\u0406", "\u0456"}},
        {"2", {"Z", "z"}},
        {"3", {"\u0417", "\u0437"}},
        {"5", {"S", "s"}},
        {"6", {"G", "b"}},
        {"7", {"T"}},
        {"8", {"B", "\u0412"}},
        {"9", {"g", "q"}},
    };
    return table;
}

const PinpadSlot& slotOf(std::string_view digit) {
    for (const PinpadSlot& slot : canonicalSlots)
        if (slot.digit == digit) return slot;
    return canonicalSlots.back();
}

std::optional<std::string> normalizedDigit(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return std::string(text);
    // Full-width digits U+FF10..U+FF19 are EF BC 90..99 in UTF-8.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBC) {
        const auto third = static_cast<unsigned char>(text[2]);
        if (third >= 0x90 && third <= 0x99 && text::graphemeCount(text) == 1)
            return std::string(1, static_cast<char>('0' + (third - 0x90)));
    }
    for (const auto& [digit, readings] : lookalikeDigits())
        if (readings.contains(std::string(text))) return digit;
    return std::nullopt;
}

bool isActionBlock(const ScreenTextCandidateInfo& block) {
    const std::string trimmed = text::trimWhitespaceAndNewlines(block.text);
    if (trimmed.empty()) return false;
    // Any byte outside '0'..'9' belongs to a character that is not an ASCII digit.
    const bool hasNonDigit = std::any_of(trimmed.begin(), trimmed.end(), [](char c) { return c < '0' || c > '9'; });
    return hasNonDigit && !normalizedDigit(trimmed);
}

bool isShortActionText(const ScreenTextCandidateInfo& block) {
    if (!isActionBlock(block)) return false;
    const std::string trimmed = text::trimWhitespaceAndNewlines(block.text);
    if (text::graphemeCount(trimmed) > 12) return false;
    int words = 0;
    bool inWord = false;
    for (char c : trimmed) {
        if (c == ' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words < 3;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

namespace {

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

bool evenEnough(double a, double b) { return std::max(a, b) / std::min(a, b) <= 2.0; }

// The larger of the row and column misfit of a key, in pitches.
double residual(const ScreenPoint& p, const PinpadSlot& slot, const GridFit& fit) {
    const double dy = fit.rowPitch > 0 ? std::abs(p.y - fit.rowYs[slot.row]) / fit.rowPitch : 0;
    const double dx = fit.colPitch > 0 ? std::abs(p.x - fit.colXs[slot.col]) / fit.colPitch : 0;
    return std::max(dy, dx);
}

} // namespace

std::optional<GridFit> fitGrid(const CentreMap& centres, std::optional<double> zeroY) {
    std::array<std::vector<double>, 3> cols;
    std::array<std::vector<double>, 3> rows;
    for (const PinpadSlot& slot : canonicalSlots) {
        if (slot.row == 3) continue;
        const auto it = centres.find(std::string(slot.digit));
        if (it == centres.end()) continue;
        cols[slot.col].push_back(it->second.x);
        rows[slot.row].push_back(it->second.y);
    }
    const auto zero = centres.find("0");
    if (zero != centres.end()) cols[1].push_back(zero->second.x);
    for (const auto& c : cols)
        if (c.empty()) return std::nullopt;
    GridFit fit;
    for (int i = 0; i < 3; ++i) fit.colXs[i] = mean(cols[i]);
    if (!(fit.colXs[0] < fit.colXs[1] && fit.colXs[1] < fit.colXs[2])) return std::nullopt;
    for (const auto& r : rows)
        if (r.empty()) return std::nullopt;
    for (int i = 0; i < 3; ++i) fit.rowYs[i] = mean(rows[i]);
    if (!(fit.rowYs[0] < fit.rowYs[1] && fit.rowYs[1] < fit.rowYs[2])) return std::nullopt;
    const double d0 = fit.colXs[1] - fit.colXs[0], d1 = fit.colXs[2] - fit.colXs[1];
    const double e0 = fit.rowYs[1] - fit.rowYs[0], e1 = fit.rowYs[2] - fit.rowYs[1];
    if (!evenEnough(d0, d1) || !evenEnough(e0, e1)) return std::nullopt;
    fit.colPitch = (d0 + d1) / 2;
    fit.rowPitch = (e0 + e1) / 2;
    if (zero != centres.end()) {
        fit.rowYs[3] = zero->second.y;
        if (!(fit.rowYs[3] > fit.rowYs[2])) return std::nullopt;
    } else if (zeroY && *zeroY > fit.rowYs[2]) {
        fit.rowYs[3] = *zeroY;
    } else {
        fit.rowYs[3] = fit.rowYs[2] + fit.rowPitch;
    }
    return fit;
}

CentreMap centresOf(const DigitBlocks& blocks) {
    CentreMap centres;
    for (const auto& [digit, block] : blocks)
        centres[digit] = {static_cast<double>(block.centerX), static_cast<double>(block.centerY)};
    return centres;
}

std::pair<DigitBlocks, std::vector<std::string>> discardVerticalOutliers(const DigitBlocks& blocks) {
    if (blocks.size() < 7) return {blocks, {}};
    std::vector<double> ys;
    for (const auto& [digit, block] : blocks) ys.push_back(static_cast<double>(block.centerY));
    const double m = median(ys);
    std::vector<double> deviations;
    for (double y : ys) deviations.push_back(std::abs(y - m));
    const double mad = median(deviations);
    if (!(mad > 0)) return {blocks, {}};

    std::array<int, 4> perRow{};
    std::array<int, 3> perCol{};
    for (const auto& [digit, block] : blocks) {
        const PinpadSlot& slot = slotOf(digit);
        ++perRow[slot.row];
        ++perCol[slot.col];
    }
    const CentreMap all = centresOf(blocks);
    std::vector<std::string> discarded;
    for (const auto& [digit, block] : blocks) {
        const double y = static_cast<double>(block.centerY);
        if (!(std::abs(y - m) > 4 * mad)) continue;
        const PinpadSlot& slot = slotOf(digit);
        if (perRow[slot.row] >= 2 && perCol[slot.col] >= 2) {
            discarded.push_back(digit);
            continue;
        }
        CentreMap others = all;
        others.erase(digit);
        const auto fit = fitGrid(others, std::nullopt);
        if (fit && std::abs(y - fit->rowYs[slot.row]) > 2 * fit->rowPitch) discarded.push_back(digit);
    }
    std::sort(discarded.begin(), discarded.end());
    if (blocks.size() - discarded.size() < 6) return {blocks, {}};
    DigitBlocks retained = blocks;
    for (const auto& digit : discarded) retained.erase(digit);
    return {std::move(retained), std::move(discarded)};
}

std::pair<CentreMap, std::vector<std::string>> pruneWorstFits(CentreMap centres) {
    std::vector<std::string> removed;
    while (removed.size() < 2 && centres.size() >= 7) {
        if (const auto fit = fitGrid(centres, std::nullopt)) {
            std::string worst;
            double worstResidual = -1;
            for (const auto& [digit, point] : centres) {  // ascending digits
                const double r = residual(point, slotOf(digit), *fit);
                if (r > worstResidual) {
                    worst = digit;
                    worstResidual = r;
                }
            }
            if (!(worstResidual > 0.5)) break;
            centres.erase(worst);
            removed.push_back(worst);
            continue;
        }
        std::optional<std::string> best;
        double bestScore = 0;
        for (const auto& [digit, point] : centres) {
            CentreMap rest = centres;
            rest.erase(digit);
            if (rest.size() < 6) continue;
            const auto fit = fitGrid(rest, std::nullopt);
            if (!fit) continue;
            double score = 0;
            for (const auto& [other, p] : rest) score = std::max(score, residual(p, slotOf(other), *fit));
            if (!best || score < bestScore) {
                best = digit;
                bestScore = score;
            }
        }
        if (!best) break;
        centres.erase(*best);
        removed.push_back(*best);
    }
    std::sort(removed.begin(), removed.end());
    return {std::move(centres), std::move(removed)};
}

std::optional<double> estimateActionRowY(const std::vector<ScreenTextCandidateInfo>& blocks, const GridFit& fit) {
    const double lower = fit.rowYs[2] + 0.5 * fit.rowPitch;
    const double upper = fit.rowYs[2] + 2.5 * fit.rowPitch;
    const double tolerance = fit.colPitch / 4;
    std::vector<double> ys;
    for (const auto& block : blocks) {
        const double x = static_cast<double>(block.centerX), y = static_cast<double>(block.centerY);
        if (!(y > lower && y < upper)) continue;
        if (std::abs(x - fit.colXs[0]) > tolerance && std::abs(x - fit.colXs[2]) > tolerance) continue;
        if (isShortActionText(block)) ys.push_back(y);
    }
    if (ys.empty()) return std::nullopt;
    return median(std::move(ys));
}

std::optional<CentreMap> reconstructMissingKeys(const CentreMap& centres, std::optional<double> zeroY) {
    if (centres.size() < 6) return std::nullopt;
    if (centres.size() == 10) return centres;
    const auto fit = fitGrid(centres, zeroY);
    if (!fit) return std::nullopt;
    CentreMap full = centres;
    for (const PinpadSlot& slot : canonicalSlots)
        full.try_emplace(std::string(slot.digit), ScreenPoint{fit->colXs[slot.col], fit->rowYs[slot.row]});
    if (full.size() != 10) return std::nullopt;
    return full;
}

int countActionCellBlocks(const std::vector<ScreenTextCandidateInfo>& blocks, const GridFit& fit) {
    const double h = fit.colPitch / 2, v = fit.rowPitch / 2;
    int count = 0;
    for (const auto& block : blocks) {
        const double x = static_cast<double>(block.centerX), y = static_cast<double>(block.centerY);
        if (std::abs(y - fit.rowYs[3]) > v) continue;
        if (std::abs(x - fit.colXs[0]) > h && std::abs(x - fit.colXs[2]) > h) continue;
        if (isActionBlock(block)) ++count;
    }
    return count;
}

} // namespace kelvora::PinpadDetector
