// The screen analysis on whole screens: the committed keypad screenshot and screens drawn by the
// test bed's renderer, read by the real recognizer where the analysis starts from text.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include "simdevice/renderer/ScreenRenderer.h"
#include "support/Text.h"
#include "vision/analysis/CaseFolding.h"
#include "vision/analysis/PermissionDialogMatch.h"
#include "vision/analysis/PinpadDetector.h"
#include "vision/analysis/RowControlProbes.h"
#include "vision/analysis/ScreenFrameSignature.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {
namespace {

using fakes::ScreenDescription;

std::filesystem::path fixtures() { return std::filesystem::path(KELVORA_TESTS_SOURCE_DIR) / "vision" / "fixtures"; }

ScreenImage imageOf(const fakes::RenderedScreen& screen) {
    const auto png = fakes::encodePng(screen);
    return *ScreenImage::decode(std::string(png.begin(), png.end()));
}

// The recognized blocks of one part of an image, in the image's coordinates.
std::vector<ScreenTextCandidateInfo> readPart(const ScreenImage& image, const fakes::Rect& part,
                                              const std::vector<std::string>& languages) {
    Box* box = boxCreate(part.x, part.y, part.width, part.height);
    const auto crop = ScreenImage::adopt(pixClipRectangle(image.pix(), box, nullptr));
    boxDestroy(&box);
    ScreenTextFinder finder(ScreenTextFinder::Accuracy::accurate, {});  // the process-wide recognizer
    auto blocks = ScreenTextFinder::extractCandidates(
        finder.recognizeText(*crop, RecognitionLevel::accurate, true, ScreenTextFinder::recognitionLanguages(languages), {}),
        crop->width(), crop->height());
    for (auto& b : blocks) {
        b.centerX += part.x;
        b.centerY += part.y;
        b.boundingBox.x += part.x;
        b.boundingBox.y += part.y;
    }
    return blocks;
}

std::vector<std::string> textsOf(const std::vector<ScreenTextCandidateInfo>& blocks) {
    std::vector<std::string> texts;
    for (const auto& b : blocks) texts.push_back(b.text);
    return texts;
}

std::string screenAnalysisOnScreensPlainQuotes(const std::string& s) {
    return text::replacingAll(s, "\u2019", "'");
}

TEST(ScreenAnalysisOnScreensTest, TheKeypadScreenshotIsAcceptedWithEveryDigitOnItsKey) {
    ScreenTextFinder finder(ScreenTextFinder::Accuracy::accurate, ScreenTextFinder::recognitionLanguages({"en"}));
    const auto blocks = finder.recognizeText(fixtures() / "pin_keypad.png", true, std::nullopt);
    const auto outcome = PinpadDetector::detect(blocks);
    ASSERT_TRUE(std::holds_alternative<PinpadMatch>(outcome))
        << std::get<PinpadDetector::Rejection>(outcome).description();
    const PinpadMatch& match = std::get<PinpadMatch>(outcome);
    EXPECT_GE(match.actionBlockCount, 2);  // "Cancel" and the letter rows
    // The keys are circles of radius 100 at x 270, 540, 810 and y 1050, 1300, 1550, 1800.
    for (const PinpadDetector::PinpadSlot& slot : PinpadDetector::canonicalSlots) {
        const ScreenPoint centre = match.digitCenters.at(std::string(slot.digit));
        const double dx = centre.x - (270 + 270 * slot.col), dy = centre.y - (1050 + 250 * slot.row);
        EXPECT_LT(std::hypot(dx, dy), 100) << slot.digit << " at " << centre.x << "," << centre.y;
    }
}

TEST(ScreenAnalysisOnScreensTest, RenderedKeypadsAreFoundFromWhereTheirTextsStand) {
    const auto screen = fakes::renderScreen(fakes::parseScreenDescription(R"({"statusBar": "12:30", "elements": [
        {"type": "label", "text": "Step 4 of 6", "x": 80, "y": 400, "fontSize": 48},
        {"type": "keypad", "id": "pin", "x": 90, "y": 1000, "width": 900, "height": 1000, "fontSize": 72,
         "leftAction": "Delete", "rightAction": "OK"}]})"));
    std::vector<ScreenTextCandidateInfo> blocks;
    for (const auto& t : screen.texts) {
        const auto& b = t.box;
        blocks.push_back({t.text, 0.9f, b.x + b.width / 2, b.y + b.height / 2,
                          {double(b.x), double(b.y), double(b.width), double(b.height)}});
    }
    const auto outcome = PinpadDetector::detect(blocks);
    ASSERT_TRUE(std::holds_alternative<PinpadMatch>(outcome));
    const PinpadMatch& match = std::get<PinpadMatch>(outcome);
    EXPECT_EQ(match.actionBlockCount, 2);
    EXPECT_NEAR(match.digitCenters.at("0").x, 540, 2);
}

struct Dialog {
    const char* locale;
    std::string title;
    std::string allow;  // the first button
    std::string other;
    std::string deny;   // the last button
};

TEST(ScreenAnalysisOnScreensTest, PermissionRequestsAreMatchedInEightLanguages) {
    const std::vector<Dialog> dialogs{
        {"en", "Allow Maps to access this device's location?", "While using the app", "Only this time", "Don't allow"},
        {"ru", "Разрешить приложению «Карты» доступ к данным о местоположении устройства?",
         "При использовании приложения", "Только в этот раз", "Запретить"},
        {"uk", "Дозволити додатку «Карти» отримувати доступ до геоданих пристрою?", "Під час використання додатка",
         "Лише цього разу", "Не дозволяти"},
        {"de", "Maps erlauben, auf den Standort dieses Geräts zuzugreifen?", "Während der Nutzung der App",
         "Nur dieses Mal", "Nicht zulassen"},
        {"fr", "Autoriser Maps à accéder à la position de cet appareil ?", "Lors de l'utilisation de l'application",
         "Uniquement cette fois-ci", "Ne pas autoriser"},
        {"es", "¿Permitir que Maps acceda a la ubicación de este dispositivo?", "Mientras la app está en uso",
         "Solo esta vez", "No permitir"},
        {"it", "Consentire a Maps di accedere alla posizione di questo dispositivo?", "Mentre usi l'app",
         "Solo questa volta", "Non consentire"},
        {"pt", "Permitir que Maps acesse a localização deste dispositivo?", "Durante o uso do app",
         "Somente desta vez", "Não permitir"},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.locale);
        // A 720 x 1280 phone: the accurate level loses the narrow "i" of very large bold text.
        ScreenDescription screen;
        screen.width = 720;
        screen.height = 1280;
        screen.elements.push_back(fakes::parseScreenDescription(R"({"elements": [{"type": "label", "text": "Maps",
            "x": 80, "y": 200, "fontSize": 64}]})").elements[0]);
        screen.dialog = fakes::DialogDescription{d.title, "", {{"allow", d.allow}, {"once", d.other}, {"deny", d.deny}}, true};
        const auto card = fakes::layoutScreen(screen)[3];
        ASSERT_EQ(card.kind, fakes::HitKind::dialogBody);
        // The card without its rounded corners, where the scrim shows.
        const fakes::Rect inside{card.frame.x + 20, card.frame.y, card.frame.width - 40, card.frame.height};
        const auto texts = textsOf(readPart(imageOf(fakes::renderScreen(screen)), inside, {d.locale}));

        for (const auto& [action, caption] : {std::pair{PermissionAction::allow, d.allow}, std::pair{PermissionAction::deny, d.deny}}) {
            const auto match = PermissionDialogMatch::find(texts, action);
            ASSERT_TRUE(match) << ::testing::PrintToString(texts);
            EXPECT_EQ(match->locale, d.locale);
            EXPECT_EQ(screenAnalysisOnScreensPlainQuotes(match->matchedBlock), caption);
            EXPECT_TRUE(casefolding::equalsIgnoringCase(match->buttonText, match->matchedBlock)) << match->buttonText;
            EXPECT_GE(match->signalCount, 2);
        }
    }
}

TEST(ScreenAnalysisOnScreensTest, ASettingsScreenWithOneSignalWordIsNoDialog) {
    const auto screen = fakes::parseScreenDescription(R"({"height": 900, "elements": [
        {"type": "label", "text": "Notifications", "x": 60, "y": 120, "fontSize": 64, "bold": true},
        {"type": "switch", "text": "Allow notifications", "x": 0, "y": 300, "width": 1080, "height": 140, "on": true},
        {"type": "switch", "text": "Show previews", "x": 0, "y": 440, "width": 1080, "height": 140},
        {"type": "button", "text": "OK", "x": 700, "y": 700, "width": 300, "height": 120}]})");
    const auto texts = textsOf(readPart(imageOf(fakes::renderScreen(screen)), {0, 0, 1080, 900}, {"en"}));
    ASSERT_THAT(texts, ::testing::Contains("Allow notifications"));
    EXPECT_FALSE(PermissionDialogMatch::find(texts, PermissionAction::allow));
    EXPECT_FALSE(PermissionDialogMatch::find(texts, PermissionAction::deny));
}

// A settings screen of switch rows; `toggled` flips the second row.
ScreenDescription settings(bool toggled) {
    ScreenDescription screen = fakes::parseScreenDescription(R"({"statusBar": "12:30", "elements": [
        {"type": "label", "text": "Network", "x": 60, "y": 160, "fontSize": 64, "bold": true},
        {"type": "switch", "id": "airplane", "text": "Airplane mode", "x": 0, "y": 400, "width": 1080, "height": 160},
        {"type": "switch", "id": "wifi", "text": "Wi-Fi", "x": 0, "y": 560, "width": 1080, "height": 160},
        {"type": "switch", "id": "bluetooth", "text": "Bluetooth", "x": 0, "y": 720, "width": 1080, "height": 160, "on": true}
      ]})");
    screen.elements[2].on = toggled;
    return screen;
}

ScreenDescription scrolledList(int offset) {
    ScreenDescription screen;
    for (int i = 0; i < 14; ++i) {
        fakes::ScreenElement row;
        row.type = fakes::ElementType::box;
        row.text = "Message " + std::to_string(i + 1);
        row.frame = {0, i * 200 - offset, 1080, 200};
        row.background = i % 2 == 0 ? fakes::Color{0xFF, 0xFF, 0xFF, 255} : fakes::Color{0xD0, 0xD8, 0xE8, 255};
        screen.elements.push_back(row);
    }
    return screen;
}

std::optional<ScreenFrameSignature> signatureOf(const ScreenDescription& screen) {
    return ScreenFrameSignature::fromImage(imageOf(fakes::renderScreen(screen)), 1);
}

TEST(ScreenAnalysisOnScreensTest, SignaturesSeeWhatChangedOnRenderedScreens) {
    const auto before = signatureOf(settings(false));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->width, 115);
    EXPECT_EQ(before->height, 256);
    EXPECT_EQ(before->changedFraction(*signatureOf(settings(false))), 0.0);

    EXPECT_GT(signatureOf(scrolledList(0))->changedFraction(*signatureOf(scrolledList(200))).value(), 0.5);

    const auto after = signatureOf(settings(true));
    const ScreenRect row{0, 560, 1080, 160};
    const double whole = before->changedFraction(*after).value();
    EXPECT_GT(whole, 0.0);
    EXPECT_LT(whole, 0.01);
    // Every changed cell lies in the row: its share there is the whole frame's times the frame's
    // cells over the row's (256 / 19 rows of the grid).
    EXPECT_GT(before->changedFraction(*after, row).value(), 13 * whole);
    const auto map = before->changedBlocks(*after, 64, row);
    std::string all;
    for (const auto& line : map) all += line;
    EXPECT_EQ(all.find('#'), std::string::npos);
    EXPECT_NE(all.find('X'), std::string::npos);
}

TEST(ScreenAnalysisOnScreensTest, RowProbesFindTheSwitchThatFlips) {
    const auto offScreen = fakes::renderScreen(settings(false));
    const auto onScreen = fakes::renderScreen(settings(true));
    const auto before = rgbaPixels(imageOf(offScreen)), after = rgbaPixels(imageOf(onScreen));
    ASSERT_TRUE(before && after);
    const fakes::TextPlacement* wifi = nullptr;
    for (const auto& t : offScreen.texts)
        if (t.text == "Wi-Fi") wifi = &t;
    ASSERT_NE(wifi, nullptr);
    const ScreenRect label{double(wifi->box.x), double(wifi->box.y), double(wifi->box.width), double(wifi->box.height)};

    const RowBand band = RowControlProbes::rowBand(before->height, label);
    const auto profile = RowControlProbes::columnProfile(before->width, before->bytes, band);
    const auto candidates = RowControlProbes::inkProbes(profile, band.height());
    const auto probes = RowControlProbes::probePoints(candidates, before->width, true, band.height(), label);
    ASSERT_FALSE(probes.empty());

    const StripChange change = pixelChangeFraction({before->width, before->height, before->bytes},
                                                   {after->width, after->height, after->bytes}, band, probes.front());
    ASSERT_TRUE(change.changed());
    const ScreenRect box = std::get<StripChange::Changed>(change.verdict).box;
    // The switch: right of the label, about two font sizes wide, vertically on the label's row.
    EXPECT_GT(box.x, label.x + label.width);
    EXPECT_NEAR(box.width, 96 + 6, 6);
    EXPECT_NEAR(box.y + box.height / 2, 640, 3);
    EXPECT_GE(probes.front(), box.x);
    EXPECT_LT(probes.front(), box.x + box.width);
}

} // namespace
} // namespace kelvora
