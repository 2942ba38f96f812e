#!/usr/bin/env python3
"""The English-entry check on small made-up trees: what it finds and what it names."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import check_texts  # noqa: E402

SOURCE = '''
void View::build() {
    title->setText(localized("applications.empty.title"));
    hint->setText(Texts::shared().text("sim.simulatorsMissingHint", Texts::setupStrings));
    other->setText(localized("avd.missingHint", "SetupStrings"));
    retry->setText(localized("Retry now"));
    note->setText(localized("Wakes at %@.", {RunTextArg(time)}));
    count->setText(localized("applications.count", {RunTextArg(3)}));
    setObjectName(QStringLiteral("applications.list"));
    icon->setPixmap(Icons::pixmap("exclamationmark.triangle.fill", color, 12));
}
constexpr std::string_view kStates[] = {textKey("state.ready"), textKey("state.waiting", Texts::setupStrings)};
'''


class CheckTextsTest(unittest.TestCase):
    def problems(self, catalogues):
        with tempfile.TemporaryDirectory(prefix="texts-") as root:
            ui = os.path.join(root, "ui")
            os.makedirs(os.path.join(ui, "apps"))
            with open(os.path.join(ui, "apps", "View.cpp"), "w") as f:
                f.write(SOURCE)
            english = os.path.join(ui, "texts", "en.lproj")
            os.makedirs(english)
            for table, text in catalogues.items():
                with open(os.path.join(english, table + ".json"), "w") as f:
                    f.write(text)
            return check_texts.check(ui, os.path.join(ui, "texts"))

    def test_cases(self):
        complete = {
            "Localizable": '{"applications.empty.title": "No applications", "applications.count": "%lld apps",'
                           ' "state.ready": "Ready"}',
            "SetupStrings": '{"sim.simulatorsMissingHint": "No simulators", "avd.missingHint": "No AVDs",'
                            ' "state.waiting": "Waiting"}',
        }
        cases = [
            ("every key present", complete, []),
            ("one missing per table",
             {"Localizable": '{"applications.empty.title": "x", "state.ready": "y"}',
              "SetupStrings": '{"sim.simulatorsMissingHint": "x", "state.waiting": "y",'
                              ' "applications.count": "in the wrong table"}'},
             ['ui/apps/View.cpp:5: "avd.missingHint" has no English entry in SetupStrings',
              'ui/apps/View.cpp:8: "applications.count" has no English entry in Localizable']),
            ("a table that is not JSON", dict(complete, Localizable="{"), ["not JSON"]),
            ("a table of other than texts", dict(complete, Localizable='{"a.b": 1}'), ["not an object of texts"]),
        ]
        for name, catalogues, expected in cases:
            with self.subTest(name):
                found = self.problems(catalogues)
                self.assertEqual(len(found), len(expected), found)
                for got, want in zip(found, expected):
                    self.assertIn(want, got)


if __name__ == "__main__":
    unittest.main()
