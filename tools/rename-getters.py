#!/usr/bin/env python3
"""Renames the engine's getters that break its casing rule.

The rule (docs/engine.md): a getter -- a const member function with no parameters that answers
from the state its object holds -- is named in lower camel case, like a field, with its unit in
the name; functions that do work (search, decide, build, read a clock) are actions in upper camel
case.

The table below is fixed and reviewed: only these names are rewritten, and only in the forms a
member takes in C++ source:

    obj.Old()   ptr->Old()            calls through an object (no arguments: a getter has none)
    Old() const  Class::Old() const   declarations and definitions
    &Class::Old                       member pointers
    Old()                             bare calls, only in the files that implement the class

Because nothing else is touched, the script can be run again on a tree that has changed since
(new callers are renamed, nothing else moves) and a second run changes nothing.

    python3 tools/rename-getters.py            rewrite engine/ game/ app/ tests/ bench/
    python3 tools/rename-getters.py --check    only list what would change; exit 1 if anything
                                               would, and list docs that still name an old getter
    python3 tools/rename-getters.py ROOT       work on another checkout
"""
import os
import re
import stat
import sys

import rename_kit

# (owner, old, new, files where bare calls inside the class are rewritten too)
TABLE = [
    ("Input", "PointerPressed", "pointerPressed", []),
    ("Input", "PointerHeld", "pointerHeld", []),
    ("Input", "PointerReleased", "pointerReleased", []),
    ("Input", "PointerPosition", "pointerPixels", []),
    ("Input", "ScreenWidth", "screenWidthPixels", []),
    ("Input", "ScreenHeight", "screenHeightPixels", []),
    ("Input", "PointerPressCount", "pointerPressCount", []),
    ("InputScript", "Finished", "isFinished", []),
    ("InputScript", "EventCount", "eventCount", []),
    ("InputScriptResult", "Ok", "ok", []),
    ("Rigidbody", "IsSleeping", "isSleeping", []),
    ("Audio", "PlayingCount", "playingCount", []),
    ("Audio", "AudibleCount", "audibleCount", ["engine/audio/Audio.cpp"]),
    ("Audio", "SoundBytes", "soundBytes", []),
    ("KeyValueStore", "HasPendingChanges", "hasPendingChanges", []),
    ("KeyValueStore", "Entries", "entries", []),
    ("KeyValueBackend", "NeedsEverything", "needsEverything", []),
    ("Camera", "TanHalfFieldOfView", "tanHalfFieldOfView", ["engine/view/Camera.cpp"]),
    ("TweenHandle", "IsActive", "isActive", []),
    ("TweenEngine", "ActiveCount", "activeCount", []),
    ("Log", "Lines", "lines", []),
]



def patterns(old, new):
    """(regex, replacement) pairs for one name, applied to every C++ file."""
    o = re.escape(old)
    return [
        # obj.Old()  ptr->Old()  (spaces allowed, as a formatter may leave them)
        (re.compile(r"(\.|->)(\s*)" + o + r"(\s*)\((\s*)\)"), r"\1\2" + new + r"\3(\4)"),
        # Old() const ...  /  Class::Old() const ...
        (re.compile(r"(?<![\w])" + o + r"(\s*)\((\s*)\)(\s*)const\b"), new + r"\1(\2)\3const"),
        # &Class::Old (member pointer)
        (re.compile(r"(&\s*(?:\w+\s*::\s*)+)" + o + r"\b"), r"\1" + new),
    ]


def bare_pattern(old, new):
    # Old() not preceded by a name, '.', '->', '::' or '~': a call inside the class itself.
    return (re.compile(r"(?<![\w.>:~])" + re.escape(old) + r"(\s*)\((\s*)\)"), new + r"\1(\2)")


COMPILED = [(old, new, patterns(old, new), bare_pattern(old, new), set(owners))
            for _, old, new, owners in TABLE]


def rewrite(text, relpath):
    for old, new, pats, bare, owners in COMPILED:
        if old not in text:
            continue
        for rx, rep in pats:
            text = rx.sub(rep, text)
        if relpath in owners:
            text = bare[0].sub(bare[1], text)
    return text


def doc_mentions(root):
    """Docs that still name an old getter as `Old()` or `.Old()` (docs are fixed by hand)."""
    found = []
    docs = os.path.join(root, "docs")
    if not os.path.isdir(docs):
        return found
    rx = re.compile(r"(?<![\w])(" + "|".join(re.escape(o) for _, o, _, _ in TABLE) + r")\(\)")
    for dirpath, dirnames, filenames in os.walk(docs):
        dirnames[:] = sorted(dirnames)
        for name in sorted(filenames):
            path = os.path.join(dirpath, name)
            if not name.endswith(".md") or not stat.S_ISREG(os.lstat(path).st_mode):
                continue
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    for m in rx.finditer(line):
                        found.append(f"{os.path.relpath(path, root)}:{number}: {m.group(1)}()")
    return found


def main(argv):
    parsed = rename_kit.arguments(argv, __doc__)
    if parsed is None:
        return 2
    check, root = parsed
    changed = rename_kit.rewrite_tree(root, rewrite, check)
    if check:
        for mention in doc_mentions(root):
            print(f"doc names an old getter: {mention}")
        return 1 if changed else 0
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
