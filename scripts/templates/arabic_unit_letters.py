#!/usr/bin/python3
"""Writes the letter templates of the unit reader into src/vision/text/ArabicUnitLetters.cpp
(between its "templates:" markers).

Run once by hand when the templates change (needs python3-pil, python3-fonttools, fonts-noto-core,
fonts-dejavu-core):

    /usr/bin/python3 scripts/templates/arabic_unit_letters.py

Each template is the body of one isolated Arabic letter (its largest piece of ink, without the
dots) drawn at 96 px, cut at half intensity and reduced as TemplateShapes reduces a glyph of a
screenshot; a face that draws the isolated presentation form otherwise than the shaped letter
gives a template of each, and one without the presentation forms (Noto Kufi Arabic) lets a face
that has them draw them (DejaVu Sans, which the screen renderer falls back to). The letters a unit is written with are templates, and the other letters a lone
glyph may be, so that a glyph closer to one of those is no unit.
"""
import math
import os

from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..", "src", "vision", "text", "ArabicUnitLetters.cpp")
GRID = 12
BANDS = 4
SIZE = 96
LETTERS = "\u0645\u0635\u062F\u0633\u0639" "\u0627\u0628\u062D\u0631\u0637\u0641\u0642\u0643\u0644\u0646\u0647\u0648\u0649"
# Each letter's isolated presentation form, which some faces draw unlike the form a shaper picks.
PRESENTATION = {"\u0645": "\uFEE1", "\u0635": "\uFEB9", "\u062F": "\uFEA9", "\u0633": "\uFEB1", "\u0639": "\uFEC9",
                "\u0627": "\uFE8D", "\u0628": "\uFE8F", "\u062D": "\uFEA1", "\u0631": "\uFEAD", "\u0637": "\uFEC1",
                "\u0641": "\uFED1", "\u0642": "\uFED5", "\u0643": "\uFED9", "\u0644": "\uFEDD", "\u0646": "\uFEE5",
                "\u0647": "\uFEE9", "\u0648": "\uFEED", "\u0649": "\uFEEF"}
NOTO = "/usr/share/fonts/truetype/noto/"
DEJAVU = "/usr/share/fonts/truetype/dejavu/"
FACES = [NOTO + f for f in ("NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf", "NotoNaskhArabic-Regular.ttf",
                            "NotoNaskhArabic-Bold.ttf", "NotoKufiArabic-Regular.ttf", "NotoKufiArabic-Bold.ttf")] + \
        [DEJAVU + f for f in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf")]


def cells(ink, w, h):
    side = max(w, h)
    offx, offy, cell = (side - w) / 2, (side - h) / 2, side / GRID
    out = [0.0] * (GRID * GRID)

    def spans(a):
        b, i, res = a + 1, int(math.floor(a / cell)), []
        while i < GRID and i * cell < b:
            o = min(b, (i + 1) * cell) - max(a, i * cell)
            if o > 0:
                res.append((i, o))
            i += 1
        return res

    for y in range(h):
        ys = spans(y + offy)
        for x in range(w):
            if ink[y * w + x]:
                for i, oy in ys:
                    for j, ox in spans(x + offx):
                        out[i * GRID + j] += ox * oy
    return [v / (cell * cell) for v in out]


def runs(seq):
    n, prev = 0, 0
    for v in seq:
        n += 1 if v and not prev else 0
        prev = v
    return n


def crossings(ink, w, h):
    def band(k, n):
        return range(k * n // BANDS, max(k * n // BANDS + 1, (k + 1) * n // BANDS))
    rows = [max(runs(ink[y * w:(y + 1) * w]) for y in band(k, h)) for k in range(BANDS)]
    cols = [max(runs([ink[y * w + x] for y in range(h)]) for x in band(k, w)) for k in range(BANDS)]
    return rows + cols


def body(px, W, H):
    """The box of the largest eight-connected piece of ink."""
    seen, best = set(), None
    for y0 in range(H):
        for x0 in range(W):
            if not px[x0, y0] or (x0, y0) in seen:
                continue
            stack, box, n = [(x0, y0)], [x0, y0, x0, y0], 0
            seen.add((x0, y0))
            while stack:
                x, y = stack.pop()
                n += 1
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        q = (x + dx, y + dy)
                        if 0 <= q[0] < W and 0 <= q[1] < H and q not in seen and px[q]:
                            seen.add(q)
                            stack.append(q)
            if best is None or n > best[0]:
                best = (n, box)
    return best[1]


def render(path, ch):
    f = ImageFont.truetype(path, SIZE)
    im = Image.new("L", (SIZE * 3, SIZE * 3), 0)
    ImageDraw.Draw(im).text((SIZE, 2 * SIZE), ch, font=f, fill=255, anchor="ls")
    bw = im.point(lambda v: 255 if v >= 128 else 0)
    px = bw.load()
    l, t, r, b = body(px, bw.width, bw.height)
    w, h = r - l + 1, b - t + 1
    ink = [1 if px[l + x, t + y] else 0 for y in range(h) for x in range(w)]
    return ink, w, h


def table():
    lines = []
    for path in FACES:
        lines.append("    // %s" % os.path.basename(path))
        drawn, has = [], TTFont(path).getBestCmap()
        for c in LETTERS:
            for form in (c, PRESENTATION[c]):
                if ord(form) not in has:
                    continue
                shape = render(path, form)
                if (c, shape) not in drawn:
                    drawn.append((c, shape))
        for c, (ink, w, h) in drawn:
            hexcells = "".join("%x" % min(15, int(round(v * 15))) for v in cells(ink, w, h))
            half = len(hexcells) // 2
            lines.append("    {0x%04X, %.3ff, \"%s\"," % (ord(c), w / h, "".join(str(min(9, n)) for n in crossings(ink, w, h))))
            lines.append("     \"%s\"" % hexcells[:half])
            lines.append("     \"%s\"}," % hexcells[half:])
    return "\n".join(lines) + "\n"


def main():
    with open(SOURCE, encoding="utf-8") as f:
        source = f.read()
    begin, end = "// templates: begin\n", "    // templates: end"
    at, to = source.index(begin) + len(begin), source.index(end)
    with open(SOURCE, "w", encoding="utf-8") as f:
        f.write(source[:at] + table() + source[to:])


if __name__ == "__main__":
    main()
