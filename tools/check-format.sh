#!/usr/bin/env bash
# Checks that the C++ sources are formatted as .clang-format says; lists the files that are not
# and exits 1. With --apply, formats them in place instead.
#
# The files: every tracked *.h and *.cpp, but not those that embed JavaScript in the web build's
# macros (EM_JS / EM_ASM: the formatter would take the script for C++ and break it), nor the
# libraries' entry-point tables (`#define ..._FUNCTIONS(X)` lists laid out by hand, which the
# formatter mangles and does not format the same way twice).
set -euo pipefail
cd "$(dirname "$0")/.."
apply=0
if [ "${1:-}" = "--apply" ]; then apply=1; elif [ $# -gt 0 ]; then echo "usage: $0 [--apply]" >&2; exit 2; fi
command -v clang-format > /dev/null || { echo "clang-format is missing (make deps installs it)" >&2; exit 2; }

files=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] && [ ! -L "$file" ] || continue
    grep -qE '\bEM_(JS|ASM)|^#define [A-Z_]+_FUNCTIONS\(X\)' "$file" && continue
    files+=("$file")
done < <(git ls-files -z -- '*.h' '*.cpp')

if [ "$apply" = 1 ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 clang-format -i --style=file
    exit 0
fi
unformatted=0
for file in "${files[@]}"; do
    if ! clang-format --style=file --dry-run -Werror "$file" > /dev/null 2>&1; then
        echo "not formatted: $file"
        unformatted=$((unformatted + 1))
    fi
done
if [ "$unformatted" -gt 0 ]; then
    echo "$unformatted of ${#files[@]} files differ from .clang-format; tools/check-format.sh --apply formats them" >&2
    exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
