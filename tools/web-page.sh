#!/usr/bin/env bash
# web-page.sh PAGE_DIR ICON_TOOL — puts the web page together around the game's .js and .wasm
# (already in PAGE_DIR): the page, the manifest, the icons drawn by ICON_TOOL, and the service
# worker stamped with a version made from every other file, so each different build gets a
# cache of its own. Prints what a player downloads, raw and gzipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
page=$1 icon=$2
src="$root/app/scrapworks/web"
for f in scrapworks.js scrapworks.wasm; do
  [ -s "$page/$f" ] || { echo "web-page: $page/$f is missing (build the web game first)" >&2; exit 1; }
done
cp "$src/index.html" "$src/manifest.webmanifest" "$page/"
"$icon" "$page/icon-192.png" 192
"$icon" "$page/icon-512.png" 512
files=(index.html scrapworks.js scrapworks.wasm manifest.webmanifest icon-192.png icon-512.png)
version=$(cd "$page" && cat "${files[@]}" "$src/sw.js" | sha256sum | cut -c1-16)
sed "s/@VERSION@/$version/" "$src/sw.js" >"$page/sw.js"

echo "web page in $page (version $version):"
total_raw=0 total_gzip=0
for f in "${files[@]}" sw.js; do
  raw=$(stat -c %s "$page/$f")
  gz=$(gzip -9c "$page/$f" | wc -c)
  total_raw=$((total_raw + raw)) total_gzip=$((total_gzip + gz))
  printf '  %-22s %9d bytes  %8d gzipped\n' "$f" "$raw" "$gz"
done
printf '  %-22s %9d bytes  %8d gzipped\n' "all" "$total_raw" "$total_gzip"
