#!/usr/bin/env bash
# subset-font.sh FONT.ttf FontAtlas.h OUT.ttf — keeps only the glyphs the text atlas bakes: Latin-1
# and the extra codepoints listed in FontAtlas.h (read from there, so the two never disagree),
# with their kerning; drops hinting, which the atlas never uses.
set -euo pipefail
font=$1 atlas=$2 out=$3
extras=$(sed -n '/ExtraCodepoints\[\] = {/,/};/p' "$atlas" | grep -o '0x[0-9A-Fa-f]\+' | sed 's/^0x/U+/' | paste -sd, -)
[ -n "$extras" ] || { echo "subset-font: no ExtraCodepoints found in $atlas" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
/usr/bin/python3 -m fontTools.subset "$font" --unicodes="U+0020-007E,U+00A0-00FF,$extras" \
  --layout-features=kern --legacy-kern --no-hinting --desubroutinize --drop-tables+=FFTM \
  --output-file="$out"
