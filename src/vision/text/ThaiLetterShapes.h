#pragma once

#include <utility>
#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Thai letters the engine takes for one another in every face, told apart by the ink of the
// letter itself. The engine's boxes of Thai letters stray a letter off their ink, so the letters
// read are matched to the pieces of ink on the line in order, and only where the two agree in
// number (the Thai words' alone, outside the boxes of the figures and signs beside them, where a
// sign's pieces outnumber its characters; then only the letters the words weigh are changed).
class ThaiLetterShapes {
public:
    using Points = std::vector<std::pair<int, int>>;

    // Whether `piece` (its points, boxed by `box`) is drawn as cho chan rather than o ang. Both
    // close an arc over the top and a stem down the right, and curl their other end into a loop
    // or a head on the left; o ang's left stem runs down from that loop at the letter's left
    // edge, cho chan's from the loop's right, so that the loop hangs out past the stroke under it.
    static bool drawnAsChoChan(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`), read as kho khai, is drawn as cho chan in a
    // face that closes no loops: an arc over the top to the stem, the curl hanging out past the
    // stroke under it, and no hole, where kho khai's head stands apart from its stem. (A face
    // that loops its heads may join kho khai's head to the stem's top, and a small one fill the
    // loop, so that the same holds there; the letters beside it tell the face.)
    static bool drawnAsChoChanInLooplessFace(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`), read as lo ling, is drawn as do dek in a face
    // that closes no loops: both arc over the top into a stem down the right, and lo ling ends
    // its arc's left end in a short hook and hangs its bowl off the stem lower down, so that rows
    // between hold the stem alone, where do dek's left stroke runs down unbroken to its foot.
    static bool drawnAsDoDekInLooplessFace(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`) is drawn as o ang rather than cho chan: its
    // left stem runs down from the loop or head at the letter's left edge, none of it hanging
    // out past the stroke under it.
    static bool drawnAsOAng(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`), read as cho chang, is drawn as so so: both
    // hang a loop at the top left and run a stem up the right, and so so adds a short stroke
    // rising from its loop between the two, so that three strokes stand at its top.
    static bool drawnAsSoSo(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`), read as kho khai, is drawn as cho chang: both
    // hang a loop at the top left and run a stem up the right, and cho chang's stem jogs left
    // under its top and back out again, where kho khai's runs straight.
    static bool drawnAsChoChang(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`), read as yo yak, is drawn as kho khai in a face
    // that loops its heads: both hang a loop at the top left and run the left stroke down from it
    // into a bowl with the right stem, and yo yak's stroke kinks toward the stem under the loop,
    // where kho khai's runs straight down. (A small yo yak fills its loop, and tells nothing.)
    static bool drawnAsKhoKhai(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`), read as sara ai mai muan, is drawn as mai
    // malai: in a face that loops the vowel's foot, mai muan curls its top back into a closed
    // loop, mai malai's tail stays open.
    static bool drawnAsMaiMalai(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`), drawn as mai malai, shows its tail's tip: a
    // face that loops the vowel's foot raises mai malai's tail over its head, so that the top row
    // holds the tip apart from the head's arc, where mai muan's loop, closed or broken, curls under
    // the arc's top.
    static bool showsMaiMalaiTip(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`) stands open over its top: a head at the left
    // and a stem at the right edge that no arc joins in the upper half (kho khai, cho chang, so
    // so), where o ang's arc runs across.
    static bool openAtTop(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`), read as to tao, is drawn as do dek: both
    // close an arc over the top and a stem down the right, and to tao's top dips in a notch
    // between two bumps where do dek's runs over in one arch.
    static bool drawnAsDoDek(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`), read as ko kai, is drawn as tho thahan: both
    // stand an arch on two stems, and tho thahan's top dips in a notch between its left stem's
    // head and the arch, where ko kai's runs over in one.
    static bool drawnAsThoThahan(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`), read as bo baimai, is drawn as no nu: both
    // hang a bowl between two stems, and no nu's right stem runs on down past the bowl to its
    // own foot (a tail in a looped face), so that a bottom row shows the foot apart at the right
    // edge, where bo baimai's bowl rounds into its stem.
    static bool drawnAsNoNu(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`), read as kho khwai, is drawn as ko kai: both
    // stand an arch on two stems, and kho khwai hangs a loop off its left stem inside the arch, or
    // in a loopless face a spur rising from it, where ko kai's left stroke runs down alone.
    static bool drawnAsKoKai(const Points& piece, const PixelRect& box);

    // Whether `piece` (its points, boxed by `box`), read as ro ruea, is drawn as wo waen: both
    // close an arc over the top and run a stem down the right to a foot curled back left, and
    // ro ruea's flag comes down the left under the arc and crosses to the stem, so that the rows
    // from a quarter to half its height hold ink at its left, where wo waen's hold the stem alone.
    static bool drawnAsWoWaen(const Points& piece, const PixelRect& box);

    // Each o ang of `words` whose piece of ink in `gray` (8 bits per pixel, the screenshot) is
    // drawn as cho chan is read so, each o ang or ho nok huk open at the top and drawn as cho chang
    // (a looped face's cho chang under a mark) read so, or so so, each cho chang drawn as so so,
    // each kho khai drawn as cho chang read so, or so so, or as cho chan where no other Thai letter
    // on the line closes a loop (two at least), each lo ling drawn as do dek or ko kai as tho
    // thahan where none does either (a tho thahan so drawn kept from the dictionary's swap), each
    // bo baimai drawn as no nu, each kho khwai drawn as ko kai, each ro ruea drawn as wo waen, and
    // each yo yak drawn as kho khai that no kho khai stands beside. Each sara ai mai muan drawn as
    // mai malai is read so where the words then leave fewer letters outside the words `isWord`
    // knows (a thin face breaks mai muan's loop off its stroke at small sizes, and the ink alone
    // does not tell it), or whatever the words where it shows the tail's tip. Each cho chan drawn
    // as o ang is read so where the words then leave fewer outside, or none, and each to tao drawn
    // as do dek where they then leave fewer outside. Two or more such letters that the words do not
    // take one by one are read as the ink shows where the label then reads wholly words.
    static void readFromInk(std::vector<RecognizedWord>& words, Pix* gray, const MarkedScriptWords::Dictionary& isWord = {});
};

} // namespace kelvora
