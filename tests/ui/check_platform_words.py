#!/usr/bin/env python3
"""No text the screens show names another platform's products, folders or menus as if here.

Reads the English catalogues (src/ui/texts/en.lproj/*.json), the English-text keys the
sources under src/ui pass to `localized`, `lookup`, `text` and `textKey`, and the string
literals of the core (src/ outside ui/ and app/, whose user texts are literals), and fails, naming
each text, on "your Mac", "Finder", "CloudFront", "Dock", a "⌘" shortcut or the code name "KLVR". A text that speaks
of macOS as another machine ("…the simulator tools of macOS, which Linux lacks") may name its
Finder or Dock; "your Mac" and "CloudFront" are never true here.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_texts import DOTTED, english_catalogues, text_calls  # noqa: E402

# The code name is no word for users; the session log's header keeps it as its fixed layout.
CODE_NAME = re.compile(r"(?<![\w-])KLVR(?![\w-])(?! App {6}: )")
ALWAYS = [re.compile(r"\byour Mac\b", re.IGNORECASE), re.compile(r"CloudFront"), CODE_NAME]
UNLESS_ABOUT_MACOS = [re.compile(r"\bFinder\b"), re.compile(r"\bDock\b"), re.compile("\u2318")]
ABOUT_MACOS = re.compile(r"\bmacOS\b")


def offending(text):
    """The words of `text` that are untrue on Linux."""
    found = [p.pattern for p in ALWAYS if p.search(text)]
    if not ABOUT_MACOS.search(text):
        found += [p.pattern for p in UNLESS_ABOUT_MACOS if p.search(text)]
    return found


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def core_literals(src):
    """Yields (where, text) for every string literal of the core's sources."""
    for folder, dirs, files in os.walk(src):
        if os.path.samefile(folder, src):
            dirs[:] = [d for d in dirs if d not in ("ui", "app")]
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                source = f.read()
            for m in LITERAL.finditer(source):
                where = os.path.relpath(path, src)
                yield f"{where}:{source.count(chr(10), 0, m.start()) + 1}", m.group(1)


def shown_texts(ui_src, catalogue_folder):
    """Yields (where, text) for every catalogue entry, every English-text key in the screens'
    sources and every core literal."""
    yield from core_literals(os.path.dirname(os.path.abspath(ui_src)))
    for table, entries in english_catalogues(catalogue_folder).items():
        for key, value in entries.items():
            yield f"{table}.json \"{key}\"", value
    for path, source, m in text_calls(ui_src):
        key = m.group(1)
        if not DOTTED.match(key):
            where = os.path.relpath(path, os.path.dirname(ui_src))
            yield f"{where}:{source.count(chr(10), 0, m.start()) + 1}", key


def self_check():
    cases = [
        ("turns an AVD into a running Android on your Mac", True),
        ("Prod Server is reachable via CloudFront!", True),
        ("Reveal in Finder", True),
        ("Press ⌘N for a new session", True),
        ("iOS runs need the simulator tools of macOS, which Linux lacks; on macOS they open in Finder", False),
        ("Show in Folder", False),
        ("ScreenTextFinder", False),
        ("Android Studio creates them; KLVR only reads them.", True),
        ("  KLVR App      : ", False),
        ("KLVRGestureAgent", False),
    ]
    return [f"self-check: {text!r}" for text, bad in cases if bool(offending(text)) != bad]


def main():
    ui_src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "src", "ui")
    catalogues = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ui_src, "texts")
    problems = self_check()
    for where, text in shown_texts(ui_src, catalogues):
        words = offending(text)
        if words:
            problems.append(f"{where}: {', '.join(words)} in {text[:120]!r}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} text(s) untrue on Linux")
        return 1
    print("texts: no other platform's products, folders or menus")
    return 0


if __name__ == "__main__":
    sys.exit(main())
