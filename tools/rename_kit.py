"""What the two rename tools share: the project's C++ sources and one pass that rewrites them.

Each tool gives its own rewrite(text, relpath); a pass reads every regular source file under
engine/ game/ app/ tests/ bench/, writes back the ones that changed (or, with --check, only
lists them) and prints what it did.
"""
import os
import stat
import sys

FOLDERS = ["engine", "game", "app", "tests", "bench"]
SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
SKIP_DIRS = {"build", "node_modules", ".git"}


def source_files(root):
    """(relpath, path) of every C++ source, only the project's own regular files."""
    for folder in FOLDERS:
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            continue
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS)
            for name in sorted(filenames):
                path = os.path.join(dirpath, name)
                if name.endswith(SUFFIXES) and stat.S_ISREG(os.lstat(path).st_mode):
                    yield os.path.relpath(path, root).replace(os.sep, "/"), path


def arguments(argv, usage):
    """(check, root) from the command line, or None after printing the usage."""
    check = "--check" in argv
    rest = [a for a in argv if a != "--check"]
    if any(a.startswith("-") for a in rest) or len(rest) > 1:
        print(usage.strip(), file=sys.stderr)
        return None
    return check, rest[0] if rest else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def rewrite_tree(root, rewrite, check):
    """Runs rewrite(text, relpath) over every source; returns the relpaths that (would) change."""
    changed = []
    for relpath, path in source_files(root):
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
        new_text = rewrite(text, relpath)
        if new_text == text:
            continue
        changed.append(relpath)
        if not check:
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(new_text)
    verb = "would change" if check else "changed"
    for relpath in changed:
        print(f"{verb}: {relpath}")
    print(f"{len(changed)} file(s) {verb}")
    return changed
