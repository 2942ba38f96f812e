#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/text/ThaiToneMarks.h"

namespace kelvora {
namespace {
namespace toning {

const std::string saraAe = "\u0E41", jo = "\u0E08", ngo = "\u0E07", saraO = "\u0E42", no = "\u0E19", to = "\u0E15",
                  maiTaikhu = "\u0E47", maiTho = "\u0E49", maiTri = "\u0E4A", maiEk = "\u0E48";

using testing::knowing;

TEST(ThaiToneMarksTest, TakesTheMarkThatMakesTheLabelReadWords) {
    const std::string report = saraAe + jo + maiTho + ngo, note = saraO + no + maiTho + to;
    const std::vector<testing::CellMendCase> cases = {
        {"mai taikhu for mai tho", {saraAe, jo, maiTaikhu, ngo}, {report}, report},
        {"mai tri for mai tho", {saraO, no, maiTri, to}, {note}, note},
        // A word cut short before the misread mark ("แจ็") leaves one letter out: the change
        // that reads the label wholly as words still tells.
        {"one letter fewer outside words, then none", {saraAe, jo, maiTaikhu, ngo}, {saraAe + jo + maiTaikhu, report}, report},
        {"one letter fewer outside words, and still some", {saraAe, jo, maiTaikhu, ngo, to}, {saraAe + jo + maiTaikhu, report},
         saraAe + jo + maiTaikhu + ngo + to},
        {"mai han-akat for mai tho", {saraAe, jo, "\u0E31", ngo}, {report}, report},
        {"a word as read", {saraAe, jo, maiTaikhu, ngo}, {report, saraAe + jo + maiTaikhu + ngo}, saraAe + jo + maiTaikhu + ngo},
        {"two marks fit alike", {saraAe, jo, maiTaikhu, ngo}, {report, saraAe + jo + maiEk + ngo}, saraAe + jo + maiTaikhu + ngo},
        {"no word with any", {saraAe, jo, maiTaikhu, ngo}, {note}, saraAe + jo + maiTaikhu + ngo},
    };
    testing::expectCellMends(cases, ThaiToneMarks::mend);
}

// The dictionary holds a letter with a tone mark as a word of its own, so a misread mark over a
// word's first letter can leave the label wholly words, only cut into more of them.
TEST(ThaiToneMarksTest, TakesTheMarkThatReadsTheLabelInFewerWords) {
    const std::string o = "\u0E2D", ro = "\u0E23", saraAa = "\u0E32", hanAkat = "\u0E31";
    const std::string rate = o + hanAkat + to + ro + saraAa, lone = o + maiTri, rest = to + ro + saraAa;
    const std::vector<testing::CellMendCase> cases = {
        {"mai tri for mai han-akat", {o, maiTri, to, ro, saraAa}, {lone, rest, rate}, rate},
        {"as many words either way", {o, maiTri, to, ro, saraAa}, {lone, rest, o + hanAkat, rest}, lone + rest},
        {"two marks read it alike", {o, maiTri, to, ro, saraAa}, {lone, rest, rate, o + maiEk + rest}, lone + rest},
        {"fewer words but a letter left out", {o, maiTri, to, ro, saraAa}, {lone, rest, o + hanAkat + to}, lone + rest},
    };
    testing::expectCellMends(cases, ThaiToneMarks::mend);
}

} // namespace toning
} // namespace
} // namespace kelvora
