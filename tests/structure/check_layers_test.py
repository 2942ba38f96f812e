#!/usr/bin/env python3
"""The layer check on small made-up trees: what it lets through and what it names."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import check_layers  # noqa: E402


class CheckLayersTest(unittest.TestCase):
    def problems(self, files):
        with tempfile.TemporaryDirectory(prefix="layers-") as root:
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            return check_layers.check(root)

    def test_cases(self):
        cases = [
            ("downward include", {"engine/A.cpp": '#include "support/B.h"\n', "support/B.h": ""}, []),
            ("own folder", {"engine/A.cpp": '#include "engine/B.h"\n', "engine/B.h": ""}, []),
            ("one way within a line", {"auth/A.cpp": '#include "backend/B.h"\n', "backend/B.h": ""}, []),
            ("system header", {"support/A.cpp": "#include <vector>\n"}, []),
            ("upward include", {"support/A.cpp": '  #  include "logs/B.h"\n', "logs/B.h": ""},
             ['src/support/A.cpp:1: #include "logs/B.h": support/ (layer 1) includes logs/ (layer 5)']),
            ("app from below", {"ui/A.cpp": '#include "app/B.h"\n', "app/B.h": ""},
             ['src/ui/A.cpp:1: #include "app/B.h": nothing outside app/ includes app/']),
            ("both ways within a line",
             {"auth/A.cpp": '#include "backend/B.h"\n', "backend/B.cpp": '\n#include "auth/A.h"\n', "auth/A.h": "",
              "backend/B.h": ""},
             ["auth/ and backend/ include each other:\n"
              '    src/auth/A.cpp:1: #include "backend/B.h"\n    src/backend/B.cpp:2: #include "auth/A.h"']),
            ("unknown folder", {"gadgets/A.cpp": ""}, ["src/gadgets/ is in no layer: add it to the table"]),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.problems(files), expected)


if __name__ == "__main__":
    unittest.main()
