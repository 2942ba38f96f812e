#!/usr/bin/env python3
"""Holds the folders of src/ to one direction of dependency.

Reads every #include "…" under src/, maps it to its top-level folder and fails, naming the
include, when a folder includes one of a later layer, when two folders of one layer include
each other, or when anything outside app/ includes app/.
"""
import os
import re
import sys

# Bottom to top. A folder includes only folders of earlier lines and, one way only, a folder
# of its own line. Keep in step with the layer table of the README.
LAYERS = [
    ["support"],
    ["domain", "platform"],
    ["config"],
    ["persistence"],
    ["logs", "vision"],
    ["devices"],
    ["preflight"],
    ["control"],
    ["engine"],
    ["backend", "auth", "telemetry"],
    ["team"],
    ["report"],
    ["artifacts", "notes", "catalog", "organization"],
    ["sessions", "preparation"],
    ["runqueue"],
    ["signout", "connector", "mcpbridge"],
    ["ui"],
    ["app"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def scan(src):
    """Yields (file, line number, including folder, included folder, include text)."""
    tops = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp")):
                continue
            path = os.path.join(folder, name)
            top = os.path.relpath(path, src).split(os.sep)[0]
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1).split("/")[0]
                    if target in tops and target != top:
                        yield os.path.relpath(path, src), number, top, target, m.group(1)


def check(src):
    layer = {folder: i for i, line in enumerate(LAYERS) for folder in line}
    problems = []
    tops = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    for folder in tops:
        if folder not in layer:
            problems.append(f"src/{folder}/ is in no layer: add it to the table")
    same_line = {}
    for path, number, top, target, text in scan(src):
        where = f"src/{path}:{number}: #include \"{text}\""
        if top not in layer or target not in layer:
            continue
        if target == "app":
            problems.append(f"{where}: nothing outside app/ includes app/")
        elif layer[target] > layer[top]:
            problems.append(f"{where}: {top}/ (layer {layer[top] + 1}) includes {target}/ (layer {layer[target] + 1})")
        elif layer[target] == layer[top]:
            same_line.setdefault((top, target), []).append(where)
    for (a, b), wheres in sorted(same_line.items()):
        if (b, a) in same_line and a < b:
            back = same_line[(b, a)]
            problems.append(f"{a}/ and {b}/ include each other:\n    " + "\n    ".join(wheres + back))
    return problems


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "src")
    problems = check(src)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layer order")
        return 1
    print("layers: every include follows the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
