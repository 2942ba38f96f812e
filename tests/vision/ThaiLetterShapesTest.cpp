#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/InkWindow.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiLetterShapes.h"

namespace kelvora {
namespace {

using Art = std::vector<std::string>;

// Letters as the faces draw them ('#' ink): looped 22 rows tall, loopless 19.
// A looped face: cho chan's stem leaves its loop at the loop's right, o ang's at the left edge.
const Art loopedChoChan = {
    "...########......", "#############....", "###############..", ".##........####..", "............####.",
    ".............###.", ".............####", "..####........###", ".#######......###", ".##...##......###",
    "##....##......###", "##....##......###", ".##...##......###", ".#######......###", "..######......###",
    ".....###.....####", ".....###.....####", ".....###....####.", ".....###...#####.", ".....##########..",
    ".....#########...", ".....#######.....",
};
const Art loopedOAng = {
    "....########.....", ".#############...", "###############..", ".###.......#####.", "............####.",
    ".............###.", ".............####", "..####.......####", ".######......####", "###..###.....####",
    "##....##.....####", "##....##.....####", "###..###.....####", "#######......####", "######.......####",
    "###..........####", "###..........####", "###..........####", "###.........####.", "################.",
    "###############..", "##############...",
};
// A loopless face: cho chan's head juts out left of the stroke under it, o ang's to the right.
const Art plainChoChan = {
    ".....###.......", ".###########...", "#############..", "##############.", "###.....######.", "..........#####",
    "..........#####", "...........####", ".#####.....####", ".######....####", ".######....####", "...####....####",
    "...####....####", "...####...#####", "...####...#####", "...###########.", "...###########.", "...##########..",
    "...#######.....",
};
const Art plainOAng = {
    "......##........", ".###########....", ".############...", ".#############..", ".##......######.",
    "..........#####.", "..........#####.", "...........####.", "#######....#####", "#######....#####",
    "#######....#####", "####.......#####", "####.......####.", "####......#####.", "#####.....#####.",
    "##############..", ".#############..", "..###########...", "....#######.....",
};
// Mo ma, where a box a letter off finds it: a loop and a stem, no arc across the top.
const Art moMa = {
    "..#####...........##..", ".########.........###.", "###...###........####.", "##.....##........####.",
    "##.....##........####.", "###...###........####.", ".########........####.", "..#######........####.",
    "......###........####.", "......###........####.", "......###........####.", "......###........####.",
    "......###........####.", "......###........####.", "......###........####.", "......###.....######..",
    "......###...##########", "......###..####..####.", "......#######....####.", "......######.....####.",
    "......#####......####.", "......#####......####.",
};

// Sara ai mai muan curls its top back into a loop (a small eye closed in it); mai malai's
// tail stays open. Both 25 rows tall.
const Art maiMuan = {
    "...######....", "..########...", ".#####..###..", ".##..#..###..", ".######.###..", "..####..###..",
    ".......###...", "......###....", ".....###.....", ".....###.....", ".....###.....", ".....###.....",
    ".....###.....", ".....###.....", ".....###.....", ".....###.....", ".....###.....", ".....###.....",
    ".....###.....", ".....###.....", ".....#####...", ".....##..##..", ".....##..##..", ".....######..",
    "......####...",
};
const Art maiMalai = {
    "#...###...", "##.#####..", "#####.###.", "####..###.", ".###...##.", "......###.", "......###.", ".....###..",
    "...####...", "...###....", "...##.....", "...##.....", "...##.....", "...##.....", "...##.....", "...##.....",
    "...##.....", "...##.....", "...##.....", "...###....", "...#####..", "...##.##..", "...##..#..", "...#####..",
    "....###...",
};

// A thin face's mai muan whose loop broke off its stroke: open at the top like mai malai's, its
// tip under the arc. 25 rows tall.
const Art brokenMaiMuan = {"..#####...", ".##...##..", "##.....##.", "##.#...##.", "..#...##..", "......##..", ".....##...",
                           "....##....", "....##....", "....##....", "....##....", "....##....", "....##....", "....##....",
                           "....##....", "....##....", "....##....", "....##....", "....##....", "....##....", "....##....",
                           "....####..", "....##.#..", "....##.#..", "....####.."};

// The looped face's vowels at a caption's size: mai malai's tail tip stands apart in its top row;
// mai muan's loop curls under its arc.
const Art captionMaiMuan = {"..####.", ".##.###", "####.##", "##.#..#", ".###.##", ".....##", "...###.", "...##..", "...##..",
                            "...##..", "...##..", "...##..", "...##..", "...##..", "...####", "...##.#", "...##.#", "....###"};
const Art captionMaiMalai = {"#...##.", "##.####", ".###..#", ".##...#", ".....##", ".....##", "...###.", "...##..", "...##..",
                             "...##..", "...##..", "...##..", "...##..", "...##..", "...###.", "...#..#", "...####", "....##."};

// So so raises a short stroke off its loop between the loop and the stem; cho chang has the
// loop and the stem alone. 24 rows tall (looped), 17 (a small loopless face).
const Art soSo = {
    "..####...###.....###.", ".######..###.....###.", "###..###.###.....###.", "##....##.###.....###.",
    "##....######.....###.", "###..#######....####.", ".##########...#####..", "..#####.###...####...",
    ".......###....#####..", "......####......####.", ".....####........####", "....####.........####",
    "....###..........####", "...####..........####", "...####..........####", "...####..........####",
    "...####..........####", "...####..........####", "...####..........####", "...#####........####.",
    "....#####.....######.", ".....##############..", "......############...", "........########.....",
};
const Art smallSoSo = {
    ".####..##...####.", "######.##...####.", "##..#####...####.", "##..#####...####.", "#########.#####..",
    "..#######.#####..", "......##...####..", ".....##.....####.", "....##.......###.", "....##.......###.",
    "....##.......###.", "....##.......###.", "....##.......###.", "....###.....####.", ".....##########..",
    "......########...", ".......#####.....",
};
const Art choChang = {
    ".###....##", "#..##...##", "#..##...##", "#..##..###", ".####.###.", "..##....##", ".###....##",
    ".##.....##", ".##.....##", ".##.....##", ".##.....##", ".###....##", "..########", "...#####..",
};
// A serif face's cho chang: its loop's head open at the top, so that three strokes cross a row
// there, joined above it.
const Art serifChoChang = {
    ".............#.", "...##........##", ".##..##......##", "#.#...##....##.", "##.#...#...##..", "#...#..##.##...",
    "#...#..#...##..", ".###..##...##..", "......##...##..", "....###....##..", "...###.....##..", "...##......##..",
    "...##......##..", "...##......##..", "...##......##..", "...###.....##..", "....#########..", ".....######....",
};

// A bold serif face curls cho chang's head inward; the curl's tip stands apart below its top.
// A small light face's cho chang: its loop's head left open at the top by one pixel's slant.
const Art slantOpenChoChang = {
    "..#......##", "#..##....##", "#...#....##", "#...#...##.", ".####..##..", "...##...##.", "..##.....##", ".##......##",
    ".##......##", ".##......##", ".##......##", ".##......##", ".###....###", "..########.", "...######..",
};
const Art curledChoChang = {
    "..............####", ".#######......####", "##.....##.....####", "##.#...###...####.", "#...#...##..###...",
    "#...#...##..###...", "##..#...##..####..", ".###...###..####..", "......###....###..", ".....###.....###..",
    "...####......###..", "...####......###..", "...####......###..", "...####......###..", "...####......###..",
    "...####.....####..", "...####.....####..", "....####...####...", "......#######.....",
};

// Cho chang's stem jogs left under its top and back out; kho khai's runs straight. Drawn 20
// rows tall in the three faces.
const Art plainChoChang = {
    "#####.......###", "######......###", "#######.....###", "....###....####", "....###..#####.",
    "...####..####..", "...###....####.", "..###......####", ".####......####", ".###........###",
    ".###........###", ".###........###", ".###........###", ".###........###", ".###.......####",
    ".###.......####", ".####.....####.", "..############.", "...##########..", "....#######....",
};
const Art plainKhoKhai = {
    "#####.......###", "######......###", "#######.....###", "....###.....###", "....###.....###",
    "...####.....###", "...###......###", "..###.......###", ".####.......###", ".###........###",
    ".###........###", ".###........###", ".###........###", ".###........###", ".###.......####",
    ".###.......####", ".####.....####.", "..############.", "...##########..", "....#######....",
};
const Art boldLoopedChoChang = {
    "..#####......###.", ".#######.....###.", "###...##.....###.", "##....###....###.", "###...###...####.",
    ".#######...####..", "..######...####..", "....####....####.", "....###......####", "...###........###",
    "..####........###", "..###.........###", "..###.........###", "..###.........###", "..###........####",
    "..####.......####", "...###......####.", "...#############.", "....###########..", "......#######....",
};
const Art boldLoopedKhoKhai = {
    "..#####......###", ".#######.....###", "###...##.....###", "##....###....###", "###...###....###",
    ".#######.....###", "..######.....###", "....####.....###", "....###......###", "...###.......###",
    "..####.......###", "..###........###", "..###........###", "..###........###", "..###........###",
    "..####.......###", "..####......####", "...############.", "....##########..", "......#######...",
};
const Art serifKhoKhai = {
    "...#####......##", ".########....###", "##.....###...###", "#####...##...###", "###.##..###..###",
    "##...#..###..###", "##..##..##...###", ".####..###...###", "......####...###", ".....####....###",
    "....####.....###", "....###......###", "....###......###", "....###......###", "....###......###",
    "....###......###", "....###......###", "....###.....####", ".....##########.", "......########..",
};
// A stem that leans left the whole way down, and does not come back out.
const Art leaningStem = {
    "....#####......###", "...#######.....###", "..###...##....###.", "..##....###...###.", "..###...###..###..",
    "...#######..###...", "....######..###...", "......####..###...", "......###...###...", ".....###....###...",
    "....####....###...", "....###.....###...", "....###.....###...", "....###.....###...", "....###.....###...",
    "....####....###...", ".....###...###....", ".....##########....", "......########.....", "........####......",
};

// Do dek runs one arch over its top; to tao's top dips in a notch between two bumps. Looped 17
// rows tall, loopless and serif 14, and looped 10, a caption's size.
const Art loopedDoDek = {
    ".....#######....", "...##########...", "..####....####..", "..###.......###.", ".###.........##.", ".###.........###",
    ".###...###...###", ".###..##.##..###", ".###.##...#..###", ".###.##...#..###", ".###..#####..###", ".###...###...###",
    "..##..###....###", "..##.###.....###", "..#####......###", "..####.......###", "..###........###",
};
const Art loopedToTao = {
    "....###...###...", "...#####.######.", "..###.#####.###.", ".###...###...###", ".###.........###", ".###.........###",
    ".###...###...###", ".###..##.##..###", ".###..#...##.###", ".###..#...##.###", ".###..#####..###", ".###...####..###",
    "..##..####...###", "..##.####....###", "..#####......###", "..####.......###", "..###........###",
};
const Art plainDoDek = {
    "....#####...", "..#########.", ".###.....##.", ".##......###", ".##.......##", ".##.......##", "###.......##",
    "###.......##", ".##.......##", ".##.......##", ".##.......##", ".###......##", "..#####...##", "...####...##",
};
const Art plainToTao = {
    "...###.####..", "..##########.", ".##...##..##.", ".##.......##.", ".##.......##.", ".##.......##.", ".##.......##.",
    ".##.......##.", ".##.......##.", ".##.......##.", ".##.......##.", ".###......##.", "..#####...##.", "...####...##.",
};
const Art serifDoDek = {
    "....######...", "..###...###..", "..##.....###.", ".##.......##.", ".##..###..##.", ".##.##.##.##.", ".##.#...#.##.",
    ".##.##.##.##.", ".##..###..##.", ".##...##..##.", ".##..##...##.", ".##..#....##.", "..###.....##.", "..##......#..",
};
const Art serifToTao = {
    "...###.####..", "..##.###.##..", ".##.......##.", ".##.......##.", ".##..###..##.", ".##.##.##.##.", ".##.#...#.##.",
    ".##.##.##.##.", ".##..###..##.", ".##...##..##.", ".##..##...##.", ".##..#....##.", "..###.....##.", "..##......#..",
};
const Art smallDoDek = {
    "..#####..", ".##...##.", "##.....##", "##.###.##", "##.#.#.##", "##.#.#.##", "##.###.##", ".#.##..##", ".###...##", ".##....##",
};
const Art smallToTao = {
    "..##.###..", ".##.##.##.", "##......#.", "##..##..#.", "##.#.##.#.", "##.#.##.#.", "##..##..#.", ".#.##...#.", ".###....#.", ".##.....#.",
};

// A loopless face's lo ling ends its arc's left end in a short hook and hangs its bowl off the
// stem lower down; a looped face curls the bowl's foot into a loop. Both 14 rows tall.
const Art plainLoLing = {
    "...######...", ".##########.", "###......###", "##.......###", "..........##", "..........##", "..........##",
    "....########", "..###.....##", ".##.......##", "##........##", "##........##", "###.......##", ".###......##",
};
const Art loopedLoLing = {
    "...######...", ".##########.", "###......###", "##........##", "##........##", "##........##", "##........##",
    "##........##", "##........##", "##.###....##", "####.##...##", "###..##...##", "####.##...##", ".####.....##",
};

// No nu runs its right stem down past the bowl to a foot of its own (a tail in the looped and
// serif faces); bo baimai's bowl rounds into the stem. Drawn at a caption's size and at a
// title's in the three faces.
const Art plainNoNu = {"##......##", "##......##", "##......##", "##......##", "##......##", "##......##",
                       "##......##", "##.....###", "##.....###", "##.....###", "##########", "..####..##"};
const Art plainBoBaimai = {"##......#", "##......#", "##......#", "##......#", "##......#", "##......#",
                           "##......#", "##......#", "##.....##", "##.....##", ".########", "..#####.."};
const Art largePlainNoNu = {
    "####..........####", "####..........####", "####..........####", "####..........####", "####..........####",
    "####..........####", "####..........####", "####..........####", "####..........####", "####..........####",
    "####..........####", "####..........####", "####..........####", "####..........####", "####..........####",
    "####..........####", "####.........#####", ".####........#####", ".#####.....#######", "..############.###",
    "...##########..###", ".....######....###",
};
const Art largePlainBoBaimai = {
    "####..........####", "####..........####", "####..........####", "####..........####", "####..........####",
    "####..........####", "####..........####", "####..........####", "####..........####", "####..........####",
    "####..........####", "####..........####", "####..........####", "####..........####", "####..........####",
    "####..........####", ".###..........####", ".####........####.", ".#####......#####.", "..##############..",
    "...############...", ".....########.....",
};
const Art serifNoNu = {"###......#...", "#..#....##...", "#..#....##...", "####....##...", "..##....##...", "..##....##...",
                       "..##....##...", "..##...#####.", "..##..####.#.", "..####..##..#", "..###...##.#.", "..##.....###."};
const Art serifBoBaimai = {"###.......#", "#..#.....##", "#..#.....##", "####.....##", "..##.....##", "..##.....##",
                           "..##.....##", "..##.....##", "..##.....##", "..##.....##", "..##.....#.", ".#########."};
const Art loopedNoNu = {".###.....##.", "#..#.....##.", "#..##....##.", ".####....##.", "...##....##.", "...##....##.", "...##....##.",
                        "...##....##.", "...##.#####.", "...######..#", "...###..#..#", "...##...#..#", "...##....##."};
const Art loopedBoBaimai = {".###......##", "#..#......##", "#..##.....##", "#..##.....##", ".####.....##", "...##.....##", "...##.....##",
                            "...##.....##", "...##.....##", "...##.....##", "...##....##.", "...########.", "...#######.."};
const Art largeLoopedBoBaimai = {
    "..####...........####", ".######..........####", "###..###.........####", "##....##.........####", "##....##.........####",
    "###..###.........####", ".#######.........####", "..######.........####", ".....###.........####", ".....###.........####",
    ".....###.........####", ".....###.........####", ".....###.........####", ".....###.........####", ".....###.........####",
    ".....###.........####", ".....###.........####", ".....###.........####", ".....###.........####", ".....###........#####",
    ".....###############.", ".....##############..", ".....#############...",
};

// Kho khwai hangs a loop off its left stem inside the arch (a spur rising from it in the
// loopless face, run into the stem at a caption's size); ko kai's left stroke runs down alone
// under its head.
const Art plainKoKai = {"..######..", ".########.", "###....###", "##......##", "##......##", ".###....##", ".###....##",
                        "###.....##", "##......##", "##......##", "##......##", "##......##", "##......##", "##......##"};
// A loopless face's tho thahan heads its left stem apart from the arch, so that its top dips
// in a notch between the two.
const Art plainThoThahan = {"##...#####.", "###.#######", "#######..##", "##.......##", "##.......##", "##.......##", "##.......##",
                            "##.......##", "##.......##", "##.......##", "##.......##", "##.......##", "##.......##", "##.......##"};
const Art plainKhoKhwai = {"...#####...", ".#########.", "###....###.", "##......###", "##.......##", "##.......##", "##..##...##",
                           "######...##", "###......##", "##.......##", "##.......##", "##.......##", "##.......##", "##.......##"};
const Art smallKoKai = {"..####.", "##...##", "##....#", ".##...#", ".#....#", "##....#", "##....#", "##....#", "##....#"};
const Art smallKhoKhwai = {"..####..", ".##..##.", "##....#.", "##....##", "#####.##", "###...##", "##....##", "##....##", "##....##"};
const Art largePlainKoKai = {
    "......#######.......", "....############....", "..###############...", ".#######....######..", ".####.........#####.",
    "####...........####.", "####............####", "####............####", "######..........####", "..######........####",
    "....#####.......####", "...#####........####", "..####..........####", ".####...........####", ".####...........####",
    "####............####", "####............####", "####............####", "####............####", "####............####",
    "####............####", "####............####", "####............####", "####............####", "####............####",
};
const Art serifKhoKhwai = {"...#####...", ".###...###.", ".#......##.", "##.......##", "##.......##", "##..###..##", "##.##.##.##",
                           "##.##..#.##", "###.###..##", "###......##", ".##......##", ".##......##", ".##......##", ".##......#."};
const Art loopedKhoKhwai = {"...#####...", ".#########.", "###.....###", "##.......##", "##.......##", "##..###..##", "##.##.##.##",
                            "####...#.##", "#####.##.##", "###.###..##", "##.......##", "##.......##", "##.......##", "##.......##"};
// A looped face at a caption's size: kho khai's stroke runs straight down from its loop, yo
// yak's kinks toward the stem under it.
const Art captionKhoKhai = {".###.....#", "#..##...##", "#...#...##", "#..##...##", "#####...##", "..##....##", "..##....##",
                            ".##.....##", ".##.....##", ".##.....##", ".##.....##", ".##.....##", ".#########", "...#####.."};
const Art captionYoYak = {".####....###", "###.##...###", "##..##...###", "######...###", "#####....###",
                          "###......###", ".####....###", "..####...###", ".#####...###", "####.....###",
                          "###......###", "###......###", "###.....####", "###########.", "##########.."};

// Wo waen and ro ruea both arc over the top and run a stem down the right to a foot curled back
// left (a loop in the looped face); ro ruea's flag comes down the left under the arc.
const Art captionWoWaen = {"..#######...", "###########.", "###########.", ".###..######", ".......#####", "........####",
                           "........####", "........####", "........####", "........####", "........####", "......######",
                           ".....#######", ".....##...##", ".....##...##", ".....#######", "......####.."};
const Art captionRoRuea = {"...##########", ".############", ".############", "######.......", "####.........",
                           "########.....", "###########..", "############.", ".......#####.", "........####.",
                           "........####.", "......######.", ".....#######.", ".....##...##.", ".....##..###.",
                           ".....#######.", "......####..."};
const Art plainRoRuea = {"..#########.", ".###########", ".###.....###", "###.........", "####........", ".####.......",
                         ".######.....", "...#######..", ".....######.", "........####", ".........###", ".........###",
                         ".........###", ".###########", "###########.", "..#######..."};
const Art largeWoWaen = {
    "......#######........", "..###############....", "##################...", ".##################..",
    ".###################.", "..###################", "..#..........########", "..............#######",
    "..............#######", "..............#######", "...............######", "...............######",
    "...............######", "...............######", "...............######", "...............######",
    "...............######", "...............######", "..............#######", "...........##########",
    "..........###########", "..........###...#####", ".........###.....####", ".........###......###",
    ".........###......###", "..........##.....####", "..........####..####.", "...........########..",
    "............######...",
};

ThaiLetterShapes::Points pointsOf(const Art& art, int x0, int y0) {
    ThaiLetterShapes::Points points;
    for (std::size_t r = 0; r < art.size(); ++r)
        for (std::size_t c = 0; c < art[r].size(); ++c)
            if (art[r][c] == '#') points.emplace_back(x0 + static_cast<int>(c), y0 + static_cast<int>(r));
    return points;
}

// A letter drawn from `art` and whether a shape test should tell it.
struct ShapeCase {
    const char* name;
    Art art;
    bool told;
};

// Each case's art drawn from (x0, y0), put to `test` with the box of its ink.
void expectShapesTold(bool (*test)(const ThaiLetterShapes::Points&, const PixelRect&), const std::vector<ShapeCase>& cases,
                      int x0, int y0) {
    for (const auto& c : cases) {
        const auto points = pointsOf(c.art, x0, y0);
        EXPECT_EQ(test(points, boxOfPoints(points)), c.told) << c.name;
    }
}

TEST(ThaiLetterShapesTest, TellsChoChanFromOAngByWhereTheStemLeavesTheLoop) {
    struct Case {
        const char* name;
        Art art;
        bool choChan, oAng;
    };
    const std::vector<Case> cases = {
        {"cho chan, looped", loopedChoChan, true, false},
        {"o ang, looped", loopedOAng, false, true},
        {"cho chan, loopless", plainChoChan, true, false},
        {"o ang, loopless", plainOAng, false, true},
        {"mo ma, no arc over the top", moMa, false, false},
        {"too small to tell", {"####", "#..#", "####"}, false, false},
    };
    for (const auto& c : cases) {
        const auto points = pointsOf(c.art, 5, 7);
        EXPECT_EQ(ThaiLetterShapes::drawnAsChoChan(points, boxOfPoints(points)), c.choChan) << c.name;
        EXPECT_EQ(ThaiLetterShapes::drawnAsOAng(points, boxOfPoints(points)), c.oAng) << c.name;
    }
}

TEST(ThaiLetterShapesTest, TellsSoSoFromChoChangByTheStrokesAtItsTop) {
    const std::vector<ShapeCase> cases = {
        {"so so, looped", soSo, true},
        {"so so, small and loopless", smallSoSo, true},
        {"cho chang", choChang, false},
        {"cho chang, its head open", serifChoChang, false},
        {"cho chang, its head curled", curledChoChang, false},
        {"cho chang, its head open by a slant", slantOpenChoChang, false},
        {"too small to tell", {"#.#.#", "#.#.#", "#####"}, false},
    };
    expectShapesTold(ThaiLetterShapes::drawnAsSoSo, cases, 5, 7);
}

TEST(ThaiLetterShapesTest, TellsChoChangFromKhoKhaiByTheJogInItsStem) {
    const std::vector<ShapeCase> cases = {
        {"cho chang, loopless", plainChoChang, true},
        {"cho chang, looped bold", boldLoopedChoChang, true},
        {"cho chang, looped", choChang, true},
        {"cho chang, serif", serifChoChang, true},
        {"kho khai, loopless", plainKhoKhai, false},
        {"kho khai, looped bold", boldLoopedKhoKhai, false},
        {"kho khai, serif", serifKhoKhai, false},
        {"a stem leaning left all the way", leaningStem, false},
        {"too small to tell", {"#..#", "#..#", "####"}, false},
    };
    expectShapesTold(ThaiLetterShapes::drawnAsChoChang, cases, 5, 7);
}

TEST(ThaiLetterShapesTest, TellsLettersOpenAtTheTopFromThoseAnArcCloses) {
    const std::vector<ShapeCase> cases = {
        {"cho chang, loopless", plainChoChang, true},
        {"cho chang, looped bold", boldLoopedChoChang, true},
        {"kho khai, looped bold", boldLoopedKhoKhai, true},
        {"so so, looped", soSo, true},
        {"o ang, looped", loopedOAng, false},
        {"o ang, loopless", plainOAng, false},
        {"cho chan, looped", loopedChoChan, false},
        {"too small to tell", {"#..#", "#..#", "####"}, false},
    };
    expectShapesTold(ThaiLetterShapes::openAtTop, cases, 5, 7);
}

TEST(ThaiLetterShapesTest, TellsMaiMalaiFromMaiMuanByTheLoopAtItsTop) {
    const std::vector<ShapeCase> cases = {
        {"mai muan", maiMuan, false},
        {"mai malai", maiMalai, true},
        // A face that does not loop the foot does not close mai muan's top loop either.
        {"no loop at the foot", Art(maiMalai.begin(), maiMalai.end() - 5), false},
        {"too small to tell", {"####", "#..#", "####"}, false},
    };
    expectShapesTold(ThaiLetterShapes::drawnAsMaiMalai, cases, 3, 4);
}

TEST(ThaiLetterShapesTest, TellsMaiMalaiByItsTailsTipOverTheHead) {
    const std::vector<ShapeCase> cases = {
        {"mai malai", maiMalai, true},
        {"mai malai, a caption's size", captionMaiMalai, true},
        {"mai muan", maiMuan, false},
        {"mai muan, a caption's size", captionMaiMuan, false},
        // A thin face's mai muan whose loop broke off its stroke: open, and the tip under the top.
        {"mai muan, its loop broken", brokenMaiMuan, false},
        // The tip, but no loop at the foot: a face that does not loop the vowel at all.
        {"no loop at the foot", Art(maiMalai.begin(), maiMalai.end() - 5), false},
    };
    expectShapesTold(ThaiLetterShapes::showsMaiMalaiTip, cases, 3, 4);
}

TEST(ThaiLetterShapesTest, TellsDoDekFromToTaoByTheNotchInItsTop) {
    const std::vector<ShapeCase> cases = {
        {"looped do dek", loopedDoDek, true},   {"looped to tao", loopedToTao, false}, {"loopless do dek", plainDoDek, true},
        {"loopless to tao", plainToTao, false}, {"serif do dek", serifDoDek, true},    {"serif to tao", serifToTao, false},
        {"caption do dek", smallDoDek, true},   {"caption to tao", smallToTao, false},
        {"too small to tell", {"####", "#..#", "#..#"}, false},
    };
    expectShapesTold(ThaiLetterShapes::drawnAsDoDek, cases, 3, 4);
}

TEST(ThaiLetterShapesTest, TellsDoDekFromLoLingByItsLeftStrokeInALooplessFace) {
    const std::vector<ShapeCase> cases = {
        {"loopless do dek", plainDoDek, true},
        {"loopless lo ling, its bowl hung off the stem", plainLoLing, false},
        // A loop closed: the face's lo ling runs its left stroke down unbroken too.
        {"looped lo ling", loopedLoLing, false},
        {"looped do dek", loopedDoDek, false},
        {"too small to tell", {"####", "#..#", "#..#"}, false},
    };
    expectShapesTold(ThaiLetterShapes::drawnAsDoDekInLooplessFace, cases, 3, 4);
}

TEST(ThaiLetterShapesTest, TellsNoNuFromBoBaimaiByTheFootUnderItsRightStem) {
    const std::vector<ShapeCase> cases = {
        {"no nu, loopless", plainNoNu, true},
        {"no nu, loopless and large", largePlainNoNu, true},
        {"no nu, serif", serifNoNu, true},
        {"no nu, looped", loopedNoNu, true},
        {"bo baimai, loopless", plainBoBaimai, false},
        {"bo baimai, loopless and large", largePlainBoBaimai, false},
        // Its stems stand apart over the bowl's bottom row, at the right edge.
        {"bo baimai, serif", serifBoBaimai, false},
        {"bo baimai, looped", loopedBoBaimai, false},
        {"bo baimai, looped and large", largeLoopedBoBaimai, false},
        {"o ang, no opening between stems", plainOAng, false},
        {"too small to tell", {"#..#", "#..#", "####", "#.##"}, false},
    };
    expectShapesTold(ThaiLetterShapes::drawnAsNoNu, cases, 3, 4);
}

TEST(ThaiLetterShapesTest, TellsKoKaiFromKhoKhwaiByWhatHangsOffItsLeftStem) {
    const std::vector<ShapeCase> cases = {
        {"ko kai, loopless", plainKoKai, true},
        {"ko kai, a caption's size", smallKoKai, true},
        {"ko kai, loopless and large", largePlainKoKai, true},
        {"kho khwai, its spur's tip apart", plainKhoKhwai, false},
        {"kho khwai, its spur run into the stem", smallKhoKhwai, false},
        {"kho khwai, serif", serifKhoKhwai, false},
        {"kho khwai, looped", loopedKhoKhwai, false},
        {"no nu, its foot apart at the bottom", plainNoNu, false},
        {"too small to tell", {"####", "#..#", "#..#", "#..#"}, false},
    };
    expectShapesTold(ThaiLetterShapes::drawnAsKoKai, cases, 3, 4);
}

TEST(ThaiLetterShapesTest, TellsThoThahanFromKoKaiByTheNotchInItsTop) {
    const std::vector<ShapeCase> cases = {
        {"tho thahan, loopless", plainThoThahan, true},
        {"ko kai, loopless", plainKoKai, false},
        {"ko kai, loopless and large", largePlainKoKai, false},
        {"do dek, one arch over two stems", plainDoDek, false},
        {"too small to tell", {"#..##", "#.###", "#...#", "#...#"}, false},
    };
    expectShapesTold(ThaiLetterShapes::drawnAsThoThahan, cases, 3, 4);
}

TEST(ThaiLetterShapesTest, TellsKhoKhaiFromYoYakByTheKinkUnderItsLoop) {
    const std::vector<ShapeCase> cases = {
        {"kho khai, looped caption", captionKhoKhai, true},
        {"yo yak, looped caption", captionYoYak, false},
        // Its loop filled at a small size: no hole, nothing to tell the stroke under it by.
        {"kho khai, its loop filled", Art{".###.....#", "#####...##", "#####...##", "#####...##", "#####...##", "..##....##",
                                          "..##....##", ".##.....##", ".##.....##", ".##.....##", ".##.....##", ".##.....##",
                                          ".#########", "...#####.."},
         false},
        {"kho khai, loopless", plainKhoKhai, false},
        {"too small to tell", {"###..#", "#.#..#", "###..#", ".#...#", "######"}, false},
    };
    expectShapesTold(ThaiLetterShapes::drawnAsKhoKhai, cases, 3, 4);
}

TEST(ThaiLetterShapesTest, TellsWoWaenFromRoRueaByTheFlagUnderItsArc) {
    const std::vector<ShapeCase> cases = {
        {"wo waen, looped caption", captionWoWaen, true},
        {"wo waen, looped and large", largeWoWaen, true},
        {"ro ruea, looped caption", captionRoRuea, false},
        {"ro ruea, loopless", plainRoRuea, false},
        {"too small to tell", {"#####", "....#", "....#", "....#", "..###", "..#.#", "..###"}, false},
    };
    expectShapesTold(ThaiLetterShapes::drawnAsWoWaen, cases, 3, 4);
}

// A line of letters standing on y = 42, drawn from `art` 4 px apart from x = 10.
PixPtr thaiArtLine(const std::vector<const Art*>& letters) {
    PixPtr pix = testing::inkBlocks(40 + 26 * static_cast<int>(letters.size()), 60, {});
    int x = 10;
    for (const Art* art : letters) {
        for (const auto& [px, py] : pointsOf(*art, x, 42 - static_cast<int>(art->size()))) pixSetPixel(pix.get(), px, py, 30);
        x += static_cast<int>((*art)[0].size()) + 4;
    }
    return pix;
}

TEST(ThaiLetterShapesTest, ReadsOAngAsChoChanAndChoChangAsSoSoWhereTheirInkIsDrawnSo) {
    const std::string oAng = "\u0E2D", choChan = "\u0E08", ngoNgu = "\u0E07", chang = "\u0E0A", so = "\u0E0B",
                      khai = "\u0E02", bo = "\u0E1A", no = "\u0E19", kho = "\u0E04",
                      ko = "\u0E01", hoNokhuk = "\u0E2E", yo = "\u0E22", ro = "\u0E23", wo = "\u0E27",
                      lo = "\u0E25", doDek = "\u0E14", tho = "\u0E17";
    // The letters' boxes as the engine gives them: `shift` px off their ink.
    auto wordOf = [](const std::vector<std::string>& symbols, const std::vector<int>& widths, int shift) {
        RecognizedWord w;
        int x = 10 + shift;
        for (std::size_t k = 0; k < symbols.size(); ++k) {
            w.symbols.push_back({symbols[k], {x, 20, widths[k], 22}, 0.9f});
            w.box = w.box.united(w.symbols.back().box);
            x += widths[k] + 4;
        }
        w.box = w.box.united({10, 20, w.box.right() - 10 - shift, 22});  // the word's box keeps over the ink
        w.rejoinText();
        return w;
    };
    struct Case {
        const char* name;
        std::vector<const Art*> ink;
        std::vector<std::string> read;
        int shift;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"looped", {&loopedChoChan, &loopedOAng}, {oAng, oAng}, 0, choChan + oAng},
        {"loopless", {&plainChoChan, &plainOAng}, {oAng, oAng}, 0, choChan + oAng},
        {"boxes a letter off their ink", {&plainOAng, &plainChoChan, &moMa}, {oAng, oAng, ngoNgu}, 14, oAng + choChan + ngoNgu},
        {"o ang stays", {&loopedOAng, &plainOAng}, {oAng, oAng}, 0, oAng + oAng},
        {"so so read as cho chang", {&soSo, &loopedOAng}, {chang, oAng}, 0, so + oAng},
        {"cho chang stays", {&choChang, &loopedOAng}, {chang, oAng}, 0, chang + oAng},
        {"cho chang read as kho khai", {&loopedOAng, &plainChoChang}, {oAng, khai}, 0, oAng + chang},
        {"kho khai stays", {&loopedOAng, &plainKhoKhai}, {oAng, khai}, 0, oAng + khai},
        {"so so read as kho khai", {&loopedOAng, &soSo}, {oAng, khai}, 0, oAng + so},
        // Kho khai's head joined to its stem's top in a face that loops its heads (or a small
        // one that fills the loop) draws cho chan's shape too: the letters beside it tell the face.
        {"cho chan read as kho khai, loopless", {&plainChoChan, &plainOAng, &plainOAng}, {khai, oAng, oAng}, 0, choChan + oAng + oAng},
        {"kho khai stays beside looped letters", {&plainChoChan, &loopedOAng, &plainOAng}, {khai, oAng, oAng}, 0, khai + oAng + oAng},
        {"kho khai stays, one letter beside", {&plainChoChan, &plainOAng}, {khai, oAng}, 0, khai + oAng},
        {"kho khai stays, its own loop closed", {&loopedChoChan, &plainOAng, &plainOAng}, {khai, oAng, oAng}, 0, khai + oAng + oAng},
        {"cho chang read as o ang", {&boldLoopedChoChang, &loopedOAng}, {oAng, oAng}, 0, chang + oAng},
        {"cho chang read as ho nok huk", {&plainOAng, &plainChoChang}, {oAng, hoNokhuk}, 0, oAng + chang},
        // Open at the top but no jog in the stem: the ink does not tell kho khai from its kin.
        {"kho khai read as o ang", {&boldLoopedKhoKhai, &loopedOAng}, {oAng, oAng}, 0, oAng + oAng},
        {"no nu read as bo baimai", {&largePlainNoNu, &plainOAng}, {bo, oAng}, 0, no + oAng},
        {"bo baimai stays", {&largePlainBoBaimai, &plainOAng}, {bo, oAng}, 0, bo + oAng},
        {"ko kai read as kho khwai", {&plainOAng, &largePlainKoKai}, {oAng, kho}, 0, oAng + ko},
        {"kho khwai stays", {&plainOAng, &loopedKhoKhwai}, {oAng, kho}, 0, oAng + kho},
        {"wo waen read as ro ruea", {&plainOAng, &captionWoWaen}, {oAng, ro}, 0, oAng + wo},
        {"ro ruea stays", {&plainOAng, &captionRoRuea}, {oAng, ro}, 0, oAng + ro},
        {"do dek read as lo ling, loopless", {&plainOAng, &plainDoDek, &plainOAng}, {oAng, lo, oAng}, 0, oAng + doDek + oAng},
        {"lo ling stays, loopless", {&plainOAng, &plainLoLing, &plainOAng}, {oAng, lo, oAng}, 0, oAng + lo + oAng},
        {"lo ling stays beside looped letters", {&loopedOAng, &plainDoDek, &plainOAng}, {oAng, lo, oAng}, 0, oAng + lo + oAng},
        {"lo ling stays, one letter beside", {&plainOAng, &plainDoDek}, {oAng, lo}, 0, oAng + lo},
        {"tho thahan read as ko kai, loopless", {&plainOAng, &plainThoThahan, &plainOAng}, {oAng, ko, oAng}, 0, oAng + tho + oAng},
        {"ko kai stays, loopless", {&plainOAng, &plainKoKai, &plainOAng}, {oAng, ko, oAng}, 0, oAng + ko + oAng},
        {"ko kai stays beside looped letters", {&loopedOAng, &plainThoThahan, &plainOAng}, {oAng, ko, oAng}, 0, oAng + ko + oAng},
        {"kho khai read as yo yak", {&captionKhoKhai, &captionYoYak}, {yo, yo}, 0, khai + yo},
        // Beside a kho khai the yo yak is that letter read twice, matched to the piece before its own.
        {"yo yak beside a kho khai stays", {&captionKhoKhai, &captionKhoKhai}, {yo, khai}, 0, yo + khai},
        // A letter read out of another's ink: which piece is whose cannot be told.
        {"more letters read than the ink holds", {&loopedChoChan, &loopedOAng}, {oAng, oAng, oAng}, 0, oAng + oAng + oAng},
    };
    for (const auto& c : cases) {
        const PixPtr gray = thaiArtLine(c.ink);
        std::vector<int> widths;
        for (std::size_t k = 0; k < c.read.size(); ++k)
            widths.push_back(k < c.ink.size() ? static_cast<int>((*c.ink[k])[0].size()) : 10);
        std::vector<RecognizedWord> words{wordOf(c.read, widths, c.shift)};
        ThaiLetterShapes::readFromInk(words, gray.get());
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
    std::vector<RecognizedWord> words{wordOf({oAng}, {17}, 0)};
    ThaiLetterShapes::readFromInk(words, nullptr);
    EXPECT_EQ(words[0].text, oAng);
    // Symbols that hold a letter more than their word's text, which matches the pieces: none is
    // matched past the last piece.
    std::vector<RecognizedWord> retold{wordOf({oAng, oAng, oAng}, {16, 16, 10}, 0)};
    retold[0].text = oAng + oAng;
    const PixPtr twoLetters = thaiArtLine({&plainOAng, &plainOAng});
    ThaiLetterShapes::readFromInk(retold, twoLetters.get());
    EXPECT_EQ(retold[0].text, oAng + oAng);
    // Tho thahan read as its ink shows: the engine's other choice is let go, so that the
    // dictionary does not take it.
    for (const auto& [ink, kept] : std::vector<std::pair<const Art*, bool>>{{&plainThoThahan, false}, {&plainKoKai, true}}) {
        const PixPtr gray = thaiArtLine({&plainOAng, ink, &plainOAng});
        std::vector<RecognizedWord> read{wordOf({oAng, tho, oAng}, {16, static_cast<int>((*ink)[0].size()), 16}, 0)};
        read[0].symbols[1].alternative = ko, read[0].symbols[1].alternativeShare = 0.6f;
        ThaiLetterShapes::readFromInk(read, gray.get());
        EXPECT_EQ(read[0].text, oAng + tho + oAng);
        EXPECT_EQ(read[0].symbols[1].alternative.empty(), !kept) << (kept ? "ko kai's ink" : "tho thahan's ink");
    }
    // Cho chan read over o ang's ink goes back where the label then reads words.
    struct Known {
        const char* name;
        std::vector<const Art*> ink;
        std::string known, expected;
    };
    const std::vector<Known> known = {
        {"o ang read as cho chan", {&plainOAng, &loopedOAng}, oAng + oAng, oAng + oAng},
        {"no word then", {&plainOAng, &loopedOAng}, ngoNgu, choChan + oAng},
        {"cho chan's ink", {&plainChoChan, &loopedOAng}, oAng + oAng, choChan + oAng},
    };
    for (const auto& c : known) {
        const PixPtr gray = thaiArtLine(c.ink);
        std::vector<RecognizedWord> read{wordOf({choChan, oAng}, {static_cast<int>((*c.ink[0])[0].size()), 17}, 0)};
        ThaiLetterShapes::readFromInk(read, gray.get(), [&](const std::string& word) { return word == c.known; });
        EXPECT_EQ(read[0].text, c.expected) << c.name;
    }
}

TEST(ThaiLetterShapesTest, ReadsMaiMuanAsMaiMalaiWhereItsTopStaysOpenAndTheWordsFitBetter) {
    const std::string muan = "\u0E43", malai = "\u0E44", poPla = "\u0E1B";
    struct Case {
        const char* name;
        const Art* vowel;
        std::string read, known, expected;
    };
    const std::vector<Case> cases = {
        {"mai malai read as mai muan", &maiMalai, muan, malai + poPla, malai + poPla},
        {"mai muan", &maiMuan, muan, malai + poPla, muan + poPla},
        // Its tail's tip shows: whatever the words.
        {"mai malai, the word read known too", &maiMalai, muan, muan + poPla, malai + poPla},
        {"its loop broken", &brokenMaiMuan, muan, malai + poPla, malai + poPla},
        {"its loop broken, the word read known", &brokenMaiMuan, muan, muan + poPla, muan + poPla},
        {"its loop broken, no word known either way", &brokenMaiMuan, muan, "", muan + poPla},
        {"mai malai read right", &maiMalai, malai, malai + poPla, malai + poPla},
    };
    for (const auto& c : cases) {
        // The vowel rises 5 px over the letter after it, 20 px tall and standing on the same line.
        PixPtr gray = testing::inkBlocks(80, 60, {{30, 19, 16, 20}});
        for (const auto& [x, y] : pointsOf(*c.vowel, 12, 14)) pixSetPixel(gray.get(), x, y, 30);
        RecognizedWord w;
        w.symbols = {{c.read, {12, 14, 13, 25}, 0.9f}, {poPla, {30, 19, 16, 20}, 0.9f}};
        w.box = {12, 14, 34, 25};
        w.rejoinText();
        std::vector<RecognizedWord> words{w};
        ThaiLetterShapes::readFromInk(words, gray.get(), [&](const std::string& word) { return word == c.known; });
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

TEST(ThaiLetterShapesTest, ReadsTwoLettersAsTheirInkShowsWhereTogetherTheyMakeTheWords) {
    const std::string muan = "\u0E43", malai = "\u0E44", toTao = "\u0E15", doDek = "\u0E14", maiTho = "\u0E49";
    struct Case {
        const char* name;
        const Art *vowel, *letter;
        std::vector<std::string> known;
        std::string expected;
    };
    // "ใต้" and "ได้" are both words: neither letter alone makes a word of the other reading.
    const std::vector<Case> cases = {
        {"both drawn otherwise", &brokenMaiMuan, &loopedDoDek, {muan + toTao + maiTho, malai + doDek + maiTho}, malai + doDek + maiTho},
        {"to tao's notch shows", &brokenMaiMuan, &loopedToTao, {muan + toTao + maiTho, malai + doDek + maiTho}, muan + toTao + maiTho},
        {"mai muan's loop shows", &maiMuan, &loopedDoDek, {muan + toTao + maiTho, malai + doDek + maiTho}, muan + toTao + maiTho},
        // Mai malai's tail tip tells the vowel alone; do dek then makes the word.
        {"mai malai's tip shows", &maiMalai, &loopedDoDek, {muan + toTao + maiTho, malai + doDek + maiTho}, malai + doDek + maiTho},
        {"no word then", &brokenMaiMuan, &loopedDoDek, {muan + toTao + maiTho}, muan + toTao + maiTho},
        // One letter alone does it: the other stays as read.
        {"one makes the word", &brokenMaiMuan, &loopedDoDek, {muan + doDek + maiTho}, muan + doDek + maiTho},
    };
    for (const auto& c : cases) {
        // The vowel rises over the letter after it, both standing on y = 39.
        PixPtr gray = testing::inkBlocks(80, 60, {});
        for (const auto& [x, y] : pointsOf(*c.vowel, 12, 14)) pixSetPixel(gray.get(), x, y, 30);
        for (const auto& [x, y] : pointsOf(*c.letter, 30, 39 - static_cast<int>(c.letter->size()))) pixSetPixel(gray.get(), x, y, 30);
        RecognizedWord w;
        w.symbols = {{muan, {12, 14, 13, 25}, 0.9f}, {toTao, {30, 22, 16, 17}, 0.9f}, {maiTho, {38, 14, 6, 6}, 0.9f}};
        w.box = {12, 14, 34, 25};
        w.rejoinText();
        std::vector<RecognizedWord> words{w};
        ThaiLetterShapes::readFromInk(words, gray.get(), [&](const std::string& word) {
            return std::find(c.known.begin(), c.known.end(), word) != c.known.end();
        });
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

// A sign beside the Thai words ("(86%)") stands in more pieces of ink than it has characters:
// the Thai words are still matched to the pieces outside its box.
TEST(ThaiLetterShapesTest, ReadsTheThaiLettersBesideASignDrawnInMorePieces) {
    const std::string muan = "\u0E43", malai = "\u0E44", toTao = "\u0E15", doDek = "\u0E14", maiTho = "\u0E49";
    struct Case {
        const char* name;
        std::string sign, expected;
    };
    const std::vector<Case> cases = {
        {"brackets after the word", "()", malai + doDek + maiTho},
        // A Thai letter read in the sign: whose pieces are whose cannot be told.
        {"a Thai letter read among the brackets", "(" + toTao + ")", muan + toTao + maiTho},
    };
    for (const auto& c : cases) {
        // The word's two letters standing on y = 39, two brackets after them.
        PixPtr gray = testing::inkBlocks(90, 60, {{58, 22, 3, 17}, {66, 22, 3, 17}});
        for (const auto& [x, y] : pointsOf(brokenMaiMuan, 12, 14)) pixSetPixel(gray.get(), x, y, 30);
        for (const auto& [x, y] : pointsOf(loopedDoDek, 30, 39 - static_cast<int>(loopedDoDek.size()))) pixSetPixel(gray.get(), x, y, 30);
        RecognizedWord w;
        w.symbols = {{muan, {12, 14, 13, 25}, 0.9f}, {toTao, {30, 22, 16, 17}, 0.9f}, {maiTho, {38, 14, 6, 6}, 0.9f}};
        w.box = {12, 14, 34, 25};
        w.rejoinText();
        RecognizedWord sign;
        sign.symbols = {{c.sign, {57, 22, 13, 17}, 0.9f}};
        sign.box = {57, 22, 13, 17};
        sign.rejoinText();
        std::vector<RecognizedWord> words{w, sign};
        ThaiLetterShapes::readFromInk(words, gray.get(), [&](const std::string& word) {
            return word == muan + toTao + maiTho || word == malai + doDek + maiTho;
        });
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(words[1].text, c.sign) << c.name;
    }
    // Matched so, a letter the ink alone would change stays as read: cho chan's ink read as o ang.
    const std::string oAng = "\u0E2D";
    PixPtr gray = thaiArtLine({&loopedChoChan, &loopedOAng});
    for (const int x : {60, 68})
        for (int y = 22; y < 42; ++y)
            for (int dx = 0; dx < 3; ++dx) pixSetPixel(gray.get(), x + dx, y, 30);
    RecognizedWord w;
    w.symbols = {{oAng, {10, 20, 17, 22}, 0.9f}, {oAng, {31, 20, 17, 22}, 0.9f}};
    w.box = {10, 20, 38, 22};
    w.rejoinText();
    RecognizedWord sign;
    sign.symbols = {{"()", {59, 20, 13, 22}, 0.9f}};
    sign.box = {59, 20, 13, 22};
    sign.rejoinText();
    std::vector<RecognizedWord> words{w, sign};
    ThaiLetterShapes::readFromInk(words, gray.get());
    EXPECT_EQ(words[0].text, oAng + oAng);
}

} // namespace
} // namespace kelvora
