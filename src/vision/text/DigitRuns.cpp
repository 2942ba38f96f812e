#include "vision/text/DigitRuns.h"

#include "support/Text.h"
#include "vision/text/GrayHistogram.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

#include <leptonica/allheaders.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora {
namespace {
namespace digitRunInk {

// Pixels of one component per label, 0 for background; 8-connected for ink, 4-connected for
// the background (so a thin diagonal stroke still closes a counter).
struct Labels {
    int width = 0, height = 0;
    std::vector<int> id;
    int at(int x, int y) const { return id[static_cast<std::size_t>(y * width + x)]; }
};

// Labels the pixels of `mask` equal to `value` (connected as `diagonal` says) from 1 on; the
// boxes of the components, index k for label k + 1.
std::vector<PixelRect> components(const std::vector<std::uint8_t>& mask, int w, int h, std::uint8_t value,
                                  bool diagonal, Labels& labels) {
    labels.width = w, labels.height = h;
    labels.id.assign(mask.size(), 0);
    std::vector<PixelRect> boxes;
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            const auto k0 = static_cast<std::size_t>(y0 * w + x0);
            if (mask[k0] != value || labels.id[k0] != 0) continue;
            const int label = static_cast<int>(boxes.size()) + 1;
            int l = x0, t = y0, r = x0, b = y0;
            labels.id[k0] = label;
            stack.assign(1, {x0, y0});
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if ((dx == 0 && dy == 0) || (!diagonal && dx != 0 && dy != 0)) continue;
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const auto k = static_cast<std::size_t>(ny * w + nx);
                        if (mask[k] != value || labels.id[k] != 0) continue;
                        labels.id[k] = label;
                        stack.emplace_back(nx, ny);
                    }
            }
            boxes.push_back({l, t, r - l + 1, b - t + 1});
        }
    return boxes;
}

// Characters of the runs mended here: digits, their separators and signs, Latin letters.
bool isRunCharacter(char c) {
    return (c >= '0' && c <= '9') || c == ':' || c == '%' || c == '.' || c == ',' || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

struct Place {
    std::size_t word, symbol;
};

// The label's symbols by the cell of ink their middle falls in, or the nearest one.
std::vector<std::vector<Place>> placesByCell(const std::vector<RecognizedWord>& label, const std::vector<DigitRuns::Cell>& ink) {
    std::vector<std::vector<Place>> read(ink.size());
    for (std::size_t w = 0; w < label.size(); ++w)
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) {
            const double middle = label[w].symbols[s].box.centerX();
            std::size_t best = 0;
            double distance = 1e9;
            for (std::size_t c = 0; c < ink.size(); ++c) {
                const PixelRect& b = ink[c].box;
                const double d = middle < b.x ? b.x - middle : middle >= b.right() ? middle - b.right() + 1 : 0;
                if (d < distance) distance = d, best = c;
            }
            read[best].push_back({w, s});
        }
    return read;
}

// A word's symbols placed in the cells of its ink: the cell of each symbol, the symbols of each
// cell, and the cells that hold one digit alone, whose ink tells the figures' size.
struct WordCells {
    std::vector<std::vector<Place>> read;
    std::vector<std::size_t> cellOf;
    std::vector<std::size_t> digitCells;
};

WordCells placeWord(const RecognizedWord& word, const std::vector<DigitRuns::Cell>& ink) {
    WordCells placed{placesByCell({word}, ink), std::vector<std::size_t>(word.symbols.size(), 0), {}};
    for (std::size_t c = 0; c < placed.read.size(); ++c) {
        for (const auto& p : placed.read[c]) placed.cellOf[p.symbol] = c;
        if (placed.read[c].size() == 1 && DigitRuns::isDigit(word.symbols[placed.read[c].front().symbol].text))
            placed.digitCells.push_back(c);
    }
    return placed;
}

// The figures' height and the width of a figure's cell, from the cells that hold one digit
// alone (a height of 0 without any): a cell is about as wide as its widest ink, at least half as
// wide as tall.
std::pair<double, double> figureSize(const WordCells& placed, const std::vector<DigitRuns::Cell>& ink) {
    double height = 0, width = 0;
    for (std::size_t c : placed.digitCells) {
        height = std::max(height, static_cast<double>(ink[c].box.height));
        width = std::max(width, static_cast<double>(ink[c].box.width));
    }
    return {height, std::max(width, 0.55 * height)};
}

// A degree sign's ring beside the digit it follows (on that digit's left where `onTheLeft`): one
// closed stroke about as wide as tall, a fifth to a little over half the digit's height, its top
// near the digit's top.
bool isDegreeRing(const DigitRuns::Cell& ring, const PixelRect& digit, bool onTheLeft) {
    if (ring.pieces.size() != 1 || ring.holes.size() != 1) return false;
    const PixelRect& r = ring.box;
    const PixelRect& hole = ring.holes.front();
    return r.height >= 0.2 * digit.height && r.height <= 0.55 * digit.height && r.width >= 0.6 * r.height &&
           r.width <= 1.5 * r.height && std::abs(r.y - digit.y) <= 0.2 * digit.height && hole.width >= 0.25 * r.width &&
           hole.height >= 0.25 * r.height && (onTheLeft ? r.right() <= digit.x + 1 : r.x >= digit.right() - 1);
}

// A stop or comma, which sits on the baseline in every script's line.
bool isBaselineMark(const std::string& s) { return s == "," || s == "." || s == "\u060C"; }

} // namespace digitRunInk
} // namespace

bool DigitRuns::isDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

bool DigitRuns::hasDigit(const std::string& s) { return digitCount(s) > 0; }

std::size_t DigitRuns::digitCount(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

bool DigitRuns::endsInFigure(const RecognizedWord& w) {
    const std::u32string s = text::codePoints(w.text);
    return !s.empty() && u_isdigit(static_cast<UChar32>(s.back()));
}

std::optional<DigitRuns::Greys> DigitRuns::greys(Pix* gray, const PixelRect& rect) {
    Greys g;
    g.px.resize(static_cast<std::size_t>(rect.area()));
    std::array<long, 256> all{}, border{};
    const l_uint32* data = pixGetData(gray);
    const int wpl = pixGetWpl(gray);
    for (int y = 0; y < rect.height; ++y) {
        const l_uint32* line = data + static_cast<std::ptrdiff_t>(rect.y + y) * wpl;
        for (int x = 0; x < rect.width; ++x) {
            const auto v = static_cast<std::uint8_t>(GET_DATA_BYTE(line, rect.x + x));
            g.px[static_cast<std::size_t>(y * rect.width + x)] = v;
            ++all[v];
            if (x == 0 || y == 0 || x == rect.width - 1 || y == rect.height - 1) ++border[v];
        }
    }
    g.ground = histogramPercentile(border, 0.5);
    g.darkInk = darkInkOn(all, g.ground);
    g.ink = histogramPercentile(all, g.darkInk ? 0.02 : 0.98);
    if (std::abs(g.ground - g.ink) < 48) return std::nullopt;
    return g;
}

namespace {
namespace digitRunInk {

// The cells of the windows read last on this thread: a label's mends of digits, signs and
// spaces each ask for the ink of the same words in turn. Kept by the window's place, grey values
// and threshold, which are all the cells depend on.
struct WindowCells {
    PixelRect rect;
    double inkShare = 0;
    std::vector<std::uint8_t> px;
    std::vector<DigitRuns::Cell> cells;
};

std::vector<DigitRuns::Cell> cellsOfWindow(const PixelRect& rect, const std::optional<DigitRuns::Greys>& grey, double inkShare);

std::vector<DigitRuns::Cell> rememberedCells(const PixelRect& rect, std::optional<DigitRuns::Greys> grey, double inkShare) {
    if (!grey) return {};
    thread_local std::vector<WindowCells> recent;  // most recent last
    for (auto it = recent.rbegin(); it != recent.rend(); ++it)
        if (it->rect == rect && it->inkShare == inkShare && it->px == grey->px) return it->cells;
    auto cells = cellsOfWindow(rect, grey, inkShare);
    constexpr std::size_t kept = 16;
    if (recent.size() == kept) recent.erase(recent.begin());
    recent.push_back({rect, inkShare, std::move(grey->px), cells});
    return cells;
}

} // namespace digitRunInk
} // namespace

std::vector<DigitRuns::Cell>::const_iterator DigitRuns::cellAt(const std::vector<Cell>& cells, double x) {
    return std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return x >= c.box.x && x < c.box.right(); });
}

std::vector<DigitRuns::Cell> DigitRuns::cells(Pix* gray, const PixelRect& box, double inkShare) {
    using namespace digitRunInk;
    if (!gray || pixGetDepth(gray) != 8 || box.empty()) return {};
    const int W = static_cast<int>(pixGetWidth(gray)), H = static_cast<int>(pixGetHeight(gray));
    const int pad = std::max(3, box.height / 4);
    const PixelRect rect = PixelRect{box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad}.intersected({0, 0, W, H});
    if (rect.width < 3 || rect.height < 3) return {};
    return rememberedCells(rect, greys(gray, rect), inkShare);
}

namespace {
namespace digitRunInk {

std::vector<DigitRuns::Cell> cellsOfWindow(const PixelRect& rect, const std::optional<DigitRuns::Greys>& grey, double inkShare) {
    using Cell = DigitRuns::Cell;
    if (!grey) return {};
    const std::vector<std::uint8_t>& px = grey->px;
    const bool darkInk = grey->darkInk;
    const int threshold = grey->ground + static_cast<int>(inkShare * (grey->ink - grey->ground));
    std::vector<std::uint8_t> ink(px.size());
    for (std::size_t k = 0; k < px.size(); ++k) ink[k] = darkInk ? px[k] < threshold : px[k] > threshold;

    Labels pieces;
    const auto boxes = components(ink, rect.width, rect.height, 1, true, pieces);
    // Pieces cut by the window's edge belong to what lies beside the run (an icon); specks are noise.
    std::vector<bool> kept(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const PixelRect& b = boxes[i];
        kept[i] = b.x > 0 && b.y > 0 && b.right() < rect.width && b.bottom() < rect.height && b.area() >= 4;
    }
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (kept[i]) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].x < boxes[b].x; });

    // Pieces whose columns overlap well are one glyph (a colon's dots, a percent sign's parts).
    std::vector<std::vector<std::size_t>> groups;
    std::vector<PixelRect> spans;
    for (std::size_t i : order) {
        const PixelRect& b = boxes[i];
        bool joined = false;
        if (!groups.empty())
            for (std::size_t j : groups.back()) {
                const int overlap = std::min(b.right(), boxes[j].right()) - std::max(b.x, boxes[j].x);
                if (overlap >= std::max(1.0, 0.3 * std::min(b.width, boxes[j].width))) {
                    joined = true;
                    break;
                }
            }
        if (joined) {
            groups.back().push_back(i);
            spans.back() = spans.back().united(b);
        } else {
            groups.push_back({i});
            spans.push_back(b);
        }
    }

    std::vector<std::size_t> groupOfPiece(boxes.size(), groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (std::size_t i : groups[g]) groupOfPiece[i] = g;

    std::vector<Cell> out;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const PixelRect& span = spans[g];
        // The cell's own ink with a frame of background, its enclosed background found as the
        // parts that do not reach the frame.
        const int cw = span.width + 2, ch = span.height + 2;
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(cw * ch), 0);
        for (int y = 0; y < span.height; ++y)
            for (int x = 0; x < span.width; ++x) {
                const int label = pieces.at(span.x + x, span.y + y);
                if (label != 0 && groupOfPiece[static_cast<std::size_t>(label - 1)] == g)
                    mask[static_cast<std::size_t>((y + 1) * cw + x + 1)] = 1;
            }
        Labels background;
        const auto spaces = components(mask, cw, ch, 0, false, background);
        Cell cell;
        cell.box = {rect.x + span.x, rect.y + span.y, span.width, span.height};
        for (std::size_t i : groups[g])
            cell.pieces.push_back({rect.x + boxes[i].x, rect.y + boxes[i].y, boxes[i].width, boxes[i].height});
        const int outside = background.at(0, 0);
        std::vector<long> area(spaces.size(), 0);
        for (int label : background.id)
            if (label > 0) ++area[static_cast<std::size_t>(label - 1)];
        const long smallest = std::max(2L, static_cast<long>(0.004 * span.height * span.height));
        for (std::size_t s = 0; s < spaces.size(); ++s)
            if (static_cast<int>(s) + 1 != outside && area[s] >= smallest)
                cell.holes.push_back({cell.box.x + spaces[s].x - 1, cell.box.y + spaces[s].y - 1, spaces[s].width, spaces[s].height});
        out.push_back(std::move(cell));
    }
    return out;
}

} // namespace digitRunInk
} // namespace

bool DigitRuns::isColon(const Cell& cell, double digitHeight) {
    if (cell.pieces.size() != 2 || !cell.holes.empty()) return false;
    const PixelRect& a = cell.pieces[0].y < cell.pieces[1].y ? cell.pieces[0] : cell.pieces[1];
    const PixelRect& b = cell.pieces[0].y < cell.pieces[1].y ? cell.pieces[1] : cell.pieces[0];
    const int size = std::max({a.width, a.height, b.width, b.height});
    return size <= 0.35 * digitHeight && b.y - a.bottom() >= size / 2 && cell.box.height >= 0.3 * digitHeight &&
           a.columnOverlap(b) >= std::min(a.width, b.width) / 2;
}

bool DigitRuns::isPercentSign(const Cell& cell, double digitHeight) {
    if (cell.holes.size() != 2 || cell.box.height < 0.6 * digitHeight) return false;
    const PixelRect& upper = cell.holes[0].centerY() < cell.holes[1].centerY() ? cell.holes[0] : cell.holes[1];
    const PixelRect& lower = cell.holes[0].centerY() < cell.holes[1].centerY() ? cell.holes[1] : cell.holes[0];
    return lower.centerX() - upper.centerX() >= 0.25 * cell.box.width && lower.centerY() - upper.centerY() >= 0.25 * digitHeight;
}

bool DigitRuns::isEight(const Cell& cell, double digitHeight) {
    if (cell.pieces.size() != 1 || cell.holes.size() != 2 || cell.box.height < 0.8 * digitHeight) return false;
    const PixelRect& upper = cell.holes[0].centerY() < cell.holes[1].centerY() ? cell.holes[0] : cell.holes[1];
    const PixelRect& lower = cell.holes[0].centerY() < cell.holes[1].centerY() ? cell.holes[1] : cell.holes[0];
    return std::abs(lower.centerX() - upper.centerX()) < 0.15 * cell.box.width && upper.bottom() <= lower.y + 1;
}

bool DigitRuns::isOpenLetter(const Cell& cell, double digitHeight) {
    return cell.pieces.size() == 1 && cell.holes.empty() && cell.box.height >= 0.8 * digitHeight &&
           cell.box.width >= 0.45 * digitHeight;
}

void DigitRuns::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace digitRunInk;
    std::string reading;
    PixelRect box;
    for (const auto& w : label) reading += w.text, box = box.united(w.box);
    const auto digits = std::count_if(reading.begin(), reading.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto letters = std::count_if(reading.begin(), reading.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    if (reading.empty() || reading.size() > 8 || digits < 2 || letters > 1 ||
        !std::all_of(reading.begin(), reading.end(), isRunCharacter))
        return;
    for (const double share : kInkShares)
        if (mendFromInk(label, cells(gray, box, share), share == kInkShares[0])) return;
}

bool DigitRuns::mendFromInk(std::vector<RecognizedWord>& label, const std::vector<Cell>& ink, bool spacing) {
    using namespace digitRunInk;
    // A glyph of these runs has three pieces at most: more is ink the threshold broke up.
    if (ink.size() < 2 || std::any_of(ink.begin(), ink.end(), [](const Cell& c) { return c.pieces.size() > 3; })) return false;
    double digitHeight = 0;
    for (const auto& c : ink) digitHeight = std::max(digitHeight, static_cast<double>(c.box.height));

    auto read = placesByCell(label, ink);
    auto text = [&](const Place& p) -> std::string& { return label[p.word].symbols[p.symbol].text; };
    auto endsWithDigit = [&](std::size_t c) { return c > 0 && !read[c - 1].empty() && isDigit(text(read[c - 1].back())); };

    bool changed = false;
    // The symbols of one word read on a cell become `glyph`, boxed on the cell.
    auto readAsOne = [&](std::vector<Place>& symbols, const char* glyph, const PixelRect& box) {
        const std::size_t word = symbols.front().word;
        auto& all = label[word].symbols;
        const std::size_t first = symbols.front().symbol, last = symbols.back().symbol;
        RecognizedSymbol one{glyph, box, all[first].confidence};
        for (std::size_t k = first; k <= last; ++k) one.confidence = std::min(one.confidence, all[k].confidence);
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        all.insert(all.begin() + static_cast<std::ptrdiff_t>(first), std::move(one));
        symbols = {{word, first}};
        changed = true;
    };
    // Whether a cell's symbols all lie in one word.
    auto inOneWord = [](const std::vector<Place>& symbols) {
        return std::all_of(symbols.begin(), symbols.end(), [&](const Place& p) { return p.word == symbols.front().word; });
    };
    std::vector<std::pair<std::size_t, std::size_t>> splits;  // (word, symbol) a sign set apart starts
    for (std::size_t c = ink.size(); c-- > 0;) {
        auto& symbols = read[c];
        if (symbols.empty()) continue;
        const Cell& cell = ink[c];
        const bool one = symbols.size() == 1;
        if (isColon(cell, digitHeight)) {
            if (one && text(symbols[0]) != ":" && (isDigit(text(symbols[0])) || text(symbols[0]) == "." || text(symbols[0]) == ","))
                text(symbols[0]) = ":", changed = true;
        } else if (isPercentSign(cell, digitHeight) && endsWithDigit(c)) {
            const std::size_t word = symbols.front().word;
            const bool together = inOneWord(symbols);
            // Read as round glyphs ("00", "0"); digits run into one cell ("46") are no sign.
            const bool round = std::all_of(symbols.begin(), symbols.end(), [&](const Place& p) {
                const std::string& t = text(p);
                return t == "0" || t == "o" || t == "O" || t == "%" || t == "\u00B0";
            });
            if (together && round && (symbols.size() > 1 || text(symbols[0]) != "%")) readAsOne(symbols, "%", cell.box);
            // A word space before the sign ("64 %"): wider than the gaps between the digits, not
            // counting what a narrow figure ("1") leaves of a digit's advance.
            if (spacing && together && symbols.front().symbol > 0) {
                int widest = 0;
                double digitWidth = 0.55 * digitHeight;
                for (std::size_t k = 0; k < c; ++k) {
                    if (k > 0) widest = std::max(widest, ink[k].box.x - ink[k - 1].box.right());
                    if (read[k].size() == 1 && isDigit(text(read[k].front())))
                        digitWidth = std::max(digitWidth, static_cast<double>(ink[k].box.width));
                }
                const int gap = cell.box.x - ink[c - 1].box.right();
                const double margin = std::max(0.0, (digitWidth - ink[c - 1].box.width) / 2);
                if (gap - margin >= 0.3 * digitHeight && gap >= 2 * widest) splits.emplace_back(word, symbols.front().symbol);
            }
        } else if (isEight(cell, digitHeight)) {
            if (one && (text(symbols[0]) == "6" || text(symbols[0]) == "9" || text(symbols[0]) == "0" || text(symbols[0]) == "3"))
                text(symbols[0]) = "8", changed = true;
        } else if (isOpenLetter(cell, digitHeight) && endsWithDigit(c) && c + 1 == ink.size()) {
            if (one && text(symbols[0]) == "6") text(symbols[0]) = "G", changed = true;
            // Read as two figures ("5G" as "506"): no two figures make one piece without a counter.
            if (!one && inOneWord(symbols) && std::all_of(symbols.begin(), symbols.end(), [&](const Place& p) { return isDigit(text(p)); }))
                readAsOne(symbols, "G", cell.box);
        }
    }
    for (const auto& [word, symbol] : splits) {
        RecognizedWord rest = label[word];
        rest.symbols.erase(rest.symbols.begin(), rest.symbols.begin() + static_cast<std::ptrdiff_t>(symbol));
        label[word].symbols.resize(symbol);
        label[word].fitToSymbols();
        rest.fitToSymbols();
        rest.inkLeft = rest.inkRight = 0;
        label[word].inkLeft = label[word].inkRight = 0;
        label.insert(label.begin() + static_cast<std::ptrdiff_t>(word) + 1, std::move(rest));
    }
    if (changed)
        for (auto& w : label) w.rejoinText();
    return changed || !splits.empty();
}

namespace {
namespace digitRunInk {

// A percent sign the line model left out after an amount ("−15 %" read as "−15"): the glyph next
// after the word's last figure, a word space off at most and about the figures' height, that
// draws the sign. It starts a word of its own where it stands a space off.
void restoreLeftOutPercentSign(std::vector<RecognizedWord>& label, std::size_t i, Pix* gray) {
    RecognizedWord& w = label[i];
    if (w.symbols.empty() || !DigitRuns::isDigit(w.symbols.back().text) || w.box.height < 8) return;
    const int h = w.box.height;
    const PixelRect area{w.box.x, w.box.y - h / 4, w.box.width + 2 * h, h + h / 2};
    // Ink the label's next word was read on is no sign left out.
    if (i + 1 < label.size() && label[i + 1].box.x < area.right()) return;
    for (const double share : DigitRuns::kInkShares) {
        const auto ink = DigitRuns::cells(gray, area, share);
        const auto digit = DigitRuns::cellAt(ink, w.symbols.back().box.centerX());
        if (digit == ink.end() || digit + 1 == ink.end()) continue;
        const DigitRuns::Cell& sign = *(digit + 1);
        const double digitHeight = digit->box.height;
        const int gap = sign.box.x - digit->box.right();
        if (gap < 0 || gap > 0.6 * digitHeight || sign.box.right() >= area.right() - 1 || sign.box.height > 1.3 * digitHeight ||
            sign.box.bottom() < digit->box.y + 0.8 * digitHeight || sign.box.y > digit->box.y + 0.2 * digitHeight)
            continue;
        const double digitWidth = digit->box.width >= 0.4 * digitHeight ? digit->box.width : 0.0;
        if (!DigitRuns::looksLikePercentSign(sign, digitHeight, digitWidth)) continue;
        RecognizedSymbol symbol{"%", sign.box, w.symbols.back().confidence};
        if (gap >= 0.25 * digitHeight) {
            RecognizedWord alone = w;
            alone.symbols = {std::move(symbol)};
            alone.fitToSymbols();
            alone.inkLeft = alone.inkRight = 0;
            label.insert(label.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(alone));
        } else {
            w.symbols.push_back(std::move(symbol));
            w.fitToSymbols();
            w.inkLeft = w.inkRight = 0;
        }
        return;
    }
}

} // namespace digitRunInk
} // namespace

void DigitRuns::restorePercentSigns(std::vector<RecognizedWord>& label, Pix* gray) { restorePercentSigns(label, gray, false); }

void DigitRuns::restorePercentSigns(std::vector<RecognizedWord>& label, Pix* gray, bool underFigureBox) {
    using namespace digitRunInk;
    if (!label.empty() && gray) restoreLeftOutPercentSign(label, label.size() - 1, gray);
    // What the line model reads for a percent sign's counters.
    // Greek and Cyrillic lines read them as their own round letters ("−150ρ"), a slash as a 7 or
    // a ring with it as a 3.
    auto counterLike = [](const std::string& t) {
        return t == "0" || t == "9" || t == "6" || t == "5" || t == "3" || t == "7" || t == "o" || t == "O" || t == "\u00B0" ||
               t == "\u03BF" || t == "\u039F" || t == "\u03C1" || t == "\u03B8" || t == "\u043E" || t == "\u041E";
    };
    // The sign read, with a counter read again before it ("250%" for "25%").
    auto signPart = [&](const std::string& t) { return counterLike(t) || t == "%"; };
    auto opening = [](const std::string& t) { return t == "(" || t == "\uFF08" || t == "["; };
    auto closing = [](const std::string& t) { return t == ")" || t == "\uFF09" || t == "]"; };
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& w = label[i];
        // A sign set a word space off ("15 %") was read already: the glyph before it is a figure.
        if (i + 1 < label.size() && label[i + 1].text.rfind('%', 0) == 0) continue;
        auto& symbols = w.symbols;
        // A bracket may close the amount ("(86%)"): the sign is the glyph before it.
        std::size_t end = symbols.size();
        while (end > 0 && closing(symbols[end - 1].text)) --end;
        if (end < 2 || !signPart(symbols[end - 1].text)) continue;
        const std::size_t after = symbols.size() - end;
        const std::size_t before = opening(symbols.front().text) ? 1 : 0;
        // The engine's box may stop short of the sign's last ring, and a word cut or joined by
        // a mend before may keep a box short of its first symbols (a symbol's box may reach far
        // past its glyph on the right, into the next word: only the left edge is taken from them).
        PixelRect box = w.box;
        for (const auto& symbol : symbols)
            if (symbol.box.x < box.x) box.width += box.x - symbol.box.x, box.x = symbol.box.x;
        box.width += std::max(2, box.height / 8);
        // Thin rings of a light face break apart at the halfway mark.
        std::vector<Cell> ink;
        bool found = false;
        for (const double share : kInkShares) {
            ink = cells(gray, box, share);
            if (ink.size() < 2 + after + before) continue;
            const std::size_t at = ink.size() - 1 - after;
            // The brackets stand taller than the figures they hold.
            double digitHeight = 0, digitWidth = 0;
            for (std::size_t c = before; c <= at; ++c) digitHeight = std::max(digitHeight, static_cast<double>(ink[c].box.height));
            // The narrowest figure of a digit's full width: two digits run together are wider.
            for (std::size_t c = before; c < at; ++c)
                if (ink[c].box.height >= 0.8 * digitHeight && ink[c].box.width >= 0.4 * digitHeight)
                    digitWidth = digitWidth == 0 ? ink[c].box.width : std::min(digitWidth, static_cast<double>(ink[c].box.width));
            if (found = looksLikePercentSign(ink[at], digitHeight, digitWidth); found) break;
            // A light serif face leaves the upper ring apart from the slash: a short cell high on
            // the figures' line, touching the sign's columns, whose counters all lie low (a
            // figure's stand mid-height).
            if (at > before + 1) {
                const Cell& ring = ink[at - 1];
                const Cell& rest = ink[at];
                const bool low = !rest.holes.empty() && std::all_of(rest.holes.begin(), rest.holes.end(), [&](const PixelRect& h) {
                    return h.centerY() > rest.box.y + 0.6 * rest.box.height;
                });
                if (low && ring.box.height <= 0.7 * digitHeight && !ring.holes.empty() && ring.box.y <= rest.box.y + 0.1 * digitHeight &&
                    ring.box.right() >= rest.box.x - 1 && ring.box.x < rest.box.x) {
                    Cell joined{ring.box.united(rest.box), ring.pieces, ring.holes};
                    joined.pieces.insert(joined.pieces.end(), rest.pieces.begin(), rest.pieces.end());
                    joined.holes.insert(joined.holes.end(), rest.holes.begin(), rest.holes.end());
                    if (found = looksLikePercentSign(joined, digitHeight, digitWidth); found) {
                        ink.erase(ink.begin() + static_cast<std::ptrdiff_t>(at));
                        ink[at - 1] = std::move(joined);
                        break;
                    }
                }
            }
        }
        if (!found) continue;
        const std::size_t at = ink.size() - 1 - after;
        const Cell& last = ink[at];
        // The symbols whose middles fall in the sign's glyph, before the closing brackets.
        std::size_t first = end;
        while (first > 0 && symbols[first - 1].box.centerX() >= last.box.x) --first;
        // The sign's left ring read again as a counter boxed across the gap before it ("809%"):
        // a second symbol over the right half of the figure's glyph there, reaching into the sign's.
        if (first >= 2 && at > before && signPart(symbols[first - 1].text) && isDigit(symbols[first - 2].text)) {
            const PixelRect& figure = ink[at - 1].box;
            const RecognizedSymbol& again = symbols[first - 1];
            const double held = symbols[first - 2].box.centerX();
            if (held >= figure.x && held < figure.right() && again.box.centerX() >= figure.centerX() &&
                again.box.x > symbols[first - 2].box.x && again.box.right() >= last.box.x && figure.width <= 0.9 * figure.height)
                --first;
        }
        // More figures' ink before the sign than figures read before it ("80%" read "8%"): the
        // engine boxed the last figure past its glyph, onto the sign's, where it is no counter.
        std::size_t number = first;
        while (number > 0 && isDigit(symbols[number - 1].text)) --number;
        if (number < first && first + 1 < end && isDigit(symbols[first].text)) {
            const int from = symbols[number].box.x;
            int figureHeight = 0;
            for (std::size_t c = before; c < at; ++c)
                if (ink[c].box.right() > from) figureHeight = std::max(figureHeight, ink[c].box.height);
            const auto figureInk = std::count_if(ink.begin() + static_cast<std::ptrdiff_t>(before), ink.begin() + static_cast<std::ptrdiff_t>(at),
                                                 [&](const Cell& c) { return c.box.right() > from && c.box.height >= 0.8 * figureHeight; });
            if (static_cast<std::size_t>(figureInk) > first - number) ++first;
        }
        // The last figure boxed on over the sign left out after it ("15" for "15 %"): the box
        // takes in the figure's whole glyph, which the figure before it does not reach.
        if (underFigureBox && end - first == 1 && first >= 1 && at > before && isDigit(symbols[first].text) &&
            isDigit(symbols[first - 1].text)) {
            const Cell& figure = ink[at - 1];
            RecognizedSymbol& boxed = symbols[first];
            if (boxed.box.x <= figure.box.x + 1 && symbols[first - 1].box.right() <= figure.box.centerX() &&
                figure.box.height >= 0.8 * last.box.height && figure.holes.size() <= 2) {
                RecognizedSymbol sign{"%", last.box, boxed.confidence};
                boxed.box.width = figure.box.right() - boxed.box.x;
                symbols.insert(symbols.begin() + static_cast<std::ptrdiff_t>(end), std::move(sign));
                w.fitToSymbols();
                continue;
            }
        }
        if (first == 0 || first == end || end - first > 3 || !isDigit(symbols[first - 1].text)) continue;
        if (!std::all_of(symbols.begin() + static_cast<std::ptrdiff_t>(first), symbols.begin() + static_cast<std::ptrdiff_t>(end),
                         [&](const RecognizedSymbol& s) { return signPart(s.text); }) ||
            (end - first == 1 && symbols[first].text == "%"))
            continue;
        RecognizedSymbol sign{"%", last.box, symbols[first].confidence};
        for (std::size_t k = first; k < end; ++k) sign.confidence = std::min(sign.confidence, symbols[k].confidence);
        symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(first), symbols.begin() + static_cast<std::ptrdiff_t>(end));
        symbols.insert(symbols.begin() + static_cast<std::ptrdiff_t>(first), std::move(sign));
        w.rejoinText();
    }
}

void DigitRuns::restorePercentSignsTakenForCurrency(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || label.empty() || label.back().symbols.empty() || !text::isOneCurrencySign(label.back().symbols.back().text)) return;
    std::vector<RecognizedWord> amount = label;
    const PixelRect sign = amount.back().symbols.back().box;
    if (amount.back().symbols.size() == 1) {
        amount.pop_back();
    } else {
        amount.back().symbols.pop_back();
        amount.back().fitToSymbols();
    }
    if (amount.empty()) return;
    const std::size_t words = amount.size(), symbols = amount.back().symbols.size();
    digitRunInk::restoreLeftOutPercentSign(amount, words - 1, gray);
    if (amount.size() == words && amount.back().symbols.size() == symbols) return;
    if (amount.back().symbols.back().box.overlapOfSmaller(sign) > 0.5) label = std::move(amount);
}

bool DigitRuns::looksLikePercentSign(const Cell& sign, double digitHeight, double digitWidth) {
    if (sign.box.height < 0.6 * digitHeight) return false;
    const auto byHeight = [](const PixelRect& a, const PixelRect& b) { return a.centerY() < b.centerY(); };
    if (sign.holes.size() >= 2) {
        const PixelRect& upper = *std::min_element(sign.holes.begin(), sign.holes.end(), byHeight);
        const PixelRect& lower = *std::max_element(sign.holes.begin(), sign.holes.end(), byHeight);
        const bool diagonal = lower.centerX() - upper.centerX() >= 0.25 * sign.box.width &&
                              lower.centerY() - upper.centerY() >= 0.25 * digitHeight;
        // Two digits run together can enclose such counters, but stand twice a figure wide; a
        // percent sign's rings stand apart from its slash, or small type runs them into it and
        // its counters split in more.
        if (diagonal && (sign.pieces.size() >= 2 || sign.holes.size() >= 3 ||
                         (digitWidth > 0 && sign.box.width <= 1.7 * digitWidth)))
            return true;
    }
    // Rings too thin to close: a tall slash between a piece high on its left and one low on
    // its right.
    if (sign.pieces.size() != 3) return false;
    std::vector<PixelRect> pieces = sign.pieces;
    std::sort(pieces.begin(), pieces.end(), [](const PixelRect& a, const PixelRect& b) { return a.height > b.height; });
    const PixelRect& slash = pieces[0];
    const PixelRect& upper = pieces[1].centerY() < pieces[2].centerY() ? pieces[1] : pieces[2];
    const PixelRect& lower = pieces[1].centerY() < pieces[2].centerY() ? pieces[2] : pieces[1];
    const double middle = sign.box.centerY();
    return slash.height >= 0.8 * sign.box.height && upper.height <= 0.7 * sign.box.height &&
           lower.height <= 0.7 * sign.box.height && upper.centerY() < middle && lower.centerY() > middle &&
           upper.centerX() < slash.centerX() && lower.centerX() > slash.centerX();
}

bool DigitRuns::opensWithPlusInk(const std::vector<Cell>& ink) {
    if (ink.size() < 2) return false;
    const Cell& sign = ink.front();
    // The digits after it: their top and baseline.
    int digitsTop = ink[1].box.y, digitsBottom = ink[1].box.bottom();
    for (std::size_t c = 1; c < ink.size(); ++c)
        digitsTop = std::min(digitsTop, ink[c].box.y), digitsBottom = std::max(digitsBottom, ink[c].box.bottom());
    const double digitHeight = digitsBottom - digitsTop;
    const PixelRect& box = sign.box;
    return sign.pieces.size() == 1 && sign.holes.empty() && box.height <= 0.8 * digitHeight &&
           box.height >= 0.35 * digitHeight && box.width >= 0.7 * box.height && box.width <= 1.45 * box.height &&
           box.y >= digitsTop + 0.1 * digitHeight && box.bottom() <= digitsBottom - 0.1 * digitHeight;
}

void DigitRuns::restoreClockColons(std::vector<RecognizedWord>& label, Pix* gray) {
    auto digit = [](const RecognizedSymbol& symbol) { return isDigit(symbol.text); };
    for (auto& w : label) {
        auto& s = w.symbols;
        // Each time of the word: the whole word, or one end of a range ("9900–18:00").
        for (std::size_t from = 0; from < s.size();) {
            std::size_t to = from;
            while (to < s.size() && !ScriptText::isDash(s[to].text) && s[to].text != "~") ++to;
            const std::size_t begin = from, end = to;
            from = to + 1;
            if (end - begin < 4 || end - begin > 5) continue;
            const std::size_t stop = end - 3;
            // The Korean line model reads the colon's two dots as one more figure ("8830").
            if ((s[stop].text != "." && !digit(s[stop])) ||
                !std::all_of(s.begin() + static_cast<std::ptrdiff_t>(begin), s.begin() + static_cast<std::ptrdiff_t>(stop), digit) ||
                !digit(s[stop + 1]) || !digit(s[stop + 2]))
                continue;
            double digitHeight = 0;
            PixelRect time;
            for (std::size_t k = begin; k < end; ++k) {
                time = time.united(s[k].box);
                if (k != stop) digitHeight = std::max(digitHeight, static_cast<double>(s[k].box.height));
            }
            if (end - begin == s.size()) time = w.box;
            time.y = w.box.y, time.height = w.box.height;
            for (const double share : kInkShares) {
                const auto ink = cells(gray, time, share);
                // Bold figures crowd the colon: its symbol's box may reach past its middle into the
                // figure after it, but ink parted into one cell per symbol keeps the symbols' order.
                const auto at = ink.size() == end - begin ? ink.begin() + static_cast<std::ptrdiff_t>(stop - begin)
                                                          : cellAt(ink, s[stop].box.centerX());
                if (at == ink.end() || !isColon(*at, digitHeight)) continue;
                s[stop].text = ":";
                w.rejoinText();
                break;
            }
        }
    }
}

void DigitRuns::restoreLeadingPlus(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace digitRunInk;
    // Read as a letter of a word of its own ("十" before "7.25%"), the sign joins the amount.
    if (label.size() >= 2 && label[0].symbols.size() == 1 && !label[1].symbols.empty() &&
        isDigit(label[1].symbols.front().text) && u_isalpha(text::codePoints(label[0].text).front())) {
        const auto ink = cells(gray, label[0].box.united(label[1].box));
        if (opensWithPlusInk(ink) && ink.front().box.right() <= label[1].symbols.front().box.centerX()) {
            label[1].symbols.insert(label[1].symbols.begin(), RecognizedSymbol{"+", ink.front().box, label[0].confidence});
            label[1].fitToSymbols();
            label.erase(label.begin());
            return;
        }
    }
    if (label.empty() || label.front().symbols.size() < 2) return;
    RecognizedWord& w = label.front();
    auto& symbols = w.symbols;
    const auto ink = cells(gray, w.box);
    if (!opensWithPlusInk(ink)) return;
    const PixelRect& box = ink.front().box;
    // The symbols read from the sign's glyph: digits, with one at least after them.
    std::size_t count = 0;
    while (count < symbols.size() && symbols[count].box.centerX() < box.right()) ++count;
    // Or none: the first digit's box stretched over the sign's ink, or over it and the digit's own
    // with no other symbol on that ("+12,4%" read as "12,4%" under a box from the sign on).
    const bool stretched = count == 1 && ink.size() >= 2 && symbols.size() >= 2 &&
                           symbols.front().box.right() >= ink[1].box.centerX() && symbols[1].box.centerX() >= ink[1].box.right();
    if ((count == 0 || stretched) && isDigit(symbols.front().text) && symbols.front().box.x < box.right()) {
        symbols.front().box.width = symbols.front().box.right() - box.right();
        symbols.front().box.x = box.right();
        symbols.insert(symbols.begin(), RecognizedSymbol{"+", box, symbols.front().confidence});
        w.fitToSymbols();
        return;
    }
    if (count == 0 || count > 2 || count == symbols.size() ||
        !std::all_of(symbols.begin(), symbols.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const RecognizedSymbol& s) { return isDigit(s.text); }) ||
        !isDigit(symbols[count].text))
        return;
    RecognizedSymbol plus{"+", box, symbols.front().confidence};
    for (std::size_t k = 0; k < count; ++k) plus.confidence = std::min(plus.confidence, symbols[k].confidence);
    symbols.erase(symbols.begin(), symbols.begin() + static_cast<std::ptrdiff_t>(count));
    symbols.insert(symbols.begin(), std::move(plus));
    w.rejoinText();
}

bool DigitRuns::isMinusBar(const Cell& bar, const PixelRect& digit, double thickness) {
    const double h = digit.height;
    const PixelRect& b = bar.box;
    const double middle = (b.centerY() - digit.y) / h;
    return bar.pieces.size() == 1 && bar.holes.empty() && b.height <= thickness * h && b.width >= 2.5 * b.height && b.width >= 0.3 * h &&
           middle >= 0.35 && middle <= 0.7 && digit.x - b.right() <= 0.5 * h;
}

std::string DigitRuns::minusSignOf(const Cell& bar, const PixelRect& digit, double thickness) {
    if (!isMinusBar(bar, digit, thickness)) return {};
    return bar.box.width >= 0.6 * digit.height ? "\u2212" : "-";
}

namespace {

// The symbols of a currency sign opening a word, 0 where none does.
std::size_t leadingCurrencySignLength(const std::vector<RecognizedSymbol>& symbols) {
    if (symbols.empty()) return 0;
    const std::string& first = symbols.front().text;
    if (first == "$" || first == "\u20AC" || first == "\u00A3") return 1;
    return first == "R" && symbols.size() >= 2 && symbols[1].text == "$" ? 2 : 0;
}

} // namespace

void DigitRuns::restoreLeadingMinus(std::vector<RecognizedWord>& label, Pix* gray) { restoreLeadingMinus(label, gray, false); }

void DigitRuns::restoreLeadingMinus(std::vector<RecognizedWord>& label, Pix* gray, bool beforeCurrencySigns) {
    using namespace digitRunInk;
    if (label.empty() || label.front().symbols.empty()) return;
    RecognizedWord& w = label.front();
    PixelRect box = w.box;
    // The bar may stand partly out of the box.
    box.x -= box.height / 2, box.width += box.height / 2;
    // An equals sign read on one bar ("=3 °C"): an equals sign draws two, and a bold face's
    // minus is a thick bar, up to near a third of the figures' height in heavy type. A digit
    // read on it ("24,75 €") has no ink so flat of its own.
    if (w.symbols.size() >= 2 && (w.symbols[0].text == "=" || isDigit(w.symbols[0].text)) && isDigit(w.symbols[1].text)) {
        const double thickness = w.symbols[0].text == "=" ? 0.3 : 0.25;
        const auto ink = cells(gray, box);
        const double middle = w.symbols[0].box.centerX();
        for (std::size_t c = 0; c + 1 < ink.size(); ++c) {
            if (middle < ink[c].box.x || middle >= ink[c].box.right()) continue;
            // A digit's box stretched from the bar over the digit after it is that digit's.
            if (w.symbols[0].text != "=" && w.symbols[0].box.right() >= ink[c + 1].box.centerX()) break;
            if (const std::string sign = minusSignOf(ink[c], ink[c + 1].box, thickness); !sign.empty()) {
                w.symbols[0].text = sign;
                w.rejoinText();
            }
            break;
        }
        if (w.symbols[0].text == "=" || !isDigit(w.symbols[0].text)) return;
    }
    // A currency sign set before the figures ("−$4.75", "−R$ 64,99") takes the bar under its box
    // as a first digit does.
    const std::size_t signLength = beforeCurrencySigns ? leadingCurrencySignLength(w.symbols) : 0;
    if (signLength > 0) {
        const auto& s = w.symbols;
        const bool figuresAfter = signLength < s.size()
                                      ? isDigit(s[signLength].text)
                                      : label.size() >= 2 && !label[1].symbols.empty() && isDigit(label[1].symbols.front().text);
        if (!figuresAfter) return;
    } else if (!isDigit(w.symbols.front().text)) {
        return;
    }
    const auto ink = cells(gray, box);
    if (ink.size() < 2) return;
    const Cell &bar = ink[0], &digit = ink[1];
    // The first digit's box reaches over both the bar and the digit, and no other symbol stands
    // before the digit.
    auto& first = w.symbols.front();
    if (first.box.x > bar.box.centerX() || first.box.right() < digit.box.centerX() ||
        (w.symbols.size() > 1 && w.symbols[1].box.centerX() < digit.box.x))
        return;
    // A dollar sign's stroke runs above and below the figures: the bar is measured by a figure's
    // height.
    PixelRect figure = digit.box;
    if (signLength > 0) {
        const RecognizedSymbol& firstFigure = signLength < w.symbols.size() ? w.symbols[signLength] : label[1].symbols.front();
        const auto around = cells(gray, box.united(firstFigure.box));
        const auto own = cellAt(around, firstFigure.box.centerX());
        if (own == around.end()) return;
        figure.y = own->box.y, figure.height = own->box.height;
    }
    const std::string sign = minusSignOf(bar, figure);
    if (sign.empty()) return;
    if (first.box.x < digit.box.x) first.box.width = first.box.right() - digit.box.x, first.box.x = digit.box.x;
    w.symbols.insert(w.symbols.begin(), RecognizedSymbol{sign, bar.box, first.confidence});
    w.fitToSymbols();
    w.inkLeft = w.inkRight = 0;
}

void DigitRuns::restoreDegreeSigns(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace digitRunInk;
    PixelRect box;
    bool digits = false;
    std::string reading;
    for (const auto& w : label) {
        box = box.united(w.box), reading += w.text;
        digits = digits || std::any_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return isDigit(s.text); });
    }
    if (!digits) return;
    // A right-to-left line draws the sign on the digits' left.
    const bool rightToLeft = ScriptText::isRightToLeft(reading);
    // A sign left out lies past the last box.
    box.width += box.height / 2;
    if (rightToLeft) box.x -= box.height / 2;
    for (const double share : kInkShares)
        if (restoreDegreeSignsFromInk(label, cells(gray, box, share), rightToLeft)) return;
}

bool DigitRuns::restoreDegreeSignsFromInk(std::vector<RecognizedWord>& label, const std::vector<Cell>& ink, bool rightToLeft) {
    using namespace digitRunInk;
    bool mended = false;
    // One sign mended at a time: the symbols' places change with it.
    for (std::size_t round = 0; round < ink.size(); ++round) {
        const auto read = placesByCell(label, ink);
        auto text = [&](const Place& p) -> const std::string& { return label[p.word].symbols[p.symbol].text; };
        std::size_t c = 0, word = 0, first = 0, last = 0;
        Place signDigit{};
        bool spaced = false;
        for (; c < ink.size(); ++c) {
            // The digit the ring follows, on its left or, right to left, on its right.
            const std::size_t d = rightToLeft ? c + 1 : c - 1;
            if (d >= ink.size() || read[d].empty()) continue;
            // A Latin line model reading the ring as an ordinal indicator may read a stop on the
            // digit's own ink too, where none is drawn: the space before the sign ("−2.ºC" for
            // "−2 °C"). It goes with the ring's symbols.
            std::size_t strays = 0;
            const bool ordinal = std::any_of(read[c].begin(), read[c].end(), [&](const Place& p) { return text(p) == "\u00BA"; });
            while (ordinal && !rightToLeft && strays + 1 < read[d].size() && isBaselineMark(text(read[d][read[d].size() - 1 - strays])))
                ++strays;
            // The engine's boxes may drift a glyph's width left along a line: the sign's look-alike
            // lies on the digit's ink, the comma after the sign on the ring ("−3?," for "−3°,").
            // That look-alike goes with the ring's symbols too.
            const auto signLookalike = [](const std::string& s) { return s == "?" || s == "*" || s == "\"" || s == "\u201D"; };
            while (!ordinal && !rightToLeft && strays + 1 < read[d].size() && signLookalike(text(read[d][read[d].size() - 1 - strays])))
                ++strays;
            const Place digit = rightToLeft ? read[d].front() : read[d][read[d].size() - 1 - strays];
            if (!isDigit(text(digit)) || !isDegreeRing(ink[c], ink[d].box, rightToLeft)) continue;
            signDigit = digit;
            // A stop or comma after the sign whose box strays over the ring keeps its own mark: an
            // unread low mark beside the ring.
            const std::size_t beyond = rightToLeft ? c - 1 : c + 1;
            const bool lowMarkBeyond = c > 0 && beyond < ink.size() && read[beyond].empty() && ink[beyond].box.y >= ink[c].box.bottom();
            std::vector<Place> symbols(read[d].end() - static_cast<std::ptrdiff_t>(strays), read[d].end());
            for (const auto& p : read[c])
                if (!lowMarkBeyond || !isBaselineMark(text(p))) symbols.push_back(p);
            // The ring's symbols lie in one word: the digit's, or the next one where a space parts them.
            word = symbols.empty() ? digit.word : symbols.front().word;
            if (!std::all_of(symbols.begin(), symbols.end(), [&](const Place& p) { return p.word == word; })) continue;
            // The ring's symbols, or none where it was left out.
            first = last = rightToLeft ? label[word].symbols.size() : digit.symbol + 1;
            if (!symbols.empty()) {
                first = last = symbols.front().symbol;
                for (const auto& p : symbols) first = std::min(first, p.symbol), last = std::max(last, p.symbol + 1);
                if (last - first != symbols.size()) continue;
            }
            // A narrow figure ("1") leaves the rest of a digit's advance as blank beside it.
            double digitWidth = 0.55 * ink[d].box.height;
            for (std::size_t k = 0; k < ink.size(); ++k)
                if (k != c && read[k].size() == 1 && isDigit(text(read[k].front())) && ink[k].box.height >= 0.8 * ink[d].box.height)
                    digitWidth = std::max(digitWidth, static_cast<double>(ink[k].box.width));
            const double margin = std::max(0.0, (digitWidth - ink[d].box.width) / 2);
            spaced = !rightToLeft && ink[c].box.x - ink[d].box.right() - margin >= 0.35 * ink[d].box.height;
            const bool asSign = symbols.size() == 1 && text(symbols.front()) == "\u00B0";
            // Read as a word of its own right after the digit's, where the ink sets it tight.
            const bool parted = asSign && !spaced && !rightToLeft && first == 0 && word == digit.word + 1 &&
                                label[word].symbols.size() == 1 && digit.symbol + 1 == label[digit.word].symbols.size();
            if (parted) {
                auto& own = label[digit.word];
                own.symbols.push_back(label[word].symbols.front());
                own.fitToSymbols();
                own.inkLeft = own.inkRight = 0;
                label.erase(label.begin() + static_cast<std::ptrdiff_t>(word));
                mended = true;
                c = ink.size() + 1;
                break;
            }
            if (!asSign || (spaced && first > 0)) break;
        }
        if (c > ink.size()) continue;
        if (c == ink.size()) return mended;
        mended = true;
        auto& all = label[word].symbols;
        RecognizedSymbol sign{"\u00B0", ink[c].box, all[std::min(first, all.size() - 1)].confidence};
        for (std::size_t k = first; k < last; ++k) sign.confidence = std::min(sign.confidence, all[k].confidence);
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(last));
        // The sign follows the number it closes, whichever side the line draws it on; right to
        // left, before any mark read after the number ("31°,").
        std::size_t at = first;
        if (rightToLeft) {
            at = all.size();
            if (word == signDigit.word) {
                at = signDigit.symbol >= last ? signDigit.symbol - (last - first) : signDigit.symbol;
                while (at < all.size() && (isDigit(all[at].text) || (isBaselineMark(all[at].text) && at + 1 < all.size() && isDigit(all[at + 1].text))))
                    ++at;
            }
        }
        all.insert(all.begin() + static_cast<std::ptrdiff_t>(at), std::move(sign));
        label[word].fitToSymbols();
        if (spaced && at > 0 && at < all.size()) splitWordAt(label, word, at);
    }
    return mended;
}

namespace {

// A raised ring after a figure that can only be an ordinal indicator: after a stop ("1.º"),
// underlined ("1º" in faces that draw it so), or a letter o by its counter, which no degree sign is.
bool isOrdinalRing(const DigitRuns::Cell& ring, const PixelRect& digit, bool afterStop) {
    if (ring.holes.size() != 1 || ring.pieces.empty() || ring.pieces.size() > 2) return false;
    // Underlined, the letter is the upper piece: a bold face sets the bar down near the baseline.
    const bool underlined = ring.pieces.size() == 2;
    const std::size_t upper = underlined && ring.pieces[1].y < ring.pieces[0].y ? 1 : 0;
    const PixelRect& high = ring.pieces[upper];
    const PixelRect& low = ring.pieces[underlined ? 1 - upper : upper];
    const PixelRect& r = underlined ? high : ring.box;
    if (r.x < digit.right() - 1 || r.bottom() > digit.bottom() - 0.3 * digit.height || r.height > 0.6 * digit.height ||
        std::abs(r.y - digit.y) > 0.2 * digit.height)
        return false;
    if (afterStop) return true;
    // Not underlined, it is still a letter o: drawn taller than wide, its counter more so, where a
    // degree sign's ring is even all round. A heavy ring's small counter may look tall by a pixel:
    // only a plainly tall one is trusted in a round outline. Some faces set the letter as large as
    // a superscript, rising above the figures, which a degree sign never does. A bold letter's
    // outline may look round, its sides drawn heavier than its top and foot: its counter still
    // stands plainly tall and fills half its height, where a heavy degree sign's is small.
    if (!underlined) {
        const PixelRect& hole = ring.holes.front();
        const bool oval = r.width <= 0.94 * r.height;
        const bool rises = digit.y - r.y >= std::max(3.0, 0.07 * digit.height) && r.height >= 0.53 * digit.height;
        const bool boldLetter = r.width <= r.height && hole.height >= 10 && 2 * hole.height >= r.height;
        return hole.height >= 5 && (hole.height >= 1.5 * hole.width || ((oval || boldLetter) && hole.height >= 1.35 * hole.width) ||
                                    ((oval || rises) && r.height >= 20 && hole.height >= 1.15 * hole.width));
    }
    return low.height * 2 <= low.width && low.y >= high.bottom();
}

// Ordinals are set in Latin script: a label holding letters of another holds none.
bool holdsOtherScript(const std::vector<RecognizedWord>& label) {
    for (const auto& w : label)
        for (const char32_t c : text::codePoints(w.text))
            if (u_isalpha(static_cast<UChar32>(c)) && ScriptText::scriptOf(c) != USCRIPT_LATIN) return true;
    return false;
}

} // namespace

bool DigitRuns::isDegreeRing(const Cell& ring, const PixelRect& digit, bool onTheLeft) {
    return digitRunInk::isDegreeRing(ring, digit, onTheLeft);
}

namespace {

// Whether one of `languages` (Tesseract codes joined by "+") is one of `codes`.
bool holdsLanguage(const std::string& languages, std::initializer_list<std::string_view> codes) {
    for (std::size_t from = 0; from <= languages.size();) {
        const std::size_t to = std::min(languages.find('+', from), languages.size());
        const std::string_view code = std::string_view(languages).substr(from, to - from);
        if (std::find(codes.begin(), codes.end(), code) != codes.end()) return true;
        from = to + 1;
    }
    return false;
}

} // namespace

bool DigitRuns::spacesPercentSigns(const std::string& languages) { return holdsLanguage(languages, {"deu", "fra", "spa"}); }

bool DigitRuns::writesOrdinalsAfterNumbers(const std::string& languages) {
    return holdsLanguage(languages, {"spa", "por", "ita", "cat", "glg"});
}

void DigitRuns::restoreOrdinalIndicators(std::vector<RecognizedWord>& label, Pix* gray) {
    restoreOrdinalIndicators(label, gray, true);
}

void DigitRuns::restoreOrdinalIndicators(std::vector<RecognizedWord>& label, Pix* gray, bool afterNumbers) {
    using namespace digitRunInk;
    // After a number ("1.º", "2º"): the ring read as a degree sign or left out.
    const bool latin = afterNumbers && !holdsOtherScript(label);
    for (auto& w : label) {
        if (!latin) break;
        auto& symbols = w.symbols;
        std::size_t d = 0;
        while (d < symbols.size() && isDigit(symbols[d].text)) ++d;
        if (d == 0) continue;
        // The stop low between them may come back as a comma ("1,2" for "1.º"): the ring's ink tells.
        const bool afterStop = d < symbols.size() && (symbols[d].text == "." || symbols[d].text == ",");
        std::size_t at = d + (afterStop ? 1 : 0);
        // An underlined ring may be read as a last digit ("12"): the ink alone tells.
        const bool asDigit = at == symbols.size() && !afterStop && d >= 2;
        if (asDigit) at = --d;
        // One symbol at most after the number and its stop, read where the ring stands.
        if (at + 1 < symbols.size() || (at < symbols.size() && symbols[at].text != "\u00B0" && !afterStop && !asDigit)) continue;
        if (at < symbols.size() && (symbols[at].text == "\u00BA" || ScriptText::isSpacedScriptLetter(symbols[at].text))) continue;
        if (at == symbols.size() && !afterStop) continue;
        PixelRect box = w.box;
        box.width += box.height / 2;
        const auto ink = cells(gray, box);
        if (ink.size() < 2) continue;
        const double middle = symbols[d - 1].box.centerX();
        const auto digit = cellAt(ink, middle);
        if (digit == ink.end() || digit + 1 == ink.end()) continue;
        // With a stop, the cell after the digit's is the stop's.
        const auto ring = digit + (afterStop ? 2 : 1);
        if (ring >= ink.end() || ring + 1 != ink.end() || !isOrdinalRing(*ring, digit->box, afterStop)) continue;
        if (afterStop && (ring - 1)->box.y < digit->box.bottom() - 0.3 * digit->box.height) continue;
        // The digit read there must lie on the ring, not on ink the wider box took from beyond.
        if (asDigit) {
            const double read = symbols[at].box.centerX();
            if (read < ring->box.x - 1 || read > ring->box.right() + 1) continue;
        }
        if (afterStop) symbols[d].text = ".";
        if (at < symbols.size()) {
            symbols[at].text = "\u00BA";
            w.rejoinText();
        } else {
            symbols.push_back({"\u00BA", ring->box, symbols.back().confidence});
            w.fitToSymbols();
        }
    }
    auto isLatinLetter = [](const std::string& t) { return t.size() == 1 && std::isalpha(static_cast<unsigned char>(t[0])); };
    for (auto& w : label) {
        auto& symbols = w.symbols;
        const std::size_t n = symbols.size();
        // A letter, a stop after it or not, and the indicator last.
        // The last symbol must be what the ring was read as: a letter read there ("envoyé") is
        // its own glyph, and beside one hanging below the baseline its foot only looks raised.
        if (n < 2 || isLatinLetter(symbols[n - 1].text) || ScriptText::isSpacedScriptLetter(symbols[n - 1].text)) continue;
        const std::size_t letter = symbols[n - 2].text == "." && n >= 3 ? n - 3 : n - 2;
        if (!isLatinLetter(symbols[letter].text) || symbols[n - 1].text == "\u00BA") continue;
        const auto raisedRing = [&](const std::vector<Cell>& ink) {
            if (ink.size() < 2) return false;
            const Cell& mark = ink.back();
            // The letter's cell: the one its symbol's middle falls in.
            const double middle = symbols[letter].box.centerX();
            const auto own = cellAt(ink, middle);
            if (own == ink.end() || &*own == &mark) return false;
            const PixelRect& l = own->box;
            // A raised ring, underlined or not, its foot well above the letter's baseline.
            return mark.holes.size() == 1 && !mark.pieces.empty() && mark.pieces.size() <= 2 &&
                   mark.box.bottom() <= l.bottom() - 0.3 * l.height && mark.box.height <= 1.2 * l.height &&
                   mark.box.x >= l.right() - 1 && symbols[n - 1].box.centerX() >= mark.box.x;
        };
        // In small light type the ring's thin stroke breaks at the halfway mark, its hole open.
        if (std::none_of(std::begin(kInkShares), std::end(kInkShares), [&](double share) { return raisedRing(cells(gray, w.box, share)); }))
            continue;
        symbols[n - 1].text = "\u00BA";
        w.rejoinText();
    }
}

namespace {

// Where a figure meets a letter of a spaced script: a digit before a letter, or a letter (or
// the stop closing an abbreviation, "ven.") before a digit.
bool figureMeetsLetter(const std::vector<RecognizedSymbol>& symbols, std::size_t k) {
    const std::string &before = symbols[k - 1].text, &after = symbols[k].text;
    // French, German and Spanish set the percent sign a space after the figure ("12,4 %").
    if (DigitRuns::isDigit(before)) return ScriptText::isSpacedScriptLetter(after) || after == "%";
    if (!DigitRuns::isDigit(after)) return false;
    if (ScriptText::isSpacedScriptLetter(before)) return true;
    if ((before == "." || before == ",") && k >= 2 && ScriptText::isSpacedScriptLetter(symbols[k - 2].text)) return true;
    // French sets a colon a space off both sides ("Livraison : 14 h"); a colon opening a word or
    // closing its letters is no time's.
    return before == ":" && (k == 1 || ScriptText::isSpacedScriptLetter(symbols[k - 2].text));
}

// A number and an ordinal's ending, English, French or Greek ("1st", "2nd", "1er", "1η", "2ος"):
// one word, however wide the gap a lone "1" leaves beside it in large type. A Greek line's model
// reads the Greek ending now and then in its Latin look-alikes ("1n", "2o"), mended later.
bool isOrdinal(const std::vector<RecognizedSymbol>& symbols, bool greekLine) {
    std::size_t d = 0;
    while (d < symbols.size() && DigitRuns::isDigit(symbols[d].text)) ++d;
    if (d == 0) return false;
    const std::string ending = symbolsText(symbols, d, symbols.size());
    if (ending == "st" || ending == "nd" || ending == "rd" || ending == "th" || ending == "er" || ending == "re") return true;
    static constexpr std::array<std::string_view, 9> greekEndings = {"η", "ο", "ος", "ης", "ου", "ον", "οι", "ες", "ων"};
    if (std::find(greekEndings.begin(), greekEndings.end(), ending) != greekEndings.end()) return true;
    const std::u32string letters = text::codePoints(ending);
    return greekLine && !letters.empty() && letters.size() <= 2 &&
           std::all_of(letters.begin(), letters.end(), [](char32_t c) { return c == U'n' || c == U'o' || c == U'u'; });
}

} // namespace

void DigitRuns::splitAtWordSpaces(std::vector<RecognizedWord>& label, Pix* gray) { splitAtWordSpaces(label, gray, false); }

void DigitRuns::splitAtWordSpaces(std::vector<RecognizedWord>& label, Pix* gray, bool greekLine) {
    using namespace digitRunInk;
    for (std::size_t w = label.size(); w-- > 0;) {
        const auto& symbols = label[w].symbols;
        const std::size_t n = symbols.size();
        if (n < 2 || isOrdinal(symbols, greekLine)) continue;
        std::vector<std::size_t> at;
        for (std::size_t k = 1; k < n; ++k)
            if (figureMeetsLetter(symbols, k)) at.push_back(k);
        if (at.empty()) continue;
        const auto ink = cells(gray, label[w].box);
        if (ink.size() < 2) continue;
        const auto placed = placeWord(label[w], ink);
        const auto& cellOf = placed.cellOf;
        const auto size = figureSize(placed, ink);
        const double digitHeight = size.first, digitWidth = size.second;
        if (digitHeight <= 0) continue;
        // What a narrow figure's cell leaves of its advance: its gaps hold no space.
        auto margin = [&](std::size_t c) {
            const bool figure = std::find(placed.digitCells.begin(), placed.digitCells.end(), c) != placed.digitCells.end();
            return figure ? std::max(0.0, (digitWidth - ink[c].box.width) / 2) : 0.0;
        };
        auto within = [&](std::size_t c, const RecognizedSymbol& s) {
            const double middle = ink[c].box.centerX();
            return middle >= s.box.x && middle < s.box.right();
        };
        std::vector<std::size_t> cuts;
        for (std::size_t k : at) {
            std::size_t left = *std::max_element(cellOf.begin(), cellOf.begin() + static_cast<std::ptrdiff_t>(k));
            std::size_t right = *std::min_element(cellOf.begin() + static_cast<std::ptrdiff_t>(k), cellOf.end());
            // A serif letter's stem may stand apart from the rest of its glyph ("h"): the cells
            // within the box of the symbol on either side of the cut are that symbol's.
            while (right > left + 1 && within(right - 1, symbols[k])) --right;
            while (right > left + 1 && within(left + 1, symbols[k - 1])) ++left;
            if (right != left + 1) continue;
            std::vector<double> others;
            for (std::size_t c = 1; c < ink.size(); ++c)
                if (c != right) others.push_back(std::max(0.0, ink[c].box.x - ink[c - 1].box.right() - margin(c - 1) - margin(c)));
            const int gap = ink[right].box.x - ink[left].box.right();
            const double narrow = margin(isDigit(symbols[k - 1].text) ? left : right);
            if (gap - narrow >= 0.3 * digitHeight && gap >= 1.5 * upperMedian(std::move(others))) cuts.push_back(k);
        }
        if (cuts.empty()) continue;
        for (auto k = cuts.rbegin(); k != cuts.rend(); ++k) splitWordAt(label, w, *k);
        // The parts' ink is found on the line again.
        for (std::size_t part = w; part <= w + cuts.size(); ++part) label[part].inkLeft = label[part].inkRight = 0;
    }
}

void DigitRuns::restoreGroupSpaces(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace digitRunInk;
    auto isMark = [](const std::string& t) { return t == "," || t == "."; };
    for (std::size_t w = label.size(); w-- > 0;) {
        const auto& symbols = label[w].symbols;
        const std::size_t n = symbols.size();
        // An amount: digits and their marks, a sign before them or not.
        const std::size_t first = n > 0 && (symbols[0].text == "+" || symbols[0].text == "-" || symbols[0].text == "\u2212") ? 1 : 0;
        if (n < first + 4 || !std::all_of(symbols.begin() + static_cast<std::ptrdiff_t>(first), symbols.end(),
                                          [&](const RecognizedSymbol& s) { return isDigit(s.text) || isMark(s.text); }))
            continue;
        // Where a group of three digits would start: after one to three digits from the amount's
        // start, three digits up to its end or a mark.
        std::vector<std::size_t> at;
        for (std::size_t k = first + 1; k <= first + 3 && k + 3 <= n; ++k) {
            bool group = true;
            for (std::size_t j = first; j < k + 3; ++j) group = group && isDigit(symbols[j].text);
            if (group && (k + 3 == n || isMark(symbols[k + 3].text))) at.push_back(k);
        }
        if (at.empty()) continue;
        const auto ink = cells(gray, label[w].box);
        if (ink.size() < 3) continue;
        const auto placed = placeWord(label[w], ink);
        const auto size = figureSize(placed, ink);
        const double digitHeight = size.first, digitWidth = size.second;
        if (digitHeight <= 0) continue;
        auto alone = [&](std::size_t c) { return std::find(placed.digitCells.begin(), placed.digitCells.end(), c) != placed.digitCells.end(); };
        // The gap between two cells of one digit each, less what a narrow figure leaves of its advance.
        auto space = [&](std::size_t c) {
            const double margins = std::max(0.0, (digitWidth - ink[c].box.width) / 2) + std::max(0.0, (digitWidth - ink[c + 1].box.width) / 2);
            return ink[c + 1].box.x - ink[c].box.right() - margins;
        };
        for (std::size_t k : at) {
            const std::size_t c = placed.cellOf[k - 1];
            if (placed.cellOf[k] != c + 1 || !alone(c) || !alone(c + 1)) continue;
            const double gap = space(c);
            std::vector<double> others;
            for (std::size_t d = 0; d + 1 < ink.size(); ++d)
                if (d != c && alone(d) && alone(d + 1)) others.push_back(std::max(0.0, space(d)));
            if (others.empty()) continue;
            const double widest = *std::max_element(others.begin(), others.end());
            if (gap >= 0.25 * digitHeight && gap >= 2 * upperMedian(others) && gap >= 1.3 * widest) {
                splitWordAt(label, w, k);
                label[w].inkLeft = label[w].inkRight = label[w + 1].inkLeft = label[w + 1].inkRight = 0;
                break;
            }
        }
    }
}

void DigitRuns::restoreDecimalMarks(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace digitRunInk;
    for (auto& word : label) {
        auto& symbols = word.symbols;
        bool pair = false;
        for (std::size_t k = 1; k < symbols.size() && !pair; ++k) pair = isDigit(symbols[k - 1].text) && isDigit(symbols[k].text);
        if (!pair) continue;
        const auto ink = cells(gray, word.box);
        if (ink.size() < 3) continue;
        const auto placed = placeWord(word, ink);
        const auto& cellOf = placed.cellOf;
        std::vector<int> tops, bottoms;
        for (std::size_t c : placed.digitCells) tops.push_back(ink[c].box.y), bottoms.push_back(ink[c].box.bottom());
        if (tops.empty()) continue;
        const int top = upperMedian(tops), base = upperMedian(bottoms), height = base - top;
        if (height < 8) continue;
        // No smaller than a stop; a comma's tail makes it up to near half the figures' height, all
        // of it below their middle.
        auto isMark = [&](const PixelRect& m) {
            return m.height >= 0.1 * height && m.width >= 0.1 * height && m.height <= 0.45 * height &&
                   m.width <= 0.3 * height && m.y >= top + 0.6 * height && m.bottom() >= base - 0.1 * height;
        };
        for (std::size_t k = symbols.size() - 1; k > 0; --k) {
            if (!isDigit(symbols[k - 1].text) || !isDigit(symbols[k].text)) continue;
            const std::size_t c = cellOf[k - 1] + 1;
            if (cellOf[k] != c + 1 || !placed.read[c].empty() || ink[c].pieces.size() != 1 || !isMark(ink[c].box)) continue;
            const PixelRect& mark = ink[c].box;
            // A mark keeps clear of both figures; a speck that touches one is a part of it.
            if (mark.x <= ink[c - 1].box.right() || mark.right() >= ink[c + 1].box.x) continue;
            const bool comma = mark.bottom() >= base + 0.08 * height;
            symbols.insert(symbols.begin() + static_cast<std::ptrdiff_t>(k), {comma ? "," : ".", mark, symbols[k].confidence});
        }
        word.rejoinText();
    }
}

} // namespace kelvora
