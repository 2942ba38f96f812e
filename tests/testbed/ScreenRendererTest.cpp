/*
 * Parses JSON screen descriptions or builds them in code, renders them to RGB pixels, and checks
 * the recorded text placements, the pixels and the hit regions from layoutScreen. findText looks
 * up a placement by its text, and inkPixels measures how much was drawn inside its box. The font
 * tests go through styledLabel and renderOne, which put one label on an otherwise default screen,
 * and compare ink or whole buffers between renderings. Other tests cover the PNG encoder, the JSON
 * round trip and the errors for bad input.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include "simdevice/renderer/ScreenRenderer.h"

namespace kelvora::fakes {
namespace {

// Returns the first exact match, or nullptr. The pointer leads into screen.texts, so it must not
// outlive that RenderedScreen.
const TextPlacement* findText(const RenderedScreen& screen, const std::string& text) {
    for (const TextPlacement& t : screen.texts) {
        if (t.text == text) return &t;
    }
    return nullptr;
}

// Counts the pixels of `box` that differ clearly from `background`: ink of the text.
int inkPixels(const RenderedScreen& screen, const Rect& box, Color background) {
    int count = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            Color c = screen.pixel(x, y);
            // The three channel differences are summed, which leaves out faint antialiased edges:
            // on white, grey 200 gives 3 * 55 = 165 and is not counted, while grey 180 gives 225
            // and is.
            if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 200) ++count;
        }
    }
    return count;
}

TEST(ScreenRendererTest, DrawsTextWhereTheDescriptionPlacesIt) {
    ScreenDescription screen = parseScreenDescription(R"({
        "width": 1080, "height": 2400, "statusBar": "12:30",
        "elements": [
          {"type": "label", "id": "title", "text": "Sign in", "x": 80, "y": 300, "fontSize": 72, "bold": true},
          {"type": "textField", "id": "email", "hint": "Email", "x": 80, "y": 600, "width": 920, "height": 150},
          {"type": "button", "id": "login", "text": "Log in", "x": 80, "y": 900, "width": 920, "height": 150}
        ]})");
    RenderedScreen r = renderScreen(screen);
    ASSERT_EQ(r.width, 1080);
    // Three bytes per pixel, with no alpha and no padding at the end of a row.
    ASSERT_EQ(r.rgb.size(), 1080u * 2400u * 3u);

    const TextPlacement* title = findText(r, "Sign in");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->box.x, 80);
    // Only the centre has to lie in x 80 to 680 and y 300 to 400, so the exact line height of the
    // font is left open.
    EXPECT_TRUE(Rect({80, 300, 600, 100}).contains(title->box.centerX(), title->box.centerY()));
    EXPECT_GT(inkPixels(r, title->box, {255, 255, 255, 255}), 500);
    EXPECT_EQ(r.pixel(1000, 200), (Color{255, 255, 255, 255}));

    const TextPlacement* hint = findText(r, "Email");
    ASSERT_NE(hint, nullptr);
    // The field has no text, so its hint is what gets drawn; the placement still names the
    // element's id.
    EXPECT_EQ(hint->source, "email");
    EXPECT_EQ(hint->color, (Color{0x9E, 0x9E, 0x9E, 255}));

    const TextPlacement* button = findText(r, "Log in");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->color, (Color{255, 255, 255, 255}));
    EXPECT_EQ(button->background, (Color{0x62, 0x00, 0xEE, 255}));
    // The button spans x 80 to 1000, so a centred caption has its middle at 80 + 920 / 2 = 540.
    EXPECT_NEAR(button->box.centerX(), 540, 3);
    EXPECT_NE(findText(r, "12:30"), nullptr);
}

TEST(ScreenRendererTest, DarkModeDialogAndKeyboard) {
    ScreenDescription screen = parseScreenDescription(R"({
        "darkMode": true, "keyboard": true,
        "elements": [{"type": "label", "text": "Behind", "x": 80, "y": 300, "fontSize": 60}],
        "dialog": {"title": "Error", "message": "Wrong password", "buttons": ["Cancel", {"id": "ok", "text": "OK"}]}
      })");
    RenderedScreen r = renderScreen(screen);
    // The scrim dims the dark background further.
    Color corner = r.pixel(5, 5);
    EXPECT_LT(corner.r, 0x12);
    const TextPlacement* behind = findText(r, "Behind");
    ASSERT_NE(behind, nullptr);
    // The placement carries the colour as it shows through the scrim, not the element's own.
    EXPECT_LT(behind->color.r, 200) << "text under the scrim is dimmed";
    ASSERT_NE(findText(r, "Wrong password"), nullptr);
    const TextPlacement* ok = findText(r, "OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->source, "dialog.button.ok");
    // Without "stackedButtons" the buttons stand side by side in the order of the description.
    EXPECT_GT(ok->box.x, findText(r, "Cancel")->box.x);

    std::vector<HitRegion> hits = layoutScreen(screen);
    // The dialog's buttons come first, in their listed order: index 0 is Cancel and index 1 is OK.
    // The size is asserted because the lines below index into the vector.
    ASSERT_GE(hits.size(), 4u);
    EXPECT_EQ(hits[0].kind, HitKind::dialogButton);
    EXPECT_EQ(hits[1].itemIndex, 1);
    EXPECT_TRUE(hits[1].frame.contains(ok->box.centerX(), ok->box.centerY()));
}

TEST(ScreenRendererTest, PngDecodesToTheSamePixels) {
    ScreenDescription screen;
    screen.width = 360;
    screen.height = 640;
    ScreenElement list;
    list.type = ElementType::list;
    list.id = "fruits";
    list.frame = {0, 100, 360, 300};
    list.fontSize = 32;
    list.rowHeight = 100;
    // Row n starts at y 100 + 100 * n - 150. Apple covers -50 to 50, wholly above the list's top
    // at 100, so it must not be recorded; Cherry covers 150 to 250 and is fully visible.
    list.scrollOffset = 150;
    for (const char* name : {"Apple", "Banana", "Cherry", "Damson", "Elder"}) list.items.push_back({name, name});
    screen.elements.push_back(list);

    RenderedScreen r = renderScreen(screen);
    EXPECT_EQ(findText(r, "Apple"), nullptr) << "scrolled out of the list";
    ASSERT_NE(findText(r, "Cherry"), nullptr);
    EXPECT_EQ(findText(r, "Cherry")->source, "fruits.Cherry");

    std::vector<std::uint8_t> png = encodePng(r);
    ASSERT_GT(png.size(), 8u);
    // The eight-byte PNG signature has the letters "PNG" from its second byte on.
    EXPECT_EQ(png[1], 'P');
    // Leptonica decodes the file independently of the encoder under test. The image belongs to
    // this test, so the checks up to pixDestroy are non-fatal: a fatal one would return early and
    // leak it.
    PIX* pix = pixReadMem(png.data(), png.size());
    ASSERT_NE(pix, nullptr);
    EXPECT_EQ(pixGetWidth(pix), 360);
    EXPECT_EQ(pixGetHeight(pix), 640);
    // One point above the list and two in the Damson row, which covers y 250 to 350.
    for (auto [x, y] : {std::pair{10, 10}, std::pair{200, 250}, std::pair{50, 330}}) {
        l_int32 red, green, blue;
        pixGetRGBPixel(pix, x, y, &red, &green, &blue);
        EXPECT_EQ((Color{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                         static_cast<std::uint8_t>(blue), 255}),
                  r.pixel(x, y));
    }
    pixDestroy(&pix);
    // The description is rendered and encoded a second time, and the whole file must match byte
    // for byte.
    EXPECT_EQ(renderScreenPng(screen), png) << "rendering is deterministic";
}

TEST(ScreenRendererTest, BadDescriptionsNameTheKey) {
    struct Case { const char* json; const char* message; };
    for (const Case& c : {
             Case{R"({"elements": [{"type": "slider"}]})", "unknown \"type\" \"slider\""},
             Case{R"({"elements": [{"id": "a", "x": "left"}]})", "element \"a\": \"x\" must be a number"},
             Case{R"({"background": "#GG0000"})", "\"background\" must be a colour"},
             Case{R"({"width": 5})", "\"width\" and \"height\""},
             Case{R"({"elements": )", "not valid JSON"},
         }) {
        // ADD_FAILURE is reached only when the parser accepts the bad input, and it lets the
        // remaining cases run. The expected message is a part of the full one, so the wording
        // around it may change.
        try {
            parseScreenDescription(c.json);
            ADD_FAILURE() << c.json;
        } catch (const ScreenDescriptionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ScreenRendererTest, JsonRoundTrip) {
    ScreenDescription screen = parseScreenDescription(R"({
        "darkMode": true, "background": "#102030",
        "elements": [{"type": "switch", "id": "s", "text": "Wi-Fi", "on": true, "x": 10, "y": 20,
                      "color": "#FF000080", "align": "right"},
                     {"type": "list", "id": "l", "items": ["a", {"id": "b", "text": "B"}]},
                     {"type": "keypad", "id": "k", "leftAction": "Delete", "rightAction": "OK"}],
        "dialog": {"title": "T", "buttons": ["OK"], "stackedButtons": true}})");
    ScreenDescription again = screenDescriptionFromJson(screenDescriptionToJson(screen));
    // A key the writer drops would be missing from both texts and go unnoticed here, so single
    // fields are checked on the parsed result as well.
    EXPECT_EQ(screenDescriptionToJson(again), screenDescriptionToJson(screen));
    // The last two hex digits are the alpha: 0x80 is 128.
    EXPECT_EQ(again.elements[0].color, (Color{255, 0, 0, 128}));
    EXPECT_EQ(again.elements[1].items[1].id, "b");
    // An item given as a plain string takes its index in the list as its id.
    EXPECT_EQ(again.elements[1].items[0].id, "0");
    EXPECT_EQ(again.elements[2].type, ElementType::keypad);
    EXPECT_EQ(again.elements[2].rightAction, "OK");
    EXPECT_TRUE(again.dialog->stackedButtons);
}

TEST(ScreenRendererTest, PermissionRequestsStackTheirButtonsAtFullWidth) {
    ScreenDescription screen = parseScreenDescription(R"({
        "dialog": {"title": "Allow Maps to access this device's location?", "stackedButtons": true,
                   "buttons": ["Lors de l'utilisation de l'application", "Only this time", "Don't allow"]}})");
    RenderedScreen r = renderScreen(screen);
    std::vector<HitRegion> hits = layoutScreen(screen);
    ASSERT_GE(hits.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hits[i].kind, HitKind::dialogButton);
        // The region after the three buttons is the measure for their width. In integer division
        // 1080 * 6 / 100 is 64, so each button is 128 pixels narrower than that region.
        EXPECT_EQ(hits[i].frame.width, hits[3].frame.width - 2 * (1080 * 6 / 100));
        if (i > 0) {
            // Stacked buttons touch: each one starts where the one above it ends, with no gap.
            EXPECT_EQ(hits[i].frame.y, hits[i - 1].frame.y + hits[i - 1].frame.height);
        }
    }
    // The long caption is set smaller so that it fits its button.
    const TextPlacement* longest = findText(r, "Lors de l'utilisation de l'application");
    ASSERT_NE(longest, nullptr);
    EXPECT_GE(longest->box.x, hits[0].frame.x);
    EXPECT_LE(longest->box.x + longest->box.width, hits[0].frame.x + hits[0].frame.width);
    // A smaller type size shows as a lower text box, compared here with a caption that needs no
    // shrinking.
    EXPECT_LT(longest->box.height, findText(r, "Only this time")->box.height);
    EXPECT_TRUE(hits[2].frame.contains(findText(r, "Don't allow")->box.centerX(), findText(r, "Don't allow")->box.centerY()));
}

TEST(ScreenRendererTest, KeypadsDrawRoundKeysWithTheirDigitsCentred) {
    ScreenDescription screen = parseScreenDescription(R"({"elements": [
        {"type": "keypad", "id": "pin", "x": 90, "y": 1000, "width": 900, "height": 1000, "fontSize": 72,
         "leftAction": "Delete", "rightAction": "OK"}]})");
    RenderedScreen r = renderScreen(screen);
    // Ten digits and the two action captions.
    ASSERT_EQ(r.texts.size(), 12u);
    const TextPlacement* five = findText(r, "5");
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->source, "pin.key5");
    EXPECT_NEAR(five->box.centerX(), 540, 3);
    // The keypad has 3 columns of 300 pixels and 4 rows of 250. The 5 is in the second of each, so
    // its centre is x 90 + 300 + 150 = 540 and y 1000 + 250 + 125 = 1375.
    EXPECT_NEAR(five->box.centerY(), 1375, 3);
    EXPECT_EQ(five->background, (Color{0xF0, 0xF0, 0xF0, 255})) << "drawn on its key";
    EXPECT_EQ(r.pixel(540, 1280), (Color{0xF0, 0xF0, 0xF0, 255}));
    // The point before this one is 95 pixels straight above the key's centre and still on the key.
    // This one is 98 left and 98 up, about 139 pixels away, which a square key of that reach would
    // cover but a round one does not.
    EXPECT_EQ(r.pixel(442, 1277), (Color{255, 255, 255, 255})) << "keys are round";
    EXPECT_EQ(findText(r, "Delete")->source, "pin.leftAction");
    // The right action sits in the third column: 90 + 600 + 150 = 840.
    EXPECT_NEAR(findText(r, "OK")->box.centerX(), 840, 3);
}

// The frame has no width or height, so the label's size follows from its text. An empty font and
// weight 0 leave the choice of face to the renderer.
ScreenElement styledLabel(const std::string& text, const std::string& font, int weight, int size = 96) {
    ScreenElement e;
    e.text = text;
    e.font = font;
    e.weight = weight;
    e.fontSize = size;
    e.frame = {60, 200, 0, 0};
    return e;
}

// Everything but the element keeps its default, so two renderings differ only by their labels and
// can be compared as whole buffers.
RenderedScreen renderOne(const ScreenElement& e) {
    ScreenDescription d;
    d.elements.push_back(e);
    return renderScreen(d);
}

TEST(ScreenRendererTest, SystemFamiliesDrawEveryWeightWithMoreInkTheHeavierItIs) {
    for (const char* family : {"noto-sans", "cantarell", "noto-sans-cjk-jp", "liberation-serif", "noto-sans-thai"}) {
        SCOPED_TRACE(family);
        int previous = 0;
        for (int weight : {100, 400, 700, 900}) {
            // The conversion to std::string makes this compare the characters; two const char
            // pointers would be compared by address.
            RenderedScreen r = renderOne(styledLabel(family == std::string("noto-sans-cjk-jp") ? "設定" : "Wallet 12",
                                                     family, weight));
            ASSERT_EQ(r.texts.size(), 1u);
            const int ink = inkPixels(r, r.texts[0].box, {255, 255, 255, 255});
            // The increase must be strict: two weights drawn with the same face would give equal
            // ink and fail. Starting from 0 also makes the lightest weight show some ink.
            EXPECT_GT(ink, previous) << "weight " << weight;
            previous = ink;
        }
    }
    // The default face stays DejaVu Sans: the same pixels as without a family.
    ScreenElement plain = styledLabel("Wallet", "", 0);
    EXPECT_EQ(renderOne(plain).rgb, renderOne(styledLabel("Wallet", "dejavu-sans", 400)).rgb);
}

TEST(ScreenRendererTest, RightToLeftTextIsDrawnInVisualOrderWithJoinedArabicLetters) {
    // "א12" shows the number on the left: its first columns are those of "12" alone.
    RenderedScreen mixed = renderOne(styledLabel("\u05D012", "noto-sans-hebrew", 400));
    RenderedScreen digits = renderOne(styledLabel("12", "noto-sans-hebrew", 400));
    ASSERT_EQ(digits.texts.size(), 1u);
    const Rect number = digits.texts[0].box;
    int differing = 0;
    // Both labels start at the same x, so the number's columns can be compared directly. The last
    // four are left out because ink of the letter to the right may already show there.
    for (int y = number.y; y < number.y + number.height; ++y)
        for (int x = number.x; x < number.x + number.width - 4; ++x) differing += !(mixed.pixel(x, y) == digits.pixel(x, y));
    EXPECT_EQ(differing, 0);
    // Shows that the letter was drawn at all; had it been dropped, the comparison above would
    // still find no difference.
    EXPECT_GT(mixed.texts[0].box.width, number.width + 20);
    EXPECT_EQ(mixed.texts[0].text, "\u05D012") << "recorded in logical order";

    // Joined beh-beh is narrower than two isolated behs; Arabic-Indic digits and Latin ones are
    // drawn from the fallback face when the script face lacks them.
    const int one = elementFrame(styledLabel("\u0628", "noto-sans-arabic", 400)).width;
    // Two unjoined letters would take about twice the width of one, so the margin of 10 pixels
    // tells real joining from rounding.
    EXPECT_LT(elementFrame(styledLabel("\u0628\u0628", "noto-sans-arabic", 400)).width, 2 * one - 10);
    RenderedScreen latin = renderOne(styledLabel("42", "noto-sans-arabic", 400));
    EXPECT_GT(inkPixels(latin, latin.texts[0].box, {255, 255, 255, 255}), 500);
}

TEST(ScreenRendererTest, AThaiVowelOverTheLineSitsOnItsLetterInEveryThaiFace) {
    // Sara i over yo yak: the mark's ink ends where the letter's does, whether the face places
    // the mark itself (a negative bearing) or leaves it to a shaper (ink right of the pen).
    const auto inkRight = [](const RenderedScreen& r) {
        int right = -1;
        const Rect& box = r.texts.at(0).box;
        for (int y = std::max(0, box.y - box.height); y < std::min(r.height, box.y + 2 * box.height); ++y)
            for (int x = 0; x < r.width; ++x)
                if (r.pixel(x, y).r < 128) right = std::max(right, x);
        return right;
    };
    for (const char* family : {"noto-sans-thai", "noto-looped-thai"}) {
        SCOPED_TRACE(family);
        const int letter = inkRight(renderOne(styledLabel("\u0E22", family, 400)));
        // The label starts at x 60, so this proves the letter has ink before its edge serves as
        // the limit for the mark.
        ASSERT_GT(letter, 60);
        EXPECT_LE(inkRight(renderOne(styledLabel("\u0E22\u0E34", family, 400))), letter + 1);
    }
}

TEST(ScreenRendererTest, AToneMarkOverAnUpperVowelOrSaraAmIsDrawnClearAboveItInEveryThaiFace) {
    // The ink rows of a label: where its ink starts, and how many runs of inked rows it has.
    struct Rows {
        int top = -1;
        int runs = 0;
    };
    // Looks at whole rows, so parts that are apart vertically count as separate runs: inked,
    // inked, blank, inked gives 2. Without ink, top stays -1 and runs 0.
    const auto rowsOf = [](const RenderedScreen& r) {
        const Rect& box = r.texts.at(0).box;
        Rows rows;
        bool previous = false;
        for (int y = std::max(0, box.y - box.height); y < std::min(r.height, box.y + box.height); ++y) {
            bool any = false;
            for (int x = 0; x < r.width && !any; ++x) any = r.pixel(x, y).r < 128;
            if (any && rows.top < 0) rows.top = y;
            if (any && !previous) ++rows.runs;
            previous = any;
        }
        return rows;
    };
    // Tho thahan with sara ii, then with mai ek on it; no with mai tho, then with sara am after.
    for (const char* family : {"noto-sans-thai", "noto-serif-thai", "noto-looped-thai"}) {
        // Each pair holds the text without and with the last sign, so the two renderings differ by
        // what that sign adds.
        for (const auto& [bare, marked] : {std::pair{"\u0E17\u0E35", "\u0E17\u0E35\u0E48"}, std::pair{"\u0E19\u0E49", "\u0E19\u0E49\u0E33"}}) {
            SCOPED_TRACE(std::string(family) + " " + marked);
            const Rows under = rowsOf(renderOne(styledLabel(bare, family, 400)));
            const Rows stacked = rowsOf(renderOne(styledLabel(marked, family, 400)));
            // y grows downwards, so a smaller top is higher. At font size 96 the ink must start
            // more than 96 / 10 = 9 pixels higher than before.
            EXPECT_LT(stacked.top, under.top - 96 / 10);
            // Exactly one more run means a blank row parts the added mark from the ink below it;
            // if they touched, their runs would merge and the count would not rise.
            EXPECT_EQ(stacked.runs, under.runs + 1);
        }
    }
}

TEST(ScreenRendererTest, AGlyphTheNearestFacesLackComesFromAnotherWeightNotAMissingGlyphBox) {
    // DejaVu Sans ExtraLight has neither the hryvnia sign nor Arabic letters; the regular face
    // has both. A code point no face has is drawn as the missing-glyph box.
    const std::string none = "\U0010FFFD";
    struct Case {
        const char* text;
        const char* font;
        int weight;
    };
    for (const Case& c : {Case{"\u20B4", "dejavu-sans", 200}, Case{"\uFEB7", "noto-kufi-arabic", 300}}) {
        SCOPED_TRACE(c.text);
        const RenderedScreen glyph = renderOne(styledLabel(c.text, c.font, c.weight));
        const RenderedScreen missing = renderOne(styledLabel(none, c.font, c.weight));
        ASSERT_EQ(glyph.texts.size(), 1u);
        EXPECT_GT(inkPixels(glyph, glyph.texts[0].box, {255, 255, 255, 255}), 200);
        // The missing-glyph box has ink too, so the ink count alone would not show that the real
        // glyph was found.
        EXPECT_NE(glyph.rgb, missing.rgb);
    }
}

TEST(ScreenRendererTest, FontAndWeightAreCheckedAndKeptInJson) {
    EXPECT_THROW(parseScreenDescription(R"({"elements": [{"type": "label", "text": "A", "weight": 1000}]})"),
                 ScreenDescriptionError);
    // The parse and the rendering share one statement, so the unknown font may be refused by
    // either of them.
    EXPECT_THROW(renderScreen(parseScreenDescription(R"({"elements": [{"type": "label", "text": "A", "font": "nope"}]})")),
                 ScreenDescriptionError);
    ScreenDescription d = parseScreenDescription(
        R"({"elements": [{"type": "label", "text": "A", "font": "noto-serif", "weight": 800}]})");
    ScreenDescription back = screenDescriptionFromJson(screenDescriptionToJson(d));
    EXPECT_EQ(back.elements[0].font, "noto-serif");
    EXPECT_EQ(back.elements[0].weight, 800);
}

} // namespace
} // namespace kelvora::fakes
