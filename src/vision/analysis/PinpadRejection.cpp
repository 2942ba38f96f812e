#include "vision/analysis/PinpadRejection.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "vision/analysis/PixelMath.h"

namespace kelvora::PinpadDetector {
namespace {

std::string number(double value) { return std::to_string(truncatedToInteger(value)); }

std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += separator;
        out += items[i];
    }
    return out;
}

std::string joinedIndices(const std::vector<int>& items) {
    std::vector<std::string> texts;
    for (int i : items) texts.push_back(std::to_string(i));
    return joined(texts, ",");
}

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

Rejection Rejection::tooFewDigits(int observed, std::vector<std::string> missing) {
    return Rejection(TooFewDigits{observed, std::move(missing)});
}

std::string describePoint(const ScreenPoint& point) { return "@(" + number(point.x) + "," + number(point.y) + ")"; }

std::string describeRect(const ScreenRect& rect) {
    return "(" + number(rect.x) + "," + number(rect.y) + " " + number(rect.width) + "\u00D7" + number(rect.height) + ")";
}

std::string Rejection::description() const {
    return std::visit(
        Overloaded{
            [](const TooFewDigits& r) {
                return "too few digit keys readable \u2014 observed " + std::to_string(r.observed) +
                       "/10, need \u22656 to reconstruct the rest; not read: " + joined(r.missing, ",");
            },
            [](const NonCanonicalGeometry& r) {
                return "digit positions are not a canonical 3\u00D74 keypad \u2014 " + r.complaint + ". Observed " +
                       std::to_string(r.observed) + "/10 keys (not read: " + joined(r.missing, ",") +
                       "); the count is fine, the ARRANGEMENT is not, so extrapolation refused to guess";
            },
            [](const InvalidGridGeometry& r) {
                return "all ten digits observed but their positions do not form a canonical 3\u00D74 keypad "
                       "(column/row order or spacing check failed; " +
                       std::to_string(r.actionCount) +
                       " readable action block(s) nearby) \u2014 action-key evidence cannot vouch for a non-keypad "
                       "arrangement (criterion 4)";
            },
            [](const InsufficientActionEvidence& r) {
                return "digit grid OK (" + std::to_string(r.observedDigits) +
                       "/10 keys observed directly) but no acceptance tier satisfied: " + std::to_string(r.actionCount) +
                       " readable action block(s) near the pad (Tier 1 needs \u22652), " +
                       std::to_string(r.actionCellBlocks) +
                       " block(s) inside a bottom-row action cell (Tier 2 needs \u22651), and observed digits < 8 "
                       "(Tier 3)";
            },
            [](const AmbiguousPads& r) {
                std::vector<std::string> rects;
                for (const ScreenRect& rect : r.rects) rects.push_back(describeRect(rect));
                return std::to_string(r.rects.size()) + " valid keypads in frame \u2014 " + joined(rects, ", ") +
                       " \u2014 refusing to pick one silently; scroll the extra pad out of shot (a pad-selection lever "
                       "arrives with the correctness plan, stage 4)";
            },
            [](const DegenerateRect&) {
                return std::string("digit keys resolved but their bounding rect is degenerate");
            },
        },
        reason);
}

namespace {

struct RowKey {
    std::string digit;
    ScreenPoint point;
};

// "; digit 'd' @(x,y) lies N px below its row-mates ..." when a row's lowest key hangs below the rest.
std::string secondKeypadNote(const std::vector<RowKey>& row) {
    if (row.size() < 2) return {};
    std::size_t lowest = 0;
    for (std::size_t i = 1; i < row.size(); ++i)
        if (row[i].point.y > row[lowest].point.y) lowest = i;
    std::vector<double> others;
    for (std::size_t i = 0; i < row.size(); ++i)
        if (i != lowest) others.push_back(row[i].point.y);
    const double med = median(std::move(others));
    const double difference = row[lowest].point.y - med;
    if (!(difference > 0)) return {};
    return "; digit '" + row[lowest].digit + "' " + describePoint(row[lowest].point) + " lies " + number(difference) +
           " px below its row-mates (median Y " + number(med) +
           ") \u2014 a SECOND KEYPAD in frame is the usual cause, and scrolling it out of shot is the only cure";
}

double meanOf(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

} // namespace

std::string explainGeometry(const CentreMap& observed) {
    std::array<std::vector<double>, 3> colXs;
    std::array<std::vector<RowKey>, 4> rows;
    for (const PinpadSlot& slot : canonicalSlots) {
        const auto it = observed.find(std::string(slot.digit));
        if (it == observed.end()) continue;
        colXs[slot.col].push_back(it->second.x);
        rows[slot.row].push_back({std::string(slot.digit), it->second});
    }
    std::vector<int> emptyCols;
    for (int c = 0; c < 3; ++c)
        if (colXs[c].empty()) emptyCols.push_back(c);
    if (!emptyCols.empty())
        return "no digit was read in column(s) " + joinedIndices(emptyCols) +
               " \u2014 a keypad needs at least one key in each of the three";
    const double c0 = meanOf(colXs[0]), c1 = meanOf(colXs[1]), c2 = meanOf(colXs[2]);
    if (!(c0 < c1 && c1 < c2))
        return "column means are out of order: col0=" + number(c0) + ", col1=" + number(c1) + ", col2=" + number(c2) +
               " px";
    std::vector<int> emptyRows;
    for (int r = 0; r < 3; ++r)
        if (rows[r].empty()) emptyRows.push_back(r);
    if (!emptyRows.empty())
        return "no digit was read in row(s) " + joinedIndices(emptyRows) +
               " \u2014 rows 0\u20132 must each contribute at least one key";
    std::array<double, 3> r{};
    for (int i = 0; i < 3; ++i) {
        std::vector<double> ys;
        for (const RowKey& key : rows[i]) ys.push_back(key.point.y);
        r[i] = meanOf(ys);
    }
    if (r[0] >= r[1])
        return "row 0 sits at or below row 1 (mean Y " + number(r[0]) + " vs " + number(r[1]) + " px)" +
               secondKeypadNote(rows[0]);
    if (r[1] >= r[2])
        return "row 1 sits at or below row 2 (mean Y " + number(r[1]) + " vs " + number(r[2]) + " px)" +
               secondKeypadNote(rows[1]);
    const auto uneven = [](double a, double b) {
        const double smaller = std::min(a, b);
        return smaller > 0 && std::max(a, b) / smaller > 2.0;
    };
    const double e0 = r[1] - r[0], e1 = r[2] - r[1];
    if (uneven(e0, e1))
        return "row pitch is uneven: " + number(e0) + " px then " + number(e1) + " px (tolerance \u00D72.0)";
    const double d0 = c1 - c0, d1 = c2 - c1;
    if (uneven(d0, d1))
        return "column pitch is uneven: " + number(d0) + " px then " + number(d1) + " px (tolerance \u00D72.0)";
    if (!rows[3].empty() && rows[3].front().point.y <= r[2])
        return "the '0' key sits at Y " + number(rows[3].front().point.y) + " px, not below row 2 (" + number(r[2]) +
               " px)";
    return "the arrangement failed the canonical 3\u00D74 check; see the OCR dump below";
}

} // namespace kelvora::PinpadDetector
