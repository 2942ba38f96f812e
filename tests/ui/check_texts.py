#!/usr/bin/env python3
"""Every dotted text key the screens use has an English entry.

Reads the C++ sources under src/ui for the keys passed to `localized`, `lookup`, `text` and
`textKey` (a key is dotted when it reads like "applications.empty.title": no blank, at least
one inner dot), finds each key's table from the call's next argument (`Texts::setupStrings`,
a quoted table name, else "Localizable"), and fails, naming the call, when the English
catalogue of that table (src/ui/texts/en.lproj/<Table>.json) has no entry for it. Keys that
are English texts need no entry: the text is its own English.
"""
import json
import os
import re
import sys

CALL = re.compile(
    r'\b(?:localized|lookup|text|textKey)\s*\(\s*"((?:[^"\\\n]|\\.)*)"\s*(?:,\s*(?:Texts::(\w+)|"(\w+)"))?')
DOTTED = re.compile(r'^[A-Za-z][A-Za-z0-9_-]*(\.[A-Za-z0-9_-]+)+$')
TABLE_CONSTANTS = {"localizable": "Localizable", "setupStrings": "SetupStrings"}


def text_calls(src):
    """Yields (path, source, match) for every text lookup in the sources under `src`."""
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for m in CALL.finditer(text):
                yield path, text, m


def used_keys(src):
    """Yields (file, line, key, table) for every dotted key used under `src`."""
    for path, text, m in text_calls(src):
        key = m.group(1)
        if not DOTTED.match(key):
            continue
        if m.group(2):
            table = TABLE_CONSTANTS.get(m.group(2), m.group(2))
        else:
            table = m.group(3) or "Localizable"
        yield path, text.count("\n", 0, m.start()) + 1, key, table


def english_catalogues(folder):
    """Table name -> its entries; raises ValueError on a file that is not a map of texts."""
    tables = {}
    english = os.path.join(folder, "en.lproj")
    for name in sorted(os.listdir(english)):
        if not name.endswith(".json"):
            continue
        path = os.path.join(english, name)
        with open(path, encoding="utf-8") as f:
            try:
                entries = json.load(f)
            except json.JSONDecodeError as e:
                raise ValueError(f"{path}: not JSON: {e}")
        if not isinstance(entries, dict) or not all(isinstance(v, str) for v in entries.values()):
            raise ValueError(f"{path}: not an object of texts")
        tables[name[:-len(".json")]] = entries
    return tables


def check(ui_src, catalogue_folder):
    try:
        tables = english_catalogues(catalogue_folder)
    except (OSError, ValueError) as e:
        return [str(e)]
    problems = []
    for path, line, key, table in used_keys(ui_src):
        if key not in tables.get(table, {}):
            where = os.path.relpath(path, os.path.dirname(ui_src))
            problems.append(f"{where}:{line}: \"{key}\" has no English entry in {table}")
    return problems


def main():
    ui_src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "src", "ui")
    catalogues = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ui_src, "texts")
    problems = check(ui_src, catalogues)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} key(s) without English")
        return 1
    print("texts: every dotted key has an English entry")
    return 0


if __name__ == "__main__":
    sys.exit(main())
